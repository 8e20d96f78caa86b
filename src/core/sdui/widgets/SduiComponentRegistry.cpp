#include "core/sdui/widgets/SduiComponentRegistry.h"

#include "core/config/BootstrapCache.h"
#include "core/sdui/widgets/DynamicModuleScreen.h"
#include "core/sdui/widgets/DynamicSchemaPage.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/AppRouter.h"
#include "core/widgets/BarcodeScannerScreen.h"
#include "core/widgets/ComingSoonScreen.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/auth/screens/LoginScreen.h"
#include "features/auth/screens/VerifyOtpScreen.h"
#include "features/cash_register/screens/CashRegisterScreen.h"
#include "features/dashboard/screens/AnalyticsScreen.h"
#include "features/reports/screens/ReportsScreen.h"
#include "features/sales/screens/SalesScreen.h"
#include "features/service_orders/ServiceOrderStatus.h"
#include "features/service_orders/screens/ServiceOrdersScreen.h"
#include "features/sales_targets/screens/SalesTargetsScreen.h"
#include "features/catalog_admin/screens/BrandsScreen.h"
#include "features/catalog_admin/screens/CategoriesScreen.h"
#include "features/catalog_admin/screens/SuppliersScreen.h"
#include "features/catalog_admin/screens/UnitsScreen.h"
#include "features/chat/screens/InternalStaffChatListScreen.h"
#include "features/consignments/screens/ConsignmentsScreen.h"
#include "features/customers/screens/CustomersScreen.h"
#include "features/devices/screens/DevicesScreen.h"
#include "features/documents/screens/DocumentTemplatesScreen.h"
#include "features/home/widgets/NavMenuSettingsTab.h"
#include "features/inventory/screens/InventoryManagementScreen.h"
#include "features/landing/screens/LanguagesScreen.h"
#include "features/payables/screens/PayablesScreen.h"
#include "features/pos/screens/PosScreen.h"
#include "features/pos_universal/screens/UniversalPosScreen.h"
#include "features/printing/screens/GlobalPrinterSetupScreen.h"
#include "features/quotations/screens/QuotationsScreen.h"
#include "features/receivables/screens/DueReceivablesScreen.h"
#include "features/restaurant/screens/RestaurantKdsScreen.h"
#include "features/restaurant/screens/RestaurantPosScreen.h"
#include "features/restaurant/screens/RestaurantTablesScreen.h"
#include "features/settings/screens/AppPreferencesScreen.h"
#include "features/settings/screens/ChangePasswordScreen.h"
#include "features/settings/screens/StoreDomainScreen.h"
#include "features/settings/screens/TenantSettingsScreen.h"
#include "features/staff/screens/StaffScreen.h"
#include "features/stores/screens/StoreManagementScreen.h"
#include "features/storefront/screens/CatalogScreen.h"
#include "features/storefront/screens/ProductReviewsScreen.h"
#include "features/storefront/screens/StoreInquiriesScreen.h"
#include "features/storefront/screens/StorefrontScreen.h"
#include "features/taxes/screens/TaxesScreen.h"
#include "screens/sdui/SduiGenericListScreen.h"

#include <QPointer>
#include <QVariant>

namespace {

using Builder = SduiComponentRegistry::ScreenBuilder;

Builder page(const char* route, const char* title)
{
    return [route = QString::fromUtf8(route), title = QString::fromUtf8(title)](QWidget*) -> QWidget* {
        return new DynamicSchemaPage({.route = route, .title = title});
    };
}

Builder list(const char* route, const char* title)
{
    return [route = QString::fromUtf8(route), title = QString::fromUtf8(title)](QWidget*) {
        return SduiComponentRegistry::genericListScreen(route, title);
    };
}

Builder universalSale(const char* route)
{
    return [route = QString::fromUtf8(route)](QWidget*) -> QWidget* { return new UniversalPosScreen(route); };
}

template <typename Screen>
Builder native()
{
    return [](QWidget*) -> QWidget* { return new Screen; };
}

bool namesListView(const QString& lower)
{
    return lower.contains(QLatin1String("loyalty")) || lower.contains(QLatin1String("wallets"))
        || lower.contains(QLatin1String("tiers"));
}

QString removeLeadingSlashes(const QString& text)
{
    return AppRouter::withoutLeadingSlashes(text);
}

// The server page of a name no key matched, with the arguments the opener relies on.
Builder serverPage(const QString& route, const QString& title, const QString& id)
{
    return [route, title, id](QWidget*) -> QWidget* {
        json::Object arguments{{"id", json::str(id)}, {"title", json::str(title)}, {"route", json::str(route)}};
        return new DynamicSchemaPage({.route = route, .title = title, .arguments = std::move(arguments)});
    };
}

} // namespace

SduiComponentRegistry::SduiComponentRegistry()
{
    add({"pos", "/pos", "point_of_sale", "pharmacy_pos"}, native<PosScreen>());
    add({"restaurant_pos", "restaurant_terminal", "/restaurant-pos-terminal", "restaurant_pos_terminal",
         "restaurant_order_launcher", "restaurantposterminalscreen", "restaurant_terminal_screen"},
        native<RestaurantPosScreen>());
    add({"floor_plan"}, native<RestaurantTablesScreen>());
    add({"kitchen_display"}, native<RestaurantKdsScreen>());
    add({"repair_pos"}, universalSale("/api/tenant/views/repair-pos"));
    add({"salon_pos"}, universalSale("/api/tenant/views/salon-pos"));
    add({"sales", "sale", "orders", "order", "invoices", "invoice", "sales_history", "history", "dining_history"},
        native<SalesScreen>());
    add({"cash_register"}, native<CashRegisterScreen>());
    add({"quotations", "quotes", "/tenant/views/quotations", "/api/tenant/views/quotations"},
        native<QuotationsScreen>());
    add({"consignments", "/consignments", "/tenant/views/consignments", "/api/tenant/views/consignments"},
        native<ConsignmentsScreen>());
    add({"lead_management", "leads", "/tenant/views/leads", "/api/tenant/views/leads"},
        page("/api/tenant/views/leads", "Lead Management"));
    add({"service_orders", "service-orders"}, [this](QWidget*) { return serviceOrdersScreen(); });
    add({"new_prescription_intake", "pharmacy_rx_create", "pharmacy-rx-create"},
        page("/api/tenant/views/pharmacy-rx-create", "New Prescription Intake"));
    add({"prescriptions_queue", "pharmacy_prescriptions", "pharmacy-prescriptions"},
        page("/api/tenant/views/pharmacy-prescriptions", "Prescriptions & Patient Queue"));
    add({"batch_inventory", "pharmacy_batches"},
        page("/api/tenant/views/pharmacy-batches", "Drug Batches & Expiry Tracker"));
    add({"verify_otp", "verify-otp", "verify_email"}, [](QWidget*) -> QWidget* { return new VerifyOtpScreen(QString()); });
    add({"change_password"}, native<ChangePasswordScreen>());
    add({"customers", "/customers", "/tenant/views/customers", "/api/tenant/views/customers"},
        native<CustomersScreen>());
    add({"due_receivables", "accounts_receivable"}, native<DueReceivablesScreen>());
    add({"payables", "accounts_payable"}, native<PayablesScreen>());
    add({"sales_targets"}, native<SalesTargetsScreen>());
    add({"reports", "reports_analytics"}, native<ReportsScreen>());
    add({"analytics"}, native<AnalyticsScreen>());
    add({"inventory", "products", "stock", "menu_dishes"}, native<InventoryManagementScreen>());
    add({"categories"}, native<CategoriesScreen>());
    add({"brands"}, native<BrandsScreen>());
    add({"units"}, native<UnitsScreen>());
    add({"suppliers", "food_suppliers"}, native<SuppliersScreen>());
    add({"taxes"}, native<TaxesScreen>());
    add({"catalog"}, native<CatalogScreen>());
    add({"settings"}, native<TenantSettingsScreen>());
    add({"store_management", "nav_stores", "/settings/store/branches"}, native<StoreManagementScreen>());
    add({"document_templates", "nav_document_templates"}, native<DocumentTemplatesScreen>());
    add({"app_preferences", "appearance", "preferences", "settings-appearance", "settings_appearance"},
        native<AppPreferencesScreen>());
    add({"navigation", "navigation_menu", "settings-navigation", "settings_navigation", "tree_builder",
         "navigation_builder"},
        native<NavMenuSettingsTab>());
    add({"chat_messages", "chat_staff", "internal_staff_chat", "staff_chat", "/api/tenant/chat/views/staff-chat"},
        native<InternalStaffChatListScreen>());
    add({"send_staff_notification", "chat_tenant_announcements", "staff_notifications", "chat_notifications",
         "/api/tenant/chat/views/staff-notifications", "api/tenant/chat/views/staff-notifications"},
        page("/api/tenant/chat/views/staff-notifications", "Send Staff Notification"));
    add({"/api/tenant/chat/forms/tenant-broadcast", "api/tenant/chat/forms/tenant-broadcast"},
        page("/api/tenant/chat/forms/tenant-broadcast", "Send Staff Notification"));
    add({"loyalty_wallets", "loyalty/views/wallets", "/api/tenant/loyalty/views/wallets",
         "api/tenant/loyalty/views/wallets"},
        list("/api/tenant/loyalty/views/wallets", "Customer Balances & Top-up"));
    add({"loyalty_tiers", "loyalty/views/tiers", "/api/tenant/loyalty/views/tiers", "api/tenant/loyalty/views/tiers"},
        list("/api/tenant/loyalty/views/tiers", "VIP Membership Tiers"));
    add({"loyalty_settings", "loyalty/views/settings", "/api/tenant/loyalty/views/settings",
         "api/tenant/loyalty/views/settings"},
        list("/api/tenant/loyalty/views/settings", "Points Earning Rules"));
    add({"languages"}, native<LanguagesScreen>());
    add({"staff"}, native<StaffScreen>());
    add({"devices"}, native<DevicesScreen>());
    add({"printer_setup", "printer-setup", "hardware_printer", "hardware_settings"}, native<GlobalPrinterSetupScreen>());
    add({"settings_coupons", "settings-coupons", "coupons"},
        page("/api/tenant/views/settings-coupons", "Coupons & Discounts"));
    add({"settings_faqs", "settings-faqs", "faqs"}, page("/api/tenant/views/settings-faqs", "Store FAQs & Help Center"));
    add({"settings_reviews", "settings-reviews", "reviews", "product_reviews", "product-reviews", "store_reviews",
         "store-reviews", "product_ratings_reviews", "product-ratings-reviews", "storefront_reviews",
         "storefront-reviews", "nav_store_reviews", "/settings/storefront/reviews", "/api/tenant/views/settings-reviews",
         "/api/tenant/views/reviews"},
        native<ProductReviewsScreen>());
    add({"settings_notifications", "settings-notifications", "verification_notifications"},
        page("/api/tenant/views/settings-notifications", "Verification & Notifications"));
    add({"settings_integrations", "integrations"},
        page("/api/tenant/views/settings-integrations", "API & Integrations"));
    add({"storefront"}, native<StorefrontScreen>());
    add({"store_domain", "storefront_domain", "settings_storefront_domain", "settings-storefront-domain",
         "/settings/storefront/domain", "/api/tenant/views/settings-storefront-domain",
         "/api/tenant/views/storefront-domain", "/api/tenant/views/domain"},
        native<StoreDomainScreen>());
    add({"store_inquiries", "storefront_inquiries", "inquiries", "/storefront/inquiries",
         "/api/tenant/views/storefront-inquiries", "/api/tenant/views/inquiries"},
        native<StoreInquiriesScreen>());
    add({"storefront_menus", "storefront-menus", "settings_storefront_menus", "settings-storefront-menus",
         "nav_storefront_menus", "/settings/storefront/menus", "/api/tenant/views/settings-storefront-menus"},
        page("/api/tenant/views/settings-storefront-menus", "Store Menus & CMS Pages"));
    // No route and no title: the page host fetches nothing.
    add({"dynamic_page"}, [](QWidget*) -> QWidget* { return new DynamicSchemaPage(DynamicSchemaPage::Inputs{}); });
}

SduiComponentRegistry& SduiComponentRegistry::instance()
{
    static SduiComponentRegistry registry;
    return registry;
}

void SduiComponentRegistry::add(std::initializer_list<const char*> keys, const ScreenBuilder& builder)
{
    for (const char* key : keys) {
        const QString normalised = QString::fromUtf8(key).trimmed().toLower();
        Q_ASSERT_X(!builders_.contains(normalised), "SduiComponentRegistry", key);
        builders_.insert(normalised, builder);
    }
}

bool SduiComponentRegistry::has(const QString& key) const
{
    return find(key) != nullptr;
}

const SduiComponentRegistry::ScreenBuilder* SduiComponentRegistry::find(const QString& key) const
{
    const auto it = builders_.constFind(key.trimmed().toLower());
    return it == builders_.constEnd() ? nullptr : &*it;
}

QWidget* SduiComponentRegistry::serviceOrdersScreen() const
{
    // Read every time the screen opens, so that a change of business mode shows on the next opening.
    if (ServiceOrderStatus::isServiceBusinessMode(BootstrapCache::instance().activeMode()))
        return new ServiceOrdersScreen;
    return new DynamicSchemaPage({.route = ServiceOrdersScreen::catalogRoute, .title = ServiceOrdersScreen::catalogTitle});
}

SduiComponentRegistry::ScreenBuilder SduiComponentRegistry::resolve(const std::optional<QString>& key,
                                                                    const std::optional<QString>& targetEndpoint,
                                                                    const std::optional<QString>& title) const
{
    const QString given = key.value_or(QString());
    const QString normalised = given.toLower().trimmed();
    if (!normalised.isEmpty()) {
        if (const ScreenBuilder* builder = find(normalised))
            return *builder;
    }
    const QString pageTitle = title.value_or(given);

    const QString endpoint = targetEndpoint.value_or(QString()).trimmed();
    if (!endpoint.isEmpty()) {
        const QString lower = endpoint.toLower();
        if (const ScreenBuilder* builder = find(lower))
            return *builder;
        // A leading "/" is only ever removed, never added.
        if (const ScreenBuilder* builder = find(removeLeadingSlashes(lower)))
            return *builder;
        if (namesListView(lower))
            return [endpoint, pageTitle](QWidget*) { return genericListScreen(endpoint, pageTitle); };
        return serverPage(endpoint, pageTitle, given);
    }

    if (normalised.isEmpty())
        return [](QWidget*) { return new ComingSoonScreen(QStringLiteral("Module"), glyph::apps); };

    // Module ids are kept as the server sent them: a key with capitals never finds one here.
    if (const ModuleSchema* module = BootstrapCache::instance().module(normalised)) {
        return [schema = *module](QWidget*) -> QWidget* {
            auto* screen = new DynamicModuleScreen(schema);
            QPointer<DynamicModuleScreen> guard(screen);
            screen->setOnOpen([guard](const QString& opened) {
                if (!guard)
                    return;
                const ScreenBuilder builder = instance().resolve(opened);
                if (AppNavigator* navigator = AppNavigator::of(guard))
                    navigator->push(builder(guard));
            });
            return screen;
        };
    }

    const QString route = normalised.startsWith(QLatin1String("/api/"))
                              ? normalised
                              : QStringLiteral("/api/tenant/views/") + QString(normalised).replace(u'_', u'-');
    return serverPage(route, pageTitle, given);
}

QWidget* SduiComponentRegistry::resolveRoute(const QString& name, const std::optional<json::Object>& arguments)
{
    const QString trimmed = name.trimmed();
    const QString lower = trimmed.toLower();
    if (lower == u"login")
        return new LoginScreen;
    if (lower == u"barcode_scanner" || lower == u"scanner")
        return new BarcodeScannerScreen;
    for (const char* printer : {"printer_setup", "printer-setup", "hardware_settings", "hardware_printer"}) {
        if (lower == QLatin1String(printer))
            return new GlobalPrinterSetupScreen;
    }

    const SduiComponentRegistry& registry = instance();
    if (const ScreenBuilder* builder = registry.find(lower))
        return (*builder)(nullptr);
    if (const ScreenBuilder* builder = registry.find(removeLeadingSlashes(lower)))
        return (*builder)(nullptr);

    std::optional<QString> title;
    if (arguments) {
        if (const json::Value* given = json::find(*arguments, {"title", "label"}))
            title = json::textForm(*given);
    }
    if (namesListView(lower))
        return genericListScreen(trimmed, title);

    QString route = trimmed;
    if (!route.startsWith(QLatin1String("/api/"))) {
        route.replace(u'_', u'-');
        route.prepend(QStringLiteral("/api/tenant/views/"));
    }
    return new DynamicSchemaPage({.route = route, .title = title.value_or(QString()), .arguments = arguments});
}

QWidget* SduiComponentRegistry::genericListScreen(const QString& route, const std::optional<QString>& title)
{
    return new SduiGenericListScreen(route, title);
}

QWidget* SduiComponentRegistry::comingSoon(const char* screenClass, const QString& title, char16_t icon)
{
    auto* screen = new ComingSoonScreen(title, icon);
    screen->setProperty(placeholderClassProperty, QString::fromLatin1(screenClass));
    return screen;
}

QCoro::Task<void> SduiComponentRegistry::showComingSoonSheet(QPointer<QWidget> context, const char* screenClass,
                                                             QString title, char16_t icon)
{
    if (!context)
        co_return;
    AdaptiveSheetBuilder builder = [screenClass, title, icon](QWidget*) { return comingSoon(screenClass, title, icon); };
    co_await showAdaptiveSheet(context, std::move(builder));
}
