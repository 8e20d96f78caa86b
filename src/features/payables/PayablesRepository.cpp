/*
 * Turns the payables calls into JSON requests on the API client and their answers into models.
 * Reading gives the bills with their totals; the two writes build a body, send it and return the
 * bill found in the answer. Dates go out as calendar days, and optional values that are not filled
 * in are left out of the body. A bill id that cannot be used in a path is refused before anything
 * is sent.
 */
#include "features/payables/PayablesRepository.h"

#include "core/api/ApiAnswer.h"
#include "core/api/ApiClient.h"
#include "core/api/ApiEndpoints.h"
#include "core/api/ApiException.h"
#include "core/models/ModelFields.h"
#include "core/models/ModelList.h"

namespace {

// Saving and paying both answer with the changed bill under "bill", so they share this step.
VendorBillModel billOf(const json::Object& answer)
{
    return VendorBillModel::fromJson(ModelFields::requiredObject(ApiAnswer::body(answer), "bill"));
}

} // namespace

// 23:30 UTC on 5 March gives "2025-03-05" for that year, whatever zone the machine is in.
QString PayablesRepository::datePart(const QDateTime& dateTime) { return dateTime.date().toString(Qt::ISODate); }

QCoro::Task<PayablesSummary> PayablesRepository::fetchPayables()
{
    // Taken before the first wait: a task starts running when it is called, so nothing after
    // co_await needs this object.
    ApiClient& api = api_;
    const json::Object answer = co_await api.get(QStringLiteral("/payables"));
    const json::Object& body = ApiAnswer::body(answer);
    PayablesSummary summary;
    summary.totalPayable = json::strictDouble(body, "total_payable");
    summary.overduePayable = json::strictDouble(body, "overdue_payable");
    summary.bills = ModelList::fromValues<VendorBillModel>(ApiAnswer::objects(body, "bills"));
    co_return summary;
}

QCoro::Task<VendorBillModel> PayablesRepository::saveBill(std::optional<QString> id, QString vendorName,
                                                          QString billNumber, QString category, double amount,
                                                          double taxAmount, QDateTime billDate,
                                                          std::optional<QDateTime> dueDate, QString notes)
{
    ApiClient& api = api_;
    json::Object body;
    // Empty texts are left out rather than sent as "", while category, amount, tax and bill date
    // are in every body.
    if (!vendorName.isEmpty())
        body["vendor_name"] = json::str(vendorName);
    if (!billNumber.isEmpty())
        body["bill_number"] = json::str(billNumber);
    body["category"] = json::str(category);
    body["amount"] = amount;
    body["tax_amount"] = taxAmount;
    body["bill_date"] = json::str(datePart(billDate));
    if (dueDate)
        body["due_date"] = json::str(datePart(*dueDate));
    if (!notes.isEmpty())
        body["notes"] = json::str(notes);

    json::Object answer;
    // An id means PUT to that bill's own path; none means POST to the collection, which creates
    // one.
    if (id) {
        // A bill read without an id is refused here rather than sent to ".../null".
        if (id->isEmpty() || *id == u"null")
            throw ApiException::refused(QStringLiteral("This bill has no id and cannot be changed."));
        const QString path = ApiEndpoints::payable(*id);
        answer = co_await api.put(path, json::Value(std::move(body)));
    } else {
        answer = co_await api.post(QStringLiteral("/payables"), json::Value(std::move(body)));
    }
    co_return billOf(answer);
}

QCoro::Task<VendorBillModel> PayablesRepository::recordPayment(QString billId, double amount, QString paymentMethod,
                                                               QDateTime paymentDate, QString referenceNumber)
{
    ApiClient& api = api_;
    // Thrown inside a coroutine, the refusal reaches the caller when it awaits the task, just like
    // a failed request.
    if (billId.isEmpty() || billId == u"null")
        throw ApiException::refused(QStringLiteral("This bill has no id and cannot be paid."));
    json::Object body;
    body["amount"] = amount;
    body["payment_method"] = json::str(paymentMethod);
    // The time of day is dropped here; only the day of the payment is sent.
    body["payment_date"] = json::str(datePart(paymentDate));
    if (!referenceNumber.isEmpty())
        body["reference_number"] = json::str(referenceNumber);
    const QString path = ApiEndpoints::payablePay(billId);
    const json::Object answer = co_await api.post(path, json::Value(std::move(body)));
    co_return billOf(answer);
}
