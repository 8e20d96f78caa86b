/*
 * Shows the amount due on one bill, takes an amount, a method and a reference, and records them as
 * a payment. present() opens the sheet, the constructor fills in the proposed payment, and the
 * save button starts save(). save() checks the typed amount first, then hands runSave() a write
 * that calls the provider. The same decimals_ serves the proposal, the check and the parsing, so
 * all three agree on the smallest coin.
 */
#include "features/payables/screens/RecordBillPaymentSheet.h"

#include "core/api/ApiException.h"
#include "core/providers/SignedInCompany.h"
#include "core/utils/Detached.h"
#include "core/utils/TypedAmount.h"
#include "core/widgets/FormField.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/payables/PayablesProvider.h"
#include "l10n/AppLocalizations.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

// The base class is initialised first, so the vendor name is read before `bill` is moved into
// bill_. The body must use bill_, as the parameter is moved from by then.
RecordBillPaymentSheet::RecordBillPaymentSheet(PayablesProvider& provider, VendorBillModel bill,
                                               CurrencyFormatter formatter, QWidget* parent)
    : RecordFormSheet(QStringLiteral("Pay ") + bill.vendorName, QStringLiteral("Record payment"),
                      QStringLiteral("billPaymentForm"), parent),
      provider_(&provider), bill_(std::move(bill)), decimals_(signedInMinorDecimals())
{
    // Shown and proposed as the payment that clears the bill, which the dialog accepts.
    const double owed = PayablesProvider::dueToPay(bill_, decimals_);
    auto* due = new PlainLabel(QStringLiteral("Due: ") + formatter.format(owed));
    due->setObjectName(QStringLiteral("billPaymentDue"));
    inputs()->addWidget(due);
    amount_ = new FormField(QStringLiteral("Amount"), QStringLiteral("billPaymentAmount"));
    amount_->setText(QString::number(owed, 'f', 2));
    inputs()->addWidget(amount_);
    method_ = new QComboBox;
    method_->setObjectName(QStringLiteral("billPaymentMethod"));
    // The translated name is only for display; the code travels as item data, and save() reads it
    // back from there.
    for (const QString& code : PayablesProvider::paymentMethods)
        method_->addItem(AppLocalizations::current().paymentMethodName(code), code);
    inputs()->addWidget(new PlainLabel(QStringLiteral("Payment method")));
    inputs()->addWidget(method_);
    reference_ = new FormField(QStringLiteral("Reference (optional)"), QStringLiteral("billPaymentReference"));
    inputs()->addWidget(reference_);
    connect(saveButton(), &QPushButton::clicked, this, [this] { startDetached(save(), "RecordBillPaymentSheet.save"); });
}

QCoro::Task<void> RecordBillPaymentSheet::save()
{
    const std::optional<QString> error = PayablesProvider::paymentAmountError(bill_, amount_->text(), decimals_);
    // Set on success too: an empty optional replaces the message of an earlier attempt.
    amount_->setError(error);
    if (error || !provider_)
        co_return;
    // Everything the write needs is copied into locals, so the lambda captures no `this` and
    // doesn't depend on the sheet's fields. The QPointer turns null if the provider is deleted.
    QPointer<PayablesProvider> provider = provider_;
    const QString id = bill_.id;
    // Dereferenced without a test, relying on paymentAmountError() having passed this same text
    // with these decimals. Keep the check ahead of it.
    const double amount = *TypedAmount::parseMoney(amount_->text(), decimals_);
    const QString method = method_->currentData().toString();
    const QString reference = reference_->text().trimmed();
    const QDateTime today = QDateTime::currentDateTime();
    std::function<QCoro::Task<void>()> write = [=]() -> QCoro::Task<void> {
        if (!provider)
            co_return;
        // The provider may be deleted during this wait, so it is tested again before its
        // saveError() is read. A false result is thrown as an ApiException, which is how the
        // failure gets to runSave().
        const bool recorded = co_await provider->recordPayment(id, amount, method, today, reference);
        if (!recorded)
            throw ApiException(provider ? provider->saveError().value_or(QStringLiteral("Could not record the payment."))
                                        : QStringLiteral("Could not record the payment."));
    };
    co_await runSave(std::move(write));
}

QCoro::Task<void> RecordBillPaymentSheet::present(QWidget* context, PayablesProvider& provider, VendorBillModel bill,
                                                  CurrencyFormatter formatter)
{
    PayablesProvider* p = &provider;
    // Holds copies of the bill and the formatter but only a pointer to the provider, which must
    // still exist when the builder runs.
    AdaptiveSheetBuilder builder = [p, bill, formatter](QWidget* frame) -> QWidget* {
        return new RecordBillPaymentSheet(*p, bill, formatter, frame);
    };
    co_await showAdaptiveSheet(context, std::move(builder));
}
