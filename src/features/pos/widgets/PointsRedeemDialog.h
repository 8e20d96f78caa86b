#pragma once
#include "features/pos/LoyaltyRepository.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class PosProvider;
class QLineEdit;

// "Redeem Reward Points": how many of the customer's points go off this sale, up to the cart's cap. A
// customer not yet verified for this cart confirms with a one-time code first.
class PointsRedeemDialog : public QWidget {
    Q_OBJECT
public:
    // `repo` none: no server to send a code through (redeeming then needs a customer already verified).
    PointsRedeemDialog(PosProvider& pos, std::optional<LoyaltyRepository> repo, const QString& symbol,
                       QWidget* parent = nullptr);

    static QCoro::Task<void> open(QWidget* context, PosProvider& pos, std::optional<LoyaltyRepository> repo,
                                  QString symbol);

    QLineEdit* pointsField() const { return field_; }
    static QString capMessage(qint64 maxPoints);

private:
    void apply();
    QCoro::Task<void> runApply(qint64 points);

    QPointer<PosProvider> pos_;
    std::optional<LoyaltyRepository> repo_;
    QString symbol_;
    QLineEdit* field_ = nullptr;
    bool busy_ = false;
};
