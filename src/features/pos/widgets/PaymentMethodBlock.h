#pragma once
#include "core/models/PaymentMethodModel.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class BankDetailsBox;
class CashTenderSection;
class PosProvider;
class QVBoxLayout;
class StoreWalletDetailsCard;

// The payment block of the cart: one chip per payment method and, under them, what the chosen method
// needs: the account details of a transfer method, the store wallet card, or the cash tender (for cash
// without split payment). Each part is made fresh when its method is chosen again, so a cash field
// starts from the cart's values each time.
class PaymentMethodBlock : public QWidget {
    Q_OBJECT
public:
    PaymentMethodBlock(PosProvider& pos, const QString& symbol, std::vector<PaymentMethodModel> methods,
                       QWidget* parent = nullptr);

    BankDetailsBox* bankDetails() const { return bank_; }
    StoreWalletDetailsCard* walletCard() const { return wallet_; }
    CashTenderSection* cashTender() const { return cash_; }

private:
    void refresh();
    void rebuildChips();

    QPointer<PosProvider> pos_;
    QString symbol_;
    std::vector<PaymentMethodModel> methods_;
    QVBoxLayout* column_ = nullptr;
    QWidget* chips_ = nullptr;
    QString chipsState_;
    QString bankFor_;
    BankDetailsBox* bank_ = nullptr;
    StoreWalletDetailsCard* wallet_ = nullptr;
    CashTenderSection* cash_ = nullptr;
};
