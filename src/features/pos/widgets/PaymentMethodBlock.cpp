/*
 * Keeps the payment part of the cart in step with the provider: its changed signal leads to
 * refresh, which compares the chosen method and split state with the widgets now present and adds
 * or drops only what differs. Tapping a chip merely calls setPaymentMethod; the block redraws when
 * the provider reports the change. Parts that still apply are left alone, so an unrelated cart
 * change does not reset what was typed in them.
 */
#include "features/pos/widgets/PaymentMethodBlock.h"

#include "core/utils/Rounding.h"
#include "features/auth/widgets/WrapLayout.h"
#include "features/pos/BankDetails.h"
#include "features/pos/PosProvider.h"
#include "features/pos/widgets/BankDetailsBox.h"
#include "features/pos/widgets/CashTenderSection.h"
#include "features/pos/widgets/PaymentMethodChip.h"
#include "features/pos/widgets/StoreWalletDetailsCard.h"

#include <QVBoxLayout>

namespace {

// Hides at once because deleteLater leaves the widget alive until the event loop runs again, and
// clears the caller's pointer so that the next refresh sees the part as absent.
template <typename W>
void drop(W*& widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
    widget = nullptr;
}

bool isWalletKey(const QString& key) { return key.toLower() == QStringLiteral("wallet"); }

} // namespace

PaymentMethodBlock::PaymentMethodBlock(PosProvider& pos, const QString& symbol, std::vector<PaymentMethodModel> methods,
                                       QWidget* parent)
    : QWidget(parent), pos_(&pos), symbol_(symbol), methods_(std::move(methods))
{
    setObjectName(QStringLiteral("paymentMethodBlock"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
    connect(&pos, &PosProvider::changed, this, &PaymentMethodBlock::refresh);
    refresh();
}

void PaymentMethodBlock::rebuildChips()
{
    const QString selected = pos_->paymentMethod();
    const auto& customer = pos_->customer();
    // Everything the chips show that can change, as one string: "wallet", a line break and
    // "25.00". If it is unchanged, the chips stay and keep their focus. Without a customer the
    // second half is empty, which differs from a balance of "0.00".
    const QString state = selected + u'\n' + (customer ? formatFixed(customer->walletBalance, 2) : QString());
    if (chips_ && chipsState_ == state)
        return;
    chipsState_ = state;
    drop(chips_); // may hold the chip whose tap led here
    chips_ = new QWidget(this);
    chips_->setObjectName(QStringLiteral("paymentMethodChips"));
    auto* wrap = new WrapLayout(chips_, 8, 8);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (const PaymentMethodModel& method : methods_) {
        const QString key = BankDetails::methodKey(method);
        std::optional<QString> balance;
        if ((isWalletKey(method.code) || isWalletKey(method.id)) && customer)
            balance = symbol_ + formatFixed(customer->walletBalance, 2);
        // The provider's value may be the method's key or its id, so either one marks the chip as
        // selected.
        auto* chip = new PaymentMethodChip(method, selected == key || selected == method.id,
                                           PaymentMethodChip::iconForMethod(key), balance, chips_);
        connect(chip, &QAbstractButton::clicked, this, [this, key] {
            if (pos_)
                pos_->setPaymentMethod(key);
        });
        wrap->addWidget(chip);
    }
    column_->insertWidget(0, chips_);
}

void PaymentMethodBlock::refresh()
{
    if (!pos_)
        return;
    rebuildChips();
    const QString selected = pos_->paymentMethod();
    const bool split = pos_->isSplitPayment();

    // A method without account details leaves bank_ null, so its lookup is repeated on each
    // refresh; an existing box is kept until the selection changes.
    if (!bank_ || bankFor_ != selected) {
        bankFor_ = selected;
        drop(bank_);
        if (const auto metadata = BankDetails::metadataFor(methods_, selected)) {
            bank_ = new BankDetailsBox(*metadata, this);
            // Position 1 is directly under the chips, which rebuildChips has already put at 0; the
            // wallet card and cash section go to the end.
            column_->insertWidget(1, bank_);
        }
    }

    // A split payment shows neither the wallet card nor the cash section, whichever method is
    // selected.
    const bool wallet = isWalletKey(selected) && !split;
    if (wallet && !wallet_) {
        wallet_ = new StoreWalletDetailsCard(*pos_, symbol_, methods_, this);
        column_->addWidget(wallet_);
    } else if (!wallet) {
        drop(wallet_);
    }

    const bool cash = selected == QStringLiteral("cash") && !split;
    if (cash && !cash_) {
        cash_ = new CashTenderSection(*pos_, symbol_, this);
        column_->addWidget(cash_);
    } else if (!cash) {
        drop(cash_);
    }
}
