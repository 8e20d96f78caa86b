/*
 * These tests check how the component registry turns a key, an endpoint or a route name into a
 * screen. The table tests go through the known keys and through the order of the lookup, build
 * each screen without a parent and compare its class, route and title. The fixture tests add a
 * bootstrap from the test server, because module keys and the service orders depend on what the
 * bootstrap cache holds. That cache is one instance for the whole run, so the fixture detaches its
 * preferences after each test, and the test that changes the business mode sets it back.
 */
#include "support/Eventually.h"
#include "core/sdui/widgets/SduiPageFixture.h"

#include "core/config/BootstrapCache.h"
#include "core/sdui/widgets/DynamicModuleScreen.h"
#include "core/sdui/widgets/SduiComponentRegistry.h"
#include "core/sdui/widgets/SduiGenericListScreen.h"
#include "core/widgets/ComingSoonScreen.h"
#include "features/chat/screens/InternalStaffChatListScreen.h"

#include <QPushButton>
#include <QSet>

#include <memory>

namespace {

using Registry = SduiComponentRegistry;

// What a screen is: its class, or the class its stand-in names.
QString screenClass(QWidget* screen)
{
    const QVariant standIn = screen->property(Registry::placeholderClassProperty);
    return standIn.isValid() ? standIn.toString() : QString::fromLatin1(screen->metaObject()->className());
}

// The builder gets no parent, so the returned pointer is the only owner and the screen is
// destroyed with it.
std::unique_ptr<QWidget> build(const Registry::ScreenBuilder& builder)
{
    return std::unique_ptr<QWidget>(builder(nullptr));
}

// For tests that need loaded modules or a business mode. A test calls loadBootstrap() itself
// before it resolves anything that depends on them.
class SduiComponentRegistryTest : public SduiPageFixture {
protected:
    void TearDown() override
    {
        // The cache outlives the test but the preferences belong to the fixture, so the cache lets
        // go of them before the base class tears down.
        BootstrapCache::instance().releasePreferences(*prefs);
        SduiPageFixture::TearDown();
    }

    // The demo bootstrap (modules "retail" and "restaurant", active mode "retail") in the run's cache.
    void loadBootstrap()
    {
        // The cache gets the fixture's preferences before the refresh starts, and run() waits for
        // the refresh, so the modules and the mode are there when this returns.
        BootstrapCache::instance().usePreferences(*prefs);
        run(BootstrapCache::instance().refresh(QStringLiteral("en"), *api));
    }
};

// Without a provider layer: the pages these tests build fetch nothing.
TEST(SduiComponentRegistryTable, HoldsExactlyTheKnownKeys)
{
    // The list is complete in both directions: a key added to or removed from the registry has to
    // be changed here too, and so does the count below. Spellings with "_", with "-" and with a
    // leading "/" are separate keys, each registered on its own.
    const char* const expected[] = {
        "pos", "/pos", "point_of_sale", "pharmacy_pos", "restaurant_pos", "restaurant_terminal",
        "/restaurant-pos-terminal", "restaurant_pos_terminal", "restaurant_order_launcher",
        "restaurantposterminalscreen", "restaurant_terminal_screen", "floor_plan", "kitchen_display", "repair_pos",
        "salon_pos", "sales", "sale", "orders", "order", "invoices", "invoice", "sales_history", "history",
        "dining_history", "cash_register", "quotations", "quotes", "/tenant/views/quotations",
        "/api/tenant/views/quotations", "consignments", "/consignments", "/tenant/views/consignments",
        "/api/tenant/views/consignments", "lead_management", "leads", "/tenant/views/leads", "/api/tenant/views/leads",
        "service_orders", "service-orders", "new_prescription_intake", "pharmacy_rx_create", "pharmacy-rx-create",
        "prescriptions_queue", "pharmacy_prescriptions", "pharmacy-prescriptions", "batch_inventory", "pharmacy_batches",
        "verify_otp", "verify-otp", "verify_email", "change_password", "customers", "/customers",
        "/tenant/views/customers", "/api/tenant/views/customers", "due_receivables", "accounts_receivable", "payables",
        "accounts_payable", "sales_targets", "reports", "reports_analytics", "analytics", "inventory", "products",
        "stock", "menu_dishes", "categories", "brands", "units", "suppliers", "food_suppliers", "taxes", "catalog",
        "settings", "store_management", "nav_stores", "/settings/store/branches", "document_templates",
        "nav_document_templates", "app_preferences", "appearance", "preferences", "settings-appearance",
        "settings_appearance", "navigation", "navigation_menu", "settings-navigation", "settings_navigation",
        "tree_builder", "navigation_builder", "chat_messages", "chat_staff", "internal_staff_chat", "staff_chat",
        "/api/tenant/chat/views/staff-chat", "send_staff_notification", "chat_tenant_announcements",
        "staff_notifications", "chat_notifications", "/api/tenant/chat/views/staff-notifications",
        "api/tenant/chat/views/staff-notifications", "/api/tenant/chat/forms/tenant-broadcast",
        "api/tenant/chat/forms/tenant-broadcast", "loyalty_wallets", "loyalty/views/wallets",
        "/api/tenant/loyalty/views/wallets", "api/tenant/loyalty/views/wallets", "loyalty_tiers", "loyalty/views/tiers",
        "/api/tenant/loyalty/views/tiers", "api/tenant/loyalty/views/tiers", "loyalty_settings",
        "loyalty/views/settings", "/api/tenant/loyalty/views/settings", "api/tenant/loyalty/views/settings", "languages",
        "staff", "devices", "printer_setup", "printer-setup", "hardware_printer", "hardware_settings",
        "settings_coupons", "settings-coupons", "coupons", "settings_faqs", "settings-faqs", "faqs", "settings_reviews",
        "settings-reviews", "reviews", "product_reviews", "product-reviews", "store_reviews", "store-reviews",
        "product_ratings_reviews", "product-ratings-reviews", "storefront_reviews", "storefront-reviews",
        "nav_store_reviews", "/settings/storefront/reviews", "/api/tenant/views/settings-reviews",
        "/api/tenant/views/reviews", "settings_notifications", "settings-notifications", "verification_notifications",
        "settings_integrations", "integrations", "storefront", "store_domain", "storefront_domain",
        "settings_storefront_domain", "settings-storefront-domain", "/settings/storefront/domain",
        "/api/tenant/views/settings-storefront-domain", "/api/tenant/views/storefront-domain",
        "/api/tenant/views/domain", "store_inquiries", "storefront_inquiries", "inquiries", "/storefront/inquiries",
        "/api/tenant/views/storefront-inquiries", "/api/tenant/views/inquiries", "storefront_menus", "storefront-menus",
        "settings_storefront_menus", "settings-storefront-menus", "nav_storefront_menus", "/settings/storefront/menus",
        "/api/tenant/views/settings-storefront-menus", "dynamic_page"};
    QStringList want;
    for (const char* key : expected)
        want << QString::fromUtf8(key);
    QStringList held = Registry::instance().keys();
    // Both lists are sorted because the order of the keys does not matter; a key that is missing,
    // extra or held twice still makes them differ.
    held.sort();
    want.sort();
    EXPECT_EQ(held, want);
    EXPECT_EQ(held.size(), 172);
}

TEST(SduiComponentRegistryTable, ResolveMatchesKeysThenEndpointsThenBuildsTheServerPage)
{
    // Key, endpoint and title are optional because an absent value is a case of its own beside an
    // empty one. The last two fields are null for screens that have no route to compare.
    struct Case {
        std::optional<QString> key;
        std::optional<QString> endpoint;
        std::optional<QString> title;
        const char* screen;    // class, or the class a stand-in names
        const char* route;     // for pages and lists
        const char* pageTitle; // for pages and lists
    };
    const auto text = [](const char* t) { return std::optional<QString>(QString::fromUtf8(t)); };
    // Keys are trimmed and matched without case, and an empty key leaves the choice to the
    // endpoint, also in any case. For "//leads" the registered title "Lead Management" wins over
    // the given "Leads". Without a match a server page is built: "Operating_Expenses" becomes
    // "/api/tenant/views/operating-expenses" with the key as typed for its title, while a key that
    // is already a full path keeps its underscore. An unknown loyalty endpoint opens the list
    // screen, and with neither key nor endpoint the coming-soon screen appears.
    const Case cases[] = {
        {text(" POS "), {}, {}, "PosScreen", nullptr, nullptr},
        {text("Pos"), {}, {}, "PosScreen", nullptr, nullptr},
        {text("pharmacy_pos"), {}, {}, "PosScreen", nullptr, nullptr},
        // A registered key wins over the endpoint.
        {text("reports"), text("/api/tenant/views/leads"), {}, "ReportsScreen", nullptr, nullptr},
        {text(""), text("/API/Tenant/Loyalty/Views/Wallets"), {}, "SduiGenericListScreen",
         "/api/tenant/loyalty/views/wallets", "Customer Balances & Top-up"},
        // A "/" is removed from the endpoint but never added.
        {text(""), text("api/tenant/views/quotations"), {}, "DynamicSchemaPage", "api/tenant/views/quotations", ""},
        {text(""), text("//leads"), text("Leads"), "DynamicSchemaPage", "/api/tenant/views/leads", "Lead Management"},
        {text(""), text("loyalty/views"), {}, "SduiGenericListScreen", "loyalty/views", ""},
        {text("Operating_Expenses"), {}, {}, "DynamicSchemaPage", "/api/tenant/views/operating-expenses",
         "Operating_Expenses"},
        {text("/api/tenant/views/stock_moves"), {}, text("Stock"), "DynamicSchemaPage",
         "/api/tenant/views/stock_moves", "Stock"},
        {text("/reports_x"), {}, {}, "DynamicSchemaPage", "/api/tenant/views//reports-x", "/reports_x"},
        {std::nullopt, std::nullopt, {}, "ComingSoonScreen", nullptr, nullptr},
        {text("service-orders"), {}, {}, "DynamicSchemaPage", "/api/tenant/views/service-catalog",
         "Service Catalog & Rates"},
        {text("chat_staff"), {}, {}, "InternalStaffChatListScreen", "/api/tenant/chat/views/staff-chat", "Inbox"},
    };
    for (const Case& c : cases) {
        const QString label = c.key.value_or(QStringLiteral("<none>")) + u'|' + c.endpoint.value_or(QString());
        auto screen = build(Registry::instance().resolve(c.key, c.endpoint, c.title));
        ASSERT_TRUE(screen) << label.toStdString();
        EXPECT_EQ(screenClass(screen.get()), QString::fromLatin1(c.screen)) << label.toStdString();
        // Pages and lists keep their route in different places. A row with a route whose screen is
        // no page must therefore be a list.
        if (auto* page = qobject_cast<DynamicSchemaPage*>(screen.get()); page && c.route) {
            EXPECT_EQ(page->inputs().route, QString::fromUtf8(c.route)) << label.toStdString();
            // The title is optional and is compared as such, so it must be set even where the
            // expected text is empty; an absent title would fail.
            EXPECT_EQ(page->inputs().title, QString::fromUtf8(c.pageTitle)) << label.toStdString();
        } else if (c.route) {
            // The cast accepts subclasses, which is how the staff chat row gets through here while
            // its own class name was checked above.
            auto* list = qobject_cast<SduiGenericListScreen*>(screen.get());
            ASSERT_TRUE(list) << label.toStdString();
            EXPECT_EQ(list->route(), QString::fromUtf8(c.route));
            EXPECT_EQ(list->givenTitle().value_or(QString()), QString::fromUtf8(c.pageTitle));
        }
    }

    // An unregistered key: "id" and "title" as the caller typed it, the route in lower case with "-".
    auto screen = build(Registry::instance().resolve(QStringLiteral("Operating_Expenses")));
    auto* page = qobject_cast<DynamicSchemaPage*>(screen.get());
    // The arguments are optional, so they are checked before they are dereferenced below.
    ASSERT_TRUE(page && page->inputs().arguments);
    EXPECT_EQ(json::writeString(*page->inputs().arguments),
              QStringLiteral(R"({"id":"Operating_Expenses","title":"Operating_Expenses","route":"/api/tenant/views/operating-expenses"})"));

    // A key of spaces alone is empty after trimming and counts as no key at all.
    auto comingSoon = build(Registry::instance().resolve(QStringLiteral("  ")));
    EXPECT_EQ(comingSoon->findChild<QLabel*>(QStringLiteral("comingSoonText"))->text(),
              QStringLiteral("Module is coming soon"));
}

TEST(SduiComponentRegistryTable, ResolveRouteFindsKeysWithoutTheirSlashAndPassesArgumentsOn)
{
    struct Case {
        const char* name;
        std::optional<json::Object> arguments;
        const char* screen;
        const char* route;
        const char* title;
    };
    // There is a "label" but no "title", so a page title of "Expenses" can only come from the
    // label. The "extra" entry shows whether the arguments arrive whole.
    const json::Object labelOnly{{"label", "Expenses"}, {"extra", 3}};
    // "/reports" finds the key "reports", and "Orders" matches without case. "login" is not among
    // the registry's keys and is still resolved here. Unlike resolve(), this lookup does not use
    // the name as a title, so a page without arguments has none, and it keeps the case of an
    // unknown name: "/Stock_Moves" ends in "Stock-Moves", with only the underscore changed.
    const Case cases[] = {
        {"/reports", {}, "ReportsScreen", nullptr, nullptr},
        {"Orders", {}, "SalesScreen", nullptr, nullptr},
        {"login", {}, "LoginScreen", nullptr, nullptr},
        {"hardware_printer", {}, "GlobalPrinterSetupScreen", nullptr, nullptr},
        {"operating_expenses", labelOnly, "DynamicSchemaPage", "/api/tenant/views/operating-expenses", "Expenses"},
        {"operating_expenses", {}, "DynamicSchemaPage", "/api/tenant/views/operating-expenses", ""},
        {"/Stock_Moves", {}, "DynamicSchemaPage", "/api/tenant/views//Stock-Moves", ""},
        // Not a key (only "settings-coupons" is): the route lookup builds the page without a title.
        {"/api/tenant/views/settings-coupons", {}, "DynamicSchemaPage", "/api/tenant/views/settings-coupons", ""},
        {"/api/tenant/views/x_y", {}, "DynamicSchemaPage", "/api/tenant/views/x_y", ""},
        {"loyalty_points", {}, "SduiGenericListScreen", "loyalty_points", ""},
    };
    for (const Case& c : cases) {
        // resolveRoute() returns the finished screen and not a builder, so it is taken over
        // directly.
        std::unique_ptr<QWidget> screen(Registry::resolveRoute(QString::fromUtf8(c.name), c.arguments));
        EXPECT_EQ(screenClass(screen.get()), QString::fromLatin1(c.screen)) << c.name;
        if (auto* page = qobject_cast<DynamicSchemaPage*>(screen.get()); page && c.route) {
            EXPECT_EQ(page->inputs().route, QString::fromUtf8(c.route)) << c.name;
            // An absent title is treated as an empty one here, in contrast to the pages built by
            // resolve() above.
            EXPECT_EQ(page->inputs().title.value_or(QString()), QString::fromUtf8(c.title)) << c.name;
            // The whole optional is compared: given arguments must arrive unchanged, with "extra"
            // included, and a call without arguments must not produce an empty object.
            EXPECT_EQ(page->inputs().arguments, c.arguments) << c.name;
        } else if (c.route) {
            auto* list = qobject_cast<SduiGenericListScreen*>(screen.get());
            ASSERT_TRUE(list) << c.name;
            EXPECT_EQ(list->route(), QString::fromUtf8(c.route)) << c.name;
        }
    }
}

TEST_F(SduiComponentRegistryTest, ModuleKeysOpenTheLandingScreenWhoseTasksOpenTheirScreens)
{
    loadBootstrap();
    // The module has to be in the cache first, since the key "restaurant" is not in the registry's
    // own table and opens the landing screen only through the bootstrap.
    ASSERT_TRUE(BootstrapCache::instance().module(QStringLiteral("restaurant")));

    // Keys are lower-cased before the module lookup.
    EXPECT_EQ(screenClass(build(Registry::instance().resolve(QStringLiteral("Restaurant"))).get()),
              QStringLiteral("DynamicModuleScreen"));
    // The screen is pushed onto the navigator below, so it is held by a plain pointer here and not
    // by the owning one that build() returns.
    auto* landing = qobject_cast<DynamicModuleScreen*>(Registry::instance().resolve(QStringLiteral("restaurant"))(nullptr));
    ASSERT_TRUE(landing);
    nav->push(landing);
    window->show();
    // The cards are clicked only once the window is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // An assert, because the cards are reached by index below.
    ASSERT_EQ(landing->actionCards().size(), 5u);

    // "pos" opens the counter sale (its stand-in), "tables" the server page of that name.
    QTest::mouseClick(landing->actionCards()[0], Qt::LeftButton);
    EXPECT_EQ(screenClass(nav->top()), QStringLiteral("PosScreen"));
    // The landing screen has to be on top again before its next card is clicked.
    nav->pop();
    QTest::mouseClick(landing->actionCards()[1], Qt::LeftButton);
    auto* page = qobject_cast<DynamicSchemaPage*>(nav->top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->inputs().route, QStringLiteral("/api/tenant/views/tables"));
    // The page starts loading when it is opened. Waiting for the end keeps its request from
    // running on into the teardown.
    EXPECT_TRUE(eventually([page] { return !page->isLoading(); }));
}

TEST_F(SduiComponentRegistryTest, ServiceOrdersFollowTheBusinessModeEachTimeTheyOpen)
{
    loadBootstrap();
    BootstrapCache& cache = BootstrapCache::instance();
    // The builder is resolved once and called twice, before and after the change of mode. The
    // screen can only differ if the mode is read when the builder runs and not when the key is
    // resolved.
    const Registry::ScreenBuilder builder = Registry::instance().resolve(QStringLiteral("service_orders"));
    auto* catalog = qobject_cast<DynamicSchemaPage*>(builder(nullptr));
    ASSERT_TRUE(catalog);
    nav->push(catalog);
    // In the demo's retail mode the key leads to the service catalogue page of the server.
    EXPECT_EQ(catalog->inputs().route, QStringLiteral("/api/tenant/views/service-catalog"));
    EXPECT_TRUE(eventually([catalog] { return !catalog->isLoading(); }));
    // The next bootstrap reply carries another mode, in mixed case, so the choice of screen must
    // not depend on how the server spells it.
    server.route("GET", QStringLiteral("/api/v1/pos/app/bootstrap"), [](testserver::RecordedRequest&) {
        return testserver::ServerReply::json(
            json::Object{{"success", true}, {"data", json::Object{{"tenant", json::Object{{"active_mode", "Repair_Shop"}}}}}});
    });
    // Changing the reply alone has no effect; the cache takes the new mode with this refresh.
    run(cache.refresh(QStringLiteral("en"), *api));
    ASSERT_EQ(cache.activeMode().toLower(), QStringLiteral("repair_shop"));
    // The same builder now gives a different screen without having been resolved again.
    EXPECT_EQ(screenClass(build(builder).get()), QStringLiteral("ServiceOrdersScreen"));

    // The run's cache goes back to the demo's retail mode for the tests after this one.
    server.route("GET", QStringLiteral("/api/v1/pos/app/bootstrap"), [](testserver::RecordedRequest&) {
        return testserver::ServerReply::json(
            json::Object{{"success", true}, {"data", json::Object{{"tenant", json::Object{{"active_mode", "retail"}}}}}});
    });
    // The refresh is what puts retail back into the shared cache; without it later tests would
    // start in the repair shop mode.
    run(cache.refresh(QStringLiteral("en"), *api));
}

} // namespace
