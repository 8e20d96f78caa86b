#include "app/AppStartup.h"
#include "app/DesktopWindow.h"
#include "app/MerkaPosApp.h"
#include "core/api/ApiClient.h"
#include "core/config/BootstrapCache.h"
#include "core/config/NavDockProvider.h"
#include "core/config/PlatformBrandingProvider.h"
#include "core/config/ThemeProvider.h"
#include "core/providers/AppProviders.h"
#include "core/services/sync/SyncEngine.h"
#include "core/services/sync/SyncSummary.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/AppPreferences.h"
#include "core/storage/GuardedCopy.h"
#include "core/storage/OutboxScope.h"
#include "core/storage/MemoryCredentialStore.h"
#include "core/storage/SecureStorageService.h"
#include "core/utils/BlockingWait.h"
#include "core/widgets/AppNavigator.h"
#include "features/auth/AuthProvider.h"
#include "features/auth/screens/AuthGate.h"
#include "features/auth/screens/AuthSplashView.h"
#include "features/auth/screens/LoginScreen.h"
#include "features/home/screens/DashboardScreen.h"
#include "features/pos/HeldCartsStore.h"
#include "support/Eventually.h"
#include "support/FakeConnectivity.h"
#include "support/LogCapture.h"
#include "support/SmallDisk.h"
#include "test-server/DemoTenant.h"
#include "test-server/MerkaTestServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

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
        // A desktop that holds the windows the tests open.
        DesktopWindow::setAvailableAreaOverride(QRect(0, 0, 1920, 1040));
    }

    void TearDown() override
    {
        stop();
        DesktopWindow::setAvailableAreaOverride(std::nullopt);
    }

    AppStartup& start(std::optional<QString> token = std::nullopt, AppDatabase* store = nullptr)
    {
        stop();
        AppStartup::Options options;
        if (platformCredentials) {
            options.credentialFile = credentialFile();
        } else {
            auto credentials = std::make_unique<MemoryCredentialStore>();
            if (token)
                credentials->entries.insert(QString::fromLatin1(SecureStorageService::tokenKey), *token);
            credentials->readDelayMs = credentialReadDelayMs;
            memoryCredentials = credentials.get();
            options.credentials = std::move(credentials);
        }
        options.preferencesFile = preferencesFile();
        options.serverAddress = server.baseUrl();
        options.offlineDirectory = dir.filePath(QStringLiteral("offline"));
        options.database = store;
        options.connectivity = std::make_unique<FakeConnectivity>();
        options.gateTimeLimit = gateLimit;
        startup = std::make_unique<AppStartup>(std::move(options));
        firstFrames = 0;
        QObject::connect(startup.get(), &AppStartup::firstFrameDone, [this] { ++firstFrames; });
        blockingWait(startup->run());
        return *startup;
    }

    // Lets the work start-up began finish before its objects go, the token reads of requests among it: a
    // read that ends after the run went, or whose answer has not been taken in yet (its request resumes at
    // the next turn of the event loop), resumes its request in an API client that is no more.
    void stop()
    {
        if (!startup)
            return;
        eventually([this] {
            QCoreApplication::sendPostedEvents();
            return startup->pendingBackground() == 0 && !startup->sync().isSyncing()
                   && (!memoryCredentials || memoryCredentials->readsWaiting == 0);
        });
        memoryCredentials = nullptr;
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

    QString credentialFile() const { return dir.filePath(QStringLiteral("app-data/merka_pos_secure_store.json")); }
    QString preferencesFile() const
    {
        return QDir(preferencesIn.value_or(dir.path())).filePath(QStringLiteral("prefs.ini"));
    }

    // The look the theme holder gives now: the one the root is to have set.
    AppTheme lookNow() const
    {
        ThemeProvider& theme = startup->theme();
        const AppPageTransition transition = startup->navDock().transition();
        return theme.prefersDark() ? theme.darkTheme(transition) : theme.lightTheme(transition);
    }

    QTemporaryDir dir;
    // Where the preferences file goes, when not in `dir`.
    std::optional<QString> preferencesIn;
    testserver::MerkaTestServer server;
    DemoTenant demo;
    std::chrono::milliseconds gateLimit{15000};
    // The operating system's credential store, as a real run has it (with its file in the test's folder).
    bool platformCredentials = false;
    // A store a test hands to start(): it outlives the start-up.
    std::unique_ptr<AppDatabase> ownStore;
    // Otherwise the test's own, answering each read this late; held by the run.
    int credentialReadDelayMs = 0;
    MemoryCredentialStore* memoryCredentials = nullptr;
    std::unique_ptr<AppStartup> startup;
    int firstFrames = 0;
};

constexpr QFileDevice::Permissions kNotOwner = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                               QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                               QFileDevice::WriteOther | QFileDevice::ExeOther;

// Sets an environment variable for the life of the object (unsets it for none), then puts it back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<QByteArray> value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

// Records the application's style sheet when the first widget of a home screen is styled.
class HomeStylingWatch : public QObject {
public:
    std::optional<QString> sheet;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (sheet || event->type() != QEvent::Polish || !watched->isWidgetType())
            return false;
        for (auto* widget = static_cast<QWidget*>(watched); widget; widget = widget->parentWidget()) {
            if (qobject_cast<DashboardScreen*>(widget)) {
                sheet = qApp->styleSheet();
                break;
            }
        }
        return false;
    }
};

TEST_F(AppStartupTest, WithoutASessionBusTheDemoOwnerSyncsAndTheSessionSurvivesARestart)
{
    // A terminal without a desktop session: no session bus, and nothing that would start one.
    const ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    const ScopedEnv noDisplay("DISPLAY", std::nullopt);
    const ScopedEnv noRuntimeBus("XDG_RUNTIME_DIR", dir.path().toUtf8());
    const LogCapture log;
    platformCredentials = true;

    // The first start: the demo owner's chip on the sign-in page.
    AppStartup* app = &start();
    QPushButton* chip = nullptr;
    ASSERT_TRUE(eventually([&] {
        chip = gateShows<LoginScreen>() ? app->window()->findChild<QPushButton*>(QStringLiteral("demoChip")) : nullptr;
        return chip != nullptr;
    }, 20000));
    // Until now the log holds what a start without a session writes (the fallback's warning among it), and
    // nothing was asked of the server that only a session may ask.
    EXPECT_EQ(LogCapture::containing(QStringLiteral("credential service cannot be used")).size(), 1);
    EXPECT_TRUE(LogCapture::containing(QStringLiteral("refresh failed")).isEmpty())
        << LogCapture::lines().join(u'\n').toStdString();
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/pos/app/bootstrap")).empty());
    LogCapture::lines().clear();
    QTest::mouseClick(chip, Qt::LeftButton);
    ASSERT_TRUE(eventually([this] { return gateShows<DashboardScreen>(); }));
    ASSERT_TRUE(eventually([&] { return app->sync().lastSyncedAt() && !app->sync().isSyncing(); }, 20000));
    EXPECT_FALSE(app->sync().lastRunFailed());
    EXPECT_FALSE(app->sync().lastError()) << app->sync().lastError()->toStdString();
    const auto bootstraps = server.requestsTo(QStringLiteral("/api/v1/pos/app/bootstrap"));
    ASSERT_FALSE(bootstraps.empty());
    EXPECT_TRUE(bootstraps.back().header("Authorization").startsWith("Bearer "));
    ASSERT_TRUE(eventually([&] { return app->bootstrap().tenant().has_value(); }));
    // The token went to the owner-only file, and nothing failed for want of it.
    EXPECT_EQ(QFile::permissions(credentialFile()) & kNotOwner, QFileDevice::Permissions());
    for (const char* failure : {"Unauthenticated", "SecureStorageService", "refresh failed", "credential service"})
        EXPECT_TRUE(LogCapture::containing(QString::fromLatin1(failure)).isEmpty())
            << failure << "\n" << LogCapture::lines().join(u'\n').toStdString();
    const quint16 port = server.port();

    // The next start finds no server: the offline session opens, not the sign-in page.
    server.stop();
    app = &start();
    ASSERT_TRUE(eventually([this] { return gateShows<DashboardScreen>(); }));
    EXPECT_TRUE(app->auth().isOfflineSession());

    // Signed out, the start after that opens the sign-in page, with the server back. The owner-only file
    // held nothing but the token: it is gone with it.
    ASSERT_TRUE(QFile::exists(credentialFile()));
    blockingWait(app->auth().logout());
    EXPECT_FALSE(QFile::exists(credentialFile()));
    ASSERT_NE(server.start(port), 0);
    const size_t sessionChecks = server.requestsTo(QStringLiteral("/api/v1/pos/auth/session")).size();
    app = &start();
    ASSERT_TRUE(eventually([this] { return gateShows<LoginScreen>(); }));
    EXPECT_EQ(app->auth().status(), AuthStatus::unauthenticated);
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/auth/session")).size(), sessionChecks)
        << "no token is left to check";
}

TEST_F(AppStartupTest, ASaleQueuedBeforeARestartIsSentOnceWhenTheSessionAndItsStoreAreBack)
{
    {
        // Left in the outbox by the last run, by the demo owner, before a store was chosen.
        AppDatabase offline(dir.filePath(QStringLiteral("offline")));
        json::Object sale{{"id", "sale-before-restart"}, {"total", 3.8}, {"payment_method", "cash"},
                          {"items", json::Array{json::Object{{"product_id", 3}, {"name", "Croissant"}, {"price", 1.9},
                                                             {"quantity", 2}}}}};
        OutboxScope{json::readString(demo.company(), "id"), json::readString(demo.owner(), "id"), std::nullopt}
            .stamp(sale);
        blockingWait(offline.insertOutboxSale(QDateTime::currentDateTime(), QStringLiteral("sale-before-restart"),
                                              std::move(sale)));
    }
    AppStartup& app = start(demo.issueToken());
    ASSERT_TRUE(eventually([this] { return gateShows<DashboardScreen>(); }));
    ASSERT_TRUE(eventually([&] {
        return app.api().storeId && app.sync().lastSyncedAt() && !app.sync().isSyncing()
               && app.sync().unsyncedCount() == 0;
    }, 20000));
    QTest::qWait(1000); // a run that would follow late
    int pushes = 0;
    for (const auto& request : server.requestsTo(QStringLiteral("/api/v1/pos/sync-push")))
        pushes += request.body.contains("sale-before-restart") ? 1 : 0;
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(demo.syncedSales().size(), 1u);
    // One run, under the store: none started before the store was known only to be cut by it.
    const auto pulls = server.requestsTo(QStringLiteral("/api/v1/pos/sync-pull"));
    ASSERT_EQ(pulls.size(), 1u);
    EXPECT_EQ(pulls.front().header("X-Store-Id"), QByteArray::number(*app.api().storeId));
    EXPECT_FALSE(app.sync().lastRunFailed());
}

// Damage to the preferences file, one malformed line or a section renamed (which QSettings reads without an error,
// the keys gone from where they belong): the held carts are there after the start, from the file or from their
// copy beside the offline store, and the file as it was is kept aside and shown where the offline files set aside
// are.
TEST_F(AppStartupTest, ADamagedPreferencesFileKeepsItsHeldCartsAndIsShownAsSetAside)
{
    const QByteArray list = "\"[{\\\"id\\\":\\\"A1B2C3\\\"},{\\\"id\\\":\\\"D4E5F6\\\"}]\"";
    const QByteArray files[] = {
        "[General]\nmerka_pos.dashboard_layout<grid\nmerka_pos.held_carts=" + list + "\n",
        "[Genural]\nmerka_pos.dashboard_layout=grid\nmerka_pos.held_carts=" + list + "\n",
    };
    for (const QByteArray& damaged : files) {
        SCOPED_TRACE(damaged.constData());
        stop();
        ASSERT_TRUE(QDir(dir.path()).removeRecursively() && QDir().mkpath(dir.path()));
        {
            QFile file(dir.filePath(QStringLiteral("prefs.ini")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(damaged);
            // The copy the client keeps of the list: the text the file holds.
            GuardedCopy::write(dir.filePath(QStringLiteral("offline/")) + QLatin1String(HeldCartsStore::copyFileName),
                               QLatin1String(HeldCartsStore::storageKey),
                               QStringLiteral(R"([{"id":"A1B2C3"},{"id":"D4E5F6"}])"));
        }
        AppStartup& app = start(demo.issueToken());
        ASSERT_TRUE(eventually([this] { return gateShows<DashboardScreen>(); }));
        ASSERT_TRUE(eventually([&] { return app.heldCarts().carts().size() == 2u; }));
        ASSERT_TRUE(eventually([&] { return !app.sync().keptDamagedFiles().isEmpty(); }, 20000));
        const QStringList kept = app.sync().keptDamagedFiles();
        ASSERT_EQ(kept.size(), 1);
        EXPECT_TRUE(QFileInfo(kept[0]).fileName().startsWith(QStringLiteral("prefs.damaged-")))
            << kept[0].toStdString();
        QFile copy(kept[0]);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), damaged);
        EXPECT_EQ(SyncSummary::of(app.sync()).attentionText(), QStringLiteral("An offline file was set aside"));
    }
}

// A start whose writes of the preferences the disk refuses at their end (room for QSettings' lock file and for all of
// the file but its last bytes, which QSettings writes out at its commit, where it used to rename the cut file into
// place and say nothing) keeps the cached session whole: the next start, with no server, opens the offline session
// rather than the sign-in page.
TEST_F(AppStartupTest, AStartWhosePreferencesWritesAreRefusedKeepsTheSessionForTheNextOfflineStart)
{
    if (SmallDisk::ranInChild())
        return;
    SmallDisk disk;
    preferencesIn = disk.path();
    const QString token = demo.issueToken();
    const auto signedInAndSynced = [this](AppStartup& app) {
        return gateShows<DashboardScreen>() && app.sync().lastSyncedAt() && !app.sync().isSyncing();
    };
    AppStartup* app = &start(token);
    ASSERT_TRUE(eventually([&] { return signedInAndSynced(*app); }, 20000));
    stop();
    QFile kept(preferencesFile());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray before = kept.readAll();
    kept.close();
    ASSERT_TRUE(before.contains("merka_pos.session_cache.v1="));

    ASSERT_GT(before.size(), 16 << 10) << "a file QSettings writes out in more than one piece";
    disk.fill((before.size() - 1) / 4096 * 4096);
    const LogCapture log;
    app = &start(token);
    ASSERT_TRUE(eventually([this] { return gateShows<DashboardScreen>(); }, 20000));
    EXPECT_FALSE(app->auth().isOfflineSession());
    EXPECT_TRUE(eventually([&] { return !LogCapture::containing(QStringLiteral("AppPreferences.")).isEmpty(); }))
        << "the start's writes of the preferences are refused, and told";
    stop();
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), before);
    kept.close();

    server.stop();
    app = &start(token);
    ASSERT_TRUE(eventually([this] { return gateShows<DashboardScreen>(); }, 20000))
        << "the sign-in page instead of the offline session";
    EXPECT_TRUE(app->auth().isOfflineSession());
    stop(); // before its files' disk goes
}

// A store that tells what it decoded, and where.
class DecodeWatchingStore : public AppDatabase {
public:
    using AppDatabase::AppDatabase;
    using AppDatabase::bucketDecoded;
    using AppDatabase::bytesDecodedHere;
};

TEST_F(AppStartupTest, ARestartWithTheCatalogCachedDecodesNothingOfItOnTheWindowsThread)
{
    AppStartup* app = &start(demo.issueToken());
    ASSERT_TRUE(eventually([&] { return app->api().storeId && app->sync().lastSyncedAt() && !app->sync().isSyncing(); }, 20000));
    const QString products = app->api().cacheBucket(QStringLiteral("products"));
    const QString conflicts = app->api().cacheBucket(QStringLiteral("sync_conflicts"));
    stop();
    {
        // The catalog of a large shop, and a conflict the last run kept.
        AppDatabase offline(dir.filePath(QStringLiteral("offline")));
        json::Array rows;
        for (int i = 0; i < 15000; ++i)
            rows.push_back(json::Object{{"id", i}, {"name", "Loose-leaf green tea, 250 g, a row long enough"}, {"stock", i % 40}});
        blockingWait(offline.replaceCacheBucket(products, std::move(rows)));
        blockingWait(offline.replaceCacheBucket(conflicts, json::Array{json::Object{{"id", "product:7"}, {"message", "stock"}}}));
    }
    ASSERT_GT(QFileInfo(dir.filePath(QStringLiteral("offline/cache_items.json"))).size(), 1 << 20);

    // The next start, without the server: the home screen and the conflict, and the catalog stays in the file.
    server.stop();
    ownStore = std::make_unique<DecodeWatchingStore>(dir.filePath(QStringLiteral("offline")));
    auto& store = static_cast<DecodeWatchingStore&>(*ownStore);
    app = &start(demo.issueToken(), &store);
    ASSERT_TRUE(eventually([this] { return gateShows<DashboardScreen>() && firstFrames > 0; }));
    ASSERT_TRUE(eventually([&] { return app->sync().conflictCount() == 1 && !app->sync().isSyncing(); }, 20000));
    EXPECT_EQ(store.bytesDecodedHere(), 0u);
    EXPECT_FALSE(store.bucketDecoded(products));
}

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

// The session restore begins with the token, and a credential service may take a while to answer its first
// request: start-up asks for the token before it makes the window, so that the answer comes while the rest of
// start-up runs, not after it.
TEST_F(AppStartupTest, TheTokenIsAskedForBeforeTheWindowIsShown)
{
    class WindowShown : public QObject {
    public:
        explicit WindowShown(MemoryCredentialStore* const& store) : store_(store) {}
        int readsThen = -1;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (readsThen < 0 && event->type() == QEvent::Show && watched->objectName() == u"mainWindow")
                readsThen = store_ ? store_->calls : 0;
            return false;
        }

    private:
        MemoryCredentialStore* const& store_;
    } shown(memoryCredentials);
    qApp->installEventFilter(&shown);
    credentialReadDelayMs = 300;
    AppStartup& app = start();
    qApp->removeEventFilter(&shown);
    EXPECT_EQ(shown.readsThen, 1);
    ASSERT_TRUE(eventually([this] { return gateShows<LoginScreen>(); }));
    EXPECT_EQ(app.auth().status(), AuthStatus::unauthenticated);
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

// The company's colours arrive with the sign-in. They are set once the sign-in page has gone and before the
// home screen is made: the page about to go is not restyled in them, and the home screen is styled in them
// from its first widget on. A change of the look after that is set at once.
TEST_F(AppStartupTest, TheCompanysLookIsSetBetweenTheSignInPageGoingAndTheHomeScreenBeingMade)
{
    AppStartup& app = start();
    ASSERT_TRUE(eventually([this] { return gateShows<LoginScreen>(); }));
    std::optional<QString> atAttempt;
    std::optional<QString> whenSignInWent;
    HomeStylingWatch home;
    QObject::connect(&app.auth(), &AuthProvider::changed, &home, [&] {
        if (app.auth().status() == AuthStatus::authenticating)
            atAttempt = qApp->styleSheet();
    });
    std::optional<bool> windowPaintedWhenSignInWent;
    QObject::connect(gate()->content(), &QObject::destroyed, &home, [&] {
        whenSignInWent = qApp->styleSheet();
        windowPaintedWhenSignInWent = gate()->window()->updatesEnabled();
    });
    qApp->installEventFilter(&home);
    ASSERT_TRUE(blockingWait(app.auth().login(QString(), demo.ownerLogin(), demo.ownerPassword())));
    ASSERT_TRUE(eventually([this] { return gateShows<DashboardScreen>() && gate()->content()->isVisible(); }));
    qApp->removeEventFilter(&home);

    EXPECT_EQ(app.theme().primaryColor(), QColor(QStringLiteral("#1d4ed8"))) << "the demo company's colour";
    const QString company = lookNow().styleSheet();
    EXPECT_TRUE(qApp->styleSheet() == company);
    EXPECT_TRUE(app.root()->appliedTheme().styleSheet() == company);
    ASSERT_TRUE(atAttempt && whenSignInWent && home.sheet);
    EXPECT_FALSE(*atAttempt == company) << "the sign-in changes the look";
    EXPECT_TRUE(*whenSignInWent == *atAttempt) << "the sign-in page was restyled before it went";
    EXPECT_TRUE(*home.sheet == company) << "the home screen was first styled in another look";
    // Between the page going and the home screen taking its place a turn later, the window keeps what it showed.
    ASSERT_TRUE(windowPaintedWhenSignInWent);
    EXPECT_FALSE(*windowPaintedWhenSignInWent) << "the window would paint an empty gate";
    EXPECT_TRUE(gate()->window()->updatesEnabled());

    app.theme().setThemeMode(ThemeMode::dark);
    EXPECT_EQ(app.root()->appliedTheme().brightness(), Brightness::dark);
    EXPECT_TRUE(qApp->styleSheet() == lookNow().styleSheet());
}

// A look that changes during an attempt that fails is set on the sign-in page the gate keeps.
TEST_F(AppStartupTest, ALookChangedDuringAFailedSignInIsSetWhenItFails)
{
    AppStartup& app = start();
    ASSERT_TRUE(eventually([this] { return gateShows<LoginScreen>(); }));
    QPointer<QWidget> signIn = gate()->content();
    const QString before = qApp->styleSheet();
    QObject attempt;
    QObject::connect(&app.auth(), &AuthProvider::changed, &attempt, [&] {
        if (app.auth().status() == AuthStatus::authenticating)
            app.theme().setColor(QColor(QStringLiteral("#7C3AED")));
    });
    EXPECT_FALSE(blockingWait(app.auth().login(QString(), demo.ownerLogin(), QStringLiteral("wrong password"))));

    EXPECT_EQ(gate()->content(), signIn.data());
    EXPECT_FALSE(qApp->styleSheet() == before);
    EXPECT_TRUE(qApp->styleSheet() == lookNow().styleSheet());
    EXPECT_TRUE(app.root()->appliedTheme().styleSheet() == lookNow().styleSheet());
}

} // namespace
