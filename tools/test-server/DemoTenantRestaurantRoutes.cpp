/*
 * Plays the restaurant side of a store platform from memory: floors with their tables, kitchen
 * tickets and the sales behind them. All routes work on one RestaurantData, which restaurantData()
 * fills with sample rows on first use, and each handler checks the sign-in before touching it.
 * Sending an order to the kitchen opens or extends a sale and adds a ticket; the ticket then moves
 * through its statuses while settling closes the sale. Rows are found by the text form of their
 * id, and pointers to them lead into live JSON arrays, so they hold only until that array changes.
 * Test code can reach the same arrays through accessors or queue ready-made answers for the ticket
 * list.
 */
#include "test-server/DemoTenant.h"

#include "test-server/DemoRecords.h"
#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

namespace testserver {

// Everything the restaurant routes remember between requests. Floors own their tables as a nested
// "tables" array, while sales and tickets are separate lists joined by sale_id.
struct DemoTenant::RestaurantData {
    json::Array floors;
    json::Array tickets;
    json::Object alertSettings{{"alarm_repeat_seconds", 60}, {"order_channel", json::Object{{"sound", "alarm"}}}};
    // Whole replies for the ticket list, used up from the front, one per request.
    std::deque<json::Object> scripted;
    json::Array sales;
    // The counters start just past the sample rows: floors 1 and 2, tables 1 to 9, tickets 41 to
    // 43. Adding a sample row means moving its counter too, or a new row would repeat an id. No
    // sales are seeded.
    qint64 nextFloorId = 3;
    qint64 nextTableId = 10;
    qint64 nextTicketId = 44;
    qint64 nextSaleId = 501;
};

namespace {

// Percent added to every restaurant bill.
constexpr double kRestaurantTaxRate = 5.0;

// The price is also stored as base_price, and the item is put on seat 1.
json::Object ticketItem(const char* name, double price, double quantity)
{
    return json::Object{{"name", name}, {"price", price}, {"base_price", price}, {"quantity", quantity}, {"seat", 1}};
}

// Builds a ticket as if it had been sent minutesAgo minutes before now. An empty table name makes
// it a takeaway with a null table_name. The target time is 15 minutes after sending, so a ticket
// built with 16 is already a minute late.
json::Object ticket(qint64 id, const QString& table, const char* status, int minutesAgo, json::Array items)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime sent = now.addSecs(-60LL * minutesAgo);
    return json::Object{
        {"id", id},
        {"kot_number", json::str(QStringLiteral("KOT-%1").arg(id))},
        {"table_name", table.isEmpty() ? json::Value(nullptr) : json::str(table)},
        {"service_type", table.isEmpty() ? "takeaway" : "dine_in"},
        {"status", status},
        {"server_name", "Maria"},
        {"items", std::move(items)},
        {"elapsed_minutes", minutesAgo},
        {"created_at", json::str(isoUtc(sent))},
        {"prep_minutes", 15},
        {"target_completion_at", json::str(isoUtc(sent.addSecs(15 * 60)))},
        {"is_alarm_active", false},
    };
}

// What a settlement pays of a bill, as a platform server books it: the split rows' sum, or the cash handed
// over, never more than the bill (the rest of the cash is change); a single payment by card, UPI or other,
// or cash with no amount given, pays the bill in full. What it leaves is due.
double settledPayment(const json::Object& body, double total)
{
    // Stays empty when the request names no amount, which then counts as the full bill. With a
    // total of 20, cash of 50 gives 20, cash of 12 gives 12, and split rows of 5 and 10 give 15.
    // The split flag is tested first, so it wins over the payment method.
    std::optional<double> paid;
    if (json::readBool(body, "is_split_payment")) {
        double sum = 0.0;
        // Rows that are not objects are skipped. A split payment without usable rows sums to 0,
        // not to the full bill.
        for (const json::Value& row : json::readArray(body, "split_payments")) {
            if (const json::Object* entry = row.if_object())
                sum += json::readDouble(*entry, "amount");
        }
        paid = sum;
    } else if (json::readString(body, "payment_method") == u"cash") {
        paid = json::readOptDouble(body, "cash_tendered");
    }
    // The clamp also lifts a negative amount to 0. It needs a total of at least 0, since
    // std::clamp requires its lower bound not to exceed the upper one.
    return money(std::clamp(paid.value_or(total), 0.0, total));
}

// Removes the first row with this id and tells whether there was one. Ids are compared as text
// because they arrive in the URL, so the number 3 matches "3". Each row must be an object with an
// id, as at() throws otherwise.
bool eraseById(json::Array& rows, const QString& id)
{
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        if (json::textForm(it->as_object().at("id")) == id) {
            // Erasing invalidates the iterator and shifts the later rows, so the loop ends here
            // and pointers into this array must not be used afterwards.
            rows.erase(it);
            return true;
        }
    }
    return false;
}

} // namespace

// Creates the sample data on the first call and returns the same object afterwards, so changes
// made by one request are seen by the next.
DemoTenant::RestaurantData& DemoTenant::restaurantData()
{
    if (restaurant_)
        return *restaurant_;
    restaurant_ = std::make_shared<RestaurantData>();
    RestaurantData& d = *restaurant_;
    const char* statuses[] = {"available", "occupied", "available", "reserved", "billed", "available"};
    json::Array ground;
    for (int i = 0; i < 6; ++i) {
        // Even i gives two seats and odd i four, so T1 seats two and T2 four. The string_view
        // makes the status comparison look at the characters; two plain char pointers would be
        // compared by address. Only T2 is occupied and has 3 guests.
        ground.push_back(json::Object{{"id", i + 1}, {"dining_floor_id", 1},
                                      {"table_number", json::str(QStringLiteral("T%1").arg(i + 1))},
                                      {"seating_capacity", i % 2 ? 4 : 2}, {"status", statuses[i]},
                                      {"guest_count", statuses[i] == std::string_view("occupied") ? 3 : 0}});
    }
    json::Array terrace;
    // Table ids run on from the ground floor, 7 to 9, because tables are looked up by id across
    // all floors and must be unique among them.
    for (int i = 6; i < 9; ++i) {
        terrace.push_back(json::Object{{"id", i + 1}, {"dining_floor_id", 2},
                                       {"table_number", json::str(QStringLiteral("T%1").arg(i + 1))},
                                       {"seating_capacity", 6}, {"status", "available"}, {"guest_count", 0}});
    }
    d.floors = json::Array{
        json::Object{{"id", 1}, {"name", "Ground Floor"}, {"order_index", 0}, {"tables", std::move(ground)}},
        json::Object{{"id", 2}, {"name", "Terrace"}, {"order_index", 1}, {"tables", std::move(terrace)}},
    };
    // The sample items differ on purpose in their optional fields: a variant with a priced
    // modifier, a note, a spice level, and a plain item with none of these.
    json::Array first{ticketItem("Margherita Pizza", 12.5, 2), ticketItem("Caesar Salad", 8.0, 1)};
    first[0].as_object()["variant"] = "Large";
    first[0].as_object()["modifiers"] = json::Array{json::Object{{"name", "Extra cheese"}, {"price", 1.5}}};
    first[1].as_object()["note"] = "No croutons";
    json::Array second{ticketItem("Chicken Biryani", 11.0, 1), ticketItem("Garlic Naan", 2.5, 3)};
    second[0].as_object()["spice_level"] = "Hot";
    json::Array third{ticketItem("Flat White", 3.8, 2)};
    // One ticket for each open status. Ticket 42 was sent 16 minutes ago, past its 15-minute
    // target, and 43 has no table, so it is a takeaway.
    d.tickets = json::Array{
        ticket(41, QStringLiteral("T2"), "pending", 3, std::move(first)),
        ticket(42, QStringLiteral("T5"), "preparing", 16, std::move(second)),
        ticket(43, QString(), "ready", 9, std::move(third)),
    };
    d.tickets[1].as_object()["kitchen_notes"] = "Birthday table, bring together";
    return d;
}

// These hand out the live data, seeding it if needed, so what a caller changes appears in the next
// answer.
json::Array& DemoTenant::diningFloors() { return restaurantData().floors; }
json::Array& DemoTenant::kitchenTickets() { return restaurantData().tickets; }
json::Object& DemoTenant::kdsAlertSettings() { return restaurantData().alertSettings; }

// Replaces what was still queued instead of adding to it. An empty list brings the ticket list
// back to its normal answers.
void DemoTenant::scriptKotAnswers(std::vector<json::Object> answers)
{
    restaurantData().scripted.assign(std::make_move_iterator(answers.begin()), std::make_move_iterator(answers.end()));
}

// Adds a pending ticket sent just now. The returned reference lets the caller fill in more fields,
// but it holds only until the ticket list changes again.
json::Object& DemoTenant::addKitchenTicket(const QString& tableName, const json::Array& items)
{
    RestaurantData& d = restaurantData();
    const qint64 id = d.nextTicketId++;
    d.tickets.push_back(ticket(id, tableName, "pending", 0, items));
    return d.tickets.back().as_object();
}

// Describes a ticket as a list of text components: the number as headline, the table or
// "Takeaway", then one line per item.
ServerReply DemoTenant::kitchenTicketPreview(const QString& id)
{
    const json::Object* found = findById(restaurantData().tickets, id);
    if (!found)
        return failure(QStringLiteral("Kitchen ticket not found."), 404);
    const json::Object& t = *found;
    const QString number = json::readString(t, "kot_number");
    const QString table = json::readString(t, "table_name");
    json::Array components{
        json::Object{{"type", "text"}, {"value", json::str(number)}, {"style", "headline"}},
        json::Object{{"type", "text"},
                     {"value", json::str(table.isEmpty() ? QStringLiteral("Takeaway") : QStringLiteral("Table ") + table)}},
    };
    // A line reads like "2 × Margherita Pizza"; an item without a quantity counts as one.
    for (const json::Value& line : json::readArray(t, "items")) {
        const json::Object& item = line.as_object();
        components.push_back(json::Object{
            {"type", "text"},
            {"value", json::str(QStringLiteral("%1 × %2").arg(json::readDouble(item, "quantity", 1)).arg(json::readString(item, "name")))}});
    }
    return ServerReply::json(json::Object{{"schema_version", 1}, {"title", json::str(number)},
                                          {"layout", "scroll_view"}, {"components", std::move(components)}});
}

void DemoTenant::installRestaurantRoutes(MerkaTestServer& server)
{
    // Handlers copy this small check because they run long after this function has returned. It
    // captures the tenant, which must still exist then.
    const auto signedIn = [this](const RecordedRequest& request) { return isSignedIn(request); };

    server.posRoute("GET", QStringLiteral("/restaurant/floors"), [this, signedIn](RecordedRequest& request) {
        if (!signedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        return ServerReply::json(json::Object{{"success", true}, {"floors", restaurantData().floors}});
    });
    server.posRoute("POST", QStringLiteral("/restaurant/floors"), [this, signedIn](RecordedRequest& request) {
        if (!signedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const QString name = json::readString(bodyOf(request), "name").trimmed();
        if (name.isEmpty())
            return failure(QStringLiteral("The floor name is required."), 422);
        RestaurantData& d = restaurantData();
        // A new floor goes last: beside the two sample floors it gets id 3 and order_index 2. It
        // needs its empty tables array, since the table handlers read that field as an array.
        json::Object floor{{"id", d.nextFloorId++}, {"name", json::str(name)},
                           {"order_index", qint64(d.floors.size())}, {"tables", json::Array{}}};
        d.floors.push_back(floor);
        return ServerReply::json(json::Object{{"success", true}, {"floor", floor}}, 201);
    });
    server.posRoute("DELETE", QStringLiteral("/restaurant/floors/{id}"), [this, signedIn](RecordedRequest& request) {
        if (!signedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        // The floor's tables disappear with it, because they are stored inside it.
        if (!eraseById(restaurantData().floors, request.params.value(QStringLiteral("id"))))
            return failure(QStringLiteral("Floor not found."), 404);
        return ServerReply::json(json::Object{{"success", true}});
    });

    // Tables live inside their floors.
    const auto findTable = [this](const QString& id) -> json::Object* {
        // Returns a pointer into the floor's own array, so it is valid only until a table there is
        // added or removed.
        for (json::Value& floor : restaurantData().floors) {
            if (json::Object* table = findById(floor.as_object()["tables"].as_array(), id))
                return table;
        }
        return nullptr;
    };
    server.posRoute("GET", QStringLiteral("/restaurant/tables"), [this, signedIn](RecordedRequest& request) {
        if (!signedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        // Flattens the nested arrays, so the tables come grouped by floor in floor order.
        json::Array tables;
        for (const json::Value& floor : restaurantData().floors)
            for (const json::Value& table : floor.as_object().at("tables").as_array())
                tables.push_back(table);
        return ServerReply::json(json::Object{{"success", true}, {"tables", std::move(tables)}});
    });
    server.posRoute("GET", QStringLiteral("/restaurant/tables/{id}"), [this, signedIn, findTable](RecordedRequest& request) {
        if (!signedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const QString id = request.params.value(QStringLiteral("id"));
        const json::Object* table = findTable(id);
        if (!table)
            return failure(QStringLiteral("Table not found."), 404);
        // Stays null when the table has no unfinished sale. With several, the loop goes on and the
        // one added last is returned.
        json::Value open(nullptr);
        for (const json::Value& sale : restaurantData().sales) {
            const json::Object& s = sale.as_object();
            if (json::textForm(s.at("dining_table_id")) == id && json::readString(s, "status") != u"completed")
                open = sale;
        }
        return ServerReply::json(json::Object{{"success", true}, {"table", *table}, {"open_order", open}});
    });
    // Serves both creating and updating: a null existing means a new table with the next id,
    // otherwise the old row is the starting point and its guest count is kept.
    const auto saveTable = [this](RecordedRequest& request, json::Object* existing) {
        const json::Object body = bodyOf(request);
        const QString number = json::readString(body, "table_number").trimmed();
        if (number.isEmpty())
            return failure(QStringLiteral("The table number is required."), 422);
        RestaurantData& d = restaurantData();
        json::Object table = existing ? *existing : json::Object{{"id", d.nextTableId++}};
        // The floor comes from the request, else from the table's present row, else it is 1.
        const qint64 floorId = json::readInt(body, "dining_floor_id", json::readInt(table, "dining_floor_id", 1));
        table["dining_floor_id"] = floorId;
        table["table_number"] = json::str(number);
        table["seating_capacity"] = json::readInt(body, "seating_capacity", 2);
        table["status"] = json::str(json::readString(body, "status", json::readString(table, "status", QStringLiteral("available"))));
        if (!table.contains("guest_count"))
            table["guest_count"] = 0;
        const QString id = json::textForm(table.at("id"));
        // The table is taken off whichever floor holds it and added again below, so changing the
        // floor moves it instead of leaving a double. Table 2 saved with floor 2 leaves the ground
        // floor and goes to the end of the terrace.
        for (json::Value& floor : d.floors)
            eraseById(floor.as_object()["tables"].as_array(), id);
        // Looked up after the erasing. An unknown floor id falls back to the first floor. When
        // there are no floors at all, the loop above had nothing to erase, so the refusal loses no
        // table.
        json::Object* home = findById(d.floors, QString::number(floorId));
        if (!home)
            home = d.floors.empty() ? nullptr : &d.floors.front().as_object();
        if (!home)
            return failure(QStringLiteral("Create a floor first."), 422);
        (*home)["tables"].as_array().push_back(table);
        return ServerReply::json(json::Object{{"success", true}, {"table", table}}, existing ? 200 : 201);
    };
    server.posRoute("POST", QStringLiteral("/restaurant/tables"), [signedIn, saveTable](RecordedRequest& request) {
        if (!signedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        return saveTable(request, nullptr);
    });
    server.posRoute("PUT", QStringLiteral("/restaurant/tables/{id}"), [signedIn, saveTable, findTable](RecordedRequest& request) {
        if (!signedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        json::Object* table = findTable(request.params.value(QStringLiteral("id")));
        if (!table)
            return failure(QStringLiteral("Table not found."), 404);
        // A copy, because saveTable erases the row that table points to.
        json::Object before = *table;
        return saveTable(request, &before);
    });
    server.posRoute("DELETE", QStringLiteral("/restaurant/tables/{id}"), [this, signedIn](RecordedRequest& request) {
        if (!signedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const QString id = request.params.value(QStringLiteral("id"));
        for (json::Value& floor : restaurantData().floors) {
            if (eraseById(floor.as_object()["tables"].as_array(), id))
                return ServerReply::json(json::Object{{"success", true}});
        }
        return failure(QStringLiteral("Table not found."), 404);
    });

    server.posRoute("GET", QStringLiteral("/restaurant/kot"), [this, signedIn](RecordedRequest& request) {
        if (!signedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        RestaurantData& d = restaurantData();
        // A queued answer is sent as it stands and used once. It bypasses the stored tickets,
        // which stay unchanged; when the queue is empty, the normal list returns.
        if (!d.scripted.empty()) {
            json::Object next = std::move(d.scripted.front());
            d.scripted.pop_front();
            return ServerReply::json(next);
        }
        json::Object counts;
        // Each of the three keys is written even when its count is 0, so the client always finds
        // them. Served and cancelled tickets need no key, as the status route removes them.
        for (const char* status : {"pending", "preparing", "ready"}) {
            qint64 n = 0;
            for (const json::Value& t : d.tickets)
                n += json::readString(t.as_object(), "status") == QLatin1String(status) ? 1 : 0;
            counts[status] = n;
        }
        // Elapsed minutes as the kitchen sees them now.
        json::Array open = d.tickets;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (json::Value& t : open) {
            json::Object& o = t.as_object();
            const QDateTime sent = QDateTime::fromString(json::readString(o, "created_at"), Qt::ISODate);
            // Whole minutes, rounded down: 125 seconds give 2. A creation time in the future gives
            // 0, and an unreadable one leaves the stored value.
            if (sent.isValid())
                o["elapsed_minutes"] = qMax<qint64>(0, sent.secsTo(now) / 60);
        }
        return ServerReply::json(json::Object{{"success", true},
                                              {"tickets", std::move(open)},
                                              {"completed_tickets", json::Array{}},
                                              {"counts", std::move(counts)},
                                              {"alert_settings", d.alertSettings}});
    });
    server.posRoute("POST", QStringLiteral("/restaurant/kot/{id}/status"), [this, signedIn](RecordedRequest& request) {
        if (!signedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        RestaurantData& d = restaurantData();
        const QString id = request.params.value(QStringLiteral("id"));
        json::Object* t = findById(d.tickets, id);
        if (!t)
            return failure(QStringLiteral("Kitchen ticket not found."), 404);
        const QString status = json::readString(bodyOf(request), "status");
        const QString current = json::readString(*t, "status");
        // The order matters: a ticket may advance by exactly one place in this list.
        static const QStringList flow{QStringLiteral("pending"), QStringLiteral("preparing"), QStringLiteral("ready"),
                                      QStringLiteral("served")};
        // From "preparing", index 1, only "ready", index 2, is accepted; going from "pending"
        // straight to "ready" is refused. The second test stops a ticket whose present status is
        // not listed, index -1, from being accepted into "pending", index 0.
        const bool next = flow.indexOf(status) == flow.indexOf(current) + 1 && flow.indexOf(current) >= 0;
        // Cancelling skips the order, but only for a ticket that is still pending, preparing or
        // ready.
        const bool cancel = status == u"cancelled" && flow.indexOf(current) >= 0 && current != u"served";
        if (!next && !cancel)
            return failure(QStringLiteral("This ticket cannot move to %1.").arg(status), 422);
        (*t)["status"] = json::str(status);
        // Moving to "ready" leaves the alarm flag as it is.
        if (status == u"preparing" || status == u"served" || status == u"cancelled")
            (*t)["is_alarm_active"] = false;
        // Copied before the row may be erased, since t then no longer points to this ticket and
        // the answer still has to show its final state.
        const json::Object updated = *t;
        if (status == u"served" || status == u"cancelled")
            eraseById(d.tickets, id);
        return ServerReply::json(json::Object{{"success", true}, {"kot", updated}});
    });
    server.posRoute("POST", QStringLiteral("/restaurant/kot/{id}/dismiss-alarm"), [this, signedIn](RecordedRequest& request) {
        if (!signedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        // Silences the alarm without moving the ticket to another status.
        json::Object* t = findById(restaurantData().tickets, request.params.value(QStringLiteral("id")));
        if (!t)
            return failure(QStringLiteral("Kitchen ticket not found."), 404);
        (*t)["is_alarm_active"] = false;
        return ServerReply::json(json::Object{{"success", true}});
    });

    server.posRoute("POST", QStringLiteral("/restaurant/orders/send-to-kitchen"), [this, signedIn](RecordedRequest& request) {
        if (!signedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const json::Object body = bodyOf(request);
        // An absent or empty list is refused before a sale or ticket is created, so such a request
        // uses up no id.
        const json::Array items = json::readArray(body, "items");
        if (items.empty())
            return failure(QStringLiteral("Add at least one item."), 422);
        RestaurantData& d = restaurantData();
        QString tableName;
        QString tableId;
        // An id that matches no table leaves the name empty, while tableId still goes into a new
        // sale.
        if (const json::Value* given = json::find(body, "table_id")) {
            tableId = json::textForm(*given);
            for (json::Value& floor : d.floors)
                if (const json::Object* table = findById(floor.as_object()["tables"].as_array(), tableId))
                    tableName = json::readString(*table, "table_number");
        }
        // A sale_id that is found extends that sale. Without one, or with an unknown one, a new
        // sale is opened, numbered like RS-501.
        json::Object* sale = nullptr;
        if (const json::Value* saleId = json::find(body, "sale_id"))
            sale = findById(d.sales, json::textForm(*saleId));
        if (!sale) {
            const qint64 id = d.nextSaleId++;
            d.sales.push_back(json::Object{{"id", id}, {"sale_number", json::str(QStringLiteral("RS-%1").arg(id))},
                                           {"status", "pending"}, {"service_type", body.contains("service_type") ? body.at("service_type") : json::Value("dine_in")},
                                           {"dining_table_id", tableId.isEmpty() ? json::Value(nullptr) : json::Value(tableId.toLongLong())},
                                           {"table_name", tableName.isEmpty() ? json::Value(nullptr) : json::str(tableName)},
                                           {"guest_count", json::readInt(body, "guest_count")},
                                           {"items", json::Array{}}, {"total", 0.0}, {"paid_amount", 0.0},
                                           {"due_amount", 0.0}, {"payment_status", "pending"}});
            // Taken after the push, because adding to the array may move its elements.
            sale = &d.sales.back().as_object();
        }
        // A further round is added to the earlier lines, so the bill covers the whole sale,
        // whereas the ticket made below carries only the items just sent.
        json::Array& lines = (*sale)["items"].as_array();
        double subtotal = 0.0;
        for (const json::Value& line : items)
            lines.push_back(line);
        for (const json::Value& line : lines)
            subtotal += json::readDouble(line.as_object(), "price") * json::readDouble(line.as_object(), "quantity", 1);
        // The kitchen's bill carries the restaurant's tax; the invoice shows the same total.
        const double tax = std::round(subtotal * kRestaurantTaxRate) / 100.0;
        // The rate is in percent, so subtotal times rate is already in hundredths: 33.00 × 5 = 165
        // rounds to 165, a tax of 1.65 and a total of 34.65. Rounding to two decimals happens
        // again on the sum to drop floating-point residue.
        const double total = std::round((subtotal + tax) * 100.0) / 100.0;
        (*sale)["subtotal"] = subtotal;
        (*sale)["tax_amount"] = tax;
        (*sale)["total"] = total;
        (*sale)["due_amount"] = total - json::readDouble(*sale, "paid_amount");
        (*sale)["kot_status"] = "pending";
        // This grows the ticket list and not the sales, so the sale pointer remains valid.
        json::Object& kot = addKitchenTicket(tableName, items);
        // The ticket guessed its service type from the table name alone; the sale's own value
        // replaces that guess. The sale_id then ties the two together.
        kot["service_type"] = (*sale)["service_type"];
        kot["sale_id"] = (*sale)["id"];
        if (const json::Value* notes = json::find(body, "notes"))
            kot["kitchen_notes"] = *notes;
        return ServerReply::json(json::Object{{"success", true}, {"sale", *sale}, {"kot", kot}}, 201);
    });
    server.posRoute("POST", QStringLiteral("/restaurant/orders/{id}/settle"), [this, signedIn](RecordedRequest& request) {
        if (!signedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        json::Object* sale = findById(restaurantData().sales, request.params.value(QStringLiteral("id")));
        if (!sale)
            return failure(QStringLiteral("Order not found."), 404);
        const json::Object body = bodyOf(request);
        const double total = json::readDouble(*sale, "total");
        // Worked out from the stored total, not from one the client might send.
        const double paid = settledPayment(body, total);
        // A total of 34.65 with 20 in cash leaves 14.65 due and the status "partial". The sale is
        // completed even so, and the table route then stops reporting it as the open order.
        const double due = money(total - paid);
        (*sale)["status"] = "completed";
        (*sale)["payment_status"] = due <= 0.0 ? "paid" : paid > 0.0 ? "partial" : "unpaid";
        (*sale)["paid_amount"] = paid;
        (*sale)["due_amount"] = due;
        if (const json::Value* method = json::find(body, "payment_method"))
            (*sale)["payment_method"] = *method;
        if (const json::Value* split = json::find(body, "split_payments"))
            (*sale)["payments"] = *split;
        // A due date is stored only when something is left to pay.
        if (const json::Value* dueDate = json::find(body, "due_date"); dueDate && due > 0.0)
            (*sale)["due_date"] = *dueDate;
        if (body.contains("customer_id")) {
            (*sale)["customer_id"] = body.at("customer_id");
            // Adds the customer's name from the tenant's customer list. An id that is not in it is
            // stored without a name.
            for (const json::Value& c : customers_)
                if (json::textForm(c.as_object().at("id")) == json::textForm(body.at("customer_id")))
                    (*sale)["customer_name"] = c.as_object().at("name");
        }
        return ServerReply::json(json::Object{{"success", true}, {"sale", *sale}});
    });
}

} // namespace testserver
