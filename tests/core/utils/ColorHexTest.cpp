/*
 * Checks the conversion between colours and hex text in both directions. Reading accepts six or
 * eight digits with an optional # and outer spaces; writing leaves the alpha out, so a round trip
 * does not keep it.
 */
#include "core/utils/ColorHex.h"

#include <gtest/gtest.h>

TEST(ColorHex, ParsesSixOrEightDigitsAlphaFirst)
{
    EXPECT_EQ(parseHexColor("ff0000")->rgba(), 0xFFFF0000u);
    EXPECT_EQ(parseHexColor("  #2563eb ")->rgba(), 0xFF2563EBu);
    EXPECT_EQ(parseHexColor("#ff0000ff")->rgba(), 0xFF0000FFu); // opaque blue: eight digits are ARGB
    EXPECT_EQ(parseHexColor("80FF0000")->rgba(), 0x80FF0000u);
    EXPECT_EQ(parseHexColor("#AbCdEf")->rgba(), 0xFFABCDEFu);

    // Signs, a 0x prefix, inner spaces and a second # are refused, even where the length would
    // fit, as in "+fffffff" with its eight characters.
    for (const char* bad : {"#fff", "", "#", "zzzzzz", "#12345", "#1234567", "#123456789", "+fffffff", "-0000001",
                            "0x1234", "12 456", "##123456"})
        EXPECT_FALSE(parseHexColor(QString::fromLatin1(bad)).has_value()) << bad;
    EXPECT_FALSE(parseHexColor(QString::fromUtf8("１２３４５６")).has_value()); // full-width digits
}

TEST(ColorHex, WritesUpperCaseRgbWithoutAlpha)
{
    EXPECT_EQ(toHexColor(QColor::fromRgba(0xFF2563EB)), "#2563EB");
    EXPECT_EQ(toHexColor(QColor::fromRgba(0x00000000)), "#000000");
    EXPECT_EQ(toHexColor(QColor::fromRgba(0x000A0B0C)), toHexColor(QColor::fromRgba(0xFF0A0B0C)));
    // A translucent colour written and read back comes back opaque.
    EXPECT_EQ(parseHexColor(toHexColor(QColor::fromRgba(0x80123456)))->rgba(), 0xFF123456u);
}
