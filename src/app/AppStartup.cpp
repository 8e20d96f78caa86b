#include "app/AppStartup.h"

#include "app/DesktopWindow.h"
#include "app/FeatureServiceRegistrations.h"
#include "app/MerkaPosApp.h"
#include "app/WindowCloseGuard.h"
#include "core/api/ApiClient.h"
#include "core/config/BootstrapCache.h"
#include "core/config/LocaleProvider.h"
#include "core/config/NavDockProvider.h"
#include "core/config/PlatformBrandingProvider.h"
#include "core/config/ThemeProvider.h"
#include "core/services/NetworkConnectivity.h"
#include "core/services/PushNotificationService.h"
#include "core/services/SoundAlertService.h"
#include "core/services/widgets/DesktopSystemSounds.h"
#include "core/services/TranslationsCache.h"
#include "core/services/sync/SyncEngine.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/AppPreferences.h"
#include "core/storage/SecureStorageService.h"
#include "core/storage/SessionCache.h"
#include "core/utils/Detached.h"
#include "core/widgets/DesktopInputRules.h"
#include "features/auth/AuthProvider.h"
#include "features/auth/AuthRepository.h"
#include "features/customers/CustomersRepository.h"
#include "features/inventory/InventoryRepository.h"
#include "features/pos/HeldCartsStore.h"
#include "features/printing/ThermalPrinterService.h"
#include "features/sales/SalesRepository.h"
#include "features/taxes/TaxesRepository.h"

#include <QApplication>
#include <QDebug>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Counts a background operation while it runs. The counter is shared, so the task never touches the
// start-up object after it resumes.
QCoro::Task<void> counted(QCoro::Task<void> task, std::shared_ptr<int> pending)
{
    ++*pending;
    try {
        co_await std::move(task);
    } catch (...) {
        --*pending;
        throw;
    }
    --*pending;
}
} // namespace

AppStartup::AppStartup() : AppStartup(Options{}) {}

AppStartup::AppStartup(Options options) : options_(std::move(options)) {}

AppStartup::~AppStartup()
{
    // The root and its screens go before the objects they read.
    delete root_.data();
    window_.reset();
    if (ThemeProvider::current() == theme_.get())
        ThemeProvider::setCurrent(nullptr);
    if (SecureStorageService::current() == secureStore_.get())
        SecureStorageService::setCurrent(nullptr);
    // The process-wide caches outlive this run's preferences.
    if (preferences_) {
        BootstrapCache::instance().releasePreferences(*preferences_);
        TranslationsCache::instance().setStorage({}, {});
    }
}

MerkaPosApp* AppStartup::root() const
{
    return root_.data();
}

BootstrapCache& AppStartup::bootstrap() const
{
    return BootstrapCache::instance();
}

void AppStartup::startInBackground(QCoro::Task<void>&& task, const char* what)
{
    startDetached(counted(std::move(task), pending_), what);
}

QCoro::Task<void> AppStartup::run()
{
    if (started_)
        co_return;
    started_ = true;
    QPointer<AppStartup> self(this);

    // 1. The UI binding is the QApplication of the program (or of the test run).
    Q_ASSERT(qobject_cast<QApplication*>(QCoreApplication::instance()));
    // Enter, the wheel and the back keys behave the same in every window, dialog and sheet.
    DesktopInputRules::install();

    // 2. The token store on the platform's credential store.
    secureStore_ = options_.credentials ? std::make_unique<SecureStorageService>(std::move(options_.credentials))
                                        : std::make_unique<SecureStorageService>(options_.credentialFile,
                                                                                 options_.preferencesFile);
    SecureStorageService::setCurrent(secureStore_.get());
    // The session restore (step 18) begins with the token, and the credential service may take a while to
    // answer its first request: it is asked now, and answers while the steps in between run.
    secureStore_->readTokenAhead();

    // 3. The preferences, and the process-wide caches that keep their parts in them.
    preferences_ = options_.preferencesFile.isEmpty() ? std::make_unique<AppPreferences>()
                                                      : std::make_unique<AppPreferences>(options_.preferencesFile);
    BootstrapCache::instance().usePreferences(*preferences_);
    TranslationsCache::instance().usePreferences(*preferences_);
    if (options_.serverAddress && !options_.serverAddress->trimmed().isEmpty()) {
        co_await preferences_->saveBaseUrl(*options_.serverAddress);
        if (!self)
            co_return;
    }

    // 4. The window, at its saved bounds.
    window_ = std::make_unique<QWidget>();
    window_->setObjectName(QStringLiteral("mainWindow"));
    auto* windowLayout = new QVBoxLayout(window_.get());
    windowLayout->setContentsMargins(0, 0, 0, 0);
    co_await DesktopWindow::initialize(*window_, *preferences_);
    if (!self)
        co_return;

    // 5. to 7. The API client, the sign-in service and the session holder, which from now on answers the
    // client's 401 downloads.
    api_ = std::make_unique<ApiClient>(*preferences_, *secureStore_);
    authRepository_ = std::make_unique<AuthRepository>(*api_);
    sessionCache_ = std::make_unique<SessionCache>(*preferences_);
    if (options_.connectivity) {
        connectivity_ = std::move(options_.connectivity);
    } else {
        auto network = std::make_unique<NetworkConnectivity>();
        networkConnectivity_ = network.get();
        connectivity_ = std::move(network);
    }
    auth_ = std::make_unique<AuthProvider>(*api_, *authRepository_, *secureStore_, *sessionCache_);
    auth_->setBootstrapHydrate([api = api_.get()](bool force) { return BootstrapCache::instance().hydrate(*api, force); });
    connect(connectivity_.get(), &Connectivity::changed, auth_.get(), &AuthProvider::onConnectivityChanged);

    auth_->setDeviceTokenSource([] { return PushNotificationService::instance().deviceToken(); });
    SoundAlertService::instance().setSounds(std::make_unique<DesktopSystemSounds>());

    // The offline store (step 16) is taken now: the held carts keep a copy of their list beside it.
    if (options_.database) {
        database_ = options_.database;
    } else if (options_.offlineDirectory.isEmpty()) {
        database_ = &AppDatabase::instance();
    } else {
        ownDatabase_ = std::make_unique<AppDatabase>(options_.offlineDirectory);
        database_ = ownDatabase_.get();
    }

    // 8. The held carts, loading in the background.
    heldCarts_ = std::make_unique<HeldCartsStore>(*preferences_, database_->directory());
    startInBackground(heldCarts_->load(), "HeldCartsStore.load");
    // A cart kept when the server forgot a session comes back when that user signs in again.
    heldCarts_->followSession(*auth_);

    // 9. The theme, registered for the services outside the screen tree before the stored tenant theme is read.
    theme_ = std::make_unique<ThemeProvider>(*preferences_);
    theme_->load();
    ThemeProvider::setCurrent(theme_.get());

    // 10. The stored tenant configuration.
    co_await BootstrapCache::instance().loadFromDisk();
    if (!self)
        co_return;

    // 11. and 12. The language and the dock settings, loading in the background.
    locale_ = std::make_unique<LocaleProvider>(*preferences_, *api_, BootstrapCache::instance());
    startInBackground(locale_->load(), "LocaleProvider.load");
    navDock_ = std::make_unique<NavDockProvider>(*preferences_);
    startInBackground(navDock_->load(), "NavDockProvider.load");

    // 13. to 15. The platform branding: stored values, the theme seeded from it now and on every change,
    // then the server's branding in the background.
    branding_ = std::make_unique<PlatformBrandingProvider>(*preferences_);
    branding_->load();
    branding_->seedTheme(*theme_);
    startInBackground(branding_->refresh(*api_), "PlatformBrandingProvider.refresh");

    // 16. The repositories on the offline store.
    sales_ = std::make_unique<SalesRepository>(*api_);
    inventory_ = std::make_unique<InventoryRepository>(*api_, *database_);
    customers_ = std::make_unique<CustomersRepository>(*api_, *database_);
    taxes_ = std::make_unique<TaxesRepository>(*api_, *database_);

    // 17. The sync engine. Its own start finds no company yet, so it also runs when a session begins.
    sync_ = std::make_unique<SyncEngine>(*api_, featureSyncRepositories(*customers_, *inventory_, *sales_, *taxes_),
                                         *database_, *connectivity_);
    // The home shell's store list chooses the store as the session opens: the session's first run waits
    // for it rather than start under no store and be cut (and start over) when it arrives.
    SyncEngine::Bounds syncBounds;
    syncBounds.storeWaitMs = 20000;
    sync_->setBounds(syncBounds);
    sync_->setKeptFilesElsewhere([preferences = preferences_.get()] { return preferences->keptDamagedFiles(); });
    sync_->followSession(*auth_);
    startInBackground(sync_->init(), "SyncEngine.init");

    // 18. The session restore, then the tenant configuration and texts in the saved language.
    startInBackground(restoreSessionThenTexts(), "AuthProvider.restoreSession");

    // 19. The close guard.
    closeGuard_ = std::make_unique<WindowCloseGuard>(*auth_, *sync_);
    co_await closeGuard_->install(*window_);
    if (!self)
        co_return;

    // 20. Push notifications (nothing to do on the desktop).
    startInBackground(PushNotificationService::instance().initialize(), "PushNotificationService.initialize");

    // 21. The root.
    AppProviders::Given given;
    given.preferences = preferences_.get();
    given.api = api_.get();
    given.auth = auth_.get();
    given.theme = theme_.get();
    given.locale = locale_.get();
    given.heldCarts = heldCarts_.get();
    given.navDock = navDock_.get();
    given.branding = branding_.get();
    given.sync = sync_.get();
    given.database = database_;
    MerkaPosApp::Options rootOptions;
    rootOptions.gateTimeLimit = options_.gateTimeLimit;
    root_ = new MerkaPosApp(given, rootOptions, window_.get());
    windowLayout->addWidget(root_);
    window_->setWindowTitle(QString::fromLatin1(MerkaPosApp::title));
    Q_EMIT rootStarted();

    // 22. After the first frame: push notifications once more and the printer's permission.
    QTimer::singleShot(0, this, &AppStartup::afterFirstFrame);
}

QCoro::Task<void> AppStartup::restoreSessionThenTexts()
{
    QPointer<LocaleProvider> locale(locale_.get());
    try {
        co_await auth_->restoreSession();
    } catch (...) {
        // The session holder settles on a state by itself; without a restore there is nothing to refetch.
        co_return;
    }
    if (!locale)
        co_return;
    try {
        co_await locale->refreshFromServer();
    } catch (...) {
    }
}

QCoro::Task<void> AppStartup::requestPrinterPermission()
{
    // The answer is not read: there is nothing to ask on the desktop.
    co_await ThermalPrinterService::requestBluetoothPermission();
}

void AppStartup::afterFirstFrame()
{
    // The network's state: no page needs it to be drawn, and until it is known the network counts as present.
    // Its lookup takes the window's thread for tens of milliseconds, so it waits until the page that follows
    // the splash (it comes when the credential service has answered) has been drawn.
    if (networkConnectivity_) {
        QTimer::singleShot(kNetworkLookupDelay, networkConnectivity_,
                           [network = networkConnectivity_] { network->watch(); });
    }
    startInBackground(PushNotificationService::instance().initialize(), "PushNotificationService.initialize");
    startInBackground(requestPrinterPermission(), "ThermalPrinterService.requestBluetoothPermission");
    Q_EMIT firstFrameDone();
}
