/*
 * Checks a cart kept in memory: how added units gather into lines, how a maximum bounds a line's
 * quantity, and how the lines are written as JSON for the sale and for the preview. Units enter
 * through add(), which answers whether they were taken, and a signal spy on changed() counts how
 * often listeners hear of it. The second test runs a table of adds, each case on a fresh cart.
 */
#include "features/pos_universal/LocalCart.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(LocalCart, LinesMergeByProductAndBatch)
{
    LocalCart cart;
    QSignalSpy changed(&cart, &LocalCart::changed);
    ASSERT_TRUE(cart.add(json::Value(5), std::nullopt, std::nullopt, 2, QStringLiteral("Hair Cut"), 150));
    // The text "5" is the same product; a later title and price do not replace the first.
    ASSERT_TRUE(cart.add(json::Value("5"), std::nullopt, std::nullopt, 1, QStringLiteral("Other"), 99));
    ASSERT_TRUE(cart.add(json::Value(5), json::Value("B-1"), std::nullopt, 1, QStringLiteral("Hair Cut"), 150));
    ASSERT_TRUE(cart.add(json::Value("P-9"), json::Value(7), std::nullopt, 1, QStringLiteral("Serum"), 49.5));
    // One signal for each of the four adds, the merging one included.
    EXPECT_EQ(changed.count(), 4);
    ASSERT_EQ(cart.lines().size(), 3u);
    // 2 from the first add plus 1 from the merged one; the unit with batch B-1 has a line of its
    // own although the product is the same.
    EXPECT_EQ(cart.lines()[0].quantity, 3);
    EXPECT_EQ(cart.lines()[0].title, QStringLiteral("Hair Cut"));
    EXPECT_EQ(cart.count(), 5);
    EXPECT_DOUBLE_EQ(cart.total(), 3 * 150 + 150 + 49.5);

    // Ids keep their JSON kind; a price of 150 is written 150.0; "batch_id" only where there is one.
    EXPECT_EQ(json::writeString(cart.toApiItems()),
              QStringLiteral(R"([{"product_id":5,"quantity":3,"unit_price":150.0},)"
                             R"({"product_id":5,"batch_id":"B-1","quantity":1,"unit_price":150.0},)"
                             R"({"product_id":"P-9","batch_id":7,"quantity":1,"unit_price":49.5}])"));
    EXPECT_EQ(json::writeString(cart.toPreview()),
              QStringLiteral(R"([{"title":"Hair Cut","qty":3,"price":150.0},{"title":"Hair Cut","qty":1,"price":150.0},)"
                             R"({"title":"Serum","qty":1,"price":49.5}])"));

    cart.clear();
    EXPECT_TRUE(cart.isEmpty());
    EXPECT_EQ(changed.count(), 5);
    cart.clear(); // nothing to clear: nobody is told
    EXPECT_EQ(changed.count(), 5);
}

TEST(LocalCart, QuantitiesKeepWithinTheMaximum)
{
    struct Case {
        std::vector<qint64> adds;
        std::optional<qint64> max;
        std::optional<qint64> quantity; // none: no line
    };
    // With a maximum, the quantity is held between 1 and that maximum: 5 becomes 3, while 0 and -4
    // become 1. Without one the sum stands as it is, so 2 and then -5 give -3. A maximum below 1
    // leaves no room for a line, so the add creates none and sends no signal.
    const Case cases[] = {
        {{5}, 3, 3},
        {{5, 1}, 3, 3},
        {{0}, 3, 1},
        {{-4}, 3, 1},
        {{0}, std::nullopt, 0},
        {{2, -5}, std::nullopt, -3},
        {{1}, 0, std::nullopt},
        {{1}, -2, std::nullopt},
    };
    for (const Case& c : cases) {
        LocalCart cart;
        QSignalSpy changed(&cart, &LocalCart::changed);
        for (qint64 quantity : c.adds)
            cart.add(json::Value(1), std::nullopt, c.max, quantity, QStringLiteral("Serum"), 10);
        if (c.quantity) {
            ASSERT_EQ(cart.lines().size(), 1u);
            EXPECT_EQ(cart.lines()[0].quantity, *c.quantity) << c.adds.front();
        } else {
            EXPECT_TRUE(cart.isEmpty());
            EXPECT_EQ(changed.count(), 0);
        }
    }
    // A line of quantity 0 stays and counts nothing.
    LocalCart cart;
    cart.add(json::Value(1), std::nullopt, std::nullopt, 0, QStringLiteral("Serum"), 10);
    EXPECT_FALSE(cart.isEmpty());
    EXPECT_EQ(cart.count(), 0);
}
