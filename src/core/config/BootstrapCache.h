#pragma once
// The tenant's server-delivered configuration: profile, modules, menu and labels, menu overrides, bottom bar,
// UI settings of the counter sale, free-form configuration and localisation values, drawer theme, loyalty
// settings and form-field customisations. Fetched from "/app/bootstrap"; every part is kept in memory and as
// JSON text in the preferences, so the client starts with the last known configuration and works offline.
//
// The parts belong to one company. When a different company signs in, the previous company's parts are
// dropped from memory and from the preferences before anything is fetched for the new one, so no menu,
// payment method or loyalty rule of one tenant is ever shown to or used by another.
//
// Loading, refreshing and hydrating never fail: failures are logged ("Bootstrap ...") and the user sees only
// navigationError(). Emits changed() when a refresh starts and ends, when the disk load ends, when a
// hydration starts and ends, after applyThemeJson and applyNav, and when a company's parts are dropped.

#include "core/config/BootstrapTheme.h"
#include "core/config/LoyaltySettings.h"
#include "core/config/TenantSchema.h"
#include "core/json/Json.h"
#include "core/models/BottomNavConfig.h"
#include "core/models/ModuleSchema.h"
#include "core/models/NavConfig.h"
#include "core/models/SduiNavSectionSchema.h"
#include "core/models/SduiPaymentMethodSchema.h"
#include "core/models/SduiUiSchema.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class ApiClient;
class AppPreferences;

class BootstrapCache : public QObject {
    Q_OBJECT
public:
    static constexpr const char* tenantKey = "merka_pos.bootstrap.tenant";
    static constexpr const char* tenantProfileKey = "cached_tenant_profile";
    static constexpr const char* modulesKey = "merka_pos.bootstrap.modules";
    static constexpr const char* menuKey = "merka_pos.bootstrap.menu";
    static constexpr const char* navigationLabelsKey = "merka_pos.bootstrap.navigation_labels";
    static constexpr const char* formFieldCustomizationsKey = "merka_pos.bootstrap.form_field_customizations";
    static constexpr const char* uiSchemaKey = "merka_pos.bootstrap.ui_schema";
    static constexpr const char* navKey = "merka_pos.bootstrap.nav";
    static constexpr const char* bottomNavKey = "merka_pos.bootstrap.bottom_nav";
    static constexpr const char* configKey = "merka_pos.bootstrap.config";
    static constexpr const char* localizationKey = "merka_pos.bootstrap.localization";
    static constexpr const char* themeKey = "merka_pos.bootstrap.theme";
    static constexpr const char* loyaltySettingsKey = "merka_pos.bootstrap.loyalty_settings";
    // The company the stored parts belong to.
    static constexpr const char* companyKey = "merka_pos.bootstrap_company_id";

    // The texts shown while no navigation section is known.
    static const QString refreshFailedMessage;
    static const QString noValidSectionsMessage;
    static const QString noCachedNavigationMessage;
    static const QString unreadableCachedNavigationMessage;

    using Modules = std::vector<std::pair<QString, ModuleSchema>>;

    // The one cache of the run. It reads and writes the preferences start-up gives it (usePreferences), or
    // the platform's own store when nobody did.
    static BootstrapCache& instance();

    // A cache of its own over the given preferences (tests: a new object on the same file is a restart).
    explicit BootstrapCache(AppPreferences& preferences, QObject* parent = nullptr);
    ~BootstrapCache() override;

    void usePreferences(AppPreferences& preferences) { preferences_ = &preferences; }
    // Stops using `preferences` when they are the ones in use (their owner is going away); the platform's own
    // store serves from then on.
    void releasePreferences(const AppPreferences& preferences)
    {
        if (preferences_ == &preferences)
            preferences_ = nullptr;
    }

    // ---- the parts ----
    const std::optional<TenantSchema>& tenant() const { return tenant_; }
    // Module id to module, in the server's order.
    const Modules& modules() const { return modules_; }
    const ModuleSchema* module(const QString& id) const;
    const std::vector<SduiNavSectionSchema>& sections() const { return sections_; }
    const QMap<QString, QString>& navigationLabels() const { return navigationLabels_; }
    const json::Object& formFieldCustomizations() const { return formFieldCustomizations_; }
    const SduiUiSchema& uiSchema() const { return uiSchema_; }
    const NavConfig& nav() const { return nav_; }
    const std::optional<BottomNavConfig>& bottomNav() const { return bottomNav_; }
    const json::Object& config() const { return config_; }
    const json::Object& localization() const { return localization_; }
    const BootstrapTheme& theme() const { return theme_; }
    const LoyaltySettings& loyaltySettings() const { return loyaltySettings_; }
    const std::optional<QString>& navigationError() const { return navigationError_; }
    bool diskLoaded() const { return diskLoaded_; }
    int refreshesInFlight() const { return refreshesInFlight_; }
    bool isHydrating() const { return isHydrating_; }
    // The company whose parts are held, when known.
    const std::optional<QString>& companyId() const { return companyId_; }

    // ---- what the other screens ask ----
    // The tenant's active mode, else "pos_mode" of the configuration, else its business type in lower case
    // (each only when not empty and not "general"), else "retail".
    QString activeMode() const;
    // The module of the active mode (case counts), else the built-in module for it.
    ModuleSchema activeModule() const;
    // The server's sections; none while navigation is loading; else the built-in menu.
    std::vector<SduiNavSectionSchema> effectiveSections() const;
    bool isNavigationLoading() const;
    // The tenant's label of a navigation key, also under its "-"/"_" spellings; else the fallback.
    QString resolveNavigationLabel(const QString& key, const QString& fallback) const;
    // The first payment method whose code or id equals the name, ignoring case.
    std::optional<SduiPaymentMethodSchema> paymentMethodFor(const QString& name) const;
    // "default_country_code" of the localisation, else of the configuration, else "+91".
    QString defaultDialCode() const;
    std::optional<QString> logoUrl() const;
    std::optional<QString> drawerCoverUrl() const;

    static std::vector<SduiNavSectionSchema> builtInSections();
    static ModuleSchema builtInModule(const QString& activeMode);

    // ---- loading and fetching ----
    // Reads the stored parts once; concurrent callers share the load in progress.
    QCoro::Task<void> loadFromDisk();
    // GET "/app/bootstrap" with "locale" = the language; applies and stores every part it can read.
    QCoro::Task<void> refresh(QString locale, ApiClient& client);
    // The stored parts, then a refresh in the saved interface language when forced or when no section is
    // known. A company other than the one the held parts belong to drops them first. This is the shape the
    // session holder's setBootstrapHydrate expects.
    QCoro::Task<void> hydrate(ApiClient& client, bool force);

    // Replaces the theme, stores it, passes it to the theme holder and notifies. A failed write reaches the
    // caller (std::runtime_error); the theme in memory is already replaced then.
    void applyThemeJson(const json::Object& theme, AppPreferences* preferences = nullptr);
    // Replaces the menu overrides and stores them, then notifies. A failed write reaches the caller.
    void applyNav(const NavConfig& nav);

Q_SIGNALS:
    void changed();
    void diskLoadFinished();

private:
    BootstrapCache();

    AppPreferences& preferences();
    void readStoredParts();
    void applyPayload(const json::Object& payload, const QString& locale);
    // Drops the held parts when they belong to another company than `companyId`, then records it.
    void adoptCompany(const std::optional<QString>& companyId);
    void forgetParts();
    void store(const char* key, const json::Value& value);
    QCoro::Task<QString> savedLanguage();

    static std::vector<SduiNavSectionSchema> parseMenuStructure(const json::Value& raw, const char* source);
    static Modules parseModules(const json::Object& object, const char* source);

    AppPreferences* preferences_ = nullptr;
    std::unique_ptr<AppPreferences> ownPreferences_;

    std::optional<TenantSchema> tenant_;
    Modules modules_;
    std::vector<SduiNavSectionSchema> sections_;
    QMap<QString, QString> navigationLabels_;
    json::Object formFieldCustomizations_;
    SduiUiSchema uiSchema_;
    NavConfig nav_;
    std::optional<BottomNavConfig> bottomNav_;
    json::Object config_;
    json::Object localization_;
    BootstrapTheme theme_;
    LoyaltySettings loyaltySettings_;
    std::optional<QString> navigationError_;
    std::optional<QString> companyId_;
    bool diskLoaded_ = false;
    bool pendingDiskLoad_ = false;
    int refreshesInFlight_ = 0;
    bool isHydrating_ = false;
};
