/*
 * Hands texts through a pool that returns equal short ones on one shared buffer, and checks
 * sharing by comparing constData pointers. Length and number of kept texts are both bounded;
 * beyond either bound the text still comes back equal, only unshared.
 */
#include "core/models/TextPool.h"

#include <gtest/gtest.h>

namespace {

TEST(TextPoolTest, EqualShortTextsShareOneStorageAndLongOnesStayApart)
{
    TextPool pool;
    // toLower has to change both literals, so each argument arrives in its own buffer and equal
    // pointers can only come from the pool.
    const QString first = pool.shared(QStringLiteral("Beverages").toLower());
    const QString again = pool.shared(QStringLiteral("BEVERAGES").toLower());
    EXPECT_EQ(again, QStringLiteral("beverages"));
    EXPECT_EQ(again.constData(), first.constData());

    const QString long1 = pool.shared(QString(TextPool::kLongestShared + 1, QLatin1Char('x')));
    const QString long2 = pool.shared(QString(TextPool::kLongestShared + 1, QLatin1Char('x')));
    EXPECT_EQ(long1, long2);
    EXPECT_NE(long1.constData(), long2.constData());

    EXPECT_EQ(pool.shared(std::optional<QString>()), std::nullopt);
    EXPECT_EQ(pool.shared(std::optional<QString>(QStringLiteral("pcs"))), QStringLiteral("pcs"));
}

TEST(TextPoolTest, AFullPoolStillGivesEveryTextBack)
{
    TextPool pool;
    for (int i = 0; i < TextPool::kMostShared + 10; ++i)
        EXPECT_EQ(pool.shared(QString::number(i)), QString::number(i));
    const QString held = pool.shared(QStringLiteral("5"));
    EXPECT_EQ(pool.shared(QString::number(5)).constData(), held.constData());
    const QString past = QString::number(TextPool::kMostShared + 5);
    // The numbers 0 to kMostShared - 1 filled the pool, so this later one was not kept. Both
    // results live until the comparison ends, so their addresses cannot coincide by reuse.
    EXPECT_NE(pool.shared(past).constData(), pool.shared(QString::number(TextPool::kMostShared + 5)).constData());
}

} // namespace
