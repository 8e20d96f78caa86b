/*
 * Talks to the server's quotations API and turns its answers into models. The list is read through
 * CachedList, which gets both the API client and the local database; defaults, creation and
 * conversion use the server alone, so a failure there reaches the caller as an exception. Deletion
 * packs its request into a Change and leaves the choice between the online and the offline step to
 * writeThrough. Conversion and deletion check the id before they build a path.
 */
#include "features/quotations/QuotationsRepository.h"

#include "core/api/ApiAnswer.h"
#include "core/api/ApiClient.h"
#include "core/api/ApiEndpoints.h"
#include "core/models/ModelFields.h"
#include "core/services/sync/CachedList.h"
#include "core/storage/AppDatabase.h"

namespace {

// Names the cached list for both reading and deleting, so the two must keep using the same value.
const QString kQuotations = QStringLiteral("quotations");

// A quotation read without an id would otherwise be sent to ".../quotations/null".
void requireId(const QString& id)
{
    // Thrown inside a coroutine, the refusal reaches the caller at its co_await, before a request
    // or a stored change exists.
    if (id.isEmpty() || id == u"null")
        throw ApiException::refused(QStringLiteral("This quotation has no id on the server yet."));
}

} // namespace

QCoro::Task<std::vector<QuotationModel>> QuotationsRepository::fetchQuotations()
{
    return CachedList::read<QuotationModel>(api_, store_, QStringLiteral("/quotations"), "quotations", kQuotations,
                                            QStringLiteral("quotation"));
}

QCoro::Task<QuotationDefaults> QuotationsRepository::fetchDefaults()
{
    // Taken before the first suspension, so nothing after the wait reads a member of the
    // repository.
    ApiClient& api = api_;
    const json::Object answer = co_await api.get(QStringLiteral("/quotations/defaults"));
    const json::Object defaults = ModelFields::strictObject(ApiAnswer::body(answer), "defaults");
    QuotationDefaults result;
    result.notes = json::readString(defaults, "notes");
    result.prefix = json::readString(defaults, "prefix", QStringLiteral("QUO-"));
    result.terms = json::readString(defaults, "terms");
    co_return result;
}

json::Object QuotationsRepository::createBody(const std::optional<QString>& customerId, const QString& customerName,
                                              const json::Array& items, const std::optional<QString>& leadId,
                                              const QString& notes, double discount, double tax, const QString& terms)
{
    json::Object body;
    // Absent values leave their key out. A customer id that is set goes out even when empty, while
    // an empty lead id is dropped.
    if (customerId)
        body["customer_id"] = json::str(*customerId);
    body["customer_name"] = json::str(customerName);
    if (leadId && !leadId->isEmpty())
        body["lead_id"] = json::str(*leadId);
    body["items"] = items;
    body["discount"] = discount;
    body["tax"] = tax;
    if (!notes.isEmpty())
        body["notes"] = json::str(notes);
    if (!terms.isEmpty())
        body["terms"] = json::str(terms);
    return body;
}

// Takes its arguments by value: the coroutine keeps its own copies while the post runs, where
// references could dangle.
QCoro::Task<QuotationModel> QuotationsRepository::saveQuotation(std::optional<QString> customerId,
                                                                 QString customerName, json::Array items,
                                                                 std::optional<QString> leadId, QString notes,
                                                                 double discount, double tax, QString terms)
{
    ApiClient& api = api_;
    json::Object body = createBody(customerId, customerName, items, leadId, notes, discount, tax, terms);
    const json::Object answer = co_await api.post(QStringLiteral("/quotations"), json::Value(std::move(body)));
    co_return QuotationModel::fromJson(ModelFields::requiredObject(ApiAnswer::body(answer), "quotation"));
}

QCoro::Task<void> QuotationsRepository::convertToSale(QString quotationId)
{
    ApiClient& api = api_;
    requireId(quotationId);
    const QString path = ApiEndpoints::quotationConvert(quotationId);
    co_await api.post(path);
}

QCoro::Task<void> QuotationsRepository::deleteQuotation(QString quotationId)
{
    ApiClient& api = api_;
    requireId(quotationId);
    const QString path = ApiEndpoints::quotation(quotationId);
    OfflineWriteable::Change change(path, QStringLiteral("quotation"), quotationId, QStringLiteral("delete"),
                                    json::Object{});
    change.method = QStringLiteral("DELETE");
    change.cacheBucket = api.cacheBucket(kQuotations);
    // The captures live in the function object, not in the coroutine's frame, so the object has to
    // stay alive until the task it returned has ended.
    std::function<QCoro::Task<void>()> online = [api = &api, path]() -> QCoro::Task<void> { co_await api->del(path); };
    std::function<QCoro::Task<void>()> offline = []() -> QCoro::Task<void> { co_return; };
    co_await writeThrough<void>(std::move(change), std::move(online), std::move(offline));
}
