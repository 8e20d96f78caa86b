/*
 * Checks the landing texts, whose English wording is itself the key, and the lookup that puts
 * server strings ahead of the built-in table. The two table tests read the built-in rows directly
 * and use no fixture. The lookup test fills the shared TranslationsCache, so its fixture empties
 * that singleton before and after, or strings served here would leak into other tests. Expected
 * languages, counts and wordings are written out by hand and have to change together with the
 * table.
 */
#include "l10n/LandingTranslations.h"

#include "core/services/TranslationsCache.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

class LandingTranslationsTest : public ::testing::Test {
protected:
    void SetUp() override { TranslationsCache::instance().clear(); }
    void TearDown() override { TranslationsCache::instance().clear(); }

    static void serve(const char* language, const char* strings)
    {
        TranslationsCache::instance().applyFetched(language, json::parse(std::string_view(strings)).as_object(),
                                                   std::nullopt);
    }
};

TEST(LandingTranslationsTable, EveryLanguageTranslatesEveryText)
{
    const QStringList& languages = LandingTranslations::languages();
    EXPECT_EQ(languages, (QStringList{"ar", "es", "hi", "fr", "pt", "de", "zh", "ja", "ru", "it", "id", "tr"}));

    const QStringList& keys = LandingTranslations::keys();
    // Stops the test on a wrong size, so first() and last() below are never called on an empty
    // list.
    ASSERT_EQ(keys.size(), 166);
    // A repeated key would collapse in the set and leave fewer than 166 entries.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 166) << "duplicate key";
    EXPECT_EQ(keys.first(), "Features");
    EXPECT_EQ(keys.last(), "Working Hours");

    // With \w* a bare "{}" is caught as well as "{name}"; tr() receives only a text and a locale,
    // so it has no values to fill either with.
    static const QRegularExpression placeholder(QStringLiteral("\\{\\w*\\}"));
    for (const QString& key : keys) {
        // Lookup matches keys exactly, so a key with a stray outer space would miss the text
        // written without it.
        EXPECT_EQ(key, key.trimmed());
        EXPECT_FALSE(placeholder.match(key).hasMatch()) << key.toStdString();
        for (const QString& language : languages) {
            const auto value = LandingTranslations::builtIn(language, key);
            // Has to be an assertion that ends the test, because the next lines dereference the
            // value.
            ASSERT_TRUE(value.has_value()) << language.toStdString() << ": " << key.toStdString();
            EXPECT_FALSE(value->trimmed().isEmpty()) << language.toStdString() << ": " << key.toStdString();
            EXPECT_FALSE(placeholder.match(*value).hasMatch()) << language.toStdString() << ": " << key.toStdString();
        }
    }
    // English has no column of its own: the key already is the English text.
    EXPECT_FALSE(LandingTranslations::builtIn("en", "Features").has_value());
}

TEST(LandingTranslationsTable, KeepsTheFixedRows)
{
    // The three arrays run parallel to languages(): index 5 is "de" and pairs "Anmelden / Kasse",
    // "/Monat" and "Jährlich (20% sparen)". The loop runs to languages.size(), so a new or moved
    // language needs its entry at the same index in each array.
    const char* const signIn[] = {"تسجيل الدخول / نقطة البيع", "Iniciar Sesión / TPV", "साइन इन / पीओएस",
                                  "Connexion / Caisse", "Entrar / PDV", "Anmelden / Kasse", "登录 / 收银POS",
                                  "ログイン / POSレジ", "Вход / POS-терминал", "Accedi / Punto Cassa",
                                  "Masuk / Mesin Kasir", "Giriş / POS Satış"};
    const char* const perMonth[] = {"/شهرياً", "/mes", "/माह", "/mois", "/mês", "/Monat",
                                    "/月", "/月", "/мес", "/mese", "/bulan", "/ay"};
    const char* const yearly[] = {"سنوياً (وفر 20%)", "Anual (Ahorra 20%)", "वार्षिक (20% की बचत)",
                                  "Annuel (-20% d'économie)", "Anual (Economize 20%)", "Jährlich (20% sparen)",
                                  "按年付费（省 20%）", "年払い（20%お得）", "Ежегодно (скидка 20%)",
                                  "Annuale (Risparmia il 20%)", "Tahunan (Hemat 20%)", "Yıllık (%20 Tasarruf)"};
    const QStringList& languages = LandingTranslations::languages();
    for (qsizetype i = 0; i < languages.size(); ++i) {
        EXPECT_EQ(LandingTranslations::builtIn(languages[i], "Sign In / POS"), QString::fromUtf8(signIn[i]));
        EXPECT_EQ(LandingTranslations::builtIn(languages[i], "/month"), QString::fromUtf8(perMonth[i]));
        EXPECT_EQ(LandingTranslations::builtIn(languages[i], "Yearly (Save 20%)"), QString::fromUtf8(yearly[i]));
    }
}

TEST_F(LandingTranslationsTest, LooksUpServerStringsThenTableThenText)
{
    serve("de", R"({"Features":"Leistungsumfang","Pricing":"   ","Hardware":""})");
    serve("en", R"({"Pricing":"","Features":"  Features  "})");
    // Korean has no table column, so "Contact" can come only from here, while "Sign In / POS"
    // falls through to the text itself.
    serve("ko", R"({"Contact":"연락처"})");

    struct Case {
        const char* text;
        const char* locale;
        const char* expected;
    };
    // The locale is trimmed, lowercased and cut at "-" or "_" before lookup: " ZH_hant " becomes
    // "zh" and finds 价格. "de-AT" becomes "de", passes over the served spaces and ends at the
    // table's "Preise".
    const Case cases[] = {
        {"Pricing", "AR", "التسعير"},
        {"Pricing", "ar-EG", "التسعير"},
        {"Pricing", "ar_SA", "التسعير"},
        {"Pricing", " ZH_hant ", "价格"},
        {"Pricing", "pt-BR", "Preços"},
        {"Features", "de", "Leistungsumfang"},   // a server string wins
        {"Pricing", "de-AT", "Preise"},          // a blank server string is skipped
        {"Hardware", "de", "Hardware"},          // so is an empty one
        {"Pricing", "en-GB", ""},                // for English any server entry is taken as it is
        {"Features", "en", "  Features  "},
        {"Solutions", "en_US", "Solutions"},
        {" Pricing", "es", " Pricing"},          // keys are matched exactly
        {"Cloud & Offline Enterprise POS Architecture.", "es", "Cloud & Offline Enterprise POS Architecture."},
        {"Sign In / POS", "ko", "Sign In / POS"},
        {"Contact", "ko", "연락처"},
        {"Pricing", "ur", "Pricing"},
        {"syncStatusTitle", "fr", "syncStatusTitle"},
        {"", "ar", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LandingTranslations::tr(QString::fromUtf8(c.text), QString::fromUtf8(c.locale)),
                  QString::fromUtf8(c.expected))
            << c.text << " / " << c.locale;
    }
}

} // namespace
