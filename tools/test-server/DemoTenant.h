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

    Options options_;
    json::Object company_;
    json::Object owner_;
    json::Array stores_;
    json::Array products_;
    json::Array customers_;
    json::Array taxRules_;
};

} // namespace testserver
