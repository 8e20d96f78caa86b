/*
 * Translates restaurant operations into HTTP requests and their JSON answers back into models.
 * Methods follow one path: build the path and body, await the client, then read the named part of
 * the answer. Nothing is cached, and failures are not caught here, so they reach whoever awaits
 * the task. The repository does not own the client and checks that it still exists before each
 * request.
 */
#include "features/restaurant/RestaurantRepository.h"

#include "core/api/ApiClient.h"
#include "core/api/ApiEndpoints.h"
#include "core/models/ModelFields.h"
#include "core/models/ModelList.h"

namespace {

const QString kFloors = QStringLiteral("/restaurant/floors");
const QString kTables = QStringLiteral("/restaurant/tables");
const QString kKot = QStringLiteral("/restaurant/kot");
const QString kSendToKitchen = QStringLiteral("/restaurant/orders/send-to-kitchen");

// The guarded pointer turns null once the client is destroyed. Throwing here turns that into an
// ordinary request failure, raised where the task is awaited, instead of a null dereference.
ApiClient& client(const QPointer<ApiClient>& api)
{
    if (!api)
        throw ApiException(QStringLiteral("No connection to the server."));
    return *api;
}

} // namespace

RestaurantRepository::RestaurantRepository(ApiClient& api) : api_(&api) {}

QCoro::Task<std::vector<DiningFloorModel>> RestaurantRepository::fetchFloors()
{
    const json::Object answer = co_await client(api_).get(kFloors);
    co_return ModelList::strictField<DiningFloorModel>(answer, "floors");
}

// Arguments are taken by value, here and in the other coroutines, because the coroutine's frame
// must own them across the wait; a reference to a caller's temporary could dangle.
QCoro::Task<DiningFloorModel> RestaurantRepository::saveFloor(QString name)
{
    json::Value body(json::Object{{"name", json::str(name)}});
    const json::Object answer = co_await client(api_).post(kFloors, std::move(body));
    co_return DiningFloorModel::fromJson(ModelFields::requiredObject(answer, "floor"));
}

QCoro::Task<void> RestaurantRepository::deleteFloor(QString floorId)
{
    const QString path = ApiEndpoints::restaurantFloor(floorId);
    co_await client(api_).del(path);
}

QCoro::Task<RestaurantRepository::TableWithOrder> RestaurantRepository::fetchTable(QString tableId)
{
    const QString path = ApiEndpoints::restaurantTable(tableId);
    const json::Object answer = co_await client(api_).get(path);
    TableWithOrder result{.openOrder = std::nullopt, .table = DiningTableModel::fromJson(ModelFields::requiredObject(answer, "table"))};
    // A missing, null or non-object open order means that the table has none, while the table
    // itself is required.
    if (const json::Value* open = answer.if_contains("open_order"); open && open->is_object())
        result.openOrder = RestaurantSaleModel::fromJson(*open);
    co_return result;
}

QCoro::Task<DiningTableModel> RestaurantRepository::saveTable(QString tableNumber, std::optional<QString> diningFloorId,
                                                              int seatingCapacity, std::optional<QString> status,
                                                              std::optional<QString> id)
{
    json::Object body;
    body["table_number"] = json::str(tableNumber);
    // Floor and status are left out of the body when not given, rather than sent as null.
    if (diningFloorId)
        body["dining_floor_id"] = json::str(*diningFloorId);
    body["seating_capacity"] = seatingCapacity;
    if (status)
        body["status"] = json::str(*status);
    json::Value payload(std::move(body));
    json::Object answer;
    // The id decides between the two: with one, the table at that path is updated by PUT; without
    // one, a new table is posted to the collection. Both answers are then read the same way.
    if (id) {
        const QString path = ApiEndpoints::restaurantTable(*id);
        answer = co_await client(api_).put(path, std::move(payload));
    } else {
        answer = co_await client(api_).post(kTables, std::move(payload));
    }
    co_return DiningTableModel::fromJson(ModelFields::requiredObject(answer, "table"));
}

QCoro::Task<void> RestaurantRepository::deleteTable(QString tableId)
{
    const QString path = ApiEndpoints::restaurantTable(tableId);
    co_await client(api_).del(path);
}

// Reads the whole board or throws; a partly filled board is not returned.
RestaurantRepository::KotBoard RestaurantRepository::readKotBoard(const json::Object& answer)
{
    KotBoard board;
    board.tickets = ModelList::strictField<KitchenTicketModel>(answer, "tickets");
    board.completedTickets = ModelList::strictField<KitchenTicketModel>(answer, "completed_tickets");
    // Missing or null counts leave the map empty, but any other non-object is an error, so a
    // malformed answer does not pass for a board without counts.
    if (const json::Value* counts = answer.if_contains("counts"); counts && !counts->is_null()) {
        if (!counts->is_object())
            throw json::TypeError("JSON field \"counts\" must be an object");
        for (const auto& entry : counts->get_object()) {
            // The strict reader looks a number up by field name, so each entry is wrapped in an
            // object of its own. An entry "ready": 3 becomes {"ready": 3} and is stored as 3 under
            // "ready".
            const json::Object one{{entry.key(), entry.value()}};
            board.counts.insert(json::toQString(entry.key()), int(json::strictWhole(one, entry.key())));
        }
    }
    const json::Value* settings = answer.if_contains("alert_settings");
    // Missing settings are passed on as JSON null, so KdsAlertSettings::fromJson handles both
    // cases in one place.
    board.alertSettings = KdsAlertSettings::fromJson(settings ? *settings : json::Value(nullptr));
    return board;
}

QCoro::Task<RestaurantRepository::KotBoard> RestaurantRepository::fetchKot()
{
    const json::Object answer = co_await client(api_).get(kKot);
    co_return readKotBoard(answer);
}

QCoro::Task<KitchenTicketModel> RestaurantRepository::updateKotStatus(QString ticketId, QString status)
{
    const QString path = ApiEndpoints::restaurantKotStatus(ticketId);
    json::Value body(json::Object{{"status", json::str(status)}});
    const json::Object answer = co_await client(api_).post(path, std::move(body));
    // The caller gets the ticket as the server returns it, not a local copy with the new status
    // filled in.
    co_return KitchenTicketModel::fromJson(ModelFields::requiredObject(answer, "kot"));
}

QCoro::Task<void> RestaurantRepository::dismissKotAlarm(QString ticketId)
{
    const QString path = ApiEndpoints::restaurantKotDismissAlarm(ticketId);
    // Sent without a body, and the answer is not read; finishing without an exception is the only
    // sign of success.
    co_await client(api_).post(path);
}

// The table, the sale and empty notes are omitted when there is nothing to say; the guest count
// and both minute values are sent even when zero. Items are written as an array even if the list
// is empty.
json::Object RestaurantRepository::SendToKitchenRequest::toJson() const
{
    json::Object body;
    body["service_type"] = json::str(serviceType);
    if (tableId)
        body["table_id"] = json::str(*tableId);
    if (saleId)
        body["sale_id"] = json::str(*saleId);
    body["guest_count"] = guestCount;
    if (!notes.isEmpty())
        body["notes"] = json::str(notes);
    body["prep_minutes"] = prepMinutes;
    body["intimation_minutes"] = intimationMinutes;
    json::Array lines;
    lines.reserve(items.size());
    for (const RestaurantOrderItemModel& item : items)
        lines.emplace_back(item.toRequestJson());
    body["items"] = std::move(lines);
    return body;
}

QCoro::Task<RestaurantRepository::SentToKitchen> RestaurantRepository::sendToKitchen(SendToKitchenRequest request)
{
    json::Value body(request.toJson());
    const json::Object answer = co_await client(api_).post(kSendToKitchen, std::move(body));
    // The answer must hold both objects: the new ticket, and the sale with its current lines,
    // which the order pad takes over as its sent lines.
    co_return SentToKitchen{.kot = KitchenTicketModel::fromJson(ModelFields::requiredObject(answer, "kot")),
                            .sale = RestaurantSaleModel::fromJson(ModelFields::requiredObject(answer, "sale"))};
}

// The split flag is always written, while the payment method, cash, split list, due date and
// customer appear only when set. The sale id is not part of the body; settle() puts it in the
// path.
json::Object RestaurantRepository::SettleRequest::toJson() const
{
    json::Object body;
    if (paymentMethod)
        body["payment_method"] = json::str(*paymentMethod);
    if (cashTendered)
        body["cash_tendered"] = *cashTendered;
    body["is_split_payment"] = isSplitPayment;
    if (splitPayments)
        body["split_payments"] = *splitPayments;
    if (dueDate)
        body["due_date"] = json::str(*dueDate);
    if (customerId) {
        // A server id goes out as its number; a customer made offline keeps its own id (a UUID) rather than
        // losing the bill's customer.
        bool whole = false;
        // "42" or " 42 " parses and goes out as the number 42. A UUID fails to parse, so it goes
        // out as a string, exactly as given and untrimmed.
        const qint64 number = customerId->trimmed().toLongLong(&whole);
        body["customer_id"] = whole ? json::Value(number) : json::Value(json::str(*customerId));
    }
    return body;
}

QCoro::Task<RestaurantSaleModel> RestaurantRepository::settle(SettleRequest request)
{
    const QString path = ApiEndpoints::restaurantSettle(request.saleId);
    json::Value body(request.toJson());
    const json::Object answer = co_await client(api_).post(path, std::move(body));
    co_return RestaurantSaleModel::fromJson(ModelFields::requiredObject(answer, "sale"));
}
