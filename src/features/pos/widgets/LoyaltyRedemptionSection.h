#pragma once
#include "core/models/UserModel.h"
#include "features/pos/LoyaltyRepository.h"

#include <QFrame>
#include <QPointer>

#include <optional>

class PosProvider;
class QLabel;
class QPushButton;

// The attached customer's loyalty standing in the cart: tier, points and their value, what this sale earns,
// and redeeming points (or the points applied, with their removal). Hidden without a customer, when points
// are switched off, or when the signed-in user may neither view loyalty nor redeem points.
class LoyaltyRedemptionSection : public QFrame {
    Q_OBJECT
public:
    enum class Mode { hidden, applied, belowMinimum, redeemable };

    // `user` none: no one signed in (nothing allowed). `repo` none: no server for codes.
    LoyaltyRedemptionSection(PosProvider& pos, std::optional<LoyaltyRepository> repo, const QString& symbol,
                             std::optional<UserModel> user, QWidget* parent = nullptr);

    Mode mode() const { return mode_; }
    QStringList lines() const;

private:
    void refresh();
    bool allowed(const QString& permission) const;

    QPointer<PosProvider> pos_;
    std::optional<LoyaltyRepository> repo_;
    QString symbol_;
    std::optional<UserModel> user_;
    Mode mode_ = Mode::hidden;
    QLabel* icon_ = nullptr;
    QLabel* first_ = nullptr;
    QLabel* second_ = nullptr;
    QLabel* third_ = nullptr;
    QPushButton* redeem_ = nullptr;
    QPushButton* remove_ = nullptr;
};
