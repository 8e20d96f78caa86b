/*
 * Ties the tendered cash field, the preset buttons and the change box to the cart in PosProvider.
 * Typing and preset clicks write to the cart; its changed signal leads to refresh(), which renews
 * the change, the presets and the message about short cash. shownAmount_ remembers the amount paid
 * at the last refresh, so the field's text is replaced only when that amount has moved.
 */
#include "features/pos/widgets/CashTenderSection.h"

#include "core/utils/CurrencyFormatter.h"
#include "core/utils/Rounding.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/PlainLabel.h"
#include "features/pos/PosProvider.h"
#include "features/pos/widgets/CashPresetRow.h"
#include "features/pos/widgets/MoneyField.h"
#include "features/pos/widgets/PaymentTones.h"
#include "l10n/AppLocalizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CashTenderSection::CashTenderSection(PosProvider& pos, const QString& symbol, QWidget* parent)
    : QWidget(parent), pos_(&pos), symbol_(symbol)
{
    setObjectName(QStringLiteral("cashTenderSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const AppLocalizations texts = AppLocalizations::current();
    auto* caption = new PlainLabel(texts.cashTenderedByCustomer(), this);
    caption->setStyleSheet(QStringLiteral("font-weight: 600;"));
    column->addWidget(caption);

    field_ = new MoneyField(symbol, QStringLiteral("cashTenderedField"), this);
    field_->setText(formatFixed(pos.effectiveCashTendered(), 2));
    // Recorded here so that the first refresh() sees no difference and leaves the text just set
    // alone.
    shownAmount_ = pos.amountPaid();
    caption->setBuddy(field_->lineEdit());
    column->addWidget(field_);
    connect(field_, &MoneyField::amountEdited, this, [this](double amount) {
        if (!pos_)
            return;
        // An empty field is told apart from a typed 0: the first clears the tendered cash, the
        // second records 0 as the cash handed over.
        if (field_->text().trimmed().isEmpty())
            pos_->clearCashTendered();
        else
            pos_->setCashTendered(amount);
    });

    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("changeDueBox"));
    box->setStyleSheet(paymentTones::boxStyle(box->objectName(), paymentTones::green()));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 10, 14, 10);
    auto* label = new PlainLabel(texts.changeDueToCustomer(), box);
    label->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 12px; color: %1; background: transparent; "
                                        "border: none;")
                             .arg(paymentTones::green().name()));
    change_ = new PlainLabel(box);
    change_->setObjectName(QStringLiteral("changeDue"));
    change_->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 18px; color: %1; background: transparent; "
                                          "border: none;")
                               .arg(paymentTones::green().name()));
    row->addWidget(label, 1);
    row->addWidget(change_);
    column->addWidget(box);

    const CurrencyFormatter money(symbol);
    // The formatter is captured by value, because the label function is used long after this
    // constructor has returned.
    presets_ = new CashPresetRow([money](double v) { return money.format(v); }, this);
    column->addWidget(presets_);
    connect(presets_, &CashPresetRow::picked, this, [this](double amount) {
        // A preset is recorded through setCashTendered() just like typed cash, so it too stays
        // when the amount to pay changes later.
        field_->setText(formatFixed(amount, 2));
        if (pos_)
            pos_->setCashTendered(amount);
    });

    // The signal covers later changes only, so refresh() is called once by hand. It uses the
    // field, the change label and the presets, so it has to come after all three are created.
    connect(&pos, &PosProvider::changed, this, &CashTenderSection::refresh);
    refresh();
}

QString CashTenderSection::changeText() const { return change_->text(); }

void CashTenderSection::refresh()
{
    // The provider may be destroyed before this widget; the QPointer is null then and the last
    // texts stay.
    if (!pos_)
        return;
    const CurrencyFormatter money(symbol_);
    const double paid = pos_->amountPaid();
    // Nothing typed: the field shows what the tendered cash is, the amount paid, also after it changed.
    if (paid != shownAmount_) {
        // Updated even when the text stays as it is, so each change of the amount is handled once.
        shownAmount_ = paid;
        // With nothing typed, a rise from 100 to 120 turns "100.00" into "120.00". A typed 200
        // stays, and so does a field the user has just emptied.
        if (!pos_->hasCashTendered() && !field_->text().trimmed().isEmpty())
            field_->setText(formatFixed(paid, 2));
    }
    change_->setText(money.format(pos_->changeDue()));
    presets_->setAmount(paid);
    const QString shortMessage = AppLocalizations::current().cashShort();
    // The field may carry another error, so the message is removed only if it is the one set here,
    // recognised by its text.
    if (pos_->isCashTenderedShort())
        field_->setError(shortMessage);
    else if (field_->error() == shortMessage)
        field_->setError(std::nullopt);
}
