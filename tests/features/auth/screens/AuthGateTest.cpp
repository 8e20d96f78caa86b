#include "support/Eventually.h"
#include "support/ApiTestFixture.h"

#include "core/config/PlatformBrandingProvider.h"
#include "core/providers/AppProviders.h"
#include "core/storage/SessionCache.h"
#include "core/utils/Detached.h"
#include "features/auth/AuthProvider.h"
#include "features/auth/screens/AuthGate.h"
#include "features/auth/screens/AuthSplashView.h"
#include "features/auth/screens/LoginScreen.h"
#include "features/home/screens/DashboardScreen.h"
#include "features/home/widgets/FloatingBottomBar.h"
#include "test-server/DemoTenant.h"

#include <QDeadlineTimer>
#include <QLayout>
#include <QPointer>
#include <QTest>

using namespace std::chrono_literals;
using testserver::DemoTenant;
using testserver::ServerReply;

namespace {

} // namespace

// A session holder on the demo tenant, shared with the gate through a provider layer of the test's own.
class AuthGateTest : public ApiTestFixture {
protected:
    void SetUp() override
    {
        ApiTestFixture::SetUp();
        demo.install(server);
        cache = std::make_unique<SessionCache>(*prefs);
        repo = std::make_unique<AuthRepository>(*api);
        auth = std::make_unique<AuthProvider>(*api, *repo, *secure, *cache);
        branding = std::make_unique<PlatformBrandingProvider>(*prefs);
        AppProviders::Given given;
        given.preferences = prefs.get();
        given.api = api.get();
        given.auth = auth.get();
        given.branding = branding.get();
        providers = std::make_unique<AppProviders>(given);
    }

    void TearDown() override
    {
        gate.reset();
        // Work the test started may still hold the session holder.
        eventually([this] { return auth->status() != AuthStatus::unknown && auth->status() != AuthStatus::authenticating; });
        QTest::qWait(20);
    }

    AuthGate& makeGate(std::chrono::milliseconds limit = AuthGate::defaultTimeLimit)
    {
        gate = std::make_unique<AuthGate>(limit);
        gate->resize(1280, 800);
        gate->show();
        return *gate;
    }

    void signInOwner() { setToken(demo.issueToken()); }

    // The demo session answer, `ms` late.
    void slowSession(int ms)
    {
        server.posRoute("GET", QStringLiteral("/auth/session"),
                        ServerReply::json(json::Object{
                                              {"success", true},
                                              {"data", json::Object{{"user", demo.owner()}, {"company", demo.company()}}}})
                            .after(ms));
    }

    template <typename T>
    bool shows() const
    {
        return qobject_cast<T*>(gate->content()) != nullptr;
    }

    DemoTenant demo;
    std::unique_ptr<SessionCache> cache;
    std::unique_ptr<AuthRepository> repo;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<PlatformBrandingProvider> branding;
    std::unique_ptr<AppProviders> providers;
    std::unique_ptr<AuthGate> gate;
};

// The rule alone: no session holder, so no fixture (whose tear-down waits for a session check to settle).
TEST(AuthGateViewTest, ShowsTheScreenOfEachSessionState)
{
    EXPECT_EQ(AuthGate::viewFor(false, AuthStatus::unknown), AuthGate::View::splash);
    EXPECT_EQ(AuthGate::viewFor(false, AuthStatus::authenticated), AuthGate::View::home);
    EXPECT_EQ(AuthGate::viewFor(false, AuthStatus::authenticating), AuthGate::View::signIn);
    EXPECT_EQ(AuthGate::viewFor(false, AuthStatus::unauthenticated), AuthGate::View::signIn);
    EXPECT_EQ(AuthGate::viewFor(true, AuthStatus::unknown), AuthGate::View::signIn);
    EXPECT_EQ(AuthGate::viewFor(true, AuthStatus::authenticated), AuthGate::View::home);
}

TEST_F(AuthGateTest, ShowsTheSplashUntilTheRestoreSettlesThenTheHomeScreen)
{
    signInOwner();
    slowSession(300);
    makeGate();
    EXPECT_TRUE(shows<AuthSplashView>());

    startDetached(auth->restoreSession(), "restore");
    QTest::qWait(100);
    EXPECT_TRUE(shows<AuthSplashView>()) << "the session check is still running";
    ASSERT_TRUE(eventually([this] { return shows<DashboardScreen>(); }));
    EXPECT_EQ(gate->view(), AuthGate::View::home);
    EXPECT_FALSE(gate->timedOut());
}

TEST_F(AuthGateTest, ShowsTheSignInScreenWithoutAStoredSession)
{
    makeGate();
    run(auth->restoreSession());
    ASSERT_EQ(auth->status(), AuthStatus::unauthenticated);
    EXPECT_TRUE(shows<LoginScreen>());
}

// Like the home screen, the sign-in page is made in one turn and put on screen in the next: the splash stays
// until then, and once it settles the gate holds the one page, laid out over all of it.
TEST_F(AuthGateTest, TheSignInPageReplacesTheSplashATurnAfterItIsMade)
{
    makeGate();
    QPointer<QWidget> splash = gate->content();
    ASSERT_TRUE(shows<AuthSplashView>());
    bool shownAtOnce = true;
    bool splashStayed = false;
    QObject::connect(auth.get(), &AuthProvider::changed, gate.get(), [&] {
        shownAtOnce = gate->content()->isVisible();
        splashStayed = splash && splash->isVisible();
    });
    run(auth->restoreSession());
    ASSERT_TRUE(shows<LoginScreen>());
    EXPECT_FALSE(shownAtOnce);
    EXPECT_TRUE(splashStayed);

    ASSERT_TRUE(eventually([&] { return gate->content()->isVisible(); }));
    QTest::qWait(20);
    EXPECT_TRUE(splash.isNull() || !splash->isVisible());
    EXPECT_EQ(gate->layout()->count(), 1);
    EXPECT_EQ(gate->findChildren<LoginScreen*>().size(), 1);
    EXPECT_EQ(gate->content()->geometry(), gate->rect());
}

TEST_F(AuthGateTest, AfterTheTimeLimitShowsSignInAndThenHomeWhenTheRestoreSucceedsLate)
{
    signInOwner();
    slowSession(800);
    AuthProvider::Bounds bounds;
    bounds.sessionCheckMs = 5000;
    auth->setBounds(bounds);
    makeGate(150ms);
    startDetached(auth->restoreSession(), "restore");

    ASSERT_TRUE(eventually([this] { return gate->timedOut(); }));
    EXPECT_EQ(auth->status(), AuthStatus::unknown);
    EXPECT_TRUE(shows<LoginScreen>());

    ASSERT_TRUE(eventually([this] { return auth->status() == AuthStatus::authenticated; }));
    EXPECT_TRUE(shows<DashboardScreen>());
}

TEST_F(AuthGateTest, ATimeLimitAfterTheRestoreChangesNothing)
{
    signInOwner();
    run(auth->restoreSession());
    makeGate(50ms);
    ASSERT_TRUE(shows<DashboardScreen>());
    QTest::qWait(150);
    EXPECT_FALSE(gate->timedOut());
    EXPECT_TRUE(shows<DashboardScreen>());
}

TEST_F(AuthGateTest, SigningOutShowsTheSignInScreen)
{
    signInOwner();
    makeGate();
    run(auth->restoreSession());
    ASSERT_TRUE(shows<DashboardScreen>());

    run(auth->logout());
    EXPECT_TRUE(shows<LoginScreen>());
}

TEST_F(AuthGateTest, KeepsTheSignInScreenThroughAFailedAttempt)
{
    makeGate();
    run(auth->restoreSession());
    QPointer<QWidget> signIn = gate->content();
    ASSERT_TRUE(shows<LoginScreen>());

    // authenticating, then unauthenticated again: the same page, with whatever was typed into it.
    EXPECT_FALSE(run(auth->login(QString(), demo.ownerLogin(), QStringLiteral("wrong password"))));
    EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);
    EXPECT_EQ(gate->content(), signIn.data());
    ASSERT_TRUE(signIn);

    EXPECT_TRUE(run(auth->login(QString(), demo.ownerLogin(), demo.ownerPassword())));
    EXPECT_TRUE(shows<DashboardScreen>());
}

// The home screen is made at the size of the gate it opens in: its menu surfaces are built once, for the
// window they are shown in, not first for a narrow window and again when it is laid out. Making it and
// putting it on screen take a turn of the event loop each.
TEST_F(AuthGateTest, TheHomeScreenIsMadeAtTheGatesSizeWithItsMenuOnceAndShownATurnLater)
{
    signInOwner();
    makeGate();
    std::optional<qsizetype> barsMade;
    QPointer<QWidget> rail;
    QPointer<QWidget> splash;
    bool shownAtOnce = true;
    QObject::connect(auth.get(), &AuthProvider::changed, gate.get(), [&] {
        if (auto* home = qobject_cast<DashboardScreen*>(gate->content())) {
            // A surface built again leaves the one it replaced waiting for its deletion.
            barsMade = home->findChildren<FloatingBottomBar*>().size();
            rail = home->findChild<QWidget*>(QStringLiteral("treeRail"));
            shownAtOnce = home->isVisible();
            splash = gate->findChild<AuthSplashView*>();
        }
    });
    run(auth->restoreSession());
    ASSERT_TRUE(shows<DashboardScreen>());
    EXPECT_EQ(barsMade, 1);
    ASSERT_FALSE(rail.isNull());
    // Made in one turn, laid out on screen in the next, the splash staying until then.
    EXPECT_FALSE(shownAtOnce);
    ASSERT_FALSE(splash.isNull());
    ASSERT_TRUE(eventually([&] { return gate->content()->isVisible() && (splash.isNull() || !splash->isVisible()); }));
    QTest::qWait(50);
    EXPECT_EQ(gate->content()->findChild<QWidget*>(QStringLiteral("treeRail")), rail.data());
}
