/*
 * Checks how amounts become text: the sign, then the symbol, then grouped digits with two
 * decimals, whatever the default locale. It also covers choosing the symbol from a company, with
 * the dollar as fallback.
 */
#include "core/models/CompanyModel.h"
#include "core/utils/CurrencyFormatter.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <limits>

TEST(CurrencyFormatter, SymbolInFrontGroupedTwoDecimals)
{
    const QString rupee = QString(QChar(0x20B9));
    const QString euro = QString(QChar(0x20AC));
    struct Case {
        QString symbol;
        double value;
        QString text;
    };
    // 1.005 has no exact binary form and is stored slightly lower, so it gives 1.00, while 0.125
    // is exact and its half rounds up to 0.13. The minus sign stays even when the digits round to
    // zero.
    const Case cases[] = {
        {"$", 1234.5, "$1,234.50"},
        {rupee, 1234.5, rupee + "1,234.50"},
        {"KSh", 1234.5, "KSh1,234.50"},
        {"$", -1234.5, "-$1,234.50"},
        {"$", 0, "$0.00"},
        {"$", 1234567.891, "$1,234,567.89"},
        {"$", 1.005, "$1.00"},
        {"$", 0.125, "$0.13"},
        {"$", 999.995, "$1,000.00"},
        {"$", 100, "$100.00"},
        {"$", 123456, "$123,456.00"},
        {euro, -0.004, "-" + euro + "0.00"},
        {euro, -0.0, "-" + euro + "0.00"},
        {"$", std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {"$", std::numeric_limits<double>::infinity(), "$" + QString(QChar(0x221E))},
        {"$", -std::numeric_limits<double>::infinity(), "-$" + QString(QChar(0x221E))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurrencyFormatter(c.symbol).format(c.value), c.text) << c.value;
}

TEST(CurrencyFormatter, IgnoresTheInterfaceLanguage)
{
    // The default locale is shared by the whole process, so it is saved here and put back for the
    // tests that follow.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(CurrencyFormatter("$").format(1234.5), "$1,234.50");
    QLocale::setDefault(previous);
}

TEST(CurrencyFormatter, DollarWithoutCompanyOrSymbol)
{
    EXPECT_EQ(CurrencyFormatter::forCompany(nullptr).format(5), "$5.00");
    CompanyModel company;
    // An empty symbol counts as no symbol.
    company.currencySymbol = "";
    EXPECT_EQ(CurrencyFormatter::forCompany(&company).symbol(), "$");
    company.currencySymbol = "KSh";
    EXPECT_EQ(CurrencyFormatter::forCompany(&company).format(-2), "-KSh2.00");
}
