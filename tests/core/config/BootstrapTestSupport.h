/*
 * Puts a test between a scripted server and a preferences file. SetUp resets the process-wide
 * translations and dynamic strings before it builds the cache on the inherited preferences, and
 * TearDown resets them again, so a test starts in English without the strings of an earlier one. A
 * test scripts the reply with answer(), drives the cache through run(), and then checks the
 * requests the server recorded or the text left in the preferences. restarted() gives a second
 * cache that reads what the first one stored.
 */
#pragma once
// Shared by the bootstrap cache tests: a client on a fresh test server, the cache over the fixture's
// preferences, and a way to start the cache again over the same preferences file, as the next run would.

#include "core/config/BootstrapCache.h"
#include "core/config/ThemeProvider.h"
#include "core/services/DynamicStringService.h"
#include "core/services/TranslationsCache.h"
#include "support/ApiTestFixture.h"

#include <QStringList>

#include <memory>

class BootstrapTestBase : public ApiTestFixture {
protected:
    void SetUp() override
    {
        // The base goes first: the last step dereferences prefs, which is inherited from it.
        ApiTestFixture::SetUp();
        TranslationsCache::instance().clear();
        DynamicStringService::instance().activate(QStringLiteral("en"));
        cache = std::make_unique<BootstrapCache>(*prefs);
    }

    void TearDown() override
    {
        // The current theme provider is a global pointer to an object a test may own, so it is
        // dropped before the next test could read it.
        ThemeProvider::setCurrent(nullptr);
        TranslationsCache::instance().clear();
        DynamicStringService::instance().activate(QStringLiteral("en"));
    }

    static json::Value parsed(const char* text) { return json::parse(std::string_view(text)); }

    void answer(const char* body, int status = 200)
    {
        // The route leaves out the /api/v1/pos prefix, which bootstrapRequests() has to spell out
        // to find the same requests.
        server.posRoute("GET", QStringLiteral("/app/bootstrap"), testserver::ServerReply::json(parsed(body), status));
    }
    void answer(const json::Value& body, int status = 200)
    {
        server.posRoute("GET", QStringLiteral("/app/bootstrap"), testserver::ServerReply::json(body, status));
    }

    std::vector<testserver::RecordedRequest> bootstrapRequests() const
    {
        return server.requestsTo(QStringLiteral("/api/v1/pos/app/bootstrap"));
    }

    // The next run: new preferences over the same file and a new cache that has read them.
    std::unique_ptr<BootstrapCache> restarted()
    {
        // Kept in the fixture so the preferences outlive this function along with the returned
        // cache. A second call replaces them, so a test should be done with the first restarted
        // cache by then.
        nextRunPrefs = std::make_unique<AppPreferences>(dir.filePath(QStringLiteral("prefs.ini")));
        auto next = std::make_unique<BootstrapCache>(*nextRunPrefs);
        run(next->loadFromDisk());
        return next;
    }

    std::optional<QString> stored(const char* key) { return prefs->readText(QString::fromLatin1(key)); }

    static QStringList storedKeys()
    {
        // A key added to the cache must be added here by hand, or a test that loops over this list
        // passes it by.
        return {BootstrapCache::tenantKey,          BootstrapCache::tenantProfileKey,
                BootstrapCache::modulesKey,         BootstrapCache::menuKey,
                BootstrapCache::navigationLabelsKey, BootstrapCache::formFieldCustomizationsKey,
                BootstrapCache::uiSchemaKey,        BootstrapCache::navKey,
                BootstrapCache::bottomNavKey,       BootstrapCache::configKey,
                BootstrapCache::localizationKey,    BootstrapCache::themeKey,
                BootstrapCache::loyaltySettingsKey};
    }

    // Destroyed before the inherited prefs it was built on, as members of a derived class go
    // before those of its base.
    std::unique_ptr<BootstrapCache> cache;
    std::unique_ptr<AppPreferences> nextRunPrefs;
};

// A tenant's whole configuration, as a live server sends it.
inline const char* fullBootstrap()
{
    // The values are uneven in form, so tidying them changes what a parser is put through:
    // is_points_enabled is the text "1" while is_wallet_enabled is a boolean, one payment method
    // has a text id and the other the number 9 with a code, min_points_to_redeem is 25.9, and
    // config and localization give different country codes, +44 and +1.
    return R"({"success": true, "data": {
  "tenant": {"id": 7, "business_name": "Corner Shop", "active_mode": "retail", "available_modes": ["retail", "salon"],
             "logo_url": "https://cdn.example/logo.png", "slug": "corner", "custom_domain": "shop.example"},
  "modules": {"retail": {"id": "retail", "title": "Retail", "layout_type": "standard_grid", "icon": "store",
                         "features": {"has_loyalty": true},
                         "cart_configuration": {"allow_notes": false, "tax_display": "exclusive"}},
              "salon": {"id": "salon", "title": "Salon"}},
  "menu_structure": [
     {"key": "cashier_sales", "label": "Cashier", "color": "#1d4ed8",
      "items": [{"key": "pos", "label": "Point of Sale", "icon": "point_of_sale", "permission": "pos"},
                {"key": "cash_register", "label": "Register"}]},
     {"key": "admin", "label": "Admin", "items": [{"key": "settings", "label": "Settings"}]}],
  "ui_schema": {"payment_methods": [{"id": "cash", "name": "Cash"}, {"id": 9, "code": "card", "name": "Card"}],
                "status_labels": {"sales": {"paid": {"label": "Paid", "color": "#15803d"}}},
                "tax": {"tax_label": "VAT", "is_india": false,
                        "sub_components": [{"key": "a", "label": "A", "split": 0.5}]},
                "action_pills": [{"key": "note", "label": "Note"}]},
  "translations": {"nav.pos": "Point of Sale", "greeting": "Hello {name}"},
  "translations_version": 12,
  "nav": {"sections": [{"key": "cashier_sales", "order": 0}],
          "items": [{"key": "pos", "section": "cashier_sales", "order": 0, "visible": true}]},
  "config": {"pos_mode": "retail", "logo": "https://cdn.example/l.png", "drawer_cover_url": "https://cdn.example/c.png",
             "default_country_code": "+44"},
  "localization": {"default_country_code": "+1", "currency": "USD"},
  "theme": {"primary_color": "#1d4ed8", "accent_color": "#f59e0b", "drawer_bg": "#0f172a",
            "drawer_gradient_enabled": true, "drawer_gradient_direction": "diagonal"},
  "navigation_labels": {"cash_register": "Till", "pos": "Checkout"},
  "form_field_customizations": {"customers": {"email": {"required": false}}},
  "bottom_nav_config": {"items": [{"id": "home", "label": "Home"}, {"id": "sales", "label": "Sales", "route": "/sales"}],
                        "center_action": {"id": "quick_checkout", "label": "Sell"}},
  "loyalty_settings": {"is_points_enabled": "1", "spend_amount_per_point": 20, "points_awarded": 2.0,
                       "redemption_value_per_point": 0.5, "min_points_to_redeem": 25.9,
                       "max_redemption_percentage": 40, "is_wallet_enabled": false}
}})";
}
