/*
 * Checks how a category's colour text becomes an opaque colour and how a colour is written back as
 * lower-case hex. A missing, empty or non-hex text must give no colour at all.
 */
#include "features/catalog_admin/CategoryColor.h"

#include <gtest/gtest.h>

TEST(CategoryColorTest, ReadsTheServerTextAsOneHexNumber)
{
    const struct {
        std::optional<QString> text;
        std::optional<QRgb> rgb;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("#4F46E5"), 0xff4f46e5},
        {QStringLiteral("4f46e5"), 0xff4f46e5},
        {QStringLiteral("#80ef4444"), 0xffef4444}, // alpha digits ignored
        {QStringLiteral("#abc"), 0xff000abc},      // a plain number, not expanded
        {QStringLiteral("##12"), 0xff000012},
        {QStringLiteral("#zzzzzz"), std::nullopt},
        {QStringLiteral("#"), std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<QColor> colour = CategoryColor::parse(c.text);
        ASSERT_EQ(colour.has_value(), c.rgb.has_value()) << c.text.value_or(QStringLiteral("<none>")).toStdString();
        // rgba() keeps alpha in its top byte, so every expected number starts with ff: "4f46e5"
        // must give 0xff4f46e5, with or without the hash.
        if (colour)
            EXPECT_EQ(colour->rgba(), *c.rgb) << c.text->toStdString();
    }
    EXPECT_EQ(CategoryColor::toHex(QColor(0x4F, 0x46, 0xE5)), QStringLiteral("#4f46e5"));
    EXPECT_EQ(CategoryColor::toHex(CategoryColor::palette()[7]), QStringLiteral("#6b7280"));
}
