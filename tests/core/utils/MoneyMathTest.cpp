#include "core/utils/MoneyMath.h"
#include "core/utils/Rounding.h"

#include <gtest/gtest.h>

#include <limits>

// A typed amount meets a worked-out one in whole units of the currency, each as the screen shows it.
TEST(MoneyMath, ComparesAmountsAsTheyAreShown)
{
    struct Case {
        double a;
        double b;
        int decimals;
        int order;        // sign of a against b
        double difference; // a − b in whole units
    };
    const Case cases[] = {
        {20.14, 20.141875, 2, 0, 0.0},    // 18.50 at 8.875 %: the $20.14 shown is all of it
        {42.66, 42.6644, 2, 0, 0.0},      // 40 at 10 % less 3.34 %
        {5.06, 5.0627, 2, 0, 0.0},
        {20.13, 20.141875, 2, -1, -0.01},
        {20.15, 20.141875, 2, 1, 0.01},
        {20.14, 20.145, 2, 0, 0.0},       // 20.145 is held as 20.14499…, and shows $20.14
        {20.15, 20.1451, 2, 0, 0.0},
        {1.00, 1.005, 2, 0, 0.0},         // 1.00499… shows $1.00
        {0.13, 0.125, 2, 0, 0.0},         // an exact half goes up
        {-0.13, -0.125, 2, 0, 0.0},
        {0.0, 0.004, 2, 0, 0.0},
        {0.0, 0.005, 2, -1, -0.01},
        {1088.0, 1088.4, 0, 0, 0.0},      // a currency without cents: whole units
        {1088.0, 1088.5, 0, -1, -1.0},
        {1090.0, 1088.4, 0, 1, 2.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.0, 2, 0, 0.0},
        {std::numeric_limits<double>::infinity(), 1e15, 2, 1, 9e16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b << " @" << c.decimals);
        EXPECT_EQ(money::compare(c.a, c.b, c.decimals), c.order);
        EXPECT_EQ(money::same(c.a, c.b, c.decimals), c.order == 0);
        EXPECT_EQ(money::below(c.a, c.b, c.decimals), c.order < 0);
        if (c.order != 1 || c.difference < 1e15)
            EXPECT_DOUBLE_EQ(money::difference(c.a, c.b, c.decimals), c.difference);
    }

    // The units are the money text's rounding, on every amount with a third decimal and beyond.
    for (int thousandths = -200000; thousandths <= 200000; thousandths += 7) {
        for (const double value : {thousandths / 1000.0, thousandths / 1000.0 + 0.0005, thousandths * 1.000001 / 1000.0}) {
            const QString shown = formatFixed(value, 2);
            ASSERT_EQ(money::minorUnits(value, 2), QString(shown).remove(u'.').toLongLong()) << shown.toStdString();
        }
    }
}

TEST(MoneyMath, CurrenciesWithoutCentsCountWholeUnits)
{
    for (const char* code : {"JPY", "jpy", " KRW ", "VND", "CLP", "XOF"})
        EXPECT_EQ(money::minorDecimals(QString::fromLatin1(code)), 0) << code;
    // Three-decimal dinars are shown, typed and compared to the cent like everything else.
    for (const char* code : {"USD", "EUR", "INR", "KWD", "BHD", "", "?"})
        EXPECT_EQ(money::minorDecimals(QString::fromLatin1(code)), 2) << code;
}

// What the client works out or is typed becomes whole units under the decimal rule any ledger keeps: the
// half-cent the double holds a hair below still goes up.
TEST(MoneyMath, RoundsToWholeUnitsOnTheDecimalValue)
{
    struct Case {
        double value;
        int decimals;
        double rounded;
    };
    const Case cases[] = {
        {13.065, 2, 13.07},   {161.135, 2, 161.14}, {1.005, 2, 1.01},     {12.345, 2, 12.35},
        {20.141875, 2, 20.14}, {3.905, 2, 3.91},    {-0.125, 2, -0.13},   {-1.005, 2, -1.01},
        {0.004, 2, 0.0},      {1088.5, 0, 1089.0},  {1088.4, 0, 1088.0},  {-1088.5, 0, -1089.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(money::round(c.value, c.decimals), c.rounded) << c.value << " @" << c.decimals;
    EXPECT_EQ(money::cents(13.065), 13.07);

    // A balance is owed from the half unit up.
    EXPECT_FALSE(money::owes(0.004));
    EXPECT_TRUE(money::owes(0.005));
    EXPECT_FALSE(money::owes(13.07 - 10.01 - 3.06)); // 4.4e-16 left by the subtraction
    EXPECT_FALSE(money::owes(-0.01));
    EXPECT_FALSE(money::owes(0.4, 0));
    EXPECT_TRUE(money::owes(0.5, 0));

    // Every half cent below 1,000 goes up, and the result is the double nearest its decimal.
    for (int halfCents = 1; halfCents < 200000; halfCents += 2) {
        const double value = halfCents / 200.0;
        ASSERT_EQ(money::round(value), double((halfCents + 1) / 2) / 100.0) << value;
    }
}
