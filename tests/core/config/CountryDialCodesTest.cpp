/*
 * Pins the size, the order and the end rows of the dial code tables, then two lookups with
 * different ways of failing: countryForDialCode() falls back to India, longestDialCodePrefix()
 * gives an empty text.
 */
#include "core/config/CountryDialCodes.h"

#include <gtest/gtest.h>

TEST(CountryDialCodes, TablesHoldTheirRowsInOrder)
{
    ASSERT_EQ(countryDialCodes().size(), 120);
    EXPECT_EQ(countryDialCodes().front().country, "IN");
    EXPECT_EQ(countryDialCodes().front().dialCode, "+91");
    EXPECT_EQ(countryDialCodes().back().country, "ZW");
    for (const CountryDialCode& row : countryDialCodes())
        EXPECT_TRUE(row.dialCode.startsWith('+')) << row.country.toStdString();
    ASSERT_EQ(commonDialCodes().size(), 17);
    EXPECT_EQ(commonDialCodes().front(), "+91");
    EXPECT_EQ(commonDialCodes().back(), "+92");
    // As many codes as countries, although rows share codes: +1 belongs to US, CA and JM.
    EXPECT_EQ(knownDialCodes().size(), 120);
}

TEST(CountryDialCodes, CountryOfADialCode)
{
    const struct {
        const char* dialCode;
        const char* country;
    } cases[] = {
        {"+1", "US"},   // shared with CA and JM: the first row wins
        {"+7", "RU"},   // shared with KZ
        {"44", "GB"},   // "+" is optional
        {" +971 ", "AE"},
        {"+880", "BD"},
        {"", "IN"},
        {"  ", "IN"},
        {"+999", "IN"}, // unknown
        {"+", "IN"},
    };
    // Blanks around the code are dropped and a missing "+" is accepted, so " +971 " finds AE and
    // "44" finds GB.
    for (const auto& c : cases)
        EXPECT_EQ(countryForDialCode(QString::fromLatin1(c.dialCode)), QLatin1String(c.country)) << c.dialCode;
}

TEST(CountryDialCodes, LongestPrefixWins)
{
    EXPECT_EQ(longestDialCodePrefix("+97150123", knownDialCodes()), "+971");
    EXPECT_EQ(longestDialCodePrefix("+12025550123", knownDialCodes()), "+1");
    EXPECT_EQ(longestDialCodePrefix("+35312345", knownDialCodes()), "+353");
    EXPECT_EQ(longestDialCodePrefix("+35312345", commonDialCodes()), ""); // not a common code
    EXPECT_EQ(longestDialCodePrefix("+999", knownDialCodes()), "");
    // Here the "+" is required: "971" finds nothing, though countryForDialCode() accepts "44".
    EXPECT_EQ(longestDialCodePrefix("971", knownDialCodes()), "");
}
