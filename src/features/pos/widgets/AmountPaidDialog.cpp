/*
 * Lets the cashier set how much of the sale is paid now. The field starts with the engine's
 * current amount, the two chips only fill the field, and nothing reaches the engine until apply()
 * has read the text. open() shows the dialog as an adaptive sheet, and both Cancel and a
 * successful apply() close it through the sheet host.
 */
#include "features/pos/widgets/AmountPaidDialog.h"

#include "core/utils/CurrencyFormatter.h"
#include "core/utils/Rounding.h"
#include "core/utils/TypedAmount.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/pos/PosProvider.h"
#include "features/pos/widgets/MoneyField.h"
#include "l10n/AppLocalizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr char16_t kPriceCheck = 0xf04b;
} // namespace

AmountPaidDialog::AmountPaidDialog(PosProvider& pos, const QString& symbol, QWidget* parent)
    : QWidget(parent), pos_(&pos)
{
    setObjectName(QStringLiteral("amountPaidDialog"));
    const AppLocalizations texts = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(10);
    auto* titleRow = new QHBoxLayout;
    auto* icon = new PlainLabel(this);
    icon->setPixmap(MaterialIcon::pixmap(kPriceCheck, currentTheme().strongText(), 22));
    auto* title = new PlainLabel(texts.text(QStringLiteral("amountPaid"), QStringLiteral("Amount Paid")), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);

    auto* total = new PlainLabel(texts.text(QStringLiteral("grandTotal"), QStringLiteral("Grand Total")) +
                                 QStringLiteral(": ") + CurrencyFormatter(symbol).format(pos.grandTotal()),
                             this);
    total->setObjectName(QStringLiteral("amountPaidGrandTotal"));
    total->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(currentTheme().secondaryText().name()));
    column->addWidget(total);
    auto* caption = new PlainLabel(texts.text(QStringLiteral("amountPaidNow"), QStringLiteral("Amount Paid Now")), this);
    column->addWidget(caption);
    field_ = new MoneyField(symbol, QStringLiteral("amountPaidField"), this);
    field_->setText(formatFixed(pos.amountPaid(), 2));
    caption->setBuddy(field_->lineEdit());
    column->addWidget(field_);

    auto* chips = new QHBoxLayout;
    auto* full = new QPushButton(texts.text(QStringLiteral("fullAmount"), QStringLiteral("Full Amount")), this);
    full->setObjectName(QStringLiteral("fullAmountChip"));
    auto* zero =
        new QPushButton(texts.text(QStringLiteral("zeroPayment"), QStringLiteral("Zero Payment (Full Due)")), this);
    zero->setObjectName(QStringLiteral("zeroPaymentChip"));
    for (QPushButton* chip : {full, zero}) {
        chip->setProperty("variant", QStringLiteral("outlined"));
        chips->addWidget(chip);
    }
    chips->addStretch();
    column->addLayout(chips);
    // The total is read at the click, so it is the current one even if the cart has changed since
    // the dialog was opened. The engine is held by a guarded pointer, and without it the field
    // stays as it is.
    connect(full, &QPushButton::clicked, this, [this] {
        if (pos_)
            field_->setText(formatFixed(pos_->grandTotal(), 2));
    });
    // Writes a real zero, because clearing the field would mean the opposite: apply() takes an
    // empty field as the full total.
    connect(zero, &QPushButton::clicked, this, [this] { field_->setText(QStringLiteral("0")); });

    auto* actions = new QHBoxLayout;
    auto* cancel = new QPushButton(texts.text(QStringLiteral("cancel"), QStringLiteral("Cancel")), this);
    cancel->setObjectName(QStringLiteral("amountPaidCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    auto* applyButton = new QPushButton(texts.text(QStringLiteral("apply"), QStringLiteral("Apply")), this);
    applyButton->setObjectName(QStringLiteral("amountPaidApply"));
    // Enter in the field applies the amount.
    applyButton->setDefault(true);
    actions->addStretch();
    actions->addWidget(cancel);
    actions->addWidget(applyButton);
    column->addLayout(actions);
    connect(cancel, &QPushButton::clicked, this, [this] { AdaptiveSheetHost::close(this); });
    connect(applyButton, &QPushButton::clicked, this, &AmountPaidDialog::apply);
    setFocusProxy(field_);
    // The focus is set in a later turn, when the constructor has returned and the sheet can take
    // the widget in. With the edit as context the call is dropped if the field is gone by then.
    // Selecting the text lets the first key replace the old amount.
    QTimer::singleShot(0, field_->lineEdit(), [edit = field_->lineEdit()] {
        edit->setFocus();
        edit->selectAll();
    });
}

// The symbol is taken by value because the coroutine can outlast the caller's string. The builder
// checks the engine through a guarded pointer and makes no dialog if it is gone.
QCoro::Task<void> AmountPaidDialog::open(QWidget* context, PosProvider& pos, QString symbol)
{
    QPointer<PosProvider> target(&pos);
    const AdaptiveSheetBuilder builder = [target, symbol](QWidget* frame) -> QWidget* {
        return target ? new AmountPaidDialog(*target, symbol, frame) : nullptr;
    };
    co_await showAdaptiveSheet(context, builder, std::nullopt, std::nullopt, 480);
}

// With a total of 120, an empty or blank field pays 120 and a typed 50 pays 50. Text that does not
// parse marks the field, leaves the engine unchanged and keeps the dialog open for a correction.
void AmountPaidDialog::apply()
{
    if (!pos_)
        return;
    double amount = pos_->grandTotal();
    if (!field_->text().trimmed().isEmpty()) {
        const std::optional<double> typed = TypedAmount::parse(field_->text());
        if (!typed) {
            field_->setError(TypedAmount::invalidMessage());
            return;
        }
        amount = *typed;
    }
    // The amount is set before the sheet closes, so whoever waits on open() finds it in the
    // engine; the value passed to close() is not read there.
    pos_->setAmountPaid(amount);
    AdaptiveSheetHost::close(this, true);
}
