/*
 * Exercises the one shared DynamicStringService through deliveries, activations, lookups and its
 * change signal. Strings are kept per language, so a test can deliver several and then switch
 * between them with activate(). The service outlives a single test, which is why the set-up puts
 * the language back to English. Stored copies are written and checked through the fixture's prefs.
 */
#include "ServerTextsFixture.h"

#include "core/services/DynamicStringService.h"

#include <QSignalSpy>

class DynamicStringServiceTest : public ServerTextsFixture {
protected:
    void SetUp() override
    {
        ServerTextsFixture::SetUp();
        service().activate("en");
    }
    static DynamicStringService& service() { return DynamicStringService::instance(); }
    // Delivers strings without a version, as a fetch for the given language would hand them over.
    static void deliver(const char* language, const char* strings)
    {
        service().applyFetched(language, object(strings), std::nullopt);
    }
};

TEST_F(DynamicStringServiceTest, LooksUpServerStringsThenLandingTableThenKey)
{
    // All three are delivered while English is active; the loop then activates each language and
    // finds its strings kept. Values of nothing but spaces count as missing.
    deliver("de", R"({"menu.sales":"Verkäufe","Pricing":"   ","Features":"Leistungen","blank":" "})");
    deliver("en", R"({"menu.sales":"Sales","Pricing":"  "})");
    deliver("ko", R"({"Pricing":"가격"})");

    struct Case {
        const char* language;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"de", "menu.sales", "Verkäufe"},
        {"de", "Features", "Leistungen"}, // the server string wins over the landing table
        {"de", "Pricing", "Preise"},      // a blank server string falls through to the landing table
        {"de", "blank", "blank"},
        {"de", "menu.unknown", "menu.unknown"},
        {"en", "menu.sales", "Sales"},
        {"en", "Pricing", "Pricing"},     // no landing table for English: the key
        {"ko", "Pricing", "가격"},
        {"ko", "Features", "Features"},   // no landing table for Korean
        {"ar-EG", "Features", "المميزات"},
    };
    for (const auto& c : cases) {
        service().activate(c.language);
        EXPECT_EQ(service().translate(c.key), QString::fromUtf8(c.expected)) << c.language << " " << c.key;
    }
    // The last case activated "ar-EG": the region is dropped, which is also how it reached the
    // Arabic landing table.
    EXPECT_EQ(service().activeLanguage(), "ar");
}

TEST_F(DynamicStringServiceTest, FillsBraceThenColonPlaceholdersInOrder)
{
    deliver("en", R"({"greet":"Hi {name}, :name has {count} items","ratio":":n of :name"})");
    using V = DynamicStringService::Values;

    EXPECT_EQ(service().translate("greet", V{{"name", "Ana"}, {"count", 3}}), "Hi Ana, Ana has 3 items");
    // A value without content fills in as empty text, so the spaces around it remain: two before
    // "has".
    EXPECT_EQ(service().translate("greet", V{{"name", QVariant()}, {"count", 2.5}}), "Hi ,  has 2.5 items");
    // A key that is not found stands for itself, and its placeholders are still filled.
    EXPECT_EQ(service().translate("Total {amount}", V{{"amount", "$5.00"}}), "Total $5.00");
    EXPECT_EQ(service().translate("Total {amount}", V{{"amount", QVariant()}}), "Total ");
    // The colon form also matches inside a longer name.
    EXPECT_EQ(service().translate("ratio", V{{"n", 1}, {"name", 4}}), "1 of 1ame");
    // Here :name is already replaced when :n is filled, so the order of the values decides and the
    // longer name has to come first.
    EXPECT_EQ(service().translate("ratio", V{{"name", 4}, {"n", 1}}), "1 of 4");
    EXPECT_EQ(service().translate("whole", V{{"x", 3.0}}), "whole");
    // A double keeps its decimal, 3.0, while the integer 3 above prints as 3.
    EXPECT_EQ(service().translate("{x}", V{{"x", 3.0}}), "3.0");
}

TEST_F(DynamicStringServiceTest, ActivationReadsStoredStringsAndNotifies)
{
    // Written straight into the store before activation; the key ends in "fr", which "fr_CA" is
    // reduced to.
    prefs["merka_pos.translations.v2.fr"] = R"({"version":"4","strings":{"menu.sales":"Ventes"}})";
    QSignalSpy changed(&service(), &DynamicStringService::changed);

    service().activate("fr_CA");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(service().activeLanguage(), "fr");
    EXPECT_EQ(DynamicStringService::t("menu.sales"), "Ventes");
}

TEST_F(DynamicStringServiceTest, DeliveryForAnotherLanguageIsKeptWithoutNotifying)
{
    service().activate("de");
    // The spy is created after the activation, so that one is not counted.
    QSignalSpy changed(&service(), &DynamicStringService::changed);

    // French is not active, so nobody is notified, yet the strings reach both the cache and the
    // store.
    service().applyFetched("fr", object(R"({"menu.sales":"Ventes"})"), QStringLiteral("9"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(TranslationsCache::instance().forLocale("fr").value("menu.sales"), "Ventes");
    EXPECT_TRUE(prefs.contains("merka_pos.translations.v2.fr"));

    // "DE-at" is reduced to the active "de" despite its case and region, so this delivery does
    // notify.
    service().applyFetched("DE-at", object(R"({"menu.sales":"Verkäufe"})"), std::nullopt);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(service().translate("menu.sales"), "Verkäufe");
}
