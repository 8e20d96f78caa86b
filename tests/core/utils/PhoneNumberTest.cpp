#include "core/utils/PhoneNumber.h"

#include <gtest/gtest.h>

TEST(PhoneNumber, Normalises)
{
    const struct {
        const char* input;
        const char* dialCode;
        const char* expected;
    } cases[] = {
        {"", "+91", ""},
        {"   ", "+91", ""},
        {"+", "+91", ""},
        {"abc", "+91", ""},
        {"+abc", "+91", ""},
        {"00", "+91", ""},
        {"00447911123456", "+91", "+447911123456"},     // "00" makes it international
        {" 00 44 7911 123456 ", "+91", "+447911123456"},
        {"+44 (0) 7911-123456", "+91", "+4407911123456"}, // "+" numbers keep every digit
        {"09876543210", "+91", "+919876543210"},          // trunk zero dropped, code added
        {"0009876543210", "+91", "+09876543210"},         // "00" first: the rest is taken as it stands
        {"919876543210", "+91", "+919876543210"},         // already carries the code
        {"9112345", "+91", "+919112345"},                 // 2 + 5 digits: too short to carry it
        {"911234567", "+91", "+911234567"},               // 2 + 7 digits: carries it
        {"0", "+91", "+910"},                             // a lone zero stays
        {"000", "+91", "+0"},
        {"0 09876543210", "+91", "+919876543210"},        // not "00": a blank breaks the prefix
        {"98765 43210", "91", "+919876543210"},           // default code without "+"
        {"98765 43210", " +1 ", "+19876543210"},
        {"2025550123", "+1", "+12025550123"},
        {"12025550123", "+1", "+12025550123"},            // 1 + 10 digits carries +1
        {"79161234567", "+7", "+79161234567"},
        {"1234567", "", "+1234567"},                      // no default code
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalizePhoneNumber(QString::fromLatin1(c.input), QString::fromLatin1(c.dialCode)),
                  QLatin1String(c.expected))
            << '"' << c.input << "\" with " << c.dialCode;
    }
}

TEST(PhoneNumber, SplitsAStoredNumber)
{
    const struct {
        const char* stored;
        const char* startingDialCode;
        const char* dialCode;
        const char* local;
    } cases[] = {
        {"+1 (202) 555-0123", "+91", "+1", "2025550123"},
        {"+971501234567", "+91", "+971", "501234567"},   // longest code, not +97x guesses
        {"+353 87 123 4567", "+91", "+353", "871234567"}, // any code of the table, not only common ones
        {"+79161234567", "+91", "+7", "9161234567"},
        {"+999 12345", "+44", "+44", "99912345"},         // unknown code: only the "+" goes
        {"0 0 7", "+91", "+91", "7"},
        {"0", "+91", "+91", "0"},
        {"+91 0 98765 43210", "+1", "+91", "9876543210"},
        {"", "+91", "+91", ""},
        {"  ", "+91", "+91", ""},
        {"98765-43210", "+91", "+91", "9876543210"},
    };
    for (const auto& c : cases) {
        const PhoneNumberParts parts = splitPhoneNumber(QString::fromLatin1(c.stored), QString::fromLatin1(c.startingDialCode));
        EXPECT_EQ(parts.dialCode, QLatin1String(c.dialCode)) << c.stored;
        EXPECT_EQ(parts.localNumber, QLatin1String(c.local)) << c.stored;
    }
}

TEST(PhoneNumber, Helpers)
{
    EXPECT_EQ(withDialPlus(" 44 "), "+44");
    EXPECT_EQ(withDialPlus("+44"), "+44");
    EXPECT_EQ(withDialPlus(""), "+");
    EXPECT_EQ(phoneDigits(QString::fromUtf8("١٢3-4")), "34"); // only ASCII digits count
    EXPECT_EQ(stripLeadingZerosKeepOne("00"), "0");
    EXPECT_EQ(stripLeadingZerosKeepOne("0070"), "70");
}
