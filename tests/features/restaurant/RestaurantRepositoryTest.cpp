/*
 * Tests the restaurant repository against the demo tenant on the test server: the method, path and
 * body of what it sends, and the models it makes of the answers. Floors, tables, kitchen tickets,
 * orders and settlements are covered, and where an unusual answer is needed a route of the demo is
 * replaced or scripted. A refusal by the server arrives as ApiException, an answer of the wrong
 * shape as json::TypeError. Settling depends on a sale that sendToKitchen() has opened, so those
 * tests send an order first.
 */
#include "support/ApiTestFixture.h"

#include "features/restaurant/RestaurantRepository.h"
#include "test-server/DemoTenant.h"

#include <gtest/gtest.h>

namespace {

using testserver::RecordedRequest;
using testserver::ServerReply;

class RestaurantRepositoryTest : public ApiTestFixture {
protected:
    void SetUp() override
    {
        // The server and api used below belong to the base fixture, so its set-up runs first. The
        // token must be set before the first request, as the demo issued it for its own tenant.
        ApiTestFixture::SetUp();
        demo.install(server);
        setToken(demo.issueToken());
        repo = std::make_unique<RestaurantRepository>(*api);
    }

    // Reads the latest recorded request, so at least one must have been made.
    const RecordedRequest& last() const { return *server.lastRequest(); }
    // The body is parsed and written again: spacing does not matter in the comparisons, but the
    // order of the keys does.
    std::string lastBody() const { return json::write(last().jsonBody()); }

    testserver::DemoTenant demo;
    std::unique_ptr<RestaurantRepository> repo;
};

TEST_F(RestaurantRepositoryTest, FloorsAndTables)
{
    const std::vector<DiningFloorModel> floors = run(repo->fetchFloors());
    ASSERT_EQ(floors.size(), 2u);
    EXPECT_EQ(floors[0].name, QStringLiteral("Ground Floor"));
    EXPECT_EQ(floors[0].tables.size(), 6u);

    const DiningFloorModel patio = run(repo->saveFloor(QStringLiteral("Patio")));
    EXPECT_EQ(lastBody(), R"({"name":"Patio"})");
    EXPECT_EQ(patio.name, QStringLiteral("Patio"));

    // The last argument is the table's id. Without one the call creates a table by POST, and the
    // missing status is left out of the body.
    const DiningTableModel table = run(repo->saveTable(QStringLiteral("P1"), patio.id, 4, std::nullopt, std::nullopt));
    EXPECT_EQ(last().method, "POST");
    EXPECT_EQ(lastBody(), QStringLiteral(R"({"table_number":"P1","dining_floor_id":"%1","seating_capacity":4})")
                              .arg(patio.id).toStdString());
    // With an id the same call updates by PUT to the table's own path. The floor is not given, so
    // its key is left out and not sent as null.
    const DiningTableModel moved = run(repo->saveTable(QStringLiteral("P1"), std::nullopt, 6, QStringLiteral("reserved"), table.id));
    EXPECT_EQ(last().method, "PUT");
    EXPECT_EQ(last().path, QStringLiteral("/api/v1/pos/restaurant/tables/") + table.id);
    EXPECT_EQ(lastBody(), R"({"table_number":"P1","seating_capacity":6,"status":"reserved"})");
    EXPECT_EQ(moved.status, QStringLiteral("reserved"));

    const RestaurantRepository::TableWithOrder fetched = run(repo->fetchTable(table.id));
    EXPECT_EQ(fetched.table.tableNumber, QStringLiteral("P1"));
    EXPECT_FALSE(fetched.openOrder);

    // The table goes before the floor it stands on, and the count at the end is back at the two
    // floors of the start.
    run(repo->deleteTable(table.id));
    EXPECT_EQ(last().method, "DELETE");
    run(repo->deleteFloor(patio.id));
    EXPECT_EQ(last().path, QStringLiteral("/api/v1/pos/restaurant/floors/") + patio.id);
    EXPECT_EQ(run(repo->fetchFloors()).size(), 2u);
}

TEST_F(RestaurantRepositoryTest, OpenOrderOnlyWhenAnObject)
{
    // The null pointer stands for an answer without the open_order key, the other entries for a
    // value that is no object. All of them mean that no order is open, and none may fail the
    // fetch.
    const char* const cases[] = {"null", "[]", "\"x\"", nullptr};
    for (const char* open : cases) {
        json::Object answer{{"table", json::Object{{"id", 3}}}};
        if (open)
            answer["open_order"] = json::parse(std::string_view(open));
        // The route is set anew in each round, so the fetch that follows gets this round's answer.
        server.posRoute("GET", QStringLiteral("/restaurant/tables/3"), ServerReply::json(answer));
        EXPECT_FALSE(run(repo->fetchTable(QStringLiteral("3"))).openOrder) << (open ? open : "missing");
    }
    server.posRoute("GET", QStringLiteral("/restaurant/tables/3"),
                    ServerReply::json(json::Object{{"table", json::Object{{"id", 3}}},
                                                   {"open_order", json::Object{{"id", 77}, {"total", 12.5}}}}));
    const auto withOrder = run(repo->fetchTable(QStringLiteral("3")));
    ASSERT_TRUE(withOrder.openOrder);
    // The order's number 77 arrives as text, like the other ids.
    EXPECT_EQ(withOrder.openOrder->id, QStringLiteral("77"));
    // An answer without its table is a format error, not a server failure.
    server.posRoute("GET", QStringLiteral("/restaurant/tables/3"), ServerReply::json(json::Object{{"success", true}}));
    EXPECT_THROW(run(repo->fetchTable(QStringLiteral("3"))), json::TypeError);
}

TEST_F(RestaurantRepositoryTest, KitchenTickets)
{
    // The demo starts with three tickets. The steps below rely on 41 being the first and on the
    // states of 42 and 43.
    RestaurantRepository::KotBoard board = run(repo->fetchKot());
    ASSERT_EQ(board.tickets.size(), 3u);
    EXPECT_EQ(board.tickets[0].id, QStringLiteral("41"));
    EXPECT_EQ(board.counts.value(QStringLiteral("pending")), 1);
    EXPECT_EQ(board.alertSettings.alarmRepeatSeconds, 60);
    EXPECT_TRUE(last().rawQuery.isEmpty());

    const KitchenTicketModel updated = run(repo->updateKotStatus(QStringLiteral("41"), QStringLiteral("preparing")));
    EXPECT_EQ(last().path, QStringLiteral("/api/v1/pos/restaurant/kot/41/status"));
    EXPECT_EQ(lastBody(), R"({"status":"preparing"})");
    EXPECT_EQ(updated.status, QStringLiteral("preparing"));

    run(repo->dismissKotAlarm(QStringLiteral("42")));
    EXPECT_EQ(last().path, QStringLiteral("/api/v1/pos/restaurant/kot/42/dismiss-alarm"));
    // Dismissing sends no body at all, not even an empty object.
    EXPECT_TRUE(last().body.isEmpty());

    // The server refuses a step out of order: its message reaches the caller.
    const ApiException refused = runFailing(repo->updateKotStatus(QStringLiteral("43"), QStringLiteral("preparing")));
    EXPECT_EQ(refused.statusCode, 422);

    // A number sent as text fails the whole load; without alert settings the defaults hold.
    demo.scriptKotAnswers({json::Object{{"tickets", json::Array{json::Object{{"id", 1}, {"elapsed_minutes", "3"}}}}},
                           json::Object{{"tickets", json::Array{}}}});
    // The scripted answers are used up in order: the first carries the text "3" for the minutes,
    // the second is a board with no tickets, counts or alert settings.
    EXPECT_THROW(run(repo->fetchKot()), json::TypeError);
    board = run(repo->fetchKot());
    EXPECT_TRUE(board.tickets.empty());
    EXPECT_EQ(board.alertSettings.sound, QStringLiteral("alarm"));
}

TEST_F(RestaurantRepositoryTest, SendToKitchenAndSettle)
{
    // The service type is left at its default, and the body below shows that this is dine_in. No
    // sale id is set, so none is sent and the demo opens a new sale.
    RestaurantRepository::SendToKitchenRequest request;
    request.tableId = QStringLiteral("1");
    request.guestCount = 2;
    request.prepMinutes = 15;
    request.intimationMinutes = 5;
    request.items.push_back(RestaurantOrderItemModel::fromJson(json::parse(std::string_view(R"({"name": "Rice", "price": 4})"))));
    const RestaurantRepository::SentToKitchen sent = run(repo->sendToKitchen(request));
    EXPECT_EQ(lastBody(), R"({"service_type":"dine_in","table_id":"1","guest_count":2,"prep_minutes":15,)"
                          R"("intimation_minutes":5,"items":[{"name":"Rice","price":4.0,"base_price":4.0,"quantity":1.0,"seat":1}]})");
    EXPECT_EQ(sent.kot.tableName, QStringLiteral("T1"));
    EXPECT_EQ(sent.kot.items.size(), 1u);
    EXPECT_EQ(sent.sale.total, 4.2); // 5 % tax on 4.00

    RestaurantRepository::SettleRequest settle;
    settle.saleId = sent.sale.id;
    settle.paymentMethod = QStringLiteral("cash");
    settle.cashTendered = 5.0;
    settle.customerId = QStringLiteral("C-7");
    const RestaurantSaleModel settled = run(repo->settle(settle));
    EXPECT_EQ(last().path, QStringLiteral("/api/v1/pos/restaurant/orders/%1/settle").arg(sent.sale.id));
    EXPECT_EQ(lastBody(), R"({"payment_method":"cash","cash_tendered":5.0,"is_split_payment":false,"customer_id":"C-7"})");
    EXPECT_EQ(settled.paymentStatus, QStringLiteral("paid"));

    // An id made of digits goes out as a JSON number, while "C-7" above stayed text. The method
    // and the tendered cash vanish once reset, but is_split_payment is written even when it is
    // false.
    settle.customerId = QStringLiteral("12");
    settle.paymentMethod.reset();
    settle.cashTendered.reset();
    EXPECT_EQ(json::write(settle.toJson()), R"({"is_split_payment":false,"customer_id":12})");
    settle.customerId.reset();
    EXPECT_EQ(json::write(settle.toJson()), R"({"is_split_payment":false})");
}

// The demo books a settlement as a platform server does: what was paid, at most the bill, and what is left due.
// A bill of 4.25 + 5 % = 4.46 on table T3.
TEST_F(RestaurantRepositoryTest, TheDemoBooksWhatASettlementPaidAndWhatItLeavesDue)
{
    // Builds the rows of a split payment, all in cash and without change, one for each amount.
    const auto splitOf = [](std::initializer_list<double> amounts) {
        json::Array rows;
        for (const double amount : amounts)
            rows.push_back(json::Object{{"payment_method", "cash"}, {"amount", amount}, {"change_returned", 0.0}});
        return rows;
    };
    // An empty tendered amount means that nothing was typed and the bill counts as paid in full,
    // whereas a typed 0 pays nothing. Payments above the bill are capped: 4.00 + 4.00 books 4.46.
    const struct {
        const char* name;
        std::optional<QString> method;
        std::optional<double> tendered;
        std::optional<json::Array> split;
        double paid;
        const char* status;
    } cases[] = {
        {"cash short", QStringLiteral("cash"), 1.0, std::nullopt, 1.0, "partial"},
        {"cash over", QStringLiteral("cash"), 10.0, std::nullopt, 4.46, "paid"},
        {"cash exact", QStringLiteral("cash"), 4.46, std::nullopt, 4.46, "paid"},
        {"cash untyped", QStringLiteral("cash"), std::nullopt, std::nullopt, 4.46, "paid"},
        {"card", QStringLiteral("card"), std::nullopt, std::nullopt, 4.46, "paid"},
        {"cash nothing", QStringLiteral("cash"), 0.0, std::nullopt, 0.0, "unpaid"},
        {"split short", std::nullopt, std::nullopt, splitOf({2.0, 1.5}), 3.5, "partial"},
        {"split whole", std::nullopt, std::nullopt, splitOf({2.0, 2.46}), 4.46, "paid"},
        {"split over", std::nullopt, std::nullopt, splitOf({4.0, 4.0}), 4.46, "paid"},
    };
    // Each round opens an order of its own on the same table. That works because a settled order
    // has released the table; otherwise the tea would join the old bill and the total would no
    // longer be 4.46.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RestaurantRepository::SendToKitchenRequest order;
        order.tableId = QStringLiteral("3");
        order.items.push_back(RestaurantOrderItemModel::fromJson(json::parse(std::string_view(R"({"name": "Tea", "price": 4.25})"))));
        const RestaurantSaleModel sent = run(repo->sendToKitchen(order)).sale;
        // 4.25 x 1.05 is 4.4625, rounded to cents.
        ASSERT_EQ(sent.total, 4.46);

        RestaurantRepository::SettleRequest settle;
        settle.saleId = sent.id;
        settle.paymentMethod = c.method;
        settle.cashTendered = c.tendered;
        // A case has either a method or split rows, never both, so the flag follows from the rows
        // being there.
        settle.isSplitPayment = c.split.has_value();
        settle.splitPayments = c.split;
        settle.dueDate = QStringLiteral("2026-12-20");
        const RestaurantSaleModel settled = run(repo->settle(settle));
        EXPECT_DOUBLE_EQ(settled.paidAmount, c.paid);
        // Compared with a tolerance because a difference such as 4.46 - 3.5 is not exact in
        // binary.
        EXPECT_NEAR(settled.dueAmount, 4.46 - c.paid, 1e-9);
        EXPECT_EQ(settled.paymentStatus, QLatin1String(c.status));
        // Settled, paid or not, the order no longer holds the table open.
        EXPECT_FALSE(run(repo->fetchTable(QStringLiteral("3"))).openOrder);
    }
}

} // namespace
