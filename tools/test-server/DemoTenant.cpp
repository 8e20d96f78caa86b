/*
 * Fills the demo tenant's records in memory and registers its routes on a server. Construction
 * stores the options and seeds the company, owner, stores, products, customers and tax rules, so
 * the data is complete before install() is called. The seed uses no random values, so equal
 * options give equal records, and tests can rely on particular ids, prices and balances.
 */
#include "test-server/DemoTenant.h"

#include "test-server/MerkaTestServer.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace testserver {

DemoTenant::DemoTenant() : DemoTenant(Options{}) {}

// seed() reads options_, not the parameter, which has been moved from by then.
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
        {"business_mode", json::str(options_.businessMode)},
        {"is_demo", true},
    };
    // A restaurant or repair shop says so in its company record as well as in its bootstrap.
    if (options_.businessMode != u"retail")
        company_["pos_mode"] = json::str(options_.businessMode);
    owner_ = json::Object{
        {"id", 1},
        {"name", "Demo Owner"},
        {"email", json::toJsonString(options_.ownerLogin)},
        {"role", "owner"},
        {"permissions", json::Array{}},
    };
    // Exactly one store is marked as primary.
    stores_ = json::Array{
        json::Object{{"id", 1}, {"name", "Main Street"}, {"is_primary", true}},
        json::Object{{"id", 2}, {"name", "Harbour Branch"}, {"is_primary", false}},
    };
    const char* names[] = {"Espresso Beans 1kg", "Oat Milk 1L", "Croissant", "Green Tea 50 bags",
                           "Chocolate Bar", "Sparkling Water 500ml", "Bagel", "Orange Juice 1L"};
    const double prices[] = {18.5, 2.75, 1.9, 4.25, 1.5, 1.1, 1.25, 3.4};
    // The bound has to match the length of both arrays above, since names and prices are paired by
    // position.
    for (int i = 0; i < 8; ++i) {
        // For i = 2 this gives the croissant id 3, SKU DM-1002, barcode 4006381333933, a stock of
        // 26 and category 3. Tests depend on such values, so reordering the names or changing a
        // formula breaks them. The barcode is too large for a 32-bit number, hence the LL.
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
    // Café items with options: a croissant in two styles with spreads, a bagel with toppings and heat.
    products_[2].as_object()["variants"] = json::Array{json::Object{{"name", "Plain"}, {"price", 1.9}},
                                                       json::Object{{"name", "Almond"}, {"price", 2.6}}};
    // Options are attached by position: index 2 is the croissant with id 3 and index 6 the bagel
    // with id 7. They must move along if the names are reordered.
    products_[2].as_object()["modifiers"] = json::Array{json::Object{{"name", "Butter"}, {"price", 0.3}},
                                                        json::Object{{"name", "Jam"}, {"price", 0.5}}};
    products_[6].as_object()["modifiers"] = json::Array{json::Object{{"name", "Cream cheese"}, {"price", 0.8}},
                                                        json::Object{{"name", "Toasted"}, {"price", 0.0}}};
    products_[6].as_object()["spice_levels"] = json::Array{json::Object{{"name", "Mild"}},
                                                           json::Object{{"name", "Chilli"}, {"price", 0.2}}};
    // Comes after the fixed products, so those keep ids 1 to 8 whatever number of extra ones is
    // asked for.
    seedExtraProducts(options_.extraProducts);
    // The first customer starts with nothing owed, so a balance after one sale is that sale's due;
    // the second already owes 42.50.
    customers_ = json::Array{
        json::Object{{"id", 1}, {"name", "Ada Lovelace"}, {"phone", "+15550111"}, {"balance_due", 0.0},
                     {"loyalty_points", 120}, {"wallet_balance", 25.0}},
        json::Object{{"id", 2}, {"name", "Grace Hopper"}, {"phone", "+15550112"}, {"balance_due", 42.5},
                     {"loyalty_points", 30}},
    };
    // Both ids are in use: the fixed products point to rule 1, and the extra ones alternate
    // between 1 and 2.
    taxRules_ = json::Array{
        json::Object{{"id", 1}, {"name", "Sales Tax"}, {"rate", 8.875}, {"is_default", true}, {"is_active", true}},
        json::Object{{"id", 2}, {"name", "Zero Rated"}, {"rate", 0.0}, {"is_default", false}, {"is_active", true}},
    };
}

void DemoTenant::seedExtraProducts(int count)
{
    // Names from a word list with a size, so a search finds a few, many or none; some products are out of
    // stock or inactive, as in a real shop's list.
    static const char* const words[] = {"Espresso", "Oat",      "Milk",   "Croissant", "Green",   "Tea",
                                        "Chocolate", "Sparkling", "Water",  "Bagel",     "Orange",  "Juice",
                                        "Beans",    "Honey",     "Almond", "Butter",    "Cookie",  "Mineral",
                                        "Ginger",   "Lemon",     "Vanilla", "Crème",    "Jalapeño", "Müsli"};
    constexpr int n = int(std::size(words));
    // A negative count would turn into a huge size when converted to unsigned, so it is raised to
    // 0 here; the loop below then adds nothing.
    products_.reserve(products_.size() + std::size_t(std::max(0, count)));
    // Ids go on after the products already in the list: with the eight fixed ones, the first extra
    // product gets id 9.
    const int first = int(products_.size()) + 1;
    for (int i = 0; i < count; ++i) {
        const int id = first + i;
        // The three words advance at different speeds: the first with each product, the second
        // every 24 and the third every 7. For i = 50 the name is "Milk Milk Sparkling 100g". Sizes
        // run from 50g to 999g and then start over.
        const std::string name = std::string(words[i % n]) + ' ' + words[(i / n) % n] + ' ' + words[(i / 7) % n] + ' ' +
                                 std::to_string(50 + i % 950) + 'g';
        // Prices run from 0.50 to 40.49. Stock is 0 for every 41st product and every 50th is
        // inactive, starting with i = 0, which is both. The index is widened to 64 bits before it
        // is multiplied, so the barcode cannot overflow an int.
        products_.push_back(json::Object{
            {"id", id},
            {"name", name},
            {"sku", "BK-" + std::to_string(100000 + i)},
            {"barcode", std::to_string(2900000000000LL + qint64(i) * 7)},
            {"price", 0.5 + (i % 4000) / 100.0},
            {"stock_quantity", i % 41},
            {"category_id", 1 + i % 3},
            {"tax_rule_id", 1 + i % 2},
            {"is_active", i % 50 != 0},
        });
    }
}

void DemoTenant::install(MerkaTestServer& server)
{
    // A fixed answer that does not depend on the tenant's data.
    server.route("GET", QStringLiteral("/api/v1/pos/health"), ServerReply::json(json::Object{{"status", "ok"}}));
    // Each area registers its own paths, so a new area's installer must also be called here before
    // its routes are served.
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
    installUniversalPosRoutes(server);
    installSettingsRoutes(server);
    installServiceOrdersRoutes(server);
    installConsignmentsRoutes(server);
    installStorefrontRoutes(server);
    installAccountsRoutes(server);
}

} // namespace testserver
