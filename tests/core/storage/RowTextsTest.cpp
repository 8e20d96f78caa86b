#include "core/storage/RowTexts.h"

#include <gtest/gtest.h>

#include <string>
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

} // namespace
