/*
 * Checks the provider behind the point-of-sale screen without any widgets or server. Actions go in
 * through takeAction(), which answers whether the action was its own and which message to show,
 * and the effect is then read from the cart and the cart bar's label. Filtering and the checkout
 * address are static functions and are checked on their own. The last test covers the path from a
 * failed fetch to the error state, in which a checkout has nothing to work with.
 */
#include "features/pos_universal/UniversalPosProvider.h"
#include "support/JsonSamples.h"

#include "core/api/ApiClient.h"
#include "core/utils/BlockingWait.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

const CurrencyFormatter dollars(QStringLiteral("$"));

} // namespace

TEST(UniversalPosProvider, AddToCartActionsFillTheCart)
{
    UniversalPosProvider pos(QStringLiteral("/api/tenant/views/salon-pos"));
    const json::Object haircut = parsedObject(R"({"type": "add_to_cart", "item": {"id": 101, "title": "Hair Cut", "price": 150}})");
    // The answer has three parts: whether the action was taken, the message to show if there is
    // one, and whether that message is an error.
    UniversalPosProvider::Taken taken = pos.takeAction(haircut);
    EXPECT_TRUE(taken.handled);
    EXPECT_EQ(taken.toast, QStringLiteral("Hair Cut added to cart."));
    EXPECT_FALSE(taken.isError);
    pos.takeAction(haircut);
    EXPECT_EQ(pos.cartBarLabel(dollars), QStringLiteral("View Cart · 2 items · $300.00"));
    // The second take of the same action raised the quantity of the one line, 2 at 150 each, and
    // added no other.
    ASSERT_EQ(pos.cart().lines().size(), 1u);

    struct Case {
        const char* action;
        bool handled;
        std::optional<QString> toast;
        qint64 count; // units in the cart afterwards (2 before)
    };
    (*pos.formValues())["qty"] = json::Value("4");
    // The cases share one provider and run in order, so each count builds on the one before: 2,
    // then 2 + 4 = 6, 6 + 3 = 9 and 9 + 1 = 10, where the refused adds leave it.
    const Case cases[] = {
        // Not the hook's: other types, "add_to_cart" only under "action_type", or not exactly the word.
        {R"({"type": "navigate", "item": {"id": 1}})", false, std::nullopt, 2},
        {R"({"action_type": "add_to_cart", "item": {"id": 1}})", false, std::nullopt, 2},
        {R"({"type": "Add_To_Cart", "item": {"id": 1}})", false, std::nullopt, 2},
        // Taken, but nothing to add and nothing said.
        {R"({"type": "add_to_cart"})", true, std::nullopt, 2},
        {R"({"type": "add_to_cart", "item": "Hair Cut"})", true, std::nullopt, 2},
        // Quantities: from the named form value (the text 4), else the item's own, else 1; 2.5 reads 1.
        {R"({"type": "add_to_cart", "item": {"id": 2, "title": "Gel", "quantity_field": "qty", "quantity": 9}})", true,
         QStringLiteral("Gel added to cart."), 6},
        {R"({"type": "add_to_cart", "item": {"id": 3, "quantity_field": "missing", "quantity": 3}})", true,
         QStringLiteral("Item added to cart."), 9},
        {R"({"type": "add_to_cart", "item": {"id": 4, "quantity": 2.5}})", true, QStringLiteral("Item added to cart."), 10},
        // Unreadable prices and limits stay out of the cart, and say so.
        {R"({"type": "add_to_cart", "item": {"id": 5, "title": "Serum", "price": "12"}})", true,
         QStringLiteral("Serum could not be added to the cart."), 10},
        {R"({"type": "add_to_cart", "item": {"id": 6, "title": "Shampoo", "max_quantity": 0}})", true,
         QStringLiteral("Shampoo could not be added to the cart."), 10},
    };
    for (const Case& c : cases) {
        // A refused add still counts as handled; the toast is what tells it from a successful one.
        taken = pos.takeAction(parsedObject(c.action));
        EXPECT_EQ(taken.handled, c.handled) << c.action;
        EXPECT_EQ(taken.toast, c.toast) << c.action;
        EXPECT_EQ(pos.cart().count(), c.count) << c.action;
    }

    // A limit of 3 holds however much is asked for.
    const json::Object serum = parsedObject(
        R"({"type": "add_to_cart", "item": {"id": "P-77", "batch_id": "B-2291", "max_quantity": 3.9, "quantity": 5, "price": 38.5}})");
    // The limit 3.9 is read as 3, so the first take of 5 is cut to 3 and the second adds nothing
    // more.
    pos.takeAction(serum);
    pos.takeAction(serum);
    // The newest line is the last one, since lines keep the order in which they were first added.
    EXPECT_EQ(pos.cart().lines().back().quantity, 3);
}

TEST(UniversalPosProvider, FilteringByCategoryAndSearch)
{
    // The first two items differ in the JSON kind of their category, and the last two have none.
    // "CUTICLES" holds "cut" in capitals, and in a subtitle only.
    const PosScreenModel schema = PosScreenModel::fromJson(parsedObject(R"({"catalog": {"items": [
        {"title": "Hair Cut", "subtitle": "30 min", "category_id": 1},
        {"title": "Blow Dry", "category_id": "1"},
        {"title": "Manicure", "subtitle": "Nails and CUTICLES"},
        {"title": "Facial"}]}})"));
    const std::vector<PosCatalogItem>& items = schema.items;
    // Joins the titles that match, in catalog order, so one comparison checks both which items are
    // shown and their order.
    const auto shown = [&](std::optional<json::Value> category, const char* search) {
        QStringList titles;
        for (const PosCatalogItem& item : items) {
            if (UniversalPosProvider::matches(item, category, QString::fromUtf8(search)))
                titles << item.title;
        }
        return titles.join(u',');
    };
    EXPECT_EQ(shown(std::nullopt, ""), QStringLiteral("Hair Cut,Blow Dry,Manicure,Facial"));
    // The number 1 is not the text "1".
    EXPECT_EQ(shown(json::Value(1), ""), QStringLiteral("Hair Cut"));
    // The kinds are kept apart the other way round too: the text finds the item whose category was
    // sent as a text.
    EXPECT_EQ(shown(json::Value("1"), ""), QStringLiteral("Blow Dry"));
    // Title or subtitle, any case, the search trimmed; an item without subtitle is judged by its title.
    EXPECT_EQ(shown(std::nullopt, "  cut "), QStringLiteral("Hair Cut,Manicure"));
    // Found through the subtitle "30 min"; "Manicure" does not contain those letters in a row.
    EXPECT_EQ(shown(std::nullopt, "MIN"), QStringLiteral("Hair Cut"));
    // Category and search must both hold: "Blow Dry" has the word but the category "1" as a text,
    // and "Hair Cut" has the category but not the word.
    EXPECT_EQ(shown(json::Value(1), "dry"), QString());
}

TEST(UniversalPosProvider, CheckoutAddressCarriesTheEncodedCart)
{
    json::Array preview{json::Object{{"title", "Hair Cut"}, {"qty", 2}, {"price", 150.0}}};
    // The preview array as percent-encoded JSON: a space becomes %20 and not a plus sign, and the
    // price keeps its ".0".
    const QString encoded = QStringLiteral("%5B%7B%22title%22%3A%22Hair%20Cut%22%2C%22qty%22%3A2%2C%22price%22%3A150.0%7D%5D");
    // An endpoint that already has a query gets the cart after "&", and one without gets it after
    // "?", so the parameters it came with survive.
    EXPECT_EQ(UniversalPosProvider::checkoutAddress(QStringLiteral("/api/checkout?module=salon"), preview),
              QStringLiteral("/api/checkout?module=salon&cart=") + encoded);
    EXPECT_EQ(UniversalPosProvider::checkoutAddress(QStringLiteral("/api/checkout"), preview),
              QStringLiteral("/api/checkout?cart=") + encoded);
    // Characters outside ASCII go as their UTF-8 bytes; the unreserved marks stay.
    json::Array accented{json::Object{{"title", "Café (x2)!"}}};
    // The é takes two bytes in UTF-8 and so becomes %C3%A9, while the brackets and the exclamation
    // mark pass through unchanged.
    EXPECT_EQ(UniversalPosProvider::checkoutAddress(QStringLiteral("/c"), accented),
              QStringLiteral("/c?cart=%5B%7B%22title%22%3A%22Caf%C3%A9%20(x2)!%22%7D%5D"));
}

TEST(UniversalPosProvider, AFetchWithoutAClientShowsWhy)
{
    UniversalPosProvider pos(QStringLiteral("/api/tenant/views/salon-pos"));
    // Attached before the fetch starts, since the change to loading would otherwise be missed and
    // the count fall short.
    QSignalSpy changed(&pos, &UniversalPosProvider::changed);
    // Waits for the fetch to finish; a null client ends in the error state and does not throw out
    // of the call.
    blockingWait(pos.fetchScreen(nullptr));
    EXPECT_EQ(pos.status(), UniversalPosProvider::Status::error);
    EXPECT_EQ(pos.errorMessage(), QStringLiteral("API client is unavailable."));
    EXPECT_EQ(pos.shownSchema(), nullptr);
    EXPECT_EQ(changed.count(), 2); // loading, then the failure
    // Without a schema, the cart bar does nothing.
    EXPECT_FALSE(pos.prepareCheckout().error);
    // Neither an error to show nor an action to run, so a caller has to allow for both being
    // absent.
    EXPECT_FALSE(pos.prepareCheckout().action);
}
