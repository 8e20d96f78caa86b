/*
 * Talks to the server's service order endpoints and turns the answers into models. Each call that
 * returns data awaits the API client first and only then parses, inside readAnswer(), so a failed
 * request surfaces from the await and is not reported as an unreadable answer. The tasks take
 * their arguments by value, which keeps them alive while the coroutine is suspended.
 */
#include "features/service_orders/ServiceOrdersRepository.h"

#include "core/api/ApiAnswer.h"
#include "core/api/ApiEndpoints.h"
#include "core/models/ModelFields.h"

const QString ServiceOrdersRepository::unreadableAnswerMessage =
    QStringLiteral("The server's service order answer could not be read.");

namespace {

const QString kOrders = QStringLiteral("/service-orders");

// Runs the reader at once, before returning, so the callers' lambdas may capture the answer by
// reference. The method name goes into the context passed to readOrFail.
template <typename Read>
auto readAnswer(const char* method, Read read) -> decltype(read())
{
    const std::string context = "ServiceOrdersRepository." + std::string(method);
    return ApiAnswer::readOrFail(context.c_str(), ServiceOrdersRepository::unreadableAnswerMessage, read);
}

// The order sits under "service_order" in the answers of fetch, save and status change alike.
ServiceOrderModel orderOf(const json::Object& answer)
{
    return ServiceOrderModel::fromJson(ModelFields::requiredObject(answer, "service_order"));
}

} // namespace

QCoro::Task<ServiceOrderListing> ServiceOrdersRepository::fetchOrders(QString status)
{
    ApiClient::Query query;
    // An empty status sends no filter at all, not an empty one.
    if (!status.isEmpty())
        query.emplace_back(QStringLiteral("status"), status);
    const json::Object answer = co_await api_->get(kOrders, std::move(query));
    co_return readAnswer("fetchOrders", [&] {
        ServiceOrderListing listing;
        const json::Object counts = ModelFields::strictObject(answer, "counts");
        for (const auto& entry : counts) {
            const std::string_view key = entry.key();
            // The key is a view with its own length, so the size is passed along and no terminator
            // is relied on.
            listing.counts.insert(QString::fromUtf8(key.data(), qsizetype(key.size())), json::strictWhole(counts, key));
        }
        for (const json::Value* order : ApiAnswer::objects(answer, "service_orders"))
            listing.orders.push_back(ServiceOrderModel::fromJson(*order));
        return listing;
    });
}

QCoro::Task<ServiceOrderModel> ServiceOrdersRepository::fetchOrder(QString id)
{
    const json::Object answer = co_await api_->get(ApiEndpoints::serviceOrder(id));
    co_return readAnswer("fetchOrder", [&] { return orderOf(answer); });
}

QCoro::Task<ServiceOrderModel> ServiceOrdersRepository::saveOrder(ServiceOrderDraft draft)
{
    json::Value payload(draft.body());
    json::Object answer;
    // The id alone decides between changing an existing order and creating one; the body is built
    // the same way for both.
    if (draft.id)
        answer = co_await api_->put(ApiEndpoints::serviceOrder(*draft.id), std::move(payload));
    else
        answer = co_await api_->post(kOrders, std::move(payload));
    co_return readAnswer("saveOrder", [&] { return orderOf(answer); });
}

QCoro::Task<ServiceOrderModel> ServiceOrdersRepository::updateStatus(QString id, QString status)
{
    json::Value payload(json::Object{{"status", json::str(status)}});
    const json::Object answer = co_await api_->post(ApiEndpoints::serviceOrderStatus(id), std::move(payload));
    // The answer is read as a full order, so the caller gets any settlement sheet that came with
    // the new status.
    co_return readAnswer("updateStatus", [&] { return orderOf(answer); });
}

QCoro::Task<void> ServiceOrdersRepository::deleteOrder(QString id)
{
    // The answer is not read; the task completing without an exception is the only sign of
    // success.
    co_await api_->del(ApiEndpoints::serviceOrder(id));
}
