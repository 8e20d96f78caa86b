/*
 * Checks the two texts of a rate: a label rounded to at most three decimals without trailing
 * zeros, and a field text with at least two decimals that must read back as the same double.
 */
#include "core/utils/PercentText.h"

#include <gtest/gtest.h>

TEST(PercentText, RatesAsTheTenantSetThem)
{
    // -0.0001 rounds to zero and must lose its minus sign too.
    const std::pair<double, const char*> labels[] = {
        {8.875, "8.875%"}, {10, "10%"}, {8.88, "8.88%"}, {12.5, "12.5%"}, {0, "0%"}, {18.0, "18%"},
        {8.8755, "8.876%"}, {0.0004, "0%"}, {-0.0001, "0%"}, {100, "100%"}, {7.25, "7.25%"},
    };
    for (const auto& [rate, text] : labels)
        EXPECT_EQ(percentText(rate), QString::fromLatin1(text)) << rate;

    // A field keeps every decimal the rate has: saved untouched, the rate stays what it was.
    const std::pair<double, const char*> fields[] = {
        {18, "18.00"}, {7.5, "7.50"}, {8.88, "8.88"}, {8.875, "8.875"}, {12.345, "12.345"}, {0, "0.00"},
    };
    for (const auto& [rate, text] : fields) {
        EXPECT_EQ(percentFieldText(rate), QString::fromLatin1(text)) << rate;
        EXPECT_EQ(percentFieldText(rate).toDouble(), rate) << rate;
    }
}
