/*
 * Keeps the vendor bills last read from the server and passes saves and payments on to it.
 * saveBill and recordPayment check the amount, wrap the repository call in a closure and hand it
 * to write, which runs it and then reads the list again through loadBills. Load failures go to
 * errorMessage_ and write failures to saveError_, so the two do not mix. The provider may be
 * destroyed during a request, so code that resumes tests a QPointer before it touches a member.
 */
#include "features/payables/PayablesProvider.h"

#include "core/api/ApiOutcome.h"
#include "core/utils/ErrorText.h"
#include "core/utils/MoneyMath.h"
#include "core/utils/TypedAmount.h"

#include <QPointer>

// The bill form lists these codes as they stand and sends the chosen one back, so a changed
// spelling changes what the server receives.
const QStringList PayablesProvider::categories = {
    QStringLiteral("inventory"), QStringLiteral("rent"),      QStringLiteral("utilities"), QStringLiteral("salaries"),
    QStringLiteral("marketing"), QStringLiteral("equipment"), QStringLiteral("other")};
const QStringList PayablesProvider::statusFilters = {QStringLiteral("pending"), QStringLiteral("partially_paid"),
                                                     QStringLiteral("paid")};
const QStringList PayablesProvider::paymentMethods = {QStringLiteral("cash"), QStringLiteral("bank_transfer"),
                                                      QStringLiteral("card"), QStringLiteral("upi"),
                                                      QStringLiteral("cheque"), QStringLiteral("other")};
const QString PayablesProvider::invalidAmountMessage = QStringLiteral("Enter a valid amount.");
const QString PayablesProvider::overpaymentMessage = QStringLiteral("The amount is more than is due on this bill.");

PayablesProvider::PayablesProvider(PayablesRepository repository, QObject* parent)
    : QObject(parent), repository_(repository)
{
}

// No filter and an empty one both give a copy of the whole list; otherwise the status must match
// exactly, and the order of bills_ is kept.
std::vector<VendorBillModel> PayablesProvider::filteredBills() const
{
    if (!statusFilter_ || statusFilter_->isEmpty())
        return bills_;
    std::vector<VendorBillModel> out;
    for (const VendorBillModel& bill : bills_) {
        if (bill.status == *statusFilter_)
            out.push_back(bill);
    }
    return out;
}

void PayablesProvider::setStatusFilter(std::optional<QString> status)
{
    statusFilter_ = std::move(status);
    Q_EMIT changed();
}

QCoro::Task<void> PayablesProvider::loadBills()
{
    QPointer<PayablesProvider> self(this);
    status_ = PayablesStatus::loading;
    Q_EMIT changed();
    // This copy lives in the coroutine's frame, so the request does not lean on repository_, which
    // goes with the provider.
    PayablesRepository repository = repository_;
    auto call = repository.fetchPayables();
    ApiOutcome<PayablesSummary> outcome = co_await attemptCall(std::move(call));
    if (!self)
        co_return;
    if (outcome.value) {
        bills_ = std::move(outcome.value->bills);
        totalPayable_ = outcome.value->totalPayable;
        overduePayable_ = outcome.value->overduePayable;
        status_ = PayablesStatus::loaded;
    } else {
        // The bills and totals of the last good load stay in place beside the error.
        errorMessage_ = outcome.failure;
        status_ = PayablesStatus::error;
    }
    Q_EMIT changed();
}

QCoro::Task<bool> PayablesProvider::write(std::function<QCoro::Task<void>(PayablesRepository)> call)
{
    QPointer<PayablesProvider> self(this);
    isSaving_ = true;
    saveError_.reset();
    Q_EMIT changed();
    PayablesRepository repository = repository_;
    std::optional<QString> failure;
    try {
        // The closure is itself a coroutine that reads its captures while it runs, so call must
        // stay in this frame until the task ends.
        co_await call(repository);
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    // failure is a local, so the caller still learns how the write ended when the provider is
    // gone.
    if (!self)
        co_return !failure;
    // isSaving_ stays true through the reload. If the reload fails, loadBills reports that through
    // status_ and errorMessage_; the write itself went through, so the result is still true.
    if (!failure)
        co_await loadBills();
    if (!self)
        co_return !failure;
    isSaving_ = false;
    saveError_ = failure;
    Q_EMIT changed();
    co_return !failure;
}

QCoro::Task<bool> PayablesProvider::saveBill(std::optional<QString> id, QString vendorName, QString billNumber,
                                             QString category, double amount, double taxAmount, QDateTime billDate,
                                             std::optional<QDateTime> dueDate, QString notes)
{
    // A bill of nothing or less is a typing slip, not a debt.
    if (!(amount > 0.0) || taxAmount < 0.0) {
        saveError_ = QStringLiteral("Enter an amount greater than 0.");
        Q_EMIT changed();
        co_return false;
    }
    std::function<QCoro::Task<void>(PayablesRepository)> call =
        [=](PayablesRepository repository) -> QCoro::Task<void> {
        co_await repository.saveBill(id, vendorName, billNumber, category, amount, taxAmount, billDate, dueDate, notes);
    };
    co_return co_await write(std::move(call));
}

QCoro::Task<bool> PayablesProvider::recordPayment(QString billId, double amount, QString paymentMethod,
                                                  QDateTime paymentDate, QString referenceNumber)
{
    // Written as a negation so that NaN, which fails every ordered comparison, is refused too.
    if (!(amount > 0.0)) {
        saveError_ = invalidAmountMessage;
        Q_EMIT changed();
        co_return false;
    }
    std::function<QCoro::Task<void>(PayablesRepository)> call =
        [=](PayablesRepository repository) -> QCoro::Task<void> {
        co_await repository.recordPayment(billId, amount, paymentMethod, paymentDate, referenceNumber);
    };
    co_return co_await write(std::move(call));
}

double PayablesProvider::dueToPay(const VendorBillModel& bill, int decimals)
{
    // With two decimals a due of 49.996 becomes 50.00, so a typed 50.00 clears the bill; a
    // negative due becomes 0.
    return money::atLeastZero(money::round(bill.dueAmount, decimals));
}

std::optional<QString> PayablesProvider::paymentAmountError(const VendorBillModel& bill, const QString& amountText,
                                                            int decimals)
{
    const std::optional<double> amount = TypedAmount::parseMoney(amountText, decimals);
    if (!amount || !(*amount > 0.0))
        return invalidAmountMessage;
    // With 50.00 due, 50.00 passes and 50.01 is refused; with nothing due, any amount above 0 is
    // too much.
    if (money::compare(*amount, dueToPay(bill, decimals), decimals) > 0)
        return overpaymentMessage;
    return std::nullopt;
}

QString PayablesProvider::label(const QString& code)
{
    QString text = code;
    return text.replace(QLatin1Char('_'), QLatin1Char(' '));
}
