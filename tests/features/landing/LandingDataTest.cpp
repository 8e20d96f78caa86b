/*
 * Pins down how landing page JSON becomes typed content and how colours are resolved from it. Most
 * tests parse a small object with LandingData::fromJson and check which values are converted,
 * replaced by a default or refused with LandingParseError. The rest cover the built-in content,
 * the display names of extensions and the theme colours, which depend on the branding, the theme
 * mode and a chosen primary. The parser is lenient about single entries and strict about the kind
 * of a list and about numbers in plans.
 */
#include "features/landing/LandingData.h"
#include "features/landing/LandingThemeTokens.h"
#include "support/JsonSamples.h"

#include <gtest/gtest.h>

TEST(LandingData, EnabledFlagFollowsTheFirstKeyThatCarriesAValue)
{
    struct Case {
        const char* json;
        bool enabled;
    };
    // Only true, 1 and the text "1" switch the page on; other values, even the text "true", switch
    // it off, and no value at all leaves it on. The prefixed key is read before the plain one, and
    // the top level before branding. A null counts as absent and lets the search go on, whereas an
    // empty object counts as a value and ends it with false.
    const Case cases[] = {
        {R"({})", true},
        {R"({"landing_page_enabled": true})", true},
        {R"({"landing_page_enabled": 1})", true},
        {R"({"landing_page_enabled": "1"})", true},
        {R"({"landing_page_enabled": "true"})", false},
        {R"({"landing_page_enabled": 0})", false},
        {R"({"landing_page_enabled": "yes"})", false},
        {R"({"landing_page_enabled": {}})", false},
        {R"({"daxel_landing_page_enabled": false, "landing_page_enabled": true})", false},
        {R"({"landing_page_enabled": null, "branding": {"daxel_landing_page_enabled": false}})", false},
        {R"({"branding": {"landing_page_enabled": true}})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(LandingData::fromJson(parsedObject(c.json)).enabled, c.enabled);
    }
}

TEST(LandingData, ReadsListsLenientlyAndRejectsAListOfTheWrongKind)
{
    const LandingData d = LandingData::fromJson(parsedObject(R"({
        "hardware": [{"title": "Printer"}, {"icon": "X", "title": 5}, "text", null],
        "faqs": [{"q": "Q1", "question": "ignored", "a": "A1"}, {"q": null, "question": "Q2", "answer": "A2"}],
        "stats": null,
        "hero": "not an object",
        "branding": {"platform_name": "", "show_auth_banner": "true"}
    })"));
    // Four hardware entries go in and two come out: the text and the null are dropped because they
    // are not objects. The first keeps its title and gets the default icon, and the second has its
    // numeric title 5 turned into text.
    ASSERT_EQ(d.hardware.size(), 2u);
    EXPECT_EQ(d.hardware[0].icon, QStringLiteral("🔌"));
    EXPECT_EQ(d.hardware[1].title, QStringLiteral("5"));
    ASSERT_EQ(d.faqs.size(), 2u);
    // The short key q wins over question when both hold a value; a null q in the second entry lets
    // question through.
    EXPECT_EQ(d.faqs[0].question, QStringLiteral("Q1"));
    EXPECT_EQ(d.faqs[1].question, QStringLiteral("Q2"));
    EXPECT_EQ(d.faqs[1].answer, QStringLiteral("A2"));
    EXPECT_TRUE(d.stats.empty());
    // A hero that is not an object is treated as missing. This default differs from the text in
    // the built-in content, which is "Sign In / Demo".
    EXPECT_EQ(d.hero.ctaSecondaryText, QStringLiteral("Live Demo"));
    // An empty text stays empty; a text "true" is no boolean.
    EXPECT_EQ(d.branding.platformName, QString());
    EXPECT_FALSE(d.branding.showAuthBanner);

    // What is refused: an object or a text where a list belongs, and a text where a plan needs a
    // number, for its price or for a limit. One such value fails the whole parse, not just its own
    // plan.
    for (const char* wrong : {R"({"hardware": {"title": "x"}})", R"({"plans": "none"})",
                              R"({"plans": [{"price": "19"}]})", R"({"plans": [{"limits": {"invoices": "5"}}]})"}) {
        SCOPED_TRACE(wrong);
        EXPECT_THROW(LandingData::fromJson(parsedObject(wrong)), LandingParseError);
    }
}

TEST(LandingData, PlansReadFeaturesLimitsAndPrices)
{
    const LandingData d = LandingData::fromJson(parsedObject(R"({"plans": [
        {"price": 19, "features": {"pos_terminal": true, "support": "24/7", "beta": false, "note": ""},
         "limits": {"dispositivos": 3}, "invoice_limit": 12.9, "billing_cycle": "year", "extensions": ["a", null, 2]},
        {"price": 49.5, "currency": "INR", "features": ["One", null, 2], "is_featured": 1},
        {"currency": "usd"},
        {"currency": "EUR", "price": 10},
        {"currency": "GBP", "price": 10.25}
    ]})"));
    ASSERT_EQ(d.plans.size(), 5u);
    const LandingPlanItem& first = d.plans[0];
    // Features given as an object become lines of text: true gives the key with its underscores as
    // spaces, a text gives "key: value", and false or an empty text gives no line.
    EXPECT_EQ(first.features, (std::vector<QString>{QStringLiteral("pos terminal"), QStringLiteral("support: 24/7")}));
    EXPECT_EQ(first.deviceLimit, 3);
    // The fraction is cut off, not rounded: 12.9 becomes 12.
    EXPECT_EQ(first.invoiceLimit, 12);
    // A limit that the plan does not mention reads as -1, which keeps it distinct from a real
    // limit of 0.
    EXPECT_EQ(first.staffLimit, -1);
    EXPECT_EQ(first.billingPeriod, QStringLiteral("year"));
    EXPECT_EQ(first.extensions, (std::vector<QString>{QStringLiteral("a"), QStringLiteral("2")}));
    EXPECT_EQ(first.priceText(), QStringLiteral("$19"));
    // Features given as a list are taken entry by entry, with nulls dropped and numbers turned
    // into text.
    EXPECT_EQ(d.plans[1].features, (std::vector<QString>{QStringLiteral("One"), QStringLiteral("2")}));
    // Unlike the enabled flag, is_featured does not accept 1 for true.
    EXPECT_FALSE(d.plans[1].isFeatured);
    // Whole prices are shown without decimals and others with two, so 49.5 reads 49.50 while 19
    // stays 19.
    EXPECT_EQ(d.plans[1].priceText(), QStringLiteral("₹49.50"));
    // A plan without a price reads as 0, and the lower-case currency code still finds its sign.
    EXPECT_EQ(d.plans[2].priceText(), QStringLiteral("$0"));
    EXPECT_EQ(d.plans[2].name, QStringLiteral("Standard"));
    EXPECT_EQ(d.plans[3].priceText(), QStringLiteral("€10"));
    EXPECT_EQ(d.plans[4].priceText(), QStringLiteral("£10.25"));
}

TEST(LandingData, ContactInfoLaysItsValuesOverContact)
{
    const LandingData d = LandingData::fromJson(parsedObject(R"({
        "contact": {"support_phone": "+1 111", "working_hours": "9-5", "settings": {"page_title": "Talk to us"}},
        "contact_info": {"support_phone": "+44 222", "working_hours": null}
    })"));
    // Both objects carry a phone and contact_info wins. Its null for the working hours does not
    // erase the value from contact.
    EXPECT_EQ(d.contact.supportPhone, QStringLiteral("+44 222"));
    EXPECT_EQ(d.contact.workingHours, QStringLiteral("9-5"));
    // The page title is read from the settings object nested inside contact.
    EXPECT_EQ(d.contact.pageTitle, QStringLiteral("Talk to us"));
    EXPECT_EQ(d.contact.supportEmail, LandingContact::defaultSupportEmail());
}

TEST(LandingData, FallbackHoldsTheBuiltInContent)
{
    const LandingData d = LandingData::fallback();
    EXPECT_TRUE(d.enabled);
    EXPECT_EQ(d.hero.ctaSecondaryText, QStringLiteral("Sign In / Demo"));
    EXPECT_EQ(d.hardware.size(), 4u);
    // The icon ends in the variation selector U+FE0F, which is invisible but part of the string.
    // Without it the comparison fails.
    EXPECT_EQ(d.solutions[1].icon, QStringLiteral("🍽\uFE0F"));
    EXPECT_EQ(d.features.size(), 6u);
    EXPECT_EQ(d.stats[0].value, QStringLiteral("130+"));
    ASSERT_EQ(d.plans.size(), 3u);
    EXPECT_TRUE(d.plans[1].isFeatured);
    EXPECT_EQ(d.plans[1].priceText(), QStringLiteral("$49"));
    EXPECT_EQ(d.testimonials.size(), 3u);
    EXPECT_EQ(d.faqs.size(), 4u);
    EXPECT_TRUE(d.downloads.playstoreEnabled && d.downloads.windowsEnabled);
    EXPECT_EQ(d.contact.workingHours, QStringLiteral("Monday - Friday (07 am - 05 pm)"));
}

TEST(LandingData, ExtensionNames)
{
    // The first two names come from fixed display names that no change of case could produce. The
    // others are split at underscores and get a capital first letter, with the remaining letters
    // kept, so SMS stays SMS. An empty piece between two underscores is kept too, hence the two
    // spaces in the last result.
    EXPECT_EQ(LandingData::formatExtensionName(QStringLiteral("LeadManagement")), QStringLiteral("CRM & Leads"));
    EXPECT_EQ(LandingData::formatExtensionName(QStringLiteral("WHATSAPP_API")), QStringLiteral("WhatsApp API"));
    EXPECT_EQ(LandingData::formatExtensionName(QStringLiteral("loyalty_points")), QStringLiteral("Loyalty Points"));
    EXPECT_EQ(LandingData::formatExtensionName(QStringLiteral("SMS_gateway")), QStringLiteral("SMS Gateway"));
    EXPECT_EQ(LandingData::formatExtensionName(QStringLiteral("a__b")), QStringLiteral("A  B"));
}

TEST(LandingThemeTokens, ColoursFromTextsAndTheChosenPrimary)
{
    const QColor fallback(0x10B981);
    // rgba() is compared so that alpha counts as well: six digits give an opaque colour, while in
    // eight digits the first two are the alpha, as 80 is below.
    EXPECT_EQ(LandingThemeTokens::parseColorStatic(QStringLiteral("#4f46e5"), fallback).rgba(), 0xFF4F46E5u);
    EXPECT_EQ(LandingThemeTokens::parseColorStatic(QStringLiteral("4f46e5"), fallback).rgba(), 0xFF4F46E5u);
    EXPECT_EQ(LandingThemeTokens::parseColorStatic(QStringLiteral("804f46e5"), fallback).rgba(), 0x804F46E5u);
    // The three-digit form is not expanded as in CSS. It comes out fully transparent and does not
    // use the opaque fallback.
    EXPECT_EQ(LandingThemeTokens::parseColorStatic(QStringLiteral("#abc"), fallback).alpha(), 0);
    EXPECT_EQ(LandingThemeTokens::parseColorStatic(QStringLiteral("purple"), fallback), fallback);
    EXPECT_EQ(LandingThemeTokens::parseColorStatic(QString(), fallback), fallback);

    LandingBranding branding;
    // An invalid QColor stands for no chosen primary, so the default one is used.
    const LandingThemeTokens light = LandingThemeTokens::resolve(branding, ThemeMode::system, false, false, QColor());
    EXPECT_FALSE(light.isDark);
    EXPECT_EQ(light.primary.rgb(), 0xFF4F46E5u);
    EXPECT_EQ(light.pageBackground.rgb(), 0xFFF8FAFCu);
    const LandingThemeTokens dark = LandingThemeTokens::resolve(branding, ThemeMode::system, true, true, QColor(0x123456));
    EXPECT_TRUE(dark.isDark);
    EXPECT_EQ(dark.primary.rgb(), 0xFF123456u);
    EXPECT_EQ(dark.surface.rgb(), 0xFF131D2Du);
    // An explicit light mode wins over the flag that is set here.
    EXPECT_FALSE(LandingThemeTokens::resolve(branding, ThemeMode::light, true, false, QColor()).isDark);
}
