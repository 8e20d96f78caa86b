/*
 * Closes a guarded window and checks what becomes of the signed-in session. It ends when the sync
 * engine is online with nothing unsynced, and stays when a change is waiting, the engine is
 * offline or the guard was not installed. Each test begins logged in, starts the engine, installs
 * the guard on a shown window and then closes it. The outcome is read from the stored token, the
 * cached session and the provider's status, which have to agree.
 */
#include "app/WindowCloseGuard.h"
#include "core/services/sync/OfflineWriteable.h"
#include "core/storage/SessionCache.h"
#include "features/auth/AuthProvider.h"
#include "features/auth/AuthRepository.h"
#include "support/SyncEngineFixture.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

class WindowCloseGuardTest : public SyncEngineFixture {
protected:
    void SetUp() override
    {
        SyncEngineFixture::SetUp();
        cache = std::make_unique<SessionCache>(*prefs);
        repo = std::make_unique<AuthRepository>(*api);
        auth = std::make_unique<AuthProvider>(*api, *repo, *secure, *cache);
        // A fatal failure in SetUp keeps the test body from running, so a test that expects a lost
        // session cannot pass merely because the login failed.
        ASSERT_TRUE(run(auth->login(QString(), demo.ownerLogin(), demo.ownerPassword())));
        ASSERT_EQ(auth->status(), AuthStatus::authenticated);
    }

    void TearDown() override
    {
        // The guard was built on auth and engine and installed on the window, so it goes first,
        // while all three still exist.
        guard.reset();
        window.reset();
        SyncEngineFixture::TearDown();
    }

    // A shown window with the guard installed on it.
    void openGuardedWindow()
    {
        guard = std::make_unique<WindowCloseGuard>(*auth, *engine);
        window = std::make_unique<QWidget>();
        window->show();
        run(guard->install(*window));
        ASSERT_TRUE(guard->preventsClose());
    }

    // The user's close request, then the guard's decision run to its end.
    void closeWindow()
    {
        // The result of close() is ignored because the decision runs on the event loop afterwards;
        // qWaitFor keeps that loop turning for up to five seconds.
        window->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000)) << "the window stayed open";
    }

    // True when token, cache and status all say signed in. A token without a cached session, or
    // the reverse, also records a failure, even where the caller expects false.
    bool sessionKept()
    {
        const bool token = run(secure->readToken()).has_value();
        const bool cached = run(cache->load()).has_value();
        EXPECT_EQ(token, cached) << "token and cached session must go or stay together";
        return token && cached && auth->status() == AuthStatus::authenticated;
    }

    std::unique_ptr<SessionCache> cache;
    std::unique_ptr<AuthRepository> repo;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<WindowCloseGuard> guard;
    std::unique_ptr<QWidget> window;
};

TEST_F(WindowCloseGuardTest, ClosingOnlineWithNothingWaitingSignsOut)
{
    startEngine();
    ASSERT_TRUE(engine->isOnline());
    ASSERT_EQ(engine->unsyncedCount(), 0);
    ASSERT_TRUE(sessionKept());
    openGuardedWindow();

    closeWindow();

    EXPECT_FALSE(run(secure->readToken()).has_value());
    EXPECT_FALSE(run(cache->load()).has_value());
    EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);
    EXPECT_FALSE(auth->user().has_value());
    EXPECT_FALSE(auth->company().has_value());
}

TEST_F(WindowCloseGuardTest, ClosingWithASaleInTheOutboxKeepsTheSession)
{
    startEngine();
    run(engine->queueOfflineSale(QDateTime::currentDateTime(), QStringLiteral("sale-1"),
                                 json::Object{{"id", "sale-1"}, {"total", 10.0}, {"items", json::Array{}}}));
    ASSERT_EQ(engine->unsyncedCount(), 1);
    ASSERT_TRUE(engine->isOnline());
    openGuardedWindow();

    closeWindow();

    EXPECT_TRUE(sessionKept());
}

TEST_F(WindowCloseGuardTest, ASaleTheServerRefusedDoesNotKeepTheSession)
{
    startEngine();
    // The total is text instead of a number, so the sync moves the sale from the unsynced count to
    // the rejected one.
    run(engine->queueOfflineSale(QDateTime::currentDateTime(), QStringLiteral("sale-1"),
                                 json::Object{{"id", "sale-1"}, {"total", "ten"}, {"items", json::Array{}}}));
    run(engine->syncNow());
    ASSERT_EQ(engine->rejectedCount(), 1);
    ASSERT_EQ(engine->unsyncedCount(), 0);
    openGuardedWindow();

    closeWindow();

    EXPECT_FALSE(run(secure->readToken()).has_value());
    EXPECT_EQ(storedRows(QStringLiteral("outbox_sync.json")).size(), 1u); // the sale itself is kept
}

TEST_F(WindowCloseGuardTest, ClosingOfflineKeepsTheSession)
{
    // Set before the engine starts, so that it comes up offline. With nothing unsynced, being
    // offline is the one reason left to keep the session.
    connectivity.kinds = {Connectivity::none};
    startEngine();
    ASSERT_FALSE(engine->isOnline());
    ASSERT_EQ(engine->unsyncedCount(), 0);
    openGuardedWindow();

    closeWindow();

    EXPECT_TRUE(sessionKept());
}

TEST_F(WindowCloseGuardTest, AChangeStillOnItsWayToTheOutboxHoldsTheCloseAndKeepsTheSession)
{
    startEngine();
    engine->pause(); // the change stays in the outbox once queued
    ASSERT_EQ(engine->unsyncedCount(), 0);
    openGuardedWindow();
    // A change taking the offline path whose cache change waits behind a write of the cache file.
    auto writing = std::make_unique<OfflineWriteable::InFlight>();

    window->close();
    QTest::qWait(150);
    EXPECT_TRUE(window->isVisible());

    run(engine->enqueueMutation(QStringLiteral("/customers"), QStringLiteral("customer"), QStringLiteral("c-1"),
                                QStringLiteral("POST"), QStringLiteral("create"), json::Object{{"name", "Ada"}},
                                std::nullopt));
    ASSERT_EQ(engine->unsyncedCount(), 1);
    // Released after the change is counted in the outbox. In the other order the guard could find
    // nothing waiting and sign out.
    writing.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000)) << "the window stayed open";
    EXPECT_TRUE(sessionKept());
}

TEST_F(WindowCloseGuardTest, ARepeatedCloseRequestDuringTheDecisionSignsOutOnce)
{
    startEngine();
    openGuardedWindow();
    QSignalSpy changes(auth.get(), &AuthProvider::changed);

    window->close();
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
    // Leaves time for a second sign-out to show up in the signal count.
    QTest::qWait(50);

    EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(WindowCloseGuardTest, AWindowWithoutTheGuardClosesAtOnceAndKeepsTheSession)
{
    startEngine();
    // Built but not installed, so close() is accepted at once and returns true.
    guard = std::make_unique<WindowCloseGuard>(*auth, *engine);
    window = std::make_unique<QWidget>();
    window->show();

    EXPECT_TRUE(window->close());
    EXPECT_TRUE(sessionKept());
}

} // namespace
