/*
 * Checks the country tables, the list a picker shows and the lookup from typed text to a code. The
 * numbers hang together: the picker's 235 options are the 234 countries plus the European Union,
 * the one additional row that has no counterpart in the main table, so adding a country means
 * changing them together.
 */
#include "core/config/CountryNames.h"

#include <gtest/gtest.h>

#include <QSet>

TEST(CountryNames, TablesHoldTheirRowsWithUniqueUpperCaseCodes)
{
    ASSERT_EQ(countryNames().size(), 234);
    ASSERT_EQ(additionalCountryNames().size(), 11);
    QSet<QString> codes;
    for (const CountryName& c : countryNames()) {
        EXPECT_EQ(c.code.size(), 2) << c.code.toStdString();
        EXPECT_EQ(c.code, c.code.toUpper());
        codes.insert(c.code);
    }
    // A set drops repeats, so 234 entries left mean no two rows share a code.
    EXPECT_EQ(codes.size(), 234);
    EXPECT_EQ(countryNames().front().name, QString::fromUtf8("Afghanistan"));
    EXPECT_EQ(countryNames().at(1).name, QString::fromUtf8("Åland Islands"));
    EXPECT_EQ(countryNames().back().code, "ZW");
    // Every common country but the European Union repeats its row.
    for (const CountryName& extra : additionalCountryNames()) {
        if (extra.code == "EU")
            continue;
        const auto it = std::find_if(countryNames().begin(), countryNames().end(),
                                     [&](const CountryName& c) { return c.code == extra.code; });
        // Stops the test here when the code is missing, as the next line would read past the end.
        ASSERT_NE(it, countryNames().end()) << extra.code.toStdString();
        EXPECT_EQ(it->name, extra.name);
    }
}

TEST(CountryNames, PickerAddsTheEuropeanUnionAndSortsByCodeUnits)
{
    const QList<CountryName> options = countryPickerOptions();
    ASSERT_EQ(options.size(), 235);
    EXPECT_EQ(options.front().code, "AF");
    // Names are compared by character value, not by alphabet: "å" is U+00E5, above "z" at U+007A.
    EXPECT_EQ(options.back().code, "AX"); // Åland Islands after Zimbabwe
    EXPECT_EQ(options.at(options.size() - 2).code, "ZW");

    // Gives -1 for a code that is absent, so an "earlier than" check could pass on a missing
    // entry; EU is checked for presence before it is compared.
    auto indexOf = [&](const char* code) {
        for (qsizetype i = 0; i < options.size(); ++i) {
            if (options.at(i).code == QLatin1String(code))
                return i;
        }
        return qsizetype(-1);
    };
    EXPECT_EQ(indexOf("CI"), indexOf("CZ") + 1); // Côte d'Ivoire right after Czechia
    EXPECT_GT(indexOf("RE"), indexOf("RW"));     // Réunion after Rwanda
    EXPECT_GT(indexOf("TR"), indexOf("TV"));     // Türkiye after Tuvalu
    EXPECT_NE(indexOf("EU"), -1);
    EXPECT_LT(indexOf("EU"), indexOf("FK"));
    // Case is ignored: "Guinea-Bissau" sorts by "guinea-bissau".
    EXPECT_EQ(indexOf("GW"), indexOf("GN") + 1);

    // A fresh list each call: the caller may change it.
    QList<CountryName> mine = countryPickerOptions();
    mine.clear();
    EXPECT_EQ(countryPickerOptions().size(), 235);
}

TEST(CountryNames, ResolvesCodesAndNames)
{
    const struct {
        const char* text;
        std::optional<QString> code;
    } cases[] = {
        {"in", "IN"},
        {"India", "IN"},
        {"  INDIA ", "IN"},
        {"gb", "GB"},
        {"european union", "EU"},
        {"eu", "EU"},
        {"Côte d'Ivoire", "CI"},
        {"CÔTE D'IVOIRE", "CI"},
        {"Czech Republic", std::nullopt},
        {"Czechia", "CZ"},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"XX", std::nullopt},
        {"Congo (Democratic Republic)", "CD"},
    };
    // The texts are read as UTF-8, since Latin-1 would split "ô" into two characters and match no
    // name.
    for (const auto& c : cases)
        EXPECT_EQ(resolveCountryCode(QString::fromUtf8(c.text)), c.code) << c.text;
}
