/*
 * Builds the application's root window on real providers and checks what it does to the process
 * around it: the root navigator, palette, style sheet, writing direction and default locale. The
 * fixture owns the providers and lends them to the window, and the tests then change a provider
 * and expect the window to follow without being rebuilt. Much of what is checked is shared by the
 * whole process, so the tear-down destroys the window and puts the language settings back. The
 * route tests call the router directly and look at the widget it returns.
 */
#include "support/ApiTestFixture.h"

#include "app/MerkaPosApp.h"
#include "core/config/BootstrapCache.h"
#include "core/config/LocaleProvider.h"
#include "core/config/NavDockProvider.h"
#include "core/config/PlatformBrandingProvider.h"
#include "core/config/ThemeProvider.h"
#include "core/storage/SessionCache.h"
#include "core/services/sync/widgets/DesktopStatusBar.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/AppRouter.h"
#include "core/sdui/widgets/DynamicSchemaPage.h"
#include "features/auth/AuthProvider.h"
#include "features/auth/screens/AuthGate.h"
#include "features/auth/screens/LoginScreen.h"
#include "l10n/AppLocalizations.h"

#include <QApplication>
#include <QScopeGuard>

namespace {

class MerkaPosAppTest : public ApiTestFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because its preferences, api and secure store are
        // dereferenced in the lines below.
        ApiTestFixture::SetUp();
        cache = std::make_unique<SessionCache>(*prefs);
        repo = std::make_unique<AuthRepository>(*api);
        auth = std::make_unique<AuthProvider>(*api, *repo, *secure, *cache);
        theme = std::make_unique<ThemeProvider>(*prefs);
        bootstrap = std::make_unique<BootstrapCache>(*prefs);
        locale = std::make_unique<LocaleProvider>(*prefs, *api, *bootstrap);
        dock = std::make_unique<NavDockProvider>(*prefs);
        branding = std::make_unique<PlatformBrandingProvider>(*prefs);
    }

    void TearDown() override
    {
        // The window goes first, while the providers it was given pointers to still exist. The
        // direction and default locale are reset after that, as they belong to the process and
        // would outlast this test.
        root.reset();
        QApplication::setLayoutDirection(Qt::LeftToRight);
        QLocale::setDefault(QLocale(QLocale::English));
        // The interface texts are the process's too: a language set here would follow the next tests.
        AppLocalizations::setCurrent(AppLocalizations());
    }

    // Shows a root window that borrows the fixture's providers as plain pointers. A test that sets
    // a provider before this call checks the state the window starts with; one that sets it
    // afterwards checks that the window follows the change.
    MerkaPosApp& makeRoot()
    {
        AppProviders::Given given;
        given.preferences = prefs.get();
        given.api = api.get();
        given.auth = auth.get();
        given.theme = theme.get();
        given.locale = locale.get();
        given.navDock = dock.get();
        given.branding = branding.get();
        root = std::make_unique<MerkaPosApp>(given);
        root->resize(1280, 800);
        root->show();
        return *root;
    }

    // Members are destroyed in reverse order, so the window, declared last, goes before the
    // providers it points to, and the auth provider goes before the repository and session cache
    // it was built on.
    std::unique_ptr<SessionCache> cache;
    std::unique_ptr<AuthRepository> repo;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<ThemeProvider> theme;
    std::unique_ptr<BootstrapCache> bootstrap;
    std::unique_ptr<LocaleProvider> locale;
    std::unique_ptr<NavDockProvider> dock;
    std::unique_ptr<PlatformBrandingProvider> branding;
    std::unique_ptr<MerkaPosApp> root;
};

TEST_F(MerkaPosAppTest, SupportedLocalesListTheCurrentOneFirstWithoutRepeats)
{
    const QStringList fromEnglish = MerkaPosApp::supportedLocales(QStringLiteral("en"));
    EXPECT_EQ(fromEnglish.size(), 25);
    EXPECT_EQ(fromEnglish.mid(0, 4), (QStringList{"en", "es", "fr", "ar"}));
    EXPECT_EQ(fromEnglish.last(), QStringLiteral("id"));

    const QStringList fromGerman = MerkaPosApp::supportedLocales(QStringLiteral("de"));
    // German is already one of the 25 languages, so it moves to the front and the size stays the
    // same; a plain prepend would give 26 entries and count it twice.
    EXPECT_EQ(fromGerman.size(), 25);
    EXPECT_EQ(fromGerman.first(), QStringLiteral("de"));
    EXPECT_EQ(fromGerman.count(QStringLiteral("de")), 1);

    // A saved language outside the list still comes first.
    const QStringList fromSwahili = MerkaPosApp::supportedLocales(QStringLiteral("sw"));
    // Swahili is not in the list, so it is added to the 25 and English, otherwise first, moves to
    // the second place.
    EXPECT_EQ(fromSwahili.size(), 26);
    EXPECT_EQ(fromSwahili.first(), QStringLiteral("sw"));
    EXPECT_EQ(fromSwahili.at(1), QStringLiteral("en"));
}

TEST_F(MerkaPosAppTest, TheShellIsTheRootNavigatorWithTheGateFirst)
{
    MerkaPosApp& app = makeRoot();
    ASSERT_NE(app.navigator(), nullptr);
    EXPECT_EQ(AppNavigator::root(), app.navigator());
    EXPECT_EQ(app.navigator()->depth(), 1);
    EXPECT_NE(qobject_cast<AuthGate*>(app.navigator()->top()), nullptr);
    EXPECT_EQ(AppProviders::current(), &app.providers());
    EXPECT_EQ(app.windowTitle(), QStringLiteral("Merka-POS"));

    // Destroying the window must also clear the static root pointer, or later callers would reach
    // a navigator that no longer exists.
    root.reset();
    EXPECT_EQ(AppNavigator::root(), nullptr);
}

TEST_F(MerkaPosAppTest, AppliesTheThemeOfTheThemeModeAndFollowsItsChanges)
{
    theme->setThemeMode(ThemeMode::light);
    MerkaPosApp& app = makeRoot();
    EXPECT_EQ(app.appliedTheme().brightness(), Brightness::light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), app.appliedTheme().pageBackground());

    theme->setThemeMode(ThemeMode::dark);
    EXPECT_EQ(app.appliedTheme().brightness(), Brightness::dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), app.appliedTheme().pageBackground());
    EXPECT_EQ(qApp->styleSheet(), app.appliedTheme().styleSheet());

    theme->setColor(QColor(QStringLiteral("#2563EB")));
    // Dark mode is still on here, so the new colour is compared with a dark theme built afresh
    // from the same provider and page transition.
    EXPECT_EQ(app.appliedTheme().colorScheme().primary, theme->darkTheme(dock->transition()).colorScheme().primary);
    theme->setThemeMode(ThemeMode::light);

    // The root navigator plays the page transition chosen now.
    EXPECT_EQ(app.navigator()->transition().transition, AppPageTransition::slide);
    dock->setTransition(AppPageTransition::fade);
    EXPECT_EQ(app.navigator()->transition().transition, AppPageTransition::fade);
    EXPECT_EQ(app.appliedTheme().transition(), AppPageTransition::fade);
}

// The sync bar at the foot of every page paints its own colours: a theme switched while it shows reaches
// it as it reaches the page (the bar and its divider stayed light in dark mode).
TEST_F(MerkaPosAppTest, TheSyncBarAtTheFootFollowsTheTheme)
{
    ThemeProvider::setCurrent(theme.get()); // as start-up does
    // The guard clears the static pointer even when an assertion leaves the test early; the theme
    // provider dies with the fixture and must not stay current.
    const auto resetCurrent = qScopeGuard([] { ThemeProvider::setCurrent(nullptr); });
    theme->setThemeMode(ThemeMode::light);
    MerkaPosApp& app = makeRoot();
    // Lets the events queued by showing the window run before its widgets are looked up and their
    // pixels read.
    QApplication::processEvents();
    auto* bar = app.findChild<DesktopStatusBar*>();
    auto* divider = app.findChild<QWidget*>(QStringLiteral("desktopChromeDivider"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(divider, nullptr);
    // A spot of the strip's own background, right of its texts and left of its button.
    auto background = [bar] { return bar->grab().toImage().pixelColor(bar->width() * 2 / 3, 3); };
    // The window starts light, so each of the three steps is a real change, and dark is reached
    // both from the start and after a return to light.
    for (const ThemeMode mode : {ThemeMode::dark, ThemeMode::light, ThemeMode::dark}) {
        theme->setThemeMode(mode);
        QApplication::processEvents();
        const AppTheme& applied = app.appliedTheme();
        EXPECT_EQ(background(), applied.colorScheme().surfaceVariant) << int(mode);
        // Reads the middle pixel of the divider's top row, so the check covers the colour actually
        // painted and not just the one the theme holds.
        EXPECT_EQ(divider->grab().toImage().pixelColor(divider->width() / 2, 0), applied.border()) << int(mode);
    }
}

TEST_F(MerkaPosAppTest, FollowsTheLanguageAndItsWritingDirection)
{
    makeRoot();
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);

    run(locale->setLocale(AppLocale(QStringLiteral("ar"))));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(QLocale().language(), QLocale::Arabic);

    // French after Arabic shows that the right-to-left direction is undone again, not merely set
    // once.
    run(locale->setLocale(AppLocale(QStringLiteral("fr"))));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(QLocale().language(), QLocale::French);
}

TEST_F(MerkaPosAppTest, NamedRoutesOpenKnownScreensAndTheServerPageOfOthers)
{
    makeRoot();
    // The spaces, both leading slashes and the capital all go: "  //Login " becomes "login".
    EXPECT_EQ(AppRouter::normalize(QStringLiteral("  //Login ")), QStringLiteral("login"));

    QWidget* login = AppRouter::onGenerateRoute({QStringLiteral("/login"), {}});
    EXPECT_NE(qobject_cast<LoginScreen*>(login), nullptr);
    // The test deletes each widget the router returns, since nothing else here takes it over.
    delete login;

    struct Case {
        const char* name;
        const char* route;
    };
    // A name that matches no known screen is trimmed, loses its leading slashes and is put behind
    // "/api/tenant/views/". So " //Stock_Transfers " becomes "/api/tenant/views/Stock_Transfers",
    // with its capitals, unlike the result of normalize. A name that already is a full view path
    // stays as it is instead of getting the prefix twice, and an empty name leaves the bare
    // prefix.
    const Case cases[] = {
        {"loyalty-report", "/api/tenant/views/loyalty-report"},
        {" //Stock_Transfers ", "/api/tenant/views/Stock_Transfers"}, // case and "_" kept
        {"/api/tenant/views/roles", "/api/tenant/views/roles"},
        {"", "/api/tenant/views/"},
    };
    for (const Case& c : cases) {
        QWidget* other = AppRouter::onGenerateRoute({QString::fromUtf8(c.name), {}});
        auto* page = qobject_cast<DynamicSchemaPage*>(other);
        ASSERT_NE(page, nullptr) << c.name;
        EXPECT_EQ(page->inputs().route, QString::fromUtf8(c.route)) << c.name;
        // No arguments were passed with the route, so the page must be left with neither a title
        // nor arguments, rather than a title made up from the name.
        EXPECT_FALSE(page->inputs().title);
        EXPECT_FALSE(page->inputs().arguments);
        delete other;
    }
}

} // namespace
