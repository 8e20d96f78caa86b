/*
 * Exercises the order pad, which collects new lines for a table or a takeaway, sends them to the
 * kitchen and keeps track of the open order. The rules for seats, merging and prices are checked
 * on the pad alone, after applyLoaded() has stood in for an answer where one is needed. Loading
 * and sending go through a real repository to the demo tenant on the test server, where the last
 * recorded request shows what was sent. A successful send moves the new lines to the sent ones and
 * gives the pad an order id, which later sends must carry.
 */
#include "support/ApiTestFixture.h"
#include "support/JsonSamples.h"

#include "core/models/UserModel.h"
#include "core/utils/CurrencyFormatter.h"
#include "features/restaurant/ItemCustomization.h"
#include "features/restaurant/RestaurantOrderPad.h"
#include "features/restaurant/RestaurantRepository.h"
#include "test-server/DemoTenant.h"

#include <gtest/gtest.h>

namespace {

using testserver::RecordedRequest;
using testserver::ServerReply;

// Goes through ProductModel::fromJson, so the tests use products as the reader builds them. The
// keys of options are laid over the three basic ones, and a repeated key replaces the basic value.
ProductModel product(const char* id, const char* name, double price, const char* options = nullptr)
{
    json::Object p{{"id", id}, {"name", name}, {"sale_price", price}};
    if (options) {
        // Held in a named value because the loop below runs over the object inside it, which has
        // to stay alive until the loop ends.
        const json::Value extra = parsed(options);
        for (const auto& [key, value] : extra.as_object())
            p[key] = value;
    }
    return ProductModel::fromJson(p);
}

// The id is fixed at 1, which is also the table the demo is asked about when a pad loads or sends.
DiningTableModel table(int capacity, int guests)
{
    return DiningTableModel::fromJson(json::Object{{"id", 1}, {"table_number", "T1"}, {"seating_capacity", capacity},
                                                   {"guest_count", guests}});
}

class RestaurantOrderPadTest : public ApiTestFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the lines below use its server and api.
        ApiTestFixture::SetUp();
        demo.install(server);
        setToken(demo.issueToken());
        repo = std::make_unique<RestaurantRepository>(*api);
    }

    // Returns a copy, so a body kept in a variable does not change with later requests. At least
    // one request must have been recorded.
    json::Object lastBody() const { return server.lastRequest()->jsonBody().as_object(); }

    testserver::DemoTenant demo;
    std::unique_ptr<RestaurantRepository> repo;
};

TEST_F(RestaurantOrderPadTest, SeatsAndGuestsFollowTableAndOpenOrder)
{
    struct Case {
        int capacity;
        int tableGuests;
        std::optional<int> orderGuests; // an open order with this guest count
        int seats;
        int guestCount;
    };
    // The expected seats are the largest of the capacity, four and the guest count. In the third
    // case that is the largest of 4, 4 and 7, so 7 seats.
    const Case cases[] = {
        {6, 0, std::nullopt, 6, 1}, // capacity wins; no guests counts as one
        {2, 3, std::nullopt, 4, 3}, // never fewer than four
        {4, 0, 7, 7, 7},            // the open order's guests
        {4, 2, 0, 4, 0},            // an open order's 0 stays 0
    };
    for (const Case& c : cases) {
        RestaurantOrderPad pad(*repo, table(c.capacity, c.tableGuests), QStringLiteral("dine_in"));
        // Left empty, it means that the table has no open order, and only then do the table's own
        // guests count.
        std::optional<RestaurantSaleModel> order;
        if (c.orderGuests) {
            order = RestaurantSaleModel::fromJson(json::Object{{"id", 9}, {"guest_count", *c.orderGuests}});
        }
        pad.applyLoaded(order);
        EXPECT_EQ(int(pad.seats().size()), c.seats) << c.capacity << "/" << c.tableGuests;
        // The last seat number equals the number of seats, as seats count up from 1.
        EXPECT_EQ(pad.seats().back(), c.seats);
        EXPECT_EQ(pad.guestCount(), c.guestCount);
    }
}

TEST_F(RestaurantOrderPadTest, LinesMergeOnlyWhenPlainOnTheSameSeat)
{
    RestaurantOrderPad pad(*repo, table(4, 0), QStringLiteral("dine_in"));
    pad.applyLoaded(std::nullopt);
    const ProductModel tea = product("5", "Green Tea", 4.25);
    pad.addProduct(tea);
    // The price is changed before the second add to show that merging raises the quantity only and
    // does not bring back the catalog price of 4.25.
    ASSERT_TRUE(pad.setPrice(0, QStringLiteral("3")));
    pad.addProduct(tea); // merges; the overridden price stays
    ASSERT_EQ(pad.newLines().size(), 1u);
    EXPECT_EQ(pad.newLines()[0].quantity, 2.0);
    EXPECT_EQ(pad.newLines()[0].price, 3.0);

    pad.setActiveSeat(2);
    pad.addProduct(tea); // another seat: a line of its own
    ASSERT_EQ(pad.newLines().size(), 2u);
    EXPECT_EQ(pad.newLines()[1].seat, 2);

    // A line with options never takes a plain product, and options always make a new line.
    const ProductModel bagel = product("7", "Bagel", 1.25, R"({"modifiers": [{"name": "Toasted"}]})");
    // From here the lines are: 0 tea on seat 1, 1 tea on seat 2, 2 and 3 the bagels with options,
    // 4 the plain bagel. The two bagels with equal options still do not merge.
    ItemCustomization options(bagel);
    options.toggleModifier(0);
    pad.addCustomised(bagel, options.result(QString()));
    pad.addCustomised(bagel, options.result(QString()));
    pad.addProduct(bagel);
    ASSERT_EQ(pad.newLines().size(), 5u);
    EXPECT_EQ(pad.newLines()[4].quantity, 1.0);
    EXPECT_FALSE(pad.newLines()[2].isOverridden());

    // Minus at one removes the line; the totals follow.
    pad.decrease(4);
    // Lines go from the highest index down, because removing one shifts those after it. The last
    // call takes the merged tea from 2 to 1 and so keeps its line.
    pad.decrease(3);
    pad.decrease(2);
    pad.decrease(0);
    ASSERT_EQ(pad.newLines().size(), 2u);
    // One tea at the changed price and one at the catalog price, 7.25 together.
    EXPECT_DOUBLE_EQ(pad.newTotal(), 3.0 + 4.25);
    // Nothing has been sent, so there is no order on the server to settle.
    EXPECT_FALSE(pad.canSettle());
}

TEST_F(RestaurantOrderPadTest, PriceOverride)
{
    struct Case {
        const char* typed;
        std::optional<double> stored;
    };
    // Blanks around the number are ignored and the price is rounded to cents, 12.345 to 12.35.
    // Zero is a valid price, but a negative, empty or non-numeric text gives no value.
    const Case cases[] = {{"12.345", 12.35}, {" 7 ", 7.0}, {"0", 0.0}, {"abc", std::nullopt},
                          {"-1", std::nullopt}, {"", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(RestaurantOrderPad::overridePrice(QString::fromUtf8(c.typed)), c.stored) << c.typed;

    RestaurantOrderPad pad(*repo, std::nullopt, QStringLiteral("takeaway"));
    pad.addProduct(product("1", "Espresso", 18.5));
    // A refused text returns false, which lets the caller tell it from an accepted price.
    EXPECT_FALSE(pad.setPrice(0, QStringLiteral("-2")));
    EXPECT_TRUE(pad.setPrice(0, QStringLiteral("12.345")));
    EXPECT_TRUE(pad.newLines()[0].isOverridden());
    EXPECT_TRUE(pad.setPrice(0, QStringLiteral("18.50"))); // back to the catalog price: not edited
    EXPECT_FALSE(pad.newLines()[0].isOverridden());

    const auto user = [](const char* json) { return std::optional<UserModel>(UserModel::fromJson(parsed(json))); };
    // Without a user there is no right to change prices. A cashier needs pos.edit, as pos.sell
    // does not include it, while an owner passes without any permissions listed.
    EXPECT_FALSE(RestaurantOrderPad::canOverridePrices(std::nullopt));
    EXPECT_FALSE(RestaurantOrderPad::canOverridePrices(user(R"({"id": 2, "role": "cashier", "permissions": {"pos.sell": true}})")));
    EXPECT_TRUE(RestaurantOrderPad::canOverridePrices(user(R"({"id": 2, "role": "cashier", "permissions": {"pos.edit": true}})")));
    EXPECT_TRUE(RestaurantOrderPad::canOverridePrices(user(R"({"id": 1, "role": "owner"})")));
}

// Needs no server, so it is a plain TEST. It has its own suite name because GoogleTest does not
// allow TEST and TEST_F in one suite.
TEST(RestaurantOrderPadRules, CustomisedUnitPrice)
{
    const CurrencyFormatter money(QStringLiteral("$"));
    const ProductModel pizza = product("3", "Pizza", 5.0, R"({
        "variants": [{"name": "Regular"}, {"name": "Medium", "price": 6}, {"name": "Large", "price": 9}],
        "modifiers": [{"name": "Olives", "price": 1.5}, {"name": "Basil", "price": 0}, {"name": "Olives", "price": 2}],
        "spice_levels": [{"name": "Mild", "price": 0.5}, {"name": "Hot", "price": 1}]})");
    ItemCustomization options(pizza);
    // First variant (no price: the sale price) and first spice level to start.
    EXPECT_EQ(options.variantName(), QStringLiteral("Regular"));
    // Regular has no price and costs the sale price of 5.00, and Mild adds 0.50.
    EXPECT_DOUBLE_EQ(options.totalPrice(), 5.0 + 0.5);
    // A variant's price replaces the sale price instead of adding to it. Olives then count once,
    // at the 1.5 of the entry that was toggled.
    options.chooseVariant(2);
    options.toggleModifier(0);
    options.toggleModifier(1);
    EXPECT_DOUBLE_EQ(options.totalPrice(), 9 + 1.5 + 0 + 0.5); // 11
    // Modifiers sharing a name act as one.
    EXPECT_TRUE(options.isModifierChosen(2));
    // The choice goes by name, so toggling the second Olives takes back the first one and leaves
    // Basil alone in the result.
    options.toggleModifier(2);
    EXPECT_FALSE(options.isModifierChosen(0));
    // A note of blanks only comes out empty.
    const ItemCustomization::Result result = options.result(QStringLiteral("   "));
    EXPECT_TRUE(result.note.isEmpty());
    EXPECT_EQ(result.variant, QStringLiteral("Large"));
    EXPECT_EQ(result.spiceLevel, QStringLiteral("Mild"));
    ASSERT_EQ(result.modifiers.size(), 1u);
    EXPECT_EQ(json::write(result.modifiers[0]), R"({"name":"Basil","price":0})");

    // The label of a variant without a price shows $0.00, while an add-on that costs nothing shows
    // just its name.
    EXPECT_EQ(ItemCustomization::variantLabel(pizza.variants[0], money), QStringLiteral("Regular ($0.00)"));
    EXPECT_EQ(ItemCustomization::addOnLabel(pizza.modifiers[0], money), QStringLiteral("Olives (+$1.50)"));
    EXPECT_EQ(ItemCustomization::addOnLabel(pizza.modifiers[1], money), QStringLiteral("Basil"));

    // Only add-ons: the sale price grows with each; no variant, no spice level.
    ItemCustomization addOnsOnly(product("4", "Soup", 4.0, R"({"modifiers": [{"name": "Bread", "price": 1}]})"));
    addOnsOnly.toggleModifier(0);
    EXPECT_DOUBLE_EQ(addOnsOnly.totalPrice(), 5.0);
    EXPECT_FALSE(addOnsOnly.result(QString()).variant);
    EXPECT_FALSE(addOnsOnly.result(QString()).spiceLevel);
}

TEST_F(RestaurantOrderPadTest, LoadsAndSendsTheOpenOrder)
{
    RestaurantOrderPad pad(*repo, table(6, 0), QStringLiteral("dine_in"));
    // No order is open on this table yet, so the seats come from its capacity of 6.
    run(pad.load());
    EXPECT_FALSE(pad.error());
    EXPECT_FALSE(pad.openOrderId());
    EXPECT_EQ(pad.seats().size(), 6u);

    pad.addProduct(product("3", "Croissant", 1.9));
    pad.setPrepMinutes(10);
    pad.setAlertMinutes(2);
    // The outcome holds a ticket on success and an error text otherwise. The text is streamed
    // below so that a failed check tells the reason.
    RestaurantOrderPad::SendOutcome sent = run(pad.send());
    ASSERT_TRUE(sent.ticket) << sent.error.value_or(QString()).toStdString();
    json::Object body = lastBody();
    EXPECT_EQ(json::readString(body, "service_type"), QStringLiteral("dine_in"));
    EXPECT_EQ(json::readString(body, "table_id"), QStringLiteral("1"));
    EXPECT_FALSE(body.contains("sale_id")); // the server opens the order
    EXPECT_FALSE(body.contains("notes"));
    EXPECT_EQ(json::readInt(body, "guest_count"), 1);
    EXPECT_EQ(json::readInt(body, "prep_minutes"), 10);
    EXPECT_EQ(json::readInt(body, "intimation_minutes"), 2);
    EXPECT_TRUE(pad.hasChanged());
    ASSERT_TRUE(pad.openOrderId());
    // Sent lines leave the list of new ones, so the next send cannot repeat them.
    EXPECT_TRUE(pad.newLines().empty());
    EXPECT_EQ(pad.sentLines().size(), 1u);
    EXPECT_TRUE(pad.canSettle());
    // The bill asks for the server's total, tax included (1.90 + 5 %).
    EXPECT_DOUBLE_EQ(pad.amountDue(), 2.0);
    // The sum of the lines stays without tax. The amount due above is 1.90 x 1.05 = 1.995, rounded
    // to 2.00.
    EXPECT_DOUBLE_EQ(pad.sentTotal(), 1.9);

    pad.addProduct(product("7", "Bagel", 1.25));
    sent = run(pad.send());
    ASSERT_TRUE(sent.ticket);
    // With an order open its id goes along, so the new line joins that order instead of opening a
    // second one.
    EXPECT_EQ(json::readString(lastBody(), "sale_id"), *pad.openOrderId());
    EXPECT_EQ(json::readInt(lastBody(), "prep_minutes"), 10); // minutes stay for the next ticket

    // Reopening the table finds the order.
    RestaurantOrderPad again(*repo, table(6, 0), QStringLiteral("dine_in"));
    // A new pad shares nothing with the first one but the repository, so both lines must come from
    // the server.
    run(again.load());
    EXPECT_EQ(again.openOrderId(), pad.openOrderId());
    EXPECT_EQ(again.sentLines().size(), 2u);
}

TEST_F(RestaurantOrderPadTest, TakeawayAndFailures)
{
    RestaurantOrderPad pad(*repo, std::nullopt, QStringLiteral("takeaway"));
    run(pad.load());
    EXPECT_FALSE(pad.isLoading());
    EXPECT_EQ(pad.title(), QStringLiteral("Takeaway"));
    pad.addProduct(product("1", "Espresso", 18.5));
    // Without a table there are no seats to choose, and lines go on seat 1.
    EXPECT_EQ(pad.newLines()[0].seat, 1);

    server.posRoute("POST", QStringLiteral("/restaurant/orders/send-to-kitchen"),
                    ServerReply::json(json::Object{{"success", false}, {"message", "Kitchen is closed."}}, 422));
    const RestaurantOrderPad::SendOutcome failed = run(pad.send());
    EXPECT_EQ(failed.error, QStringLiteral("Kitchen is closed."));
    EXPECT_FALSE(failed.ticket);
    EXPECT_EQ(pad.newLines().size(), 1u); // kept for another try
    // A refused send must not count as a change, and the sending flag has to drop so that another
    // try is possible.
    EXPECT_FALSE(pad.hasChanged());
    EXPECT_FALSE(pad.isSending());
    EXPECT_EQ(json::readString(lastBody(), "service_type"), QStringLiteral("takeaway"));
    EXPECT_FALSE(lastBody().contains("table_id"));

    // An answer of the wrong shape is a message too, never an escape.
    server.posRoute("POST", QStringLiteral("/restaurant/orders/send-to-kitchen"),
                    ServerReply::json(json::Object{{"success", true}, {"sale", json::Object{{"id", 5}, {"total", "x"}}}}));
    // The sale's total is text, which its reader refuses with json::TypeError. The pad has to turn
    // that into an error in the outcome.
    EXPECT_TRUE(run(pad.send()).error);

    server.posRoute("GET", QStringLiteral("/restaurant/tables/{id}"),
                    ServerReply::json(json::Object{{"success", false}, {"message", "Table not found."}}, 404));
    RestaurantOrderPad missing(*repo, table(4, 0), QStringLiteral("dine_in"));
    run(missing.load());
    EXPECT_EQ(missing.error(), QStringLiteral("Table not found."));
    EXPECT_FALSE(missing.isLoading());
}

} // namespace
