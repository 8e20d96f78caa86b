#include "test-server/DemoTenant.h"

#include "test-server/MerkaTestServer.h"

namespace testserver {

DemoTenant::DemoTenant() : DemoTenant(Options{}) {}

DemoTenant::DemoTenant(Options options) : options_(std::move(options)) { seed(); }

void DemoTenant::seed()
{
    company_ = json::Object{
        {"id", 1},
        {"name", "Demo Mart"},
        {"email", "hello@demo-mart.example"},
        {"phone", "+15550100"},
        {"currency", "USD"},
        {"currency_symbol", "$"},
        {"country", "US"},
        {"timezone", "America/New_York"},
        {"business_mode", "retail"},
        {"is_demo", true},
    };
    owner_ = json::Object{
        {"id", 1},
        {"name", "Demo Owner"},
        {"email", json::toJsonString(options_.ownerLogin)},
        {"role", "owner"},
        {"permissions", json::Array{}},
    };
    stores_ = json::Array{
        json::Object{{"id", 1}, {"name", "Main Street"}, {"is_primary", true}},
        json::Object{{"id", 2}, {"name", "Harbour Branch"}, {"is_primary", false}},
    };
    const char* names[] = {"Espresso Beans 1kg", "Oat Milk 1L", "Croissant", "Green Tea 50 bags",
                           "Chocolate Bar", "Sparkling Water 500ml", "Bagel", "Orange Juice 1L"};
    const double prices[] = {18.5, 2.75, 1.9, 4.25, 1.5, 1.1, 1.25, 3.4};
    for (int i = 0; i < 8; ++i) {
        products_.push_back(json::Object{
            {"id", i + 1},
            {"name", names[i]},
            {"sku", "DM-" + std::to_string(1000 + i)},
            {"barcode", std::to_string(4006381333931LL + i)},
            {"price", prices[i]},
            {"stock_quantity", 20 + i * 3},
            {"category_id", 1 + i % 3},
            {"tax_rule_id", 1},
            {"is_active", true},
        });
    }
    customers_ = json::Array{
        json::Object{{"id", 1}, {"name", "Ada Lovelace"}, {"phone", "+15550111"}, {"balance_due", 0.0},
                     {"loyalty_points", 120}, {"wallet_balance", 25.0}},
        json::Object{{"id", 2}, {"name", "Grace Hopper"}, {"phone", "+15550112"}, {"balance_due", 42.5},
                     {"loyalty_points", 30}},
    };
    taxRules_ = json::Array{
        json::Object{{"id", 1}, {"name", "Sales Tax"}, {"rate", 8.875}, {"is_default", true}, {"is_active", true}},
        json::Object{{"id", 2}, {"name", "Zero Rated"}, {"rate", 0.0}, {"is_default", false}, {"is_active", true}},
    };
}

void DemoTenant::install(MerkaTestServer& server)
{
    server.route("GET", QStringLiteral("/api/v1/pos/health"), ServerReply::json(json::Object{{"status", "ok"}}));
    installAuthRoutes(server);
    installBrandingRoutes(server);
    installCatalogRoutes(server);
    installSyncRoutes(server);
    installBootstrapRoutes(server);
    installStoresRoutes(server);
    installRegistrationRoutes(server);
    installStaffRoutes(server);
    installViewRoutes(server);
    installSheetRoutes(server);
    installDocumentsRoutes(server);
    installChatRoutes(server);
    installInventoryRoutes(server);
    installRegisterRoutes(server);
    installAttendanceRoutes(server);
    installComponentRoutes(server);
    installHomeRoutes(server);
    installAnalyticsRoutes(server);
    installLoyaltyRoutes(server);
    installRecordRoutes(server);
    installSalesRoutes(server);
    installRestaurantRoutes(server);
    installInputRoutes(server);
    installPublicRoutes(server);
    installStorefrontAdminRoutes(server);
    installAccountsRoutes(server);
}

} // namespace testserver
