#pragma once
// The start-up sequence of the client: builds the long-lived services and holders in their fixed order,
// waits only for what the first screen needs, starts the rest in the background, installs the window close
// guard and runs the application root in the window. Every object it builds lives as long as it does (the
// whole run in the program). Tests run it against their own server, preferences file, offline directory,
// credentials and connectivity.

#include "core/services/Connectivity.h"
#include "core/storage/CredentialStore.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class ApiClient;
class AppDatabase;
class AppPreferences;
class AuthProvider;
class AuthRepository;
class BootstrapCache;
class CustomersRepository;
class HeldCartsStore;
class InventoryRepository;
class LocaleProvider;
class MerkaPosApp;
class NetworkConnectivity;
class NavDockProvider;
class PlatformBrandingProvider;
class SalesRepository;
class SecureStorageService;
class SessionCache;
class SyncEngine;
class TaxesRepository;
class ThemeProvider;
class WindowCloseGuard;
class QWidget;

class AppStartup : public QObject {
    Q_OBJECT
public:
    struct Options {
        // An ini file for the preferences; empty: the platform's own store.
        QString preferencesFile;
        // Saved as the server address before anything reads it (the demo server of scripts/run).
        std::optional<QString> serverAddress;
        // The credential store of the token; null: the platform's.
        std::unique_ptr<CredentialStore> credentials;
        // The platform's store: its owner-only file for runs without a working credential service; empty:
        // the one in the application-data directory.
        QString credentialFile;
        // Where the offline files live; empty: the store of the run.
        QString offlineDirectory;
        // An offline store of the caller's, which outlives the start-up; it takes the place of the above.
        AppDatabase* database = nullptr;
        // The network's state; null: the platform's.
        std::unique_ptr<Connectivity> connectivity;
        // How long the session gate shows its splash at most.
        std::chrono::milliseconds gateTimeLimit{15000};
    };

    AppStartup();
    explicit AppStartup(Options options);
    ~AppStartup() override;

    // Runs the sequence once; completes when the root is running. Start-up never stops on a failure of
    // its steps (they log their own).
    QCoro::Task<void> run();

    // Operations start-up began without waiting that have not finished yet.
    int pendingBackground() const { return *pending_; }

    QWidget* window() const { return window_.get(); }
    MerkaPosApp* root() const;
    AppPreferences& preferences() const { return *preferences_; }
    ApiClient& api() const { return *api_; }
    AuthProvider& auth() const { return *auth_; }
    ThemeProvider& theme() const { return *theme_; }
    LocaleProvider& locale() const { return *locale_; }
    NavDockProvider& navDock() const { return *navDock_; }
    PlatformBrandingProvider& branding() const { return *branding_; }
    SyncEngine& sync() const { return *sync_; }
    HeldCartsStore& heldCarts() const { return *heldCarts_; }
    BootstrapCache& bootstrap() const;

Q_SIGNALS:
    // The root is running (before the first frame).
    void rootStarted();
    // The callback after the first frame ran.
    void firstFrameDone();

private:
    void startInBackground(QCoro::Task<void>&& task, const char* what);
    QCoro::Task<void> restoreSessionThenTexts();
    static QCoro::Task<void> requestPrinterPermission();
    // How long after the first frame the network's state is looked up.
    static constexpr std::chrono::milliseconds kNetworkLookupDelay{1500};
    void afterFirstFrame();

    Options options_;
    std::shared_ptr<int> pending_ = std::make_shared<int>(0);
    bool started_ = false;

    // Declared in build order, so they go in the reverse order.
    std::unique_ptr<SecureStorageService> secureStore_;
    std::unique_ptr<AppPreferences> preferences_;
    std::unique_ptr<ApiClient> api_;
    std::unique_ptr<AuthRepository> authRepository_;
    std::unique_ptr<SessionCache> sessionCache_;
    std::unique_ptr<Connectivity> connectivity_;
    NetworkConnectivity* networkConnectivity_ = nullptr; // connectivity_ when it is the platform's
    std::unique_ptr<AuthProvider> auth_;
    std::unique_ptr<HeldCartsStore> heldCarts_;
    std::unique_ptr<ThemeProvider> theme_;
    std::unique_ptr<LocaleProvider> locale_;
    std::unique_ptr<NavDockProvider> navDock_;
    std::unique_ptr<PlatformBrandingProvider> branding_;
    std::unique_ptr<AppDatabase> ownDatabase_;
    AppDatabase* database_ = nullptr;
    std::unique_ptr<SalesRepository> sales_;
    std::unique_ptr<InventoryRepository> inventory_;
    std::unique_ptr<CustomersRepository> customers_;
    std::unique_ptr<TaxesRepository> taxes_;
    std::unique_ptr<SyncEngine> sync_;
    std::unique_ptr<WindowCloseGuard> closeGuard_;
    // The window and the root in it go first.
    std::unique_ptr<QWidget> window_;
    QPointer<MerkaPosApp> root_;
};
