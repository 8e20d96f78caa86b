#pragma once
#include "features/pos/LoyaltyRepository.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class PosProvider;
class ProgressButton;
class QFrame;
class QLabel;
class QLineEdit;

// The cart's promotion code: a field that has the server check the code and applies the discount it
// answers, or, while a coupon is applied, the coupon with its discount and a way to remove it.
class CouponSection : public QWidget {
    Q_OBJECT
public:
    // `repo` none: no server to ask (validating then says so).
    CouponSection(PosProvider& pos, std::optional<LoyaltyRepository> repo, const QString& symbol,
                  QWidget* parent = nullptr);

    QLineEdit* codeField() const { return field_; }
    ProgressButton* applyButton() const { return apply_; }
    bool showsApplied() const;
    QString appliedText() const;

private:
    void refresh();
    void validate();
    QCoro::Task<void> runValidate(QString code);

    QPointer<PosProvider> pos_;
    std::optional<LoyaltyRepository> repo_;
    QString symbol_;
    QWidget* input_ = nullptr;
    QLineEdit* field_ = nullptr;
    ProgressButton* apply_ = nullptr;
    QFrame* applied_ = nullptr;
    QLabel* appliedTitle_ = nullptr;
    QLabel* appliedDiscount_ = nullptr;
    bool busy_ = false;
};
