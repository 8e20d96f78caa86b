#include "l10n/AppLocalizations.h"

#include "core/services/TranslationsCache.h"
#include "l10n/AppLocalizationsTable.h"
#include "l10n/TranslationsCache.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QStringList placeholders(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\{\\w+\\}"));
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found;
}

class AppLocalizationsTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset()
    {
        TranslationsCache::instance().clear();
        l10n::TranslationsCache::instance().clear();
        AppLocalizations::setCurrent(AppLocalizations());
    }
    static void serve(const char* language, const char* strings)
    {
        TranslationsCache::instance().applyFetched(language, json::parse(std::string_view(strings)).as_object(),
                                                   std::nullopt);
    }
};

TEST(AppLocalizationsTables, EveryTableIsCompleteWithEnglishPlaceholders)
{
    const QStringList& languages = AppLocalizations::tableLanguages();
    EXPECT_EQ(languages,
              (QStringList{"en", "es", "fr", "de", "ar", "hi", "pt", "it", "zh", "ja", "ru", "id", "tr"}));

    const QStringList& keys = AppLocalizations::keys();
    ASSERT_EQ(keys.size(), 354);
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 354) << "duplicate key";

    const QStringList& englishOnly = AppLocalizations::englishOnlyKeys();
    ASSERT_EQ(englishOnly.size(), 10);
    for (const QString& key : englishOnly)
        EXPECT_TRUE(keys.contains(key)) << key.toStdString();

    for (const QString& key : keys) {
        const auto english = AppLocalizations::builtIn("en", key);
        ASSERT_TRUE(english.has_value()) << key.toStdString();
        ASSERT_FALSE(english->trimmed().isEmpty()) << key.toStdString();
        const QStringList expected = placeholders(*english);
        for (const QString& language : languages.mid(1)) {
            const auto text = AppLocalizations::builtIn(language, key);
            const std::string where = language.toStdString() + ": " + key.toStdString();
            if (englishOnly.contains(key)) {
                EXPECT_FALSE(text.has_value()) << where;
                continue;
            }
            ASSERT_TRUE(text.has_value()) << where;
            EXPECT_FALSE(text->trimmed().isEmpty()) << where;
            EXPECT_EQ(placeholders(*text), expected) << where;
        }
    }
}

TEST_F(AppLocalizationsTest, LookupOrder)
{
    serve("tr", R"({"changePassword":"Parola Değiştir","signIn":"Oturum aç","navMenuSaved":"   "})");
    serve("bn", R"({"signIn":"সাইন ইন","wishlistTitle":"ইচ্ছেতালিকা"})");
    serve("en", R"({"signIn":"Log in","wishlistTitle":"My wishlist","blankKey":"  "})");
    serve("es", R"({"Pricing":"Tarifas"})");
    l10n::TranslationsCache::instance().put("de", {{"signIn", "Einloggen"}, {"cancel", " "}});

    struct Case {
        const char* language;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"tr", "changePassword", "Parola Değiştir"}, // not in the Turkish table: the server string
        {"tr", "signIn", "Giriş yap"},               // the built-in table wins over the server
        {"tr", "navMenuSaved", "Navigation menu updated."}, // a server string of spaces is ignored
        {"tr", "timezoneManualOverride", "Belirli Saat Dilimi (Manuel)"}, // no server string: the last resort
        {"bn", "signIn", "Sign in"},                 // no Bengali table: the English one comes first
        {"bn", "wishlistTitle", "ইচ্ছেতালিকা"},             // ... and the server fills what English lacks
        {"en", "signIn", "Sign in"},
        {"en", "wishlistTitle", "My wishlist"},
        {"en", "blankKey", "blankKey"},
        {"ar", "switchStore", "تبديل المتجر"},       // the store chip and the demo badge
        {"ar", "demoMode", "وضع تجريبي"},
        {"de", "signIn", "Einloggen"},               // the override store comes first
        {"de", "cancel", "Abbrechen"},               // unless its entry is blank
        {"de", "Pricing", "Preise"},                 // the landing table
        {"es", "Pricing", "Tarifas"},                // server strings before the landing table
        {"ko", "Features", "Features"},
        {"fr", "noSuchKey", "noSuchKey"},
    };
    for (const auto& c : cases) {
        const auto texts = AppLocalizations::forLanguage(c.language);
        EXPECT_EQ(texts.text(c.key), QString::fromUtf8(c.expected)) << c.language << " " << c.key;
    }
    EXPECT_EQ(AppLocalizations::forLanguage("tr").changePassword(), "Parola Değiştir");
    EXPECT_EQ(AppLocalizations::forLanguage("bn").signIn(), "Sign in");
}

TEST_F(AppLocalizationsTest, TextFallsBackToTheGivenWordingThenTheKey)
{
    const auto texts = AppLocalizations::forLanguage("fr");
    EXPECT_EQ(texts.text("wishlistTitle", QStringLiteral("Wishlist")), "Wishlist");
    EXPECT_EQ(texts.text("wishlistTitle"), "wishlistTitle");
    EXPECT_EQ(texts.text("Retail & Supermarket", QStringLiteral("Retail & Supermarket")),
              "Commerce de détail et supermarché");
    // A key of the English table gives its English text, not the fallback.
    EXPECT_EQ(AppLocalizations::forLanguage("ko").text("syncNow", QStringLiteral("Sync")), "Sync Now");
    EXPECT_EQ(AppLocalizations::forLanguage("fr").text("changePassword", QStringLiteral("x")), "Modifier le mot de passe");
}

// Codes the server sends where people read them show as labels, in the current language, whatever their
// case; a code without a label of its own is written out. A role's case does not matter either, a unit's
// does (it is the shop's own spelling); neither is written out.
TEST_F(AppLocalizationsTest, CodesShowAsTheirLabels)
{
    const AppLocalizations en;
    const AppLocalizations ar = AppLocalizations::forLanguage("ar");
    const struct {
        QString (AppLocalizations::*label)(const QString&) const;
        const char* code;
        const char* english;
        const char* arabic;
    } cases[] = {
        {&AppLocalizations::businessMode, "AUTO_REPAIR", "Auto repair", "إصلاح السيارات"},
        {&AppLocalizations::businessMode, "pharmacy", "Pharmacy", "صيدلية"},
        {&AppLocalizations::businessMode, "tech_services", "Tech services", "Tech services"},
        {&AppLocalizations::paymentMethodName, "upi", "UPI", "UPI"},
        {&AppLocalizations::paymentMethodName, "bank_transfer", "Bank transfer", "تحويل بنكي"},
        {&AppLocalizations::paymentMethodName, "mobile-money", "Mobile money", "Mobile money"},
        {&AppLocalizations::serviceType, "dine_in", "Dine-In", "تناول في المطعم"},
        {&AppLocalizations::serviceType, "takeaway", "Takeaway", "سفري"},
        {&AppLocalizations::serviceType, "", "", ""},
        // Roles, units and reason codes the client has no words for stay as they came.
        {&AppLocalizations::roleName, "owner", "Owner", "المالك"},
        {&AppLocalizations::roleName, "Cashier", "Cashier", "أمين الصندوق"},
        {&AppLocalizations::roleName, "store_keeper", "store_keeper", "store_keeper"},
        {&AppLocalizations::unitName, "pcs", "pcs", "قطعة"},
        {&AppLocalizations::unitName, "Kg", "Kg", "Kg"},
        {&AppLocalizations::unitName, "bunch", "bunch", "bunch"},
        {&AppLocalizations::cashCategory, "petty_cash", "petty cash", "مصروفات نثرية"},
        {&AppLocalizations::cashCategory, "tips_jar", "tips jar", "tips jar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ((en.*c.label)(QString::fromUtf8(c.code)), QString::fromUtf8(c.english));
        EXPECT_EQ((ar.*c.label)(QString::fromUtf8(c.code)), QString::fromUtf8(c.arabic));
    }
}

// The texts that the language tables leave to the server ("Change Password", the navigation-menu tab and the
// time-zone section, "Help & Support", "More", "Retry") read in every table language when the server gives
// nothing; a usable server string and the landing table still come first, and English keeps its own wording.
TEST_F(AppLocalizationsTest, ShellTextsTheServerLeavesOutAreTranslated)
{
    const QStringList shellKeys{"changePassword", "tabNavigationMenu", "timezoneSectionTitle", "Help & Support",
                                "More", "Retry"};
    const QString english[] = {"Change Password", "Navigation Menu", "Timezone & Regional Settings",
                               "Help & Support", "More", "Retry"};
    for (const QString& language : AppLocalizations::tableLanguages().mid(1)) {
        const auto texts = AppLocalizations::forLanguage(language);
        for (qsizetype i = 0; i < shellKeys.size(); ++i) {
            const QString shown = texts.text(shellKeys[i], english[i]);
            const std::string where = language.toStdString() + ": " + shellKeys[i].toStdString();
            EXPECT_NE(shown, english[i]) << where;
        }
    }

    serve("tr", R"({"changePassword":"Parola Değiştir","Retry":"  "})");
    serve("ar", R"({"More":"مزيد"})");
    struct Case {
        const char* language;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"tr", "changePassword", "Parola Değiştir"}, // the server string first
        {"tr", "Retry", "Tekrar Dene"},              // a blank server string is passed over
        {"ar", "More", "مزيد"},
        {"ar", "Retry", "إعادة المحاولة"},
        {"en", "More", "More"},
        {"en", "changePassword", "Change Password"},
        {"bn", "Retry", "Retry"},                    // no table of the language: English
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppLocalizations::forLanguage(c.language).text(c.key), QString::fromUtf8(c.expected))
            << c.language << " " << c.key;
    EXPECT_EQ(AppLocalizations::forLanguage("ja").changePassword(), QStringLiteral("パスワードを変更"));
    // Every last-resort text carries the placeholders of its English text.
    for (const AppLocalizationsTable::Row& row : AppLocalizationsTable::lastResortRows()) {
        const QStringList expected = placeholders(QString::fromUtf8(row.en));
        for (const char* text : {row.es, row.fr, row.de, row.ar, row.hi, row.pt, row.it, row.zh, row.ja, row.ru, row.id, row.tr}) {
            ASSERT_NE(text, nullptr) << row.key;
            EXPECT_EQ(placeholders(QString::fromUtf8(text)), expected) << row.key;
        }
    }
    EXPECT_EQ(AppLocalizations::forLanguage("ar").timezoneUseCountryDefault("Asia/Riyadh"),
              QStringLiteral("استخدام المنطقة الافتراضية للبلد (Asia/Riyadh)"));
}

// A count of one reads in the singular where the language's text shows the plural ("1 item", never
// "1 items"); other counts, languages whose text serves every count and an override keep the one text.
TEST_F(AppLocalizationsTest, ACountOfOneReadsInTheSingular)
{
    struct Case {
        const char* language;
        int n;
        const char* badge;
        const char* held;
    };
    const Case cases[] = {
        {"en", 1, "1 item", "1 item · Total: $2.00"},
        {"en", 0, "0 items", "0 items · Total: $2.00"},
        {"en", 2, "2 items", "2 items · Total: $2.00"},
        {"es", 1, "1 artículo", "1 artículo · Total: $2.00"},
        {"fr", 1, "1 article", "1 article · Total : $2.00"},
        {"it", 1, "1 articolo", "1 articolo · Totale: $2.00"},
        {"pt", 1, "1 item", "1 item · Total: $2.00"},
        {"de", 1, "1 Artikel", "1 Artikel · Summe: $2.00"},
        {"ar", 1, "عدد العناصر: 1", "عدد العناصر: 1 · الإجمالي: $2.00"},
        {"ko", 1, "1 item", "1 item · Total: $2.00"}, // no table of its own: the English one
    };
    for (const Case& c : cases) {
        const auto texts = AppLocalizations::forLanguage(c.language);
        EXPECT_EQ(texts.itemsCountBadge(c.n), QString::fromUtf8(c.badge)) << c.language << " " << c.n;
        EXPECT_EQ(texts.heldCartSubtitle(c.n, "$2.00"), QString::fromUtf8(c.held)) << c.language << " " << c.n;
    }
    l10n::TranslationsCache::instance().put("en", {{"itemsCountBadge", "{n} piece(s)"}});
    EXPECT_EQ(AppLocalizations::forLanguage("en").itemsCountBadge(1), "1 piece(s)");
}

TEST_F(AppLocalizationsTest, FormatsPlaceholders)
{
    const auto en = AppLocalizations::forLanguage("en");
    EXPECT_EQ(en.heldCartSubtitle(3, "$12.00"), "3 items · Total: $12.00");
    EXPECT_EQ(en.completeSaleButton("$0.50"), "Complete Sale · $0.50");
    EXPECT_EQ(en.unsyncedSalesCount(-2), "-2 sale(s) waiting to sync");
    EXPECT_EQ(en.lastSyncedAt("5 min ago"), "Last synced 5 min ago");
    EXPECT_EQ(en.timezoneUseCountryDefault("Asia/Kolkata"), "Use country default (Asia/Kolkata)");

    const auto de = AppLocalizations::forLanguage("de");
    EXPECT_EQ(de.heldCartSubtitle(3, "$12.00"), "3 Artikel · Summe: $12.00");
    EXPECT_EQ(de.heldChip(12), "Geparkt (12)");
    EXPECT_EQ(de.timezoneUseCountryDefault("Europe/Berlin"), "Landesstandard verwenden (Europe/Berlin)");
    EXPECT_EQ(AppLocalizations::forLanguage("ar").itemsCountBadge(4), "عدد العناصر: 4");

    // Only the brace form is filled here; a text in another form is shown as it came.
    l10n::TranslationsCache::instance().put("es", {{"itemsCountBadge", ":n artículos {n}"}});
    EXPECT_EQ(AppLocalizations::forLanguage("es").itemsCountBadge(2), ":n artículos 2");
    serve("tr", R"({"timezoneUseCountryDefault":"Ülke varsayılanı (:zone) {zone}"})");
    EXPECT_EQ(AppLocalizations::forLanguage("tr").timezoneUseCountryDefault("Europe/Istanbul"),
              "Ülke varsayılanı (:zone) Europe/Istanbul");
}

TEST_F(AppLocalizationsTest, LanguageCodesAndTheCurrentInstance)
{
    const std::pair<const char*, const char*> codes[] = {
        {"in", "id"}, {"iw", "he"}, {"pt-BR", "pt"}, {"zh_Hant", "zh"}, {"", "en"}, {"FR", "fr"},
    };
    for (const auto& [given, code] : codes)
        EXPECT_EQ(AppLocalizations::forLanguage(given).languageCode(), code) << given;
    EXPECT_EQ(AppLocalizations::forLanguage("in").signIn(), "Masuk");
    EXPECT_EQ(AppLocalizations::forLanguage("iw").signIn(), "Sign in");

    EXPECT_EQ(AppLocalizations().languageCode(), "en");
    EXPECT_EQ(AppLocalizations::current().syncStatusTitle(), "Offline sync");
    AppLocalizations::setCurrent(AppLocalizations::forLanguage("ja"));
    EXPECT_EQ(AppLocalizations::current().languageCode(), "ja");
    EXPECT_EQ(AppLocalizations::current().syncStatusTitle(), "オフライン同期");
}

} // namespace
