/*
 * Checks how locale text is parsed into canonical tags, how tags are shortened for a language
 * change, how codes are reduced for comparison, and which languages are offered. The cases are
 * plain input and output pairs with no shared state.
 */
#include "l10n/AppLocale.h"

#include <gtest/gtest.h>

TEST(AppLocale, ParsesSavedAndChosenLocales)
{
    struct Case {
        const char* text;
        const char* tag; // nullptr: not a locale
    };
    // Case, spaces and separators are normalized, and retired codes are replaced: "iw" gives "he",
    // "DD" gives "DE". An unusable later part is dropped, so "en-123" gives "en", but a bad
    // language part rejects the whole text. With a script present the tag omits the region.
    const Case cases[] = {
        {"pt_BR", "pt-BR"},        {" de-de ", "de-DE"},    {"EN", "en"},           {"zh-hant", "zh-Hant"},
        {"sr-LATN-rs", "sr-Latn"}, {"en-US-posix", "en-US"}, {"en-", "en"},          {"en-123", "en"},
        {"fil", "fil"},            {"iw", "he"},             {"in_ID", "id-ID"},     {"de-DD", "de-DE"},
        {"my-BU", "my-MM"},        {"english", nullptr},     {"", nullptr},          {"   ", nullptr},
        {"e1", nullptr},           {"-US", nullptr},         {"_", nullptr},
    };
    for (const auto& c : cases) {
        const auto locale = AppLocale::parse(QString::fromUtf8(c.text));
        if (!c.tag) {
            EXPECT_FALSE(locale.has_value()) << c.text;
            continue;
        }
        // Fatal, because the next line dereferences the result.
        ASSERT_TRUE(locale.has_value()) << c.text;
        EXPECT_EQ(locale->tag(), QString::fromUtf8(c.tag)) << c.text;
    }
}

TEST(AppLocale, ChangeTagKeepsLanguageAndRegionOnly)
{
    // A language change stores the canonical language ("iw" becomes "he") and drops a script.
    EXPECT_EQ(AppLocale::parse("iw")->languageRegionTag(), "he");
    EXPECT_EQ(AppLocale::parse("zh_Hant")->languageRegionTag(), "zh");
    EXPECT_EQ(AppLocale::parse("pt-br")->languageRegionTag(), "pt-BR");
    // Retired regions are replaced here too: "YD" becomes "YE".
    EXPECT_EQ(AppLocale::parse("ye-YD")->languageRegionTag(), "ye-YE");
    EXPECT_EQ(AppLocale::parse("pt-BR")->language(), "pt");
}

// Unlike parse, this keeps "iw" as it is and answers unusable text with an empty string.
TEST(AppLocale, NormalizesLanguageCodesForComparison)
{
    const std::pair<const char*, const char*> cases[] = {
        {" pt-BR ", "pt"}, {"pt_br", "pt"}, {"ZH_Hans", "zh"}, {"ar", "ar"}, {"", ""}, {"-x", ""}, {"iw", "iw"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(AppLocale::normalizeLanguage(in), out) << in;
}

TEST(AppLocale, OffersEnglishFirstAndTwentyFourOthers)
{
    const QStringList& offered = AppLocale::offeredLanguages();
    ASSERT_EQ(offered.size(), 25);
    EXPECT_EQ(offered.first(), "en");
    EXPECT_EQ(offered.last(), "id");
    QStringList unique = offered;
    // removeDuplicates returns how many entries it removed, so 0 means all are distinct. It alters
    // the list, hence the copy.
    EXPECT_EQ(unique.removeDuplicates(), 0);
}
