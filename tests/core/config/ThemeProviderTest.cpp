/*
 * Checks how ThemeProvider settles its colours and theme mode from competing sources: the built-in
 * green, the platform seed, the tenant theme, the settings profile and the user's own picks. The
 * first fixture needs only a preferences file in a temporary directory; the second adds the test
 * server for refreshFromServer. Most tests apply events in a chosen order, then compare the
 * getters with the stored keys and the count of changed signals. A second provider on the same
 * preferences stands for the next start of the application.
 */
#include "ColorTestSupport.h"

#include "core/config/PlatformBrandingProvider.h"
#include "core/config/ThemeProvider.h"
#include "core/storage/AppPreferences.h"
#include "features/settings/SettingsRepository.h"
#include "support/ApiTestFixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Collects the debug lines written while it lives.
class LogCapture {
public:
    // Clears what an earlier capture left behind, then swaps the handler. While the object lives,
    // messages land in the list and are not passed on to the previous handler.
    LogCapture()
    {
        lines().clear();
        // Qt takes a plain function pointer here, so the lambda cannot capture the object. That is
        // why the lines are kept in a static list.
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) {
            lines().append(msg);
        });
    }
    // Puts the earlier handler back, so later tests log as before.
    ~LogCapture() { qInstallMessageHandler(previous_); }
    // One list shared by all captures. Two alive at once would mix their lines, and creating the
    // second would empty the list of the first.
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }
    // Matches only the start of a line, because what follows "error: " depends on the failure.
    bool has(const QString& prefix) const
    {
        return std::any_of(lines().begin(), lines().end(), [&](const QString& l) { return l.startsWith(prefix); });
    }

private:
    QtMessageHandler previous_;
};

class ThemeProviderTest : public ::testing::Test {
protected:
    // Runs before each test, and gtest builds a new fixture object every time, so every test
    // starts with empty preferences.
    void SetUp() override { prefs = std::make_unique<AppPreferences>(dir.filePath(QStringLiteral("prefs.ini"))); }

    std::optional<QString> stored(const char* key) { return prefs->readText(QString::fromLatin1(key)); }
    void store(const char* key, const char* value) { prefs->writeText(QString::fromLatin1(key), QString::fromLatin1(value)); }

    // Declared before prefs, so it is destroyed after it: the directory is still there while the
    // preferences object goes away.
    QTemporaryDir dir;
    std::unique_ptr<AppPreferences> prefs;
};

TEST_F(ThemeProviderTest, StartsFromTheBuiltInGreenInSystemMode)
{
    ThemeProvider theme(*prefs);
    QSignalSpy spy(&theme, &ThemeProvider::changed);
    theme.load();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(theme.primaryColor(), hex("#7CC518"));
    EXPECT_FALSE(theme.hasBrandColor());
    // The accent and drawer colours are optional and start empty; only the primary colour has a
    // built-in value.
    EXPECT_FALSE(theme.accentColor());
    EXPECT_FALSE(theme.drawerBg());
    EXPECT_EQ(theme.themeMode(), ThemeMode::system);
}

// The primary colour: platform seed only while nothing chose; tenant theme, settings profile and the user's
// pick all choose and are stored; the last applicable event wins.
TEST_F(ThemeProviderTest, PlatformSeedYieldsToTenantThemeAndUserChoice)
{
    ThemeProvider theme(*prefs);
    theme.load();

    // The seed changes the colour shown but doesn't count as a choice, so hasBrandColor stays
    // false and a later seed could replace it.
    theme.applyPlatformSeed(hex("#F95700"));
    EXPECT_EQ(theme.primaryColor(), hex("#F95700"));
    EXPECT_FALSE(theme.hasBrandColor());
    EXPECT_FALSE(stored(ThemeProvider::primaryColorKey)); // the seed is never stored

    // The arguments are primary, accent and drawer background, in that order. An empty one means
    // that the tenant theme doesn't set that colour.
    theme.syncFromBootstrap(hex("#1D4ED8"), std::nullopt, std::nullopt);
    EXPECT_EQ(theme.primaryColor(), hex("#1D4ED8"));
    EXPECT_TRUE(theme.hasBrandColor());
    EXPECT_EQ(stored(ThemeProvider::primaryColorKey), QStringLiteral("#1D4ED8"));

    // A choice now exists, so the seed is ignored without any trace.
    theme.applyPlatformSeed(hex("#00FF00"));
    EXPECT_EQ(theme.primaryColor(), hex("#1D4ED8"));

    // The user's pick is written under two keys, the current one and the older brand key, both in
    // upper case.
    theme.setColor(hex("#aa00cc"));
    EXPECT_EQ(theme.primaryColor(), hex("#AA00CC"));
    EXPECT_EQ(stored(ThemeProvider::primaryColorKey), QStringLiteral("#AA00CC"));
    EXPECT_EQ(stored(ThemeProvider::brandColorKey), QStringLiteral("#AA00CC"));

    // A later tenant theme is the last event and wins over the earlier pick.
    theme.syncFromBootstrap(hex("#123456"), std::nullopt, std::nullopt);
    EXPECT_EQ(theme.primaryColor(), hex("#123456"));

    // The next start shows the stored choice and the seed no longer applies.
    ThemeProvider next(*prefs);
    next.load();
    EXPECT_EQ(next.primaryColor(), hex("#123456"));
    EXPECT_TRUE(next.hasBrandColor());
    next.applyPlatformSeed(hex("#F95700"));
    EXPECT_EQ(next.primaryColor(), hex("#123456"));
}

TEST_F(ThemeProviderTest, BrandingSeedsTheThemeUntilTheUserPicksAColour)
{
    ThemeProvider theme(*prefs);
    theme.load();
    PlatformBrandingProvider branding(*prefs);
    branding.load();
    // This applies the branding colour at once and also keeps the theme following: the update
    // below reaches it without a second call.
    branding.seedTheme(theme);
    EXPECT_EQ(theme.primaryColor(), hex("#F95700"));

    branding.updateBrandColor(hex("#0EA5E9"));
    EXPECT_EQ(theme.primaryColor(), hex("#0EA5E9"));

    // Once the user has picked a colour, branding updates are still delivered but no longer take
    // effect.
    theme.setColor(hex("#DB2777"));
    branding.updateBrandColor(hex("#22C55E"));
    EXPECT_EQ(theme.primaryColor(), hex("#DB2777"));
}

TEST_F(ThemeProviderTest, SeedingTheSameColourDoesNotNotify)
{
    ThemeProvider theme(*prefs);
    QSignalSpy spy(&theme, &ThemeProvider::changed);
    // The seed equals the built-in green, so there is nothing to change and no signal is due.
    theme.applyPlatformSeed(hex("#7CC518"));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ThemeProviderTest, LoadReadsEveryKey)
{
    // Padded, without a hash and eight digits long, so one value exercises trimming, the optional
    // hash and the alpha part.
    store(ThemeProvider::primaryColorKey, " 80112233 ");
    store(ThemeProvider::accentColorKey, "#0ea5e9");
    store(ThemeProvider::drawerBgKey, "#111827");
    store(ThemeProvider::drawerBgOverrideKey, "#1E1B4B");
    store(ThemeProvider::drawerTextKey, "#E0E7FF");
    store(ThemeProvider::activeLinkKey, "#F59E0B");
    store(ThemeProvider::canvasBgKey, "#FAFAF9");
    store(ThemeProvider::themeModeKey, "dark");
    ThemeProvider theme(*prefs);
    theme.load();

    // Eight digits carry the alpha first; it is kept in memory but dropped when written again.
    EXPECT_EQ(theme.primaryColor().rgba(), 0x80112233u);
    EXPECT_TRUE(theme.hasBrandColor());
    EXPECT_EQ(theme.accentColor(), hex("#0EA5E9"));
    // Both drawer keys are stored; the user's override #1E1B4B wins over the tenant's #111827.
    EXPECT_EQ(theme.drawerBg(), hex("#1E1B4B"));
    EXPECT_TRUE(theme.drawerBgOverridden());
    EXPECT_EQ(theme.drawerTextColor(), hex("#E0E7FF"));
    EXPECT_EQ(theme.activeLinkColor(), hex("#F59E0B"));
    EXPECT_EQ(theme.canvasColor(), hex("#FAFAF9"));
    EXPECT_EQ(theme.themeMode(), ThemeMode::dark);

    // Only the accent is given, yet the primary colour is written again too, because it counts as
    // chosen. The stored " 80112233 " becomes #112233, with the leading 80 dropped.
    theme.syncFromBootstrap(std::nullopt, hex("#FF0000"), std::nullopt);
    EXPECT_EQ(stored(ThemeProvider::primaryColorKey), QStringLiteral("#112233"));
}

TEST_F(ThemeProviderTest, LoadFallbacksForOlderAndBrokenValues)
{
    // One row: the keys written before load, then the expected primary colour, hasBrandColor,
    // drawer background and theme mode.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> stored;
        QColor primary;
        bool chosen;
        std::optional<QColor> drawer;
        ThemeMode mode;
    };
    // An unreadable value is treated differently by key. The primary "blue" ends the search, so
    // the valid older brand key is not used and the built-in green stays. The override "#12345",
    // with five digits, is skipped and the tenant's drawer colour is used. The theme mode is
    // compared with its case, so "Dark" falls back to system.
    const std::vector<Case> cases = {
        {"only the older brand key", {{ThemeProvider::brandColorKey, "#2563EB"}}, hex("#2563EB"), true, {}, ThemeMode::system},
        {"an unreadable primary hides the brand key",
         {{ThemeProvider::primaryColorKey, "blue"}, {ThemeProvider::brandColorKey, "#2563EB"}},
         hex("#7CC518"), false, {}, ThemeMode::system},
        {"an unreadable override gives the tenant drawer",
         {{ThemeProvider::drawerBgOverrideKey, "#12345"}, {ThemeProvider::drawerBgKey, "#0F172A"}},
         hex("#7CC518"), false, hex("#0F172A"), ThemeMode::system},
        {"theme mode in another case", {{ThemeProvider::themeModeKey, "Dark"}}, hex("#7CC518"), false, {}, ThemeMode::system},
        {"light mode", {{ThemeProvider::themeModeKey, "light"}}, hex("#7CC518"), false, {}, ThemeMode::light},
    };
    for (const Case& c : cases) {
        // A directory per row keeps the keys of one row from leaking into the next.
        QTemporaryDir d;
        AppPreferences p(d.filePath(QStringLiteral("prefs.ini")));
        for (const auto& [k, v] : c.stored)
            p.writeText(QString::fromLatin1(k), QString::fromLatin1(v));
        ThemeProvider theme(p);
        theme.load();
        EXPECT_EQ(theme.primaryColor(), c.primary) << c.name;
        EXPECT_EQ(theme.hasBrandColor(), c.chosen) << c.name;
        EXPECT_EQ(theme.drawerBg(), c.drawer) << c.name;
        // False in every row, because none of them holds a readable override.
        EXPECT_FALSE(theme.drawerBgOverridden()) << c.name;
        EXPECT_EQ(theme.themeMode(), c.mode) << c.name;
    }
}

TEST_F(ThemeProviderTest, ThemeModeChangesNotifyBeforeTheyAreStoredAndRepeatsDoNothing)
{
    ThemeProvider theme(*prefs);
    std::vector<std::optional<QString>> storedAtNotify;
    // The slot looks at the preferences at the moment of the signal, which records whether the
    // write had already happened.
    QObject::connect(&theme, &ThemeProvider::changed,
                     [&] { storedAtNotify.push_back(stored(ThemeProvider::themeModeKey)); });
    // System is already the mode at the start, so the call neither signals nor writes.
    theme.setThemeMode(ThemeMode::system);
    EXPECT_TRUE(storedAtNotify.empty());
    EXPECT_FALSE(stored(ThemeProvider::themeModeKey));

    theme.setThemeMode(ThemeMode::dark);
    ASSERT_EQ(storedAtNotify.size(), 1u);
    // The key was still absent when the signal arrived, though "dark" is stored once the call
    // returns: listeners are told first and the write follows.
    EXPECT_FALSE(storedAtNotify[0]);
    EXPECT_EQ(stored(ThemeProvider::themeModeKey), QStringLiteral("dark"));
    // Going back to system stores the word "system" instead of removing the key.
    theme.setThemeMode(ThemeMode::system);
    EXPECT_EQ(stored(ThemeProvider::themeModeKey), QStringLiteral("system"));
}

TEST_F(ThemeProviderTest, TenantThemeLeavesTheUsersDrawerOverrideAlone)
{
    ThemeProvider theme(*prefs);
    theme.load();
    theme.setDrawerBgOrNull(hex("#312E81"));
    EXPECT_EQ(stored(ThemeProvider::drawerBgOverrideKey), QStringLiteral("#312E81"));

    QSignalSpy spy(&theme, &ThemeProvider::changed);
    // The accent is new and causes the one signal. The tenant's drawer colour must not displace
    // the user's, and while the override stands it isn't stored either.
    theme.syncFromBootstrap(std::nullopt, hex("#F59E0B"), hex("#0F172A"));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(theme.drawerBg(), hex("#312E81"));
    EXPECT_FALSE(stored(ThemeProvider::drawerBgKey));
    EXPECT_EQ(stored(ThemeProvider::accentColorKey), QStringLiteral("#F59E0B"));
    // A tenant theme without a primary colour doesn't count as a choice of primary.
    EXPECT_FALSE(theme.hasBrandColor());

    // The same tenant theme again changes nothing, notifies nothing.
    theme.syncFromBootstrap(std::nullopt, hex("#F59E0B"), hex("#0F172A"));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(ThemeProviderTest, ATenantThemeWithoutPrimaryDoesNotStoreTheSeedAsAChoice)
{
    ThemeProvider theme(*prefs);
    theme.load();
    theme.applyPlatformSeed(hex("#F95700"));
    // The drawer colour gives the provider something to save while the primary is only a seed.
    // Storing that seed too would make it look like a choice at the next start and block later
    // seeds.
    theme.syncFromBootstrap(std::nullopt, std::nullopt, hex("#0F172A"));
    EXPECT_FALSE(stored(ThemeProvider::primaryColorKey));

    ThemeProvider next(*prefs);
    next.load();
    EXPECT_FALSE(next.hasBrandColor());
    next.applyPlatformSeed(hex("#0EA5E9"));
    EXPECT_EQ(next.primaryColor(), hex("#0EA5E9"));
}

TEST_F(ThemeProviderTest, AnUnchangedTenantPrimaryStillCountsAsChosen)
{
    ThemeProvider theme(*prefs);
    QSignalSpy spy(&theme, &ThemeProvider::changed);
    // The tenant's colour equals the built-in green, so nothing visible changes and no signal is
    // sent. It must still count as chosen, or the seed below would replace it.
    theme.syncFromBootstrap(hex("#7CC518"), std::nullopt, std::nullopt);
    EXPECT_TRUE(theme.hasBrandColor());
    EXPECT_EQ(spy.count(), 0);
    theme.applyPlatformSeed(hex("#F95700"));
    EXPECT_EQ(theme.primaryColor(), hex("#7CC518"));
}

TEST_F(ThemeProviderTest, DroppingTheDrawerOverrideAndResettingSurfacesGiveTheTenantColourBack)
{
    ThemeProvider theme(*prefs);
    theme.syncFromBootstrap(std::nullopt, std::nullopt, hex("#0F172A"));
    EXPECT_EQ(stored(ThemeProvider::drawerBgKey), QStringLiteral("#0F172A"));

    theme.setDrawerBgOrNull(hex("#312E81"));
    // An empty value drops the override and its stored key, and the tenant's colour, kept all
    // along, shows again.
    theme.setDrawerBgOrNull(std::nullopt);
    EXPECT_FALSE(theme.drawerBgOverridden());
    EXPECT_EQ(theme.drawerBg(), hex("#0F172A"));
    EXPECT_FALSE(stored(ThemeProvider::drawerBgOverrideKey));

    theme.setDrawerBgOrNull(hex("#312E81"));
    theme.setCanvasColor(hex("#FAFAF9"));
    theme.setActiveLinkColor(hex("#F59E0B"));
    theme.setDrawerTextColor(hex("#E0E7FF"));
    EXPECT_EQ(stored(ThemeProvider::canvasBgKey), QStringLiteral("#FAFAF9"));

    // Attached after the setters, so only the signals of the reset are counted.
    QSignalSpy spy(&theme, &ThemeProvider::changed);
    theme.resetSurfaceOverrides();
    // Four overrides are dropped with two signals, so listeners are not told once per value.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_FALSE(theme.canvasColor());
    EXPECT_FALSE(theme.activeLinkColor());
    EXPECT_FALSE(theme.drawerTextColor());
    EXPECT_EQ(theme.drawerBg(), hex("#0F172A"));
    for (const char* key : {ThemeProvider::drawerBgOverrideKey, ThemeProvider::drawerTextKey,
                            ThemeProvider::activeLinkKey, ThemeProvider::canvasBgKey})
        EXPECT_FALSE(stored(key)) << key;
    // The reset removes only the user's overrides; the tenant's drawer colour stays stored.
    EXPECT_EQ(stored(ThemeProvider::drawerBgKey), QStringLiteral("#0F172A"));

    theme.setCanvasColor(hex("#FAFAF9"));
    theme.setCanvasColor(std::nullopt);
    EXPECT_FALSE(stored(ThemeProvider::canvasBgKey));
}

TEST_F(ThemeProviderTest, FailedWritesOnlyLogAndKeepTheChange)
{
    ThemeProvider theme(*prefs);
    QSignalSpy spy(&theme, &ThemeProvider::changed);
    LogCapture log;
    prefs->setFailing(true);

    theme.setColor(hex("#DB2777"));
    theme.setThemeMode(ThemeMode::dark);
    theme.setCanvasColor(hex("#FAFAF9"));
    // There is no override to drop, yet the call still signals, which makes four signals for four
    // calls.
    theme.setDrawerBgOrNull(std::nullopt);
    EXPECT_EQ(spy.count(), 4);
    EXPECT_EQ(theme.primaryColor(), hex("#DB2777"));
    EXPECT_TRUE(theme.hasBrandColor());
    EXPECT_EQ(theme.themeMode(), ThemeMode::dark);
    EXPECT_EQ(theme.canvasColor(), hex("#FAFAF9"));
    EXPECT_FALSE(theme.drawerBg());
    EXPECT_TRUE(log.has(QStringLiteral("ThemeProvider.setColor error: ")));
    EXPECT_TRUE(log.has(QStringLiteral("ThemeProvider.setThemeMode error: ")));
    // The message carries the preference key, since this setter reports through a shared helper
    // and its own name would not appear.
    EXPECT_TRUE(log.has(QStringLiteral("ThemeProvider._setOverride(merka_pos.canvas_bg) error: ")));
    EXPECT_TRUE(log.has(QStringLiteral("ThemeProvider.setDrawerBgOrNull(null) error: ")));

    // With writes working again the key is still absent: a failed write is not kept for a later
    // retry.
    prefs->setFailing(false);
    EXPECT_FALSE(stored(ThemeProvider::primaryColorKey));
}

TEST_F(ThemeProviderTest, CurrentIsTheRegisteredHolderAndClearsWhenItGoes)
{
    {
        // The inner block ends the provider's life while it is still registered. It must clear the
        // registration on its way out, or current would return a dangling pointer.
        ThemeProvider theme(*prefs);
        ThemeProvider::setCurrent(&theme);
        EXPECT_EQ(ThemeProvider::current(), &theme);
    }
    EXPECT_EQ(ThemeProvider::current(), nullptr);
}

TEST_F(ThemeProviderTest, ThemesFollowTheHoldersColours)
{
    ThemeProvider theme(*prefs);
    theme.setColor(hex("#1D4ED8"));
    // The tenant's accent becomes the secondary colour of the scheme, while the primary picked
    // above stays because none is given here.
    theme.syncFromBootstrap(std::nullopt, hex("#F59E0B"), std::nullopt);
    const AppTheme light = theme.lightTheme(AppPageTransition::fade);
    EXPECT_EQ(light.colorScheme().primary, hex("#1D4ED8"));
    EXPECT_EQ(light.colorScheme().secondary, hex("#F59E0B"));
    EXPECT_EQ(light.transition(), AppPageTransition::fade);
    EXPECT_EQ(theme.darkTheme(AppPageTransition::none).brightness(), Brightness::dark);
}

// ---- the settings profile (through the server) ----

class ThemeRefreshTest : public ApiTestFixture {
protected:
    // Wraps the given fields in the "profile" object of the settings answer. A later call replaces
    // the earlier answer.
    void answerProfile(json::Object profile)
    {
        server.posRoute("GET", QStringLiteral("/settings"),
                        testserver::ServerReply::json(json::Object{{"profile", std::move(profile)}}));
    }
};

TEST_F(ThemeRefreshTest, TheProfileColourIsTakenAsAChoice)
{
    answerProfile(json::Object{{"name", "Demo Mart"}, {"primary_color", "#1d4ed8"}});
    ThemeProvider theme(*prefs);
    SettingsRepository repo(*api);
    // The profile colour is handled like a tenant theme's: it is applied, marked as chosen and
    // stored in upper case.
    run(theme.refreshFromServer(repo));
    EXPECT_EQ(theme.primaryColor(), hex("#1D4ED8"));
    EXPECT_TRUE(theme.hasBrandColor());
    EXPECT_EQ(prefs->readText(ThemeProvider::primaryColorKey), QStringLiteral("#1D4ED8"));
}

TEST_F(ThemeRefreshTest, AMissingOrUnreadableProfileColourOrAFailedRequestChangesNothing)
{
    ThemeProvider theme(*prefs);
    SettingsRepository repo(*api);
    QSignalSpy spy(&theme, &ThemeProvider::changed);

    // The profile record would fill its own default colour in; that is not the tenant's choice.
    answerProfile(json::Object{{"name", "Demo Mart"}});
    run(theme.refreshFromServer(repo));
    // A colour name instead of hex digits cannot be read and is treated like a missing colour.
    answerProfile(json::Object{{"primary_color", "navy"}});
    run(theme.refreshFromServer(repo));
    server.posRoute("GET", QStringLiteral("/settings"),
                    testserver::ServerReply::json(json::Object{{"message", "Server error"}}, 500));
    // Created just before the last refresh, so the line found below must come from the failed
    // request and not from the two answers before it.
    LogCapture log;
    run(theme.refreshFromServer(repo));
    EXPECT_TRUE(log.has(QStringLiteral("ThemeProvider.refreshFromServer error: ")));

    // Covers all three refreshes, as the spy was attached before the first.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(theme.primaryColor(), hex("#7CC518"));
    EXPECT_FALSE(theme.hasBrandColor());
    EXPECT_FALSE(prefs->readText(ThemeProvider::primaryColorKey));
}

} // namespace
