/*
 * Shows the form for a new or existing vendor bill and turns what is typed into a call of
 * PayablesProvider::saveBill. The constructor builds the fields and fills them from the bill, or
 * with defaults when there is none. The save button starts save(), which checks the fields, marks
 * the wrong ones and otherwise copies the values into a closure for runSave. A save the provider
 * reports as false becomes an exception there, carrying the provider's message. "No due date"
 * travels through the date picker as a reserved day just before the offered range.
 */
#include "features/payables/screens/BillFormSheet.h"

#include "core/api/ApiException.h"
#include "core/providers/SignedInCompany.h"
#include "core/utils/Detached.h"
#include "core/utils/MoneyMath.h"
#include "core/utils/TypedAmount.h"
#include "core/widgets/FormField.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/payables/PayablesProvider.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Replaces the clock for the whole process while set; when empty, now() reads the system time.
std::optional<QDateTime> g_now;

QDateTime now() { return g_now.value_or(QDateTime::currentDateTime()); }

// The earliest day offered; the day before it stands for "no due date".
const QDate kFirstDay(2020, 1, 1);
// Must stay below kFirstDay: clamped() then can never turn a real date into this marker.
const QDate kNoDueDate(2019, 12, 31);
const QDate kLastDay(2100, 1, 1);

// The minimum differs between the two pickers: the bill date starts at the first offered day, the
// due date one day earlier to make room for "None".
QDateEdit* dateEdit(const QString& objectName, const QDate& minimum)
{
    auto* edit = new QDateEdit;
    edit->setObjectName(objectName);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setDateRange(minimum, kLastDay);
    return edit;
}

// The widgets are made without a parent; the layout gives the label and field to the box, and the
// caller's layout takes the box.
QWidget* labelled(const QString& label, QWidget* field)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new PlainLabel(label));
    column->addWidget(field);
    return box;
}

// A date the picker can show: one from the server outside the offered days opens on the nearest end.
QDate clamped(const QDate& date) { return std::clamp(date, kFirstDay, kLastDay); }

} // namespace

void BillFormSheet::setNowForTests(std::optional<QDateTime> value) { g_now = std::move(value); }

// The titles can still read the bill although it is moved below, because the base class is
// initialised before the members. From the body on, only bill_ holds it.
BillFormSheet::BillFormSheet(PayablesProvider& provider, std::optional<VendorBillModel> bill, QWidget* parent)
    : RecordFormSheet(bill ? QStringLiteral("Edit bill") : QStringLiteral("New vendor bill"),
                      bill ? QStringLiteral("Save changes") : QStringLiteral("Create bill"), QStringLiteral("billForm"),
                      parent),
      provider_(&provider), bill_(std::move(bill))
{
    vendor_ = new FormField(QStringLiteral("Vendor name"), QStringLiteral("billVendor"));
    inputs()->addWidget(vendor_);
    category_ = new QComboBox;
    category_->setObjectName(QStringLiteral("billCategory"));
    category_->addItems(PayablesProvider::categories);
    inputs()->addWidget(labelled(QStringLiteral("Category"), category_));
    number_ = new FormField(QStringLiteral("Bill number (optional)"), QStringLiteral("billNumber"));
    inputs()->addWidget(number_);
    amount_ = new FormField(QStringLiteral("Amount"), QStringLiteral("billAmount"));
    tax_ = new FormField(QStringLiteral("Tax"), QStringLiteral("billTax"));
    // The hint only picks a suitable on-screen keyboard; it does not stop other characters, so
    // save() still has to parse the text.
    amount_->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    tax_->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* money = new QHBoxLayout;
    money->setSpacing(12);
    money->addWidget(amount_, 1);
    money->addWidget(tax_, 1);
    inputs()->addLayout(money);
    billDate_ = dateEdit(QStringLiteral("billDate"), kFirstDay);
    dueDate_ = dateEdit(QStringLiteral("billDueDate"), kNoDueDate);
    // Qt shows this text in place of the date when the value equals the minimum, which here is
    // kNoDueDate.
    dueDate_->setSpecialValueText(QStringLiteral("None"));
    auto* dates = new QHBoxLayout;
    dates->setSpacing(12);
    dates->addWidget(labelled(QStringLiteral("Bill date"), billDate_), 1);
    dates->addWidget(labelled(QStringLiteral("Due date"), dueDate_), 1);
    inputs()->addLayout(dates);
    notes_ = new FormField(QStringLiteral("Notes (optional)"), QStringLiteral("billNotes"), nullptr, 2);
    inputs()->addWidget(notes_);

    const QDateTime billDate = bill_ && bill_->billDate ? *bill_->billDate : now();
    // The picker is used for the day alone, so the time is kept aside and joined to the chosen day
    // again in save().
    billTime_ = billDate.time();
    billDate_->setDate(clamped(billDate.date()));
    // A stored due date of 2019-06-01 opens on 2020-01-01 and not on the marker, so it is not
    // mistaken for "None".
    dueDate_->setDate(bill_ && bill_->dueDate ? clamped(bill_->dueDate->date()) : kNoDueDate);
    if (bill_) {
        vendor_->setText(bill_->vendorName);
        number_->setText(bill_->billNumber);
        notes_->setText(bill_->notes.value_or(QString()));
        // An older record's fraction of a cent shows as the whole amount saving it sends.
        const int decimals = signedInMinorDecimals();
        amount_->setText(QString::number(money::round(bill_->amount, decimals), 'f', 2));
        tax_->setText(QString::number(money::round(bill_->taxAmount, decimals), 'f', 2));
        // indexOf gives -1 for a category missing from the list; without the added entry the box
        // would stay on the first category and saving would change the bill.
        const int at = PayablesProvider::categories.indexOf(bill_->category);
        if (at >= 0) {
            category_->setCurrentIndex(at);
        } else {
            // A code of the server's that the list does not know stays as it is.
            category_->addItem(bill_->category);
            category_->setCurrentIndex(category_->count() - 1);
        }
    } else {
        tax_->setText(QStringLiteral("0.00"));
    }
    // A slot cannot await, so the task is started detached. With this as context, the connection
    // ends with the sheet.
    connect(saveButton(), &QPushButton::clicked, this, [this] { startDetached(save(), "BillFormSheet.save"); });
}

// Checks every field before giving up, so all errors show at once; passing none to setError clears
// the mark of an earlier try.
QCoro::Task<void> BillFormSheet::save()
{
    const QString vendor = vendor_->text().trimmed();
    // Typed money is whole units from here on: "12.005" is 12.01, as it is booked.
    const int decimals = signedInMinorDecimals();
    const std::optional<double> amount = TypedAmount::parseMoney(amount_->text(), decimals);
    vendor_->setError(vendor.isEmpty() ? std::optional<QString>(QStringLiteral("Required")) : std::nullopt);
    std::optional<QString> amountError;
    if (!amount)
        amountError = QStringLiteral("Required");
    else if (!(*amount > 0))
        amountError = QStringLiteral("Enter an amount greater than 0");
    amount_->setError(amountError);
    const QString taxText = tax_->text().trimmed();
    // An empty tax field counts as 0, while text that does not parse leaves tax empty and blocks
    // the save.
    const std::optional<double> tax =
        taxText.isEmpty() ? std::optional<double>(0.0) : TypedAmount::parseMoney(taxText, decimals);
    tax_->setError(tax ? std::nullopt : std::optional<QString>(TypedAmount::invalidMessage()));
    if (vendor.isEmpty() || amountError || !tax || !provider_)
        co_return;

    QPointer<PayablesProvider> provider = provider_;
    const std::optional<QString> id = bill_ ? std::optional<QString>(bill_->id) : std::nullopt;
    const QString number = number_->text().trimmed();
    const QString category = category_->currentText();
    const double value = *amount;
    const double taxValue = *tax;
    const QDateTime billDate(billDate_->date(), billTime_);
    // 2019-12-31 in the picker means none; 2025-03-31 becomes that day at midnight.
    const std::optional<QDateTime> dueDate =
        dueDate_->date() == kNoDueDate ? std::nullopt : std::optional<QDateTime>(QDateTime(dueDate_->date(), QTime(0, 0)));
    const QString notes = notes_->text().trimmed();
    // Captures copies of the locals and no member of the sheet, so the write does not depend on
    // the sheet's fields once it runs. The provider is held through a QPointer for the same
    // reason.
    std::function<QCoro::Task<void>()> write = [=]() -> QCoro::Task<void> {
        if (!provider)
            co_return;
        const bool saved =
            co_await provider->saveBill(id, vendor, number, category, value, taxValue, billDate, dueDate, notes);
        // saveBill reports failure as false, but the closure returns no value, so an exception
        // carries it to runSave. The provider may have gone during the wait, hence the second test
        // and the fixed text.
        if (!saved)
            throw ApiException(provider ? provider->saveError().value_or(QStringLiteral("Could not save the bill."))
                                        : QStringLiteral("Could not save the bill."));
    };
    co_await runSave(std::move(write));
}

// The bill is copied into the builder, but the provider is held by plain pointer, so it must still
// exist when the builder runs.
QCoro::Task<void> BillFormSheet::present(QWidget* context, PayablesProvider& provider, std::optional<VendorBillModel> bill)
{
    PayablesProvider* p = &provider;
    AdaptiveSheetBuilder builder = [p, bill](QWidget* frame) -> QWidget* { return new BillFormSheet(*p, bill, frame); };
    co_await showAdaptiveSheet(context, std::move(builder));
}
