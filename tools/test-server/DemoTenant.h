#pragma once
#include "core/json/Json.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace testserver {

class MerkaTestServer;
struct RecordedRequest;

// The seeded tenant that demo mode serves: one company, its owner, a few stores, products, customers and
// tax rules. It keeps its data in memory and applies the writes it receives, so the client can be used
// against it end to end.
class DemoTenant {
public:
    struct Options {
        QString ownerLogin = QStringLiteral("owner@demo.merka");
        // The demo owner's password is a setting of the demo server (option or environment), with this default.
        QString ownerPassword = QStringLiteral("demo1234");
        // The owner's sign-in then waits for an e-mail code (read it with pendingEmailCode()).
        bool ownerRequiresEmailCode = false;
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

    // What the sync routes keep: the sales "/sync-push" recorded (each id once, in arrival order), and the
    // records of a synced kind ("products", "customers", "tax_rules", "categories", "brands", "suppliers",
    // "units", "quotations").
    const json::Array& syncedSales();
    json::Array& syncRecords(const QString& kind);

    // Sessions: a new bearer token for the owner, and whether a request carries one that was issued.
    QString issueToken();
    bool isSignedIn(const RecordedRequest& request) const;
    // The code the last sign-in or resend "sent" by e-mail, while it is pending.
    std::optional<QString> pendingEmailCode() const;

private:
    void seed();

    // One file per area (DemoTenant<Area>Routes.cpp), so that areas grow apart.
    // "/auth/login", "/auth/session", "/auth/verify-otp", "/auth/resend-otp", the social sign-in redirects
    // and the password reset e-mail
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

    struct EmailCode {
        QString email;
        QString code;
        QDateTime expiresAt;
    };
    QSet<QString> tokens_;
    std::optional<EmailCode> emailCode_;

    // The sync routes' own data, defined with them.
    struct SyncData;
    std::shared_ptr<SyncData> sync_;
    SyncData& syncData();
};

} // namespace testserver
