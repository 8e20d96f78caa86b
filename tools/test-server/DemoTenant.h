#pragma once
#include "core/json/Json.h"

#include <QString>

namespace testserver {

class MerkaTestServer;

// The seeded tenant that demo mode serves: one company, its owner, a few stores, products, customers and
// tax rules. It keeps its data in memory and applies the writes it receives, so the client can be used
// against it end to end.
class DemoTenant {
public:
    struct Options {
        QString ownerLogin = QStringLiteral("owner@demo.merka");
        // The demo owner's password is a setting of the demo server (option or environment), with this default.
        QString ownerPassword = QStringLiteral("demo1234");
    };

    DemoTenant();
    explicit DemoTenant(Options options);

    // Adds every demo route to the server.
    void install(MerkaTestServer& server);

    const QString& ownerLogin() const { return options_.ownerLogin; }
    const QString& ownerPassword() const { return options_.ownerPassword; }

    json::Object& company() { return company_; }
    json::Object& owner() { return owner_; }
    json::Array& stores() { return stores_; }
    json::Array& products() { return products_; }
    json::Array& customers() { return customers_; }
    json::Array& taxRules() { return taxRules_; }

private:
    void seed();

    // One file per area (DemoTenant<Area>Routes.cpp), so that areas grow apart.
    // the session endpoints: "/auth/login", "/auth/session", code verification and sign-out
    void installAuthRoutes(MerkaTestServer& server);
    // "/auth/branding" and "/auth/auth-config"
    void installBrandingRoutes(MerkaTestServer& server);
    // inventory, customers and taxes
    void installCatalogRoutes(MerkaTestServer& server);
    // "/sync-batch", "/sync-push" and "/sync-pull"
    void installSyncRoutes(MerkaTestServer& server);
    // "/app/bootstrap" and "/settings"
    void installBootstrapRoutes(MerkaTestServer& server);
    // the store list, creation, update and switching
    void installStoresRoutes(MerkaTestServer& server);
    // registration metadata, the subdomain check and "/auth/register"
    void installRegistrationRoutes(MerkaTestServer& server);

    Options options_;
    json::Object company_;
    json::Object owner_;
    json::Array stores_;
    json::Array products_;
    json::Array customers_;
    json::Array taxRules_;
};

} // namespace testserver
