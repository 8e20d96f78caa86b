#pragma once
#include "core/models/PaymentMethodModel.h"

#include <QFrame>
#include <QPointer>

#include <vector>

class PosProvider;
class QLabel;
class QVBoxLayout;
class SecondaryCashTenderInput;

// What paying from the customer's store wallet does: the balance, the debit and the balance after, and,
// when the wallet covers only part of the sale, the choice of the method for the rest (with the cash
// tendered for it when that is cash). Rose without a customer or with an empty wallet, amber when partial,
// green when the wallet covers the sale.
class StoreWalletDetailsCard : public QWidget {
    Q_OBJECT
public:
    enum class State { noCustomer, zero, partial, sufficient, short_ };

    StoreWalletDetailsCard(PosProvider& pos, const QString& symbol, std::vector<PaymentMethodModel> methods,
                           QWidget* parent = nullptr);

    State state() const { return state_; }
    SecondaryCashTenderInput* secondaryCash() const { return secondaryCash_; }

private:
    void refresh();
    void rebuildChips();
    QString money(double value) const;

    QPointer<PosProvider> pos_;
    QString symbol_;
    std::vector<PaymentMethodModel> methods_;
    State state_ = State::noCustomer;
    QFrame* noCustomer_ = nullptr;
    QFrame* card_ = nullptr;
    QLabel* available_ = nullptr;
    QLabel* debit_ = nullptr;
    QLabel* after_ = nullptr;
    QLabel* zeroStrip_ = nullptr;
    QFrame* partial_ = nullptr;
    QLabel* dueBadge_ = nullptr;
    QLabel* partialLine_ = nullptr;
    QWidget* chips_ = nullptr;
    QString chipsFor_;
    QVBoxLayout* partialColumn_ = nullptr;
    SecondaryCashTenderInput* secondaryCash_ = nullptr;
    QLabel* sufficientStrip_ = nullptr;
};
