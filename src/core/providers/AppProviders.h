#pragma once
// The shared objects of the run, readable by every screen: the ones start-up builds (given here and never
// released by this layer), the process-wide instances, and the holders the root creates on first use and
// releases with itself. Screens connect to the holders' changed() signals to follow them.

#include <QObject>
#include <QPointer>

#include <cstddef>
#include <memory>

class ApiClient;
class AppDatabase;
class AppPreferences;
class AuthProvider;
class BootstrapCache;
class DashboardProvider;
class DynamicStringService;
class HeldCartsStore;
class LocaleProvider;
class NavDockProvider;
class PlatformBrandingProvider;
class SalesProvider;
class SchemaCache;
class SignedInSession;
class StoreProvider;
class SyncEngine;
class ThemeProvider;

class AppProviders : public QObject {
    Q_OBJECT
public:
    // The session holder start-up built: the screens of the features use it whole, the core reads it as
    // the SignedInSession it is. Made from the holder's own pointer where its type is known, so that this
    // layer needs neither type in full.
    class SessionHolder {
    public:
        SessionHolder() = default;
        SessionHolder(std::nullptr_t) {}
        template <typename Holder>
        SessionHolder(Holder* holder) : holder_(holder), session_(holder)
        {
        }

        AuthProvider* holder() const { return holder_; }
        SignedInSession* session() const { return session_; }

    private:
        AuthProvider* holder_ = nullptr;
        SignedInSession* session_ = nullptr;
    };

    // What start-up built; any may be null where a test needs only some of them.
    struct Given {
        AppPreferences* preferences = nullptr;
        ApiClient* api = nullptr;
        SessionHolder auth;
        ThemeProvider* theme = nullptr;
        LocaleProvider* locale = nullptr;
        HeldCartsStore* heldCarts = nullptr;
        NavDockProvider* navDock = nullptr;
        PlatformBrandingProvider* branding = nullptr;
        SyncEngine* sync = nullptr;
        // The offline store of the run; none: the process-wide one.
        AppDatabase* database = nullptr;
        // The tenant configuration of the run; none: the process-wide one.
        BootstrapCache* bootstrap = nullptr;
    };

    // The newest layer becomes the current one until it goes.
    explicit AppProviders(const Given& given, QObject* parent = nullptr);
    ~AppProviders() override;

    // The layer of the running root, or null before it exists.
    static AppProviders* current();
    // The API client and the session holder of the current layer; null when there is none (a screen built
    // outside the application's tree, as in a test).
    static ApiClient* currentApi();
    static AuthProvider* currentAuth();
    // The session of the current layer as the core reads it; null as currentAuth() is.
    static SignedInSession* currentSession();

    AppPreferences* preferences() const { return given_.preferences; }
    ApiClient* api() const { return given_.api; }
    AuthProvider* auth() const { return given_.auth.holder(); }
    SignedInSession* session() const { return given_.auth.session(); }
    ThemeProvider* theme() const { return given_.theme; }
    LocaleProvider* locale() const { return given_.locale; }
    HeldCartsStore* heldCarts() const { return given_.heldCarts; }
    NavDockProvider* navDock() const { return given_.navDock; }
    PlatformBrandingProvider* branding() const { return given_.branding; }
    SyncEngine* sync() const { return given_.sync; }
    // The offline store every repository of the screens is built on.
    AppDatabase& database() const;

    BootstrapCache& bootstrap() const;
    DynamicStringService& strings() const;

    // Holders of this layer, created on first use and released with it.
    // The home chart's holder needs the API client: null without one.
    DashboardProvider* dashboard() const;
    SalesProvider* sales() const;
    // The company's stores, on the API client and the preferences (both must be given).
    StoreProvider& stores() const;
    // The last page schemas of server-driven pages, in the preferences; null without them.
    SchemaCache* schemaCache() const;

private:
    Given given_;
    mutable std::unique_ptr<DashboardProvider> dashboard_;
    mutable std::unique_ptr<SalesProvider> sales_;
    mutable std::unique_ptr<SchemaCache> schemaCache_;
    QPointer<AppProviders> previous_;
    mutable StoreProvider* stores_ = nullptr; // a child of this layer
};
