#include "app/AppStartup.h"
#include "app/MerkaPosApp.h"
#include "core/api/ApiClient.h"
#include "core/config/PlatformBrandingProvider.h"
#include "core/config/ThemeProvider.h"
#include "core/providers/AppProviders.h"
#include "core/services/sync/SyncEngine.h"
#include "core/storage/AppPreferences.h"
#include "core/storage/MemoryCredentialStore.h"
#include "core/storage/SecureStorageService.h"
#include "core/utils/BlockingWait.h"
#include "core/widgets/AppNavigator.h"
#include "features/auth/AuthProvider.h"
#include "features/auth/screens/AuthGate.h"
#include "features/auth/screens/AuthSplashView.h"
#include "features/auth/screens/LoginScreen.h"
#include "features/home/screens/DashboardScreen.h"
#include "support/Eventually.h"
#include "support/FakeConnectivity.h"
#include "test-server/DemoTenant.h"
#include "test-server/MerkaTestServer.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testserver::DemoTenant;
using testserver::ServerReply;

namespace {

// Start-up against the demo tenant of an in-process server, with a preferences file, an offline directory,
// credentials and connectivity of the test's own. Each start() is a new run of the client on the same files.
class AppStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        demo.install(server);
        ASSERT_NE(server.start(), 0);
    }

    void TearDown() override { stop(); }

    AppStartup& start(std::optional<QString> token = std::nullopt)
    {
        stop();
        auto credentials = std::make_unique<MemoryCredentialStore>();
        if (token)
            credentials->entries.insert(QString::fromLatin1(SecureStorageService::tokenKey), *token);
        AppStartup::Options options;
        options.preferencesFile = dir.filePath(QStringLiteral("prefs.ini"));
        options.serverAddress = server.baseUrl();
        options.credentials = std::move(credentials);
        options.offlineDirectory = dir.filePath(QStringLiteral("offline"));
        options.connectivity = std::make_unique<FakeConnectivity>();
        options.gateTimeLimit = gateLimit;
        startup = std::make_unique<AppStartup>(std::move(options));
        firstFrames = 0;
        QObject::connect(startup.get(), &AppStartup::firstFrameDone, [this] { ++firstFrames; });
        blockingWait(startup->run());
        return *startup;
    }

    // Lets the work start-up began finish before its objects go.
    void stop()
    {
        if (!startup)
            return;
        eventually([this] {
            return startup->pendingBackground() == 0 && !startup->sync().isSyncing();
        });
        startup.reset();
    }

    AuthGate* gate() const
    {
        AppNavigator* navigator = startup->root()->navigator();
        return navigator ? qobject_cast<AuthGate*>(navigator->top()) : nullptr;
    }

    template <typename T>
    bool gateShows() const
    {
        AuthGate* g = gate();
        return g && qobject_cast<T*>(g->content());
    }

    void slowSession(int ms)
    {
        server.posRoute("GET", QStringLiteral("/auth/session"),
                        ServerReply::json(json::Object{
                                              {"success", true},
                                              {"data", json::Object{{"user", demo.owner()}, {"company", demo.company()}}}})
                            .after(ms));
    }

    QTemporaryDir dir;
    testserver::MerkaTestServer server;
    DemoTenant demo;
    std::chrono::milliseconds gateLimit{15000};
    std::unique_ptr<AppStartup> startup;
    int firstFrames = 0;
};

} // namespace

TEST_F(AppStartupTest, SlowServerShowsTheSplashFirstThenTheHomeScreen)
{
    // Long enough that a loaded machine is still waiting for the answer when start-up hands over the window.
    slowSession(3000);
    AppStartup& app = start(demo.issueToken());

    ASSERT_NE(app.root(), nullptr);
    EXPECT_TRUE(app.window()->isVisible());
    EXPECT_EQ(app.auth().status(), AuthStatus::unknown);
    EXPECT_TRUE(gateShows<AuthSplashView>());

    ASSERT_TRUE(eventually([this] { return gateShows<DashboardScreen>(); }));
    EXPECT_EQ(app.auth().status(), AuthStatus::authenticated);
    EXPECT_EQ(app.api().companyId, json::readString(demo.company(), "id"));
}

TEST_F(AppStartupTest, TheNextStartOpensTheWindowWhereItWasLeft)
{
    QWidget* window = start().window();
    EXPECT_EQ(window->size(), QSize(1280, 800));
    EXPECT_EQ(window->minimumSize(), QSize(1024, 720));
    window->setGeometry(40, 30, 1100, 760);
    // The bounds are stored 600 ms after the last move or resize.
    ASSERT_TRUE(eventually([this] {
        const auto stored = blockingWait(startup->preferences().readWindowBounds());
        return stored && stored->size() == QSizeF(1100, 760);
    }));

    window = start().window();
    EXPECT_EQ(window->size(), QSize(1100, 760));
    EXPECT_EQ(window->geometry().topLeft(), QPoint(40, 30));
}

TEST_F(AppStartupTest, WithoutAStoredSessionShowsTheSignInScreen)
{
    AppStartup& app = start();
    ASSERT_TRUE(eventually([this] { return gateShows<LoginScreen>(); }));
    EXPECT_EQ(app.auth().status(), AuthStatus::unauthenticated);
}

TEST_F(AppStartupTest, ASessionCheckThatNeverAnswersGivesTheSignInScreenAfterTheLimit)
{
    server.posRoute("GET", QStringLiteral("/auth/session"), ServerReply::silent());
    gateLimit = 200ms;
    start(demo.issueToken());
    EXPECT_TRUE(gateShows<AuthSplashView>());
    ASSERT_TRUE(eventually([this] { return gate() && gate()->timedOut(); }));
    EXPECT_TRUE(gateShows<LoginScreen>());
}

TEST_F(AppStartupTest, TheRootHoldsTheObjectsStartUpBuilt)
{
    AppStartup& app = start();

    AppProviders* providers = AppProviders::current();
    ASSERT_EQ(providers, &app.root()->providers());
    EXPECT_EQ(providers->preferences(), &app.preferences());
    EXPECT_EQ(providers->api(), &app.api());
    EXPECT_EQ(providers->auth(), &app.auth());
    EXPECT_EQ(providers->theme(), &app.theme());
    EXPECT_EQ(providers->locale(), &app.locale());
    EXPECT_EQ(providers->navDock(), &app.navDock());
    EXPECT_EQ(providers->branding(), &app.branding());
    EXPECT_EQ(providers->sync(), &app.sync());
    EXPECT_EQ(ThemeProvider::current(), &app.theme());
    EXPECT_EQ(SyncEngine::active(), &app.sync());
    EXPECT_EQ(AppNavigator::root(), app.root()->navigator());
    EXPECT_TRUE(app.api().onUnauthorized) << "the session holder answers 401 downloads";
    EXPECT_EQ(app.window()->windowTitle(), QStringLiteral("Merka-POS"));
    EXPECT_TRUE(eventually([this] { return firstFrames == 1; })) << "the callback after the first frame runs";
}

TEST_F(AppStartupTest, ServerBrandingSeedsTheThemeColour)
{
    server.route("GET", QStringLiteral("/api/v1/pos/auth/branding"),
                 ServerReply::json(json::Object{{"success", true},
                                                {"theme", json::Object{{"primary_color", "#2563EB"}}}}));
    AppStartup& app = start();
    ASSERT_TRUE(eventually([&] { return app.branding().primaryColor() == QColor(QStringLiteral("#2563EB")); }));
    EXPECT_EQ(app.theme().primaryColor(), QColor(QStringLiteral("#2563EB")));
}
