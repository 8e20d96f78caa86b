/*
 * Sends the consignment requests through the shared ApiClient and turns each JSON answer into
 * models. Every method has the same two steps: await the client, then read the answer inside
 * readAnswer(). Nothing is cached, so each call returns what the server answered at that moment.
 */
#include "features/consignments/ConsignmentsRepository.h"

#include "core/api/ApiAnswer.h"
#include "core/api/ApiEndpoints.h"
#include "core/models/ModelFields.h"

const QString ConsignmentsRepository::unreadableAnswerMessage =
    QStringLiteral("The server's consignment answer could not be read.");

namespace {

const QString kConsignments = QStringLiteral("/consignments");

// Runs the reader at once and returns its result by value, so the readers may capture the
// coroutine's local answer by reference. The requests are awaited outside it, so errors of the
// client itself are not reworded here.
template <typename Read>
auto readAnswer(const char* method, Read read) -> decltype(read())
{
    // A named string, because c_str() must stay valid for the whole call below.
    const std::string context = "ConsignmentsRepository." + std::string(method);
    return ApiAnswer::readOrFail(context.c_str(), ConsignmentsRepository::unreadableAnswerMessage, read);
}

ConsignmentModel consignmentOf(const json::Object& answer)
{
    return ConsignmentModel::fromJson(ModelFields::requiredObject(answer, "consignment"));
}

} // namespace

// The parameters of these coroutines are taken by value, so they live in the coroutine frame and
// outlast the caller's arguments while the request is pending.
QCoro::Task<ConsignmentListing> ConsignmentsRepository::fetchConsignments(QString status)
{
    ApiClient::Query query;
    if (!status.isEmpty())
        query.emplace_back(QStringLiteral("status"), status);
    const json::Object answer = co_await api_->get(kConsignments, std::move(query));
    co_return readAnswer("fetchConsignments", [&] {
        ConsignmentListing listing;
        for (const json::Value* row : ApiAnswer::objects(answer, "consignments"))
            listing.consignments.push_back(ConsignmentModel::fromJson(*row));
        // Read inside the same reader as the rows: wrongly typed counts fail the whole listing
        // instead of giving rows without counts.
        listing.stats = ConsignmentStats::fromJson(ModelFields::strictObject(answer, "stats"));
        return listing;
    });
}

QCoro::Task<ConsignmentModel> ConsignmentsRepository::fetchConsignment(QString id)
{
    const json::Object answer = co_await api_->get(ApiEndpoints::consignment(id));
    co_return readAnswer("fetchConsignment", [&] { return consignmentOf(answer); });
}

QCoro::Task<ConsignmentModel> ConsignmentsRepository::createConsignment(QString customerId, QDate dueDate,
                                                                        std::vector<ConsignmentLine> lines, QString notes)
{
    json::Array items;
    for (const ConsignmentLine& line : lines) {
        // Only the id, quantity and price of a line are sent; its name and total() stay on the
        // client.
        items.push_back(json::Object{{"product_id", json::str(line.productId)},
                                     {"quantity", line.quantity},
                                     {"unit_price", line.unitPrice}});
    }
    json::Object body{{"customer_id", json::str(customerId)}, {"items", std::move(items)},
                      {"due_date", json::str(dueDate.toString(QStringLiteral("yyyy-MM-dd")))}};
    if (!notes.isEmpty())
        body["notes"] = json::str(notes);
    body["status"] = "draft";
    json::Value payload(std::move(body));
    const json::Object answer = co_await api_->post(kConsignments, std::move(payload));
    co_return readAnswer("createConsignment", [&] { return consignmentOf(answer); });
}

QCoro::Task<ConsignmentModel> ConsignmentsRepository::dispatchConsignment(QString id)
{
    const json::Object answer = co_await api_->post(ApiEndpoints::consignmentDispatch(id));
    co_return readAnswer("dispatchConsignment", [&] { return consignmentOf(answer); });
}

// Sends the quantities exactly as given; keeping them between 0 and the dispatched quantity is up
// to the caller.
QCoro::Task<ConsignmentModel> ConsignmentsRepository::reconcile(QString id, std::vector<std::pair<QString, double>> returned)
{
    json::Array items;
    for (const auto& [lineId, quantity] : returned)
        items.push_back(json::Object{{"id", json::str(lineId)}, {"returned_qty", quantity}});
    json::Value payload(json::Object{{"items", std::move(items)}});
    const json::Object answer = co_await api_->post(ApiEndpoints::consignmentReconcile(id), std::move(payload));
    co_return readAnswer("reconcile", [&] { return consignmentOf(answer); });
}

QCoro::Task<json::Object> ConsignmentsRepository::finalize(QString id, QString paymentMethod)
{
    json::Value payload(json::Object{{"payment_method", json::str(paymentMethod)}});
    const json::Object answer = co_await api_->post(ApiEndpoints::consignmentFinalize(id), std::move(payload));
    // The lambda's deduced return type is a plain object, so the sale is copied out of the answer
    // and does not refer to it after the coroutine ends.
    co_return readAnswer("finalize", [&] { return ModelFields::requiredObject(answer, "sale").get_object(); });
}
