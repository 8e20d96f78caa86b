/*
 * Shows how a sale is paid from the customer's store wallet: the balance, the debit, what is left,
 * and a way to pay the rest. The constructor builds the parts for all cases once, and refresh()
 * then picks a state from the provider's figures and shows or hides them. The method chips and the
 * cash input are the exception: they are created on demand inside the partial box. A tap on a chip
 * goes to the provider, and its changed signal leads back to refresh().
 */
#include "features/pos/widgets/StoreWalletDetailsCard.h"

#include "core/utils/MoneyMath.h"
#include "core/utils/Rounding.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "features/auth/widgets/WrapLayout.h"
#include "features/pos/BankDetails.h"
#include "features/pos/PosProvider.h"
#include "features/pos/widgets/PaymentTones.h"
#include "features/pos/widgets/SecondaryCashTenderInput.h"
#include "features/pos/widgets/SecondaryPaymentMethodChip.h"
#include "l10n/AppLocalizations.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr char16_t kWarning = 0xe002;
constexpr char16_t kWallet = 0xe850;
constexpr char16_t kSplit = 0xe0b6; // call_split

QLabel* iconLabel(char16_t glyph, const QColor& colour, int size, QWidget* parent)
{
    auto* l = new PlainLabel(parent);
    l->setPixmap(MaterialIcon::pixmap(glyph, colour, size));
    l->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    return l;
}

QLabel* plain(const QString& text, QWidget* parent, const QString& style = {})
{
    auto* l = new PlainLabel(text, parent);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("background: transparent; border: none; ") + style);
    return l;
}

// `name` serves as object name and as style selector, so the tinted box applies to this label
// alone. The style set here replaces the one from plain(), which is why the colour and weight are
// given again.
QLabel* strip(const QString& name, const QString& text, const QColor& tone, QWidget* parent)
{
    auto* l = plain(text, parent);
    l->setObjectName(name);
    l->setStyleSheet(paymentTones::boxStyle(name, tone, 1.0, 8) +
                     QStringLiteral(" #%1 { padding: 8px 10px; color: %2; font-weight: 600; }").arg(name, tone.name()));
    return l;
}

// A titled amount box of the card.
QLabel* amountBox(const QString& title, const QString& name, QWidget* parent, QHBoxLayout* row)
{
    // The frame takes the value's name plus "Box", such as walletDebitBox. The border is bound to
    // that id, because labels are frames too and an unbound rule would also draw a border around
    // the texts inside. The label returned is the empty value, which refresh() fills.
    auto* box = new QFrame(parent);
    box->setObjectName(name + QStringLiteral("Box"));
    box->setStyleSheet(QStringLiteral("#%1 { border: 1px solid %2; border-radius: 8px; background: transparent; }")
                           .arg(box->objectName(), currentTheme().border().name()));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(2);
    column->addWidget(plain(title, box, QStringLiteral("font-size: 11px; color: %1;")
                                           .arg(currentTheme().secondaryText().name())));
    auto* value = plain({}, box, QStringLiteral("font-weight: 700; font-size: 15px;"));
    value->setObjectName(name);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(12);
    mono.setBold(true);
    value->setFont(mono);
    column->addWidget(value);
    row->addWidget(box, 1);
    return value;
}

} // namespace

StoreWalletDetailsCard::StoreWalletDetailsCard(PosProvider& pos, const QString& symbol,
                                               std::vector<PaymentMethodModel> methods, QWidget* parent)
    : QWidget(parent), pos_(&pos), symbol_(symbol), methods_(std::move(methods))
{
    setObjectName(QStringLiteral("storeWalletCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // The warning and the card share the outer layout; refresh() shows one or the other, depending
    // on whether the cart has a customer.
    noCustomer_ = new QFrame(this);
    noCustomer_->setObjectName(QStringLiteral("walletNoCustomer"));
    noCustomer_->setStyleSheet(paymentTones::boxStyle(noCustomer_->objectName(), paymentTones::rose()));
    auto* ncRow = new QHBoxLayout(noCustomer_);
    ncRow->setContentsMargins(12, 10, 12, 10);
    ncRow->addWidget(iconLabel(kWarning, paymentTones::rose(), 18, noCustomer_));
    const AppLocalizations texts = AppLocalizations::current();
    ncRow->addWidget(plain(texts.walletNeedsCustomer(),
                           noCustomer_, QStringLiteral("color: %1; font-weight: 600;").arg(paymentTones::rose().name())),
                     1);
    outer->addWidget(noCustomer_);

    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("walletCardFrame"));
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->addWidget(iconLabel(kWallet, currentTheme().strongText(), 18, card_));
    header->addWidget(plain(texts.customerStoreWallet(), card_, QStringLiteral("font-weight: 700;")), 1);
    available_ = plain({}, card_);
    available_->setObjectName(QStringLiteral("walletAvailable"));
    // plain() turns wrapping on; it is turned off again here to keep the amount on one line beside
    // the title. The due badge does the same.
    available_->setWordWrap(false);
    header->addWidget(available_);
    column->addLayout(header);
    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(8);
    debit_ = amountBox(texts.walletDebit(), QStringLiteral("walletDebit"), card_, boxes);
    after_ = amountBox(texts.walletBalanceAfter(), QStringLiteral("walletAfter"), card_, boxes);
    column->addLayout(boxes);
    zeroStrip_ = strip(QStringLiteral("walletZeroStrip"),
                       texts.walletZeroBalance(),
                       paymentTones::rose(), card_);
    column->addWidget(zeroStrip_);

    partial_ = new QFrame(card_);
    partial_->setObjectName(QStringLiteral("walletPartialBox"));
    partial_->setStyleSheet(paymentTones::boxStyle(partial_->objectName(), paymentTones::amber(), 1.0, 8));
    // The order in this column matters to rebuildChips(): the heading is item 0, the explaining
    // line item 1, the chips go in at 2, and the cash input is appended after them.
    partialColumn_ = new QVBoxLayout(partial_);
    partialColumn_->setContentsMargins(12, 10, 12, 10);
    partialColumn_->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->addWidget(iconLabel(kSplit, paymentTones::amber(), 16, partial_));
    head->addWidget(plain(texts.payRemainingVia(), partial_,
                          QStringLiteral("font-weight: 700; color: %1;").arg(paymentTones::amber().name())),
                    1);
    dueBadge_ = plain({}, partial_);
    dueBadge_->setObjectName(QStringLiteral("walletDueBadge"));
    dueBadge_->setWordWrap(false);
    dueBadge_->setStyleSheet(QStringLiteral("#walletDueBadge { background: %1; color: white; border-radius: 8px; "
                                            "padding: 2px 8px; font-weight: 700; }")
                                 .arg(paymentTones::amber().name()));
    head->addWidget(dueBadge_);
    partialColumn_->addLayout(head);
    partialLine_ = plain({}, partial_, QStringLiteral("font-size: 12px;"));
    partialLine_->setObjectName(QStringLiteral("walletPartialLine"));
    partialColumn_->addWidget(partialLine_);
    column->addWidget(partial_);

    sufficientStrip_ = strip(
        QStringLiteral("walletSufficientStrip"),
        texts.walletSufficient(),
        paymentTones::green(), card_);
    column->addWidget(sufficientStrip_);
    outer->addWidget(card_);

    // Comes after the whole card is built, since refresh() uses the labels, strips and boxes
    // without null checks.
    connect(&pos, &PosProvider::changed, this, &StoreWalletDetailsCard::refresh);
    refresh();
}

QString StoreWalletDetailsCard::money(double value) const { return symbol_ + formatFixed(value, 2); }

void StoreWalletDetailsCard::refresh()
{
    if (!pos_)
        return;
    const auto& customer = pos_->customer();
    noCustomer_->setVisible(!customer);
    card_->setVisible(customer.has_value());
    // Leaves early, because the figures below need a customer. The cash input is dropped, so the
    // next customer gets a new one; the chips remain in the hidden card.
    if (!customer) {
        state_ = State::noCustomer;
        if (secondaryCash_) {
            secondaryCash_->hide();
            secondaryCash_->deleteLater();
            secondaryCash_ = nullptr;
        }
        return;
    }
    const double balance = customer->walletBalance;
    const double amount = pos_->amountPaid();
    const int decimals = pos_->minorDecimals();
    // A negative balance counts as zero too. The balance box then shows the real figure and not
    // 0.00.
    const bool zero = money::compare(balance, 0.0, decimals) <= 0;
    // Zero takes precedence: with nothing in the wallet the rose strip is shown, and the box for
    // paying the rest stays hidden even if the provider reports a partial payment.
    const bool partial = !zero && pos_->isPartialWallet();
    QColor tone = paymentTones::green();
    if (zero) {
        state_ = State::zero;
        tone = paymentTones::rose();
        debit_->setText(symbol_ + QStringLiteral(" 0.00"));
        after_->setText(money(balance));
    } else if (partial) {
        state_ = State::partial;
        tone = paymentTones::amber();
        debit_->setText(QStringLiteral("-") + money(pos_->walletDeductAmount()));
        after_->setText(symbol_ + QStringLiteral(" 0.00"));
    } else {
        // Reached when the wallet is to carry the whole amount. A balance of 80 against 50 shows a
        // debit of 50.00 and 30.00 left. In the short state the negative difference is kept, so 20
        // against 50 leaves -30.00, and neither strip is shown.
        const bool short_ = pos_->walletShortOf(amount);
        state_ = short_ ? State::short_ : State::sufficient;
        debit_->setText(QStringLiteral("-") + money(amount));
        // The balance shown less the debit shown: a balance that pays the amount but for a fraction of a cent
        // leaves $0.00, not "-$0.00".
        const double left = money::difference(balance, amount, decimals);
        after_->setText(money(short_ ? left : money::atLeastZero(left)));
    }
    // The tone depends on the state, so the frame is styled again on each refresh.
    card_->setStyleSheet(paymentTones::boxStyle(card_->objectName(), tone, 1.5, 12));
    const AppLocalizations texts = AppLocalizations::current();
    available_->setText(texts.walletAvailable(money(balance)));
    zeroStrip_->setVisible(state_ == State::zero);
    sufficientStrip_->setVisible(state_ == State::sufficient);
    partial_->setVisible(partial);

    // The cash input belongs to the partial state only; any other state makes this false and
    // removes it below.
    const bool cashRest = partial && pos_->secondaryPaymentMethod() == QStringLiteral("cash");
    if (partial) {
        dueBadge_->setText(texts.walletDue(money(pos_->walletRemainingAmount())));
        partialLine_->setText(texts.walletDeductingFull(money(pos_->walletDeductAmount()), money(pos_->walletRemainingAmount())));
        // Must run before the cash input is appended, so that the chips end up above it.
        rebuildChips();
    }
    // Created once and then kept while cash pays the rest. It listens to the provider itself, and
    // making it anew on each refresh would lose the focus and the text being typed.
    if (cashRest && !secondaryCash_) {
        secondaryCash_ = new SecondaryCashTenderInput(*pos_, symbol_, partial_);
        partialColumn_->addWidget(secondaryCash_);
    } else if (!cashRest && secondaryCash_) {
        // Deletion is deferred, as this can run in the middle of a signal from the provider that
        // the input is connected to as well.
        secondaryCash_->hide();
        secondaryCash_->deleteLater();
        secondaryCash_ = nullptr;
    }
}

void StoreWalletDetailsCard::rebuildChips()
{
    const QString selected = pos_->secondaryPaymentMethod();
    // The chips depend on the selection alone, since methods_ is fixed after construction. Other
    // changes of the cart leave them in place.
    if (chips_ && chipsFor_ == selected)
        return;
    chipsFor_ = selected;
    if (chips_) {
        chips_->hide();
        chips_->deleteLater(); // may hold the chip whose tap led here
    }
    chips_ = new QWidget(partial_);
    chips_->setObjectName(QStringLiteral("secondaryMethodChips"));
    chips_->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    auto* wrap = new WrapLayout(chips_, 8, 8);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (const PaymentMethodModel& method : methods_) {
        const QString key = BankDetails::methodKey(method);
        // The wallet cannot pay the rest that it does not cover itself, so it gets no chip.
        if (key.toLower() == QStringLiteral("wallet"))
            continue;
        auto* chip = new SecondaryPaymentMethodChip(method, selected == key, chips_);
        // The key is captured by value because the loop variable is gone when the chip is tapped.
        // The tap only informs the provider; the new selection is drawn when refresh() comes back
        // here.
        connect(chip, &QAbstractButton::clicked, this, [this, key] {
            if (pos_)
                pos_->setSecondaryPaymentMethod(key);
        });
        wrap->addWidget(chip);
    }
    // Inserted at 2, not appended: a cash input may already stand at the end. An old chip widget
    // still waiting for deletion is merely pushed down.
    partialColumn_->insertWidget(2, chips_);
}
