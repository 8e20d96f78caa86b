/*
 * Pins the rules that turn what is typed in the settings forms into what gets sent or refused. The
 * functions under test are static and take plain values, so no server, widget or fixture is
 * needed. Input is trimmed before it is judged, as " us " and " 4 " show. The commission rate
 * comes back as a variant of a number or an error text, while the financial check returns an
 * optional error that is empty when the form is accepted.
 */
#include "features/settings/SettingsFormRules.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsFormRulesTest, CountryChoiceAndTaxLabel)
{
    EXPECT_EQ(SettingsFormRules::countryChoice(QStringLiteral("India")), QStringLiteral("IN"));
    EXPECT_EQ(SettingsFormRules::countryChoice(QStringLiteral(" us ")), QStringLiteral("US"));
    EXPECT_EQ(SettingsFormRules::countryChoice(QStringLiteral("Narnia")), QStringLiteral("other"));
    EXPECT_TRUE(SettingsFormRules::isIndia(QStringLiteral("IN"), QString()));
    EXPECT_TRUE(SettingsFormRules::isIndia(QStringLiteral("other"), QStringLiteral(" in")));
    // A listed country wins over the typed code: the "IN" in the free field counts for nothing
    // while the choice is "US".
    EXPECT_FALSE(SettingsFormRules::isIndia(QStringLiteral("US"), QStringLiteral("IN")));
    // The two-letter field goes out as typed, only for "other".
    EXPECT_EQ(SettingsFormRules::countryToSend(QStringLiteral("other"), QStringLiteral(" in ")), QStringLiteral("in"));
    EXPECT_EQ(SettingsFormRules::countryToSend(QStringLiteral("GB"), QStringLiteral("in")), QStringLiteral("GB"));
}

TEST(SettingsFormRulesTest, CommissionRateIsANumberOrRefused)
{
    EXPECT_EQ(std::get<double>(SettingsFormRules::commissionRate(QStringLiteral("12.5"))), 12.5);
    // A blank field means a rate of 0, not an error.
    EXPECT_EQ(std::get<double>(SettingsFormRules::commissionRate(QStringLiteral("  "))), 0.0);
    for (const char* bad : {"abc", "12,5", "nan", "inf"})
        EXPECT_EQ(std::get<QString>(SettingsFormRules::commissionRate(QString::fromLatin1(bad))),
                  QStringLiteral("Default commission rate must be a number.")) << bad;
    EXPECT_EQ(std::get<QString>(SettingsFormRules::commissionRate(QStringLiteral("-1"))),
              QStringLiteral("Default commission rate cannot be negative."));
}

// A colour the user picked goes out as #RRGGBB; otherwise the stored one, and a stored text that is no colour
// is sent back unchanged instead of a default colour.
TEST(SettingsFormRulesTest, ColourToSendNeverInventsADefault)
{
    EXPECT_EQ(SettingsFormRules::colourToSend(QColor(0x12, 0xab, 0x34), QStringLiteral("#000000")), QStringLiteral("#12AB34"));
    // A stored colour that parses is normalised as well, hence the change to upper case.
    EXPECT_EQ(SettingsFormRules::colourToSend(std::nullopt, QStringLiteral("#1d4ed8")), QStringLiteral("#1D4ED8"));
    EXPECT_EQ(SettingsFormRules::colourToSend(std::nullopt, QStringLiteral("brand-blue")), QStringLiteral("brand-blue"));
    EXPECT_EQ(SettingsFormRules::colourToSend(std::nullopt, QString()), QString());
}

TEST(SettingsFormRulesTest, FinancialFormRefusals)
{
    struct Case {
        const char* currency;
        const char* decimals;
        bool accepted;
    };
    // The rows bracket the accepted range for decimals: 0 and 4 pass, -1 and 5 fail. The text must
    // be a whole number, so "2.5" and an empty field are refused too, and a currency of blanks
    // counts as missing.
    const Case cases[] = {{"USD", "2", true}, {"usd", "0", true},  {"EUR", " 4 ", true}, {"", "2", false},
                          {"  ", "2", false}, {"USD", "x", false}, {"USD", "", false},   {"USD", "5", false},
                          {"USD", "-1", false}, {"USD", "2.5", false}};
    for (const Case& c : cases) {
        const auto error = SettingsFormRules::financialError(QString::fromLatin1(c.currency), QString::fromLatin1(c.decimals));
        EXPECT_EQ(!error.has_value(), c.accepted) << c.currency << " / " << c.decimals;
    }
    EXPECT_EQ(SettingsFormRules::financialError(QString(), QStringLiteral("2")), QStringLiteral("Currency code is required."));
    EXPECT_EQ(SettingsFormRules::decimals(QStringLiteral(" 3 ")), 3);
}

} // namespace
