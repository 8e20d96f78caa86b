#include "core/utils/OptionalText.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

// std::optional<QString> is the reference: every comparison and every conversion back gives what it gives,
// for absent, a present null text, a present empty one and present texts.
TEST(OptionalText, BehavesAsStdOptionalForAbsentEmptyAndPresentTexts)
{
    const std::vector<std::optional<QString>> values = {
        std::nullopt, QString(), QStringLiteral(""), QStringLiteral("a"), QStringLiteral("b"),
    };
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::optional<QString>& a = values[i];
        const OptionalText text(a);
        EXPECT_EQ(text.has_value(), a.has_value()) << i;
        EXPECT_EQ(bool(text), a.has_value()) << i;
        EXPECT_EQ(text.value_or(QStringLiteral("fallback")), a.value_or(QStringLiteral("fallback"))) << i;
        const std::optional<QString> back = text;
        EXPECT_EQ(back, a) << i;
        // A present text stays present through copies and moves, however it was made.
        OptionalText copied = text;
        OptionalText moved = std::move(copied);
        EXPECT_EQ(moved.has_value(), a.has_value()) << i;
        if (a) {
            EXPECT_FALSE(text->isNull()) << i;
            EXPECT_EQ(text.value(), *a) << i;
        } else {
            EXPECT_THROW(text.value(), std::bad_optional_access);
            EXPECT_TRUE(text == std::nullopt);
        }
        for (std::size_t j = 0; j < values.size(); ++j) {
            const std::optional<QString>& b = values[j];
            EXPECT_EQ(text == OptionalText(b), a == b) << i << " " << j;
            EXPECT_EQ(text != OptionalText(b), a != b) << i << " " << j;
            EXPECT_EQ(text == b, a == b) << i << " " << j;
            EXPECT_EQ(text != b, a != b) << i << " " << j;
            EXPECT_EQ(b == text, b == a) << i << " " << j;
            if (b) {
                EXPECT_EQ(text == *b, a == *b) << i << " " << j;
                EXPECT_EQ(*b != text, *b != a) << i << " " << j;
            }
        }
    }
}

TEST(OptionalText, AssigningAndResettingSwitchBetweenAbsentAndPresent)
{
    OptionalText text;
    text = QString();
    EXPECT_TRUE(text.has_value()); // a null QString given as a value is a present, empty text
    EXPECT_EQ(text, QStringLiteral(""));
    text = std::nullopt;
    EXPECT_FALSE(text.has_value());
    text = std::optional<QString>(QStringLiteral("pcs"));
    EXPECT_EQ(text, QStringLiteral("pcs"));
    text.reset();
    EXPECT_NE(text, OptionalText(QStringLiteral("")));
}
