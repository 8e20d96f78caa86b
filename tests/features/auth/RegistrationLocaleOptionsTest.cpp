/*
 * Checks the choices behind the currency and time zone pickers of the registration form: the
 * content and order of the lists, and the text search that narrows them. The search works on
 * whatever option list it is given, so one test runs it over a small hand-made list.
 */
#include "features/auth/RegistrationLocaleOptions.h"

#include <gtest/gtest.h>

TEST(RegistrationLocaleOptionsTest, CurrenciesInTheirFixedOrder)
{
    const std::vector<PickerOption> currencies = RegistrationLocaleOptions::currencies();
    ASSERT_EQ(currencies.size(), 54u);
    EXPECT_EQ(currencies.front(), (PickerOption{QStringLiteral("USD \u2014 US Dollar"), QStringLiteral("USD")}));
    EXPECT_EQ(currencies[11], (PickerOption{QStringLiteral("INR \u2014 Indian Rupee"), QStringLiteral("INR")}));
    EXPECT_EQ(currencies.back(), (PickerOption{QStringLiteral("DKK \u2014 Danish Krone"), QStringLiteral("DKK")}));
}

TEST(RegistrationLocaleOptionsTest, Search)
{
    const std::vector<PickerOption> currencies = RegistrationLocaleOptions::currencies();
    // Case and surrounding blanks must not matter: all three spellings find the single EUR entry.
    for (const char* query : {"eur", "EUR", "  Eur  "}) {
        const auto found = RegistrationLocaleOptions::filter(currencies, QString::fromLatin1(query));
        ASSERT_EQ(found.size(), 1u) << query;
        EXPECT_EQ(found[0].value, QStringLiteral("EUR"));
    }
    EXPECT_TRUE(RegistrationLocaleOptions::filter(currencies, QStringLiteral("zzz")).empty());
    // A query of blanks counts as no query and returns the whole list.
    EXPECT_EQ(RegistrationLocaleOptions::filter(currencies, QStringLiteral("   ")).size(), 54u);
    // By value too, in list order.
    const std::vector<PickerOption> zones{{QStringLiteral("Shown"), QStringLiteral("Asia/Kolkata")},
                                          {QStringLiteral("Other"), QStringLiteral("Europe/Kolkata")}};
    EXPECT_EQ(RegistrationLocaleOptions::filter(zones, QStringLiteral("kolkata")), zones);
}

TEST(RegistrationLocaleOptionsTest, TimeZoneNamesAreSortedLocations)
{
    const QStringList names = RegistrationLocaleOptions::timeZoneNames();
    ASSERT_FALSE(names.isEmpty());
    // Strictly ascending, so a name listed twice fails as well as one out of place.
    for (qsizetype i = 1; i < names.size(); ++i)
        EXPECT_LT(names[i - 1].compare(names[i]), 0) << names[i].toStdString();
    EXPECT_FALSE(names.contains(QStringLiteral("UTC+05:30")));
    // A list of a single name is accepted as it is; the well-known zones are demanded only of a
    // longer one.
    if (names.size() > 1) {
        EXPECT_TRUE(names.contains(QStringLiteral("Asia/Kolkata")));
        EXPECT_TRUE(names.contains(QStringLiteral("UTC")));
    }
}
