/*
 * Follows a choice of language through the parts it touches: the saved preference, the built-in
 * texts of AppLocalizations, the dynamic strings and the bootstrap request sent to the server.
 * SetUp scripts a reply and marks the client as signed in, because without a company id no request
 * goes out. A test then runs load(), setLocale() or refreshFromServer() and compares the
 * provider's state, the number of changed signals or the last query with what the language calls
 * for.
 */
#include "BootstrapTestSupport.h"

#include "core/config/LocaleProvider.h"
#include "l10n/AppLocalizations.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class LocaleProviderTest : public BootstrapTestBase {
protected:
    void SetUp() override
    {
        BootstrapTestBase::SetUp();
        answer(R"({"menu_structure": [{"key": "s", "items": [{"key": "pos"}]}],
                   "translations": {"nav.pos": "POS"}})");
        locale = std::make_unique<LocaleProvider>(*prefs, *api, *cache);
        api->companyId = QStringLiteral("1"); // signed in: the tenant configuration is the session's to ask for
    }
    void TearDown() override
    {
        // The current localizations are shared by the whole process, so they go back to the
        // default before the next test.
        AppLocalizations::setCurrent(AppLocalizations());
        BootstrapTestBase::TearDown();
    }

    std::optional<QString> savedLocale() { return prefs->readText(QString::fromLatin1(AppPreferences::localeKey)); }
    QByteArray lastBootstrapQuery() const
    {
        const auto requests = bootstrapRequests();
        // An empty result stands for no request at all; back() on an empty vector would be
        // undefined.
        return requests.empty() ? QByteArray() : requests.back().rawQuery;
    }

    std::unique_ptr<LocaleProvider> locale;
};

TEST_F(LocaleProviderTest, LoadTakesTheSavedLocaleAndActivatesItsLanguage)
{
    struct Case {
        const char* saved; // null: nothing saved
        const char* tag;
        const char* language;
    };
    // Unusual spellings are tidied on loading: "pt_BR" becomes pt-BR, "zh-hant" becomes zh-Hant
    // and the blanks around "ar" go, while "english" is no valid code and gives en.
    const Case cases[] = {
        {"pt_BR", "pt-BR", "pt"},
        {"english", "en", "en"},
        {nullptr, "en", "en"},
        {"zh-hant", "zh-Hant", "zh"},
        {" ar ", "ar", "ar"},
    };
    for (const Case& c : cases) {
        // The cases share one preferences file, so the null case has to remove the "english" left
        // by the case before it.
        if (c.saved)
            prefs->writeText(QString::fromLatin1(AppPreferences::localeKey), QString::fromLatin1(c.saved));
        else
            prefs->remove(QString::fromLatin1(AppPreferences::localeKey));
        LocaleProvider provider(*prefs, *api, *cache);
        QSignalSpy changes(&provider, &LocaleProvider::changed);
        run(provider.load());
        EXPECT_EQ(provider.locale().tag(), QString::fromLatin1(c.tag)) << c.tag;
        EXPECT_EQ(provider.languageCode(), QString::fromLatin1(c.language));
        EXPECT_EQ(DynamicStringService::instance().activeLanguage(), QString::fromLatin1(c.language));
        EXPECT_EQ(AppLocalizations::current().languageCode(), QString::fromLatin1(c.language));
        // The query carries the language alone: pt-BR asks for locale=pt.
        EXPECT_EQ(lastBootstrapQuery(), QByteArray("locale=") + c.language);
        EXPECT_EQ(changes.count(), 2);
    }
    // Nothing else in this test loads the cache, so load() must have read it from disk.
    EXPECT_TRUE(cache->diskLoaded());
}

TEST_F(LocaleProviderTest, ChoosingALanguageSavesItSpeaksItAndRefetchesTheBootstrapInIt)
{
    run(locale->load());
    // Made after load() so that the signals of loading are not counted with those of the choice.
    QSignalSpy changes(locale.get(), &LocaleProvider::changed);
    run(locale->setLocale(AppLocale(QStringLiteral("ar"))));
    EXPECT_EQ(changes.count(), 3); // the choice, the activation, the refetch
    EXPECT_EQ(locale->languageCode(), QStringLiteral("ar"));
    EXPECT_TRUE(locale->isRightToLeft());
    EXPECT_EQ(locale->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(savedLocale(), QStringLiteral("ar"));
    EXPECT_EQ(AppLocalizations::current().languageCode(), QStringLiteral("ar"));
    EXPECT_EQ(AppLocalizations::current().signIn(), AppLocalizations::forLanguage(QStringLiteral("ar")).signIn());
    EXPECT_EQ(DynamicStringService::instance().activeLanguage(), QStringLiteral("ar"));
    EXPECT_EQ(lastBootstrapQuery(), QByteArray("locale=ar"));
    // The strings delivered with that refetch are the Arabic ones.
    EXPECT_EQ(DynamicStringService::instance().translate(QStringLiteral("nav.pos")), QStringLiteral("POS"));

    // The next run starts in it.
    AppPreferences nextPrefs(dir.filePath(QStringLiteral("prefs.ini")));
    // Shares the server and the cache but not the first provider, so Arabic has to come from the
    // saved preference.
    LocaleProvider next(nextPrefs, *api, *cache);
    run(next.load());
    EXPECT_EQ(next.languageCode(), QStringLiteral("ar"));
    EXPECT_EQ(next.layoutDirection(), Qt::RightToLeft);

    // Region codes are canonical and only the language is saved; deprecated codes read as their successors.
    run(locale->setLocale(AppLocale(QStringLiteral("pt"), QStringLiteral("BU"))));
    EXPECT_EQ(locale->locale().tag(), QStringLiteral("pt-MM"));
    EXPECT_EQ(savedLocale(), QStringLiteral("pt"));
    EXPECT_FALSE(locale->isRightToLeft());
    run(locale->setLocale(AppLocale(QStringLiteral("iw"))));
    EXPECT_EQ(savedLocale(), QStringLiteral("he"));
    EXPECT_EQ(lastBootstrapQuery(), QByteArray("locale=he"));
}

TEST_F(LocaleProviderTest, AnInvalidLocaleChangesNothing)
{
    // Urdu is the starting point because a fall back to English would then show in the language,
    // the direction and the saved text.
    run(locale->setLocale(AppLocale(QStringLiteral("ur"))));
    const size_t requests = bootstrapRequests().size();
    QSignalSpy changes(locale.get(), &LocaleProvider::changed);
    run(locale->setLocale(AppLocale(QStringLiteral("english"))));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(locale->languageCode(), QStringLiteral("ur"));
    EXPECT_TRUE(locale->isRightToLeft());
    EXPECT_EQ(savedLocale(), QStringLiteral("ur"));
    EXPECT_EQ(bootstrapRequests().size(), requests);
}

TEST_F(LocaleProviderTest, RefreshFromServerRefetchesInTheCurrentLanguageAndThenNotifies)
{
    run(locale->setLocale(AppLocale(QStringLiteral("fr"))));
    QSignalSpy changes(locale.get(), &LocaleProvider::changed);
    // Stays empty until the server is asked, so the comparison with 0 below fails both when no
    // request came and when the signal came too early.
    std::optional<int> notifiedBeforeAnswer;
    server.posRoute("GET", QStringLiteral("/app/bootstrap"), [&](testserver::RecordedRequest&) {
        notifiedBeforeAnswer = changes.count();
        return testserver::ServerReply::json(parsed(R"({"config": {"pos_mode": "salon"}})"));
    });
    run(locale->refreshFromServer());
    EXPECT_EQ(notifiedBeforeAnswer, 0);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(lastBootstrapQuery(), QByteArray("locale=fr"));
    EXPECT_EQ(cache->activeMode(), QStringLiteral("salon"));

    // A failing server is absorbed by the cache; the refresh still completes and notifies.
    answer(R"({"message": "down"})", 503);
    run(locale->refreshFromServer());
    // The spy was not reset: one signal is from the first refresh and one from this.
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(LocaleProviderTest, OnlyArabicAndUrduAreWrittenRightToLeft)
{
    // One provider goes through the whole list, so the step from ur to en also checks that the
    // direction turns back.
    for (const char* code : {"ar", "ur", "en", "fr", "hi", "zh"}) {
        run(locale->setLocale(AppLocale(QString::fromLatin1(code))));
        const bool rtl = QByteArray(code) == "ar" || QByteArray(code) == "ur";
        EXPECT_EQ(locale->isRightToLeft(), rtl) << code;
        EXPECT_EQ(locale->layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight) << code;
    }
}

TEST_F(LocaleProviderTest, NothingIsAskedOfTheServerBeforeASession)
{
    api->companyId.reset();
    run(locale->refreshFromServer());
    run(locale->load());
    EXPECT_TRUE(bootstrapRequests().empty());
}

} // namespace
