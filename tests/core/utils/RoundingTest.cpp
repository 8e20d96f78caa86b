/*
 * Pins rounding to a given number of decimals, with halves going away from zero, as text and as a
 * number. A tie is judged on the value the double really holds, so 1.005 goes down in both
 * functions.
 */
#include "core/utils/Rounding.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Rounding, HalvesAwayFromZeroOnTheExactDouble)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // 2.4999999999999996 is the largest double below 2.5, so it must go down to 2. A negative
    // value that rounds to zero keeps its sign in the text, as -0.00.
    const Case cases[] = {
        {12.5, 0, "13"},          {-12.5, 0, "-13"},        {11.5, 0, "12"},         {0.5, 0, "1"},
        {2.4999999999999996, 0, "2"},
        {1.005, 2, "1.00"},       // held as 1.00499999999999989...
        {0.125, 2, "0.13"},       // exact tie
        {-0.125, 2, "-0.13"},     {2.675, 2, "2.67"},      {1.015, 2, "1.01"},      {1.025, 2, "1.02"},
        {0.615, 2, "0.61"},       {1234567.891, 2, "1234567.89"},                  {9.995, 2, "9.99"},
        {9.9951, 2, "10.00"},     {99.5, 0, "100"},        {0.0, 2, "0.00"},        {-0.0, 2, "-0.00"},
        {-0.004, 2, "-0.00"},     {0.004, 2, "0.00"},      {1e21, 2, "1000000000000000000000.00"},
        {5e-324, 2, "0.00"},      {1.5, 3, "1.500"},       {0.0005, 3, "0.001"},    {123.456, 1, "123.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatFixed(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value << " @" << c.decimals;

    EXPECT_EQ(formatFixed(std::numeric_limits<double>::quiet_NaN(), 2), "NaN");
    EXPECT_EQ(formatFixed(-std::numeric_limits<double>::infinity(), 2), "-Infinity");
    // The largest double is about 1.8e308: written out without an exponent, that is 309 digits.
    EXPECT_EQ(formatFixed(std::numeric_limits<double>::max(), 0).size(), 309);
}

TEST(Rounding, AsNumber)
{
    EXPECT_EQ(roundHalfAwayFromZero(12.5), 13.0);
    EXPECT_EQ(roundHalfAwayFromZero(-12.5), -13.0);
    EXPECT_EQ(roundHalfAwayFromZero(1.005, 2), 1.0);
    EXPECT_EQ(roundHalfAwayFromZero(0.125, 2), 0.13);
}
