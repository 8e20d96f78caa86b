#include "core/storage/RowTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Rows made in pieces and put together must be the text, keys and places of adding them in one pass,
// whatever pieces are empty or hold only rows without a key.
TEST(RowTextsTest, PiecesPutTogetherAreTheTextOfOnePass)
{
    std::vector<json::Object> rows;
    for (int i = 0; i < 9; ++i) {
        json::Object row{{"name", "Row \"" + std::to_string(i) + "\""}};
        if (i != 4) // no key: left out wherever it stands
            row["id"] = i % 2 ? json::Value(i) : json::Value("r" + std::to_string(i));
        rows.push_back(std::move(row));
    }
    const QString bucket = QStringLiteral("products@1:2:3");
    RowTexts whole(bucket);
    for (const json::Object& row : rows)
        whole.add(row);

    // Where each piece ends, in rows.
    const std::vector<std::vector<std::size_t>> cuts{
        {9}, {0, 9}, {1, 9}, {3, 4, 5, 9}, {4, 5, 9}, {8, 8, 9}, {5, 5, 5, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}};
    for (const std::vector<std::size_t>& ends : cuts) {
        SCOPED_TRACE(::testing::PrintToString(ends));
        RowTexts joined(bucket);
        std::size_t begin = 0;
        for (const std::size_t end : ends) {
            RowTexts piece(bucket);
            for (std::size_t i = begin; i < end; ++i)
                piece.add(rows[i]);
            joined.append(std::move(piece));
            begin = end;
        }
        ASSERT_EQ(joined.size(), whole.size());
        EXPECT_EQ(joined.textSize(), whole.textSize());
        for (std::size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(joined.key(i), whole.key(i));
            EXPECT_EQ(joined.text(i), whole.text(i));
        }
        // The separators between rows too: the text from the first row's start to the last one's end.
        EXPECT_EQ(std::string(joined.text(0).data(), whole.textSize() - 1 - whole.key(0).size() - 3),
                  std::string(whole.text(0).data(), whole.textSize() - 1 - whole.key(0).size() - 3));
    }
}

// A key given more than once: each later row is paired with the first one of its key, the later ones of a
// key in their order (the last gives the key's text); the pairs are forgotten once rows are added.
TEST(RowTextsTest, RepeatedKeysPairEachLaterRowWithTheFirstOfItsKey)
{
    RowTexts rows(QStringLiteral("products@1:2:3"));
    for (const char* id : {"a", "b", "a", "c", "b", "a"})
        rows.add(json::Object{{"id", id}});
    rows.findRepeatedKeys();
    ASSERT_TRUE(rows.repeatedKeysFound());
    using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;
    // Keys come in the order of their hashes; within a key, in the rows' order.
    const auto sorted = [](Pairs pairs) {
        std::stable_sort(pairs.begin(), pairs.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        return pairs;
    };
    EXPECT_EQ(sorted(rows.repeatedKeys()), (Pairs{{0, 2}, {0, 5}, {1, 4}}));

    rows.add(json::Object{{"id", "c"}});
    EXPECT_FALSE(rows.repeatedKeysFound());
    rows.findRepeatedKeys();
    EXPECT_EQ(sorted(rows.repeatedKeys()), (Pairs{{0, 2}, {0, 5}, {1, 4}, {3, 6}}));

    RowTexts single(QStringLiteral("units"));
    single.add(json::Object{{"id", 1}});
    single.findRepeatedKeys();
    EXPECT_TRUE(single.repeatedKeys().empty());
}

} // namespace
