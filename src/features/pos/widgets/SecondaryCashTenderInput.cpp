/*
 * Lets the cashier enter the cash given for the part the wallet does not pay, by typing or by a
 * preset, and shows the change. Both ways of entry write the tender to the provider. The
 * provider's changed signal then runs refresh(), which brings the error, the presets and the
 * change text in line with it. The remainder last seen is kept in amount_, so that refresh() can
 * tell a changed remainder from other changes.
 */
#include "features/pos/widgets/SecondaryCashTenderInput.h"

#include "core/utils/Rounding.h"
#include "core/widgets/PlainLabel.h"
#include "features/pos/PosProvider.h"
#include "features/pos/widgets/CashPresetRow.h"
#include "features/pos/widgets/MoneyField.h"
#include "features/pos/widgets/PaymentTones.h"
#include "l10n/AppLocalizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SecondaryCashTenderInput::SecondaryCashTenderInput(PosProvider& pos, const QString& symbol, QWidget* parent)
    : QWidget(parent), pos_(&pos), symbol_(symbol), amount_(pos.walletRemainingAmount())
{
    setObjectName(QStringLiteral("secondaryCashTender"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* head = new QHBoxLayout;
    auto* caption = new PlainLabel(AppLocalizations::current().cashTenderedForRemaining(), this);
    caption->setStyleSheet(QStringLiteral("font-weight: 600; background: transparent;"));
    change_ = new PlainLabel(this);
    change_->setObjectName(QStringLiteral("secondaryChange"));
    change_->setStyleSheet(QStringLiteral("font-weight: 700; color: %1; background: transparent;")
                               .arg(paymentTones::green().name()));
    head->addWidget(caption, 1);
    head->addWidget(change_);
    column->addLayout(head);

    field_ = new MoneyField(symbol, QStringLiteral("secondaryCashField"), this);
    // A tender above zero is shown again when the widget is rebuilt; otherwise the field starts at
    // the remainder, for example 12.5 as "12.50".
    const double start = pos.effectiveSecondaryCashTendered();
    field_->setText(formatFixed(start > 0.0 ? start : amount_, 2));
    column->addWidget(field_);
    connect(field_, &MoneyField::amountEdited, this, [this](double amount) {
        if (!pos_)
            return;
        // An emptied field withdraws the tender instead of recording an amount.
        if (field_->text().trimmed().isEmpty())
            pos_->clearSecondaryCashTendered();
        else
            pos_->setSecondaryCashTendered(amount);
    });

    const QString sym = symbol;
    presets_ = new CashPresetRow([sym](double v) { return sym + formatFixed(v, 0); }, this);
    column->addWidget(presets_);
    connect(presets_, &CashPresetRow::picked, this, [this](double amount) {
        field_->setText(formatFixed(amount, 2));
        if (pos_)
            pos_->setSecondaryCashTendered(amount);
    });

    connect(&pos, &PosProvider::changed, this, &SecondaryCashTenderInput::refresh);
    refresh();
}

QString SecondaryCashTenderInput::changeText() const { return change_->text(); }

void SecondaryCashTenderInput::refresh()
{
    if (!pos_)
        return;
    const double amount = pos_->walletRemainingAmount();
    // The field is rewritten only when the remainder moved and no tender is recorded. If it goes
    // from 12.50 to 8.00, an untendered field changes to "8.00", while one with 20 tendered keeps
    // its text. Without the first test, unrelated changes of the cart would overwrite the field.
    if (amount != amount_) {
        amount_ = amount;
        if (pos_->secondaryCashTendered() == 0.0)
            field_->setText(formatFixed(amount, 2));
    }
    // Only the message set here is taken away again; a different error on the field stays.
    if (pos_->isCashTenderedShort())
        field_->setError(AppLocalizations::current().cashShort());
    else if (field_->error() == AppLocalizations::current().cashShort())
        field_->setError(std::nullopt);
    presets_->setAmount(amount);
    const double change = pos_->secondaryChangeDue();
    change_->setText(change > 0.0 ? AppLocalizations::current().changeAmount(symbol_ + formatFixed(change, 2)) : QString());
}
