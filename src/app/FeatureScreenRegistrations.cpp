// A new screen is registered here: the component registry's native screens, the feature components of server
// pages and the feature sheets, dialogs and pages that server actions open.
#include "app/FeatureScreenRegistrations.h"

#include "core/config/BootstrapCache.h"
#include "core/sdui/widgets/DynamicSchemaPage.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SduiComponentRegistry.h"
#include "core/sdui/widgets/SduiLayoutComponents.h"
#include "core/widgets/NativeScreenHooks.h"
#include "features/auth/screens/LoginScreen.h"
#include "features/auth/screens/VerifyOtpScreen.h"
#include "features/cash_register/screens/CashRegisterScreen.h"
#include "features/catalog_admin/screens/BrandsScreen.h"
#include "features/catalog_admin/screens/CategoriesScreen.h"
#include "features/catalog_admin/screens/SuppliersScreen.h"
#include "features/catalog_admin/screens/UnitsScreen.h"
#include "features/chat/screens/ChatConversationScreen.h"
#include "features/chat/screens/InternalStaffChatListScreen.h"
#include "features/consignments/screens/ConsignmentsScreen.h"
#include "features/customers/screens/CustomersScreen.h"
#include "features/dashboard/screens/AnalyticsScreen.h"
#include "features/devices/screens/DevicesScreen.h"
#include "features/documents/screens/DocumentTemplatesScreen.h"
#include "features/home/widgets/NavMenuSettingsTab.h"
#include "features/hrm/widgets/showPosClockInDialog.h"
#include "features/inventory/screens/InventoryManagementScreen.h"
#include "features/landing/screens/LanguagesScreen.h"
#include "features/payables/screens/PayablesScreen.h"
#include "features/pos/RxCartHandoff.h"
#include "features/pos/screens/PosScreen.h"
#include "features/pos/screens/showInvoiceActionsSheet.h"
#include "features/pos_universal/screens/UniversalPosScreen.h"
#include "features/printing/screens/GlobalPrinterSetupScreen.h"
#include "features/quotations/screens/QuotationFormSheet.h"
#include "features/quotations/screens/QuotationsScreen.h"
#include "features/receivables/screens/DueReceivablesScreen.h"
#include "features/repair/widgets/showRepairUnifiedDispatchSheet.h"
#include "features/repair/widgets/showTicketShareSheet.h"
#include "features/reports/screens/ReportsScreen.h"
#include "features/restaurant/screens/RestaurantKdsScreen.h"
#include "features/restaurant/screens/RestaurantPosScreen.h"
#include "features/restaurant/screens/RestaurantTablesScreen.h"
#include "features/sales/screens/SalesScreen.h"
#include "features/sales_targets/screens/SalesTargetsScreen.h"
#include "features/service_orders/ServiceOrderStatus.h"
#include "features/service_orders/screens/ServiceOrdersScreen.h"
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

namespace {

using RegistryBuilder = SduiComponentRegistry::ScreenBuilder;

// Makes the builder for a screen that needs no arguments. The template is resolved at compile
// time, so registering `PosScreen` stores a function and constructs nothing; the widget comes into
// being when the builder is called. `Screen` must be default-constructible and derive from
// QWidget.
template <typename Screen>
RegistryBuilder nativeScreen()
{
    // The widget argument is ignored and the screen has no parent, so whoever calls the builder
    // must place it in a parent or delete it. Two calls give two separate screens with no shared
    // widget state. The spelled-out return type turns `Screen*` into the `QWidget*` the registry's
    // signature asks for.
    return [](QWidget*) -> QWidget* { return new Screen; };
}

// For sales that share one screen class and differ in the server view they load; `nativeScreen`
// cannot carry that route.
RegistryBuilder universalSale(const char* route)
{
    // The route is converted once, at registration, and the closure owns the QString, so the
    // builder does not depend on the caller's pointer staying valid.
    return [route = QString::fromUtf8(route)](QWidget*) -> QWidget* { return new UniversalPosScreen(route); };
}

// Read every time the screen opens, so that a change of business mode shows on the next opening.
QWidget* serviceOrdersScreen()
{
    // The mode comes from the cached tenant configuration, so what is cached at the moment of
    // opening decides. A screen that is already open is not swapped when the mode changes.
    if (ServiceOrderStatus::isServiceBusinessMode(BootstrapCache::instance().activeMode()))
        return new ServiceOrdersScreen;
    // Outside the service modes the same key opens a server-described page, with the route and
    // title taken from `ServiceOrdersScreen`. Both are set by name, so the page's other options
    // keep their defaults.
    return new DynamicSchemaPage({.route = ServiceOrdersScreen::catalogRoute, .title = ServiceOrdersScreen::catalogTitle});
}

// Fills the table that turns a key into a screen. The keys listed in one call share one builder,
// so an alias is added by extending its list, and spellings with underscores, hyphens or a path
// are written out separately.
void registerRegistryScreens(SduiComponentRegistry& registry)
{
    // The parameter type is explicit because a braced list has no type a generic lambda could
    // deduce. The list's array lasts until the end of the call, while the literals it points to
    // last for the whole run.
    auto add = [&registry](std::initializer_list<const char*> keys, const RegistryBuilder& builder) {
        registry.add(keys, builder);
    };
    add({"pos", "/pos", "point_of_sale", "pharmacy_pos"}, nativeScreen<PosScreen>());
    add({"restaurant_pos", "restaurant_terminal", "/restaurant-pos-terminal", "restaurant_pos_terminal",
         "restaurant_order_launcher", "restaurantposterminalscreen", "restaurant_terminal_screen"},
        nativeScreen<RestaurantPosScreen>());
    add({"floor_plan"}, nativeScreen<RestaurantTablesScreen>());
    add({"kitchen_display"}, nativeScreen<RestaurantKdsScreen>());
    // Opening "repair_pos" runs this builder, which creates `UniversalPosScreen` with
    // "/api/tenant/views/repair-pos"; "salon_pos" differs from it by the route alone.
    add({"repair_pos"}, universalSale("/api/tenant/views/repair-pos"));
    add({"salon_pos"}, universalSale("/api/tenant/views/salon-pos"));
    // A builder is handed no record id, so the singular "order" and "invoice" open the same screen
    // as their plurals, not a particular sale.
    add({"sales", "sale", "orders", "order", "invoices", "invoice", "sales_history", "history", "dining_history"},
        nativeScreen<SalesScreen>());
    add({"cash_register"}, nativeScreen<CashRegisterScreen>());
    // The view path is listed with and without its "/api" prefix, so either form leads to the
    // native screen.
    add({"quotations", "quotes", "/tenant/views/quotations", "/api/tenant/views/quotations"},
        nativeScreen<QuotationsScreen>());
    add({"consignments", "/consignments", "/tenant/views/consignments", "/api/tenant/views/consignments"},
        nativeScreen<ConsignmentsScreen>());
    // Wrapped in a lambda so that the choice of screen is made at opening; calling the function
    // here would fix it at registration and yield one widget instead of a builder.
    add({"service_orders", "service-orders"}, [](QWidget*) { return serviceOrdersScreen(); });
    // The builder receives nothing but a widget, so the constructor's string argument is passed
    // empty.
    add({"verify_otp", "verify-otp", "verify_email"}, [](QWidget*) -> QWidget* { return new VerifyOtpScreen(QString()); });
    add({"change_password"}, nativeScreen<ChangePasswordScreen>());
    add({"customers", "/customers", "/tenant/views/customers", "/api/tenant/views/customers"},
        nativeScreen<CustomersScreen>());
    add({"due_receivables", "accounts_receivable"}, nativeScreen<DueReceivablesScreen>());
    add({"payables", "accounts_payable"}, nativeScreen<PayablesScreen>());
    add({"sales_targets"}, nativeScreen<SalesTargetsScreen>());
    add({"reports", "reports_analytics"}, nativeScreen<ReportsScreen>());
    add({"analytics"}, nativeScreen<AnalyticsScreen>());
    add({"inventory", "products", "stock", "menu_dishes"}, nativeScreen<InventoryManagementScreen>());
    add({"categories"}, nativeScreen<CategoriesScreen>());
    add({"brands"}, nativeScreen<BrandsScreen>());
    add({"units"}, nativeScreen<UnitsScreen>());
    add({"suppliers", "food_suppliers"}, nativeScreen<SuppliersScreen>());
    add({"taxes"}, nativeScreen<TaxesScreen>());
    add({"catalog"}, nativeScreen<CatalogScreen>());
    add({"settings"}, nativeScreen<TenantSettingsScreen>());
    add({"store_management", "nav_stores", "/settings/store/branches"}, nativeScreen<StoreManagementScreen>());
    add({"document_templates", "nav_document_templates"}, nativeScreen<DocumentTemplatesScreen>());
    add({"app_preferences", "appearance", "preferences", "settings-appearance", "settings_appearance"},
        nativeScreen<AppPreferencesScreen>());
    // "tree_builder" and "navigation_builder" are also component types, registered in `install()`.
    // As keys they open the editor default-constructed; as types they go through
    // `navigationEditor`, which hands it the page's description.
    add({"navigation", "navigation_menu", "settings-navigation", "settings_navigation", "tree_builder",
         "navigation_builder"},
        nativeScreen<NavMenuSettingsTab>());
    add({"chat_messages", "chat_staff", "internal_staff_chat", "staff_chat", "/api/tenant/chat/views/staff-chat"},
        nativeScreen<InternalStaffChatListScreen>());
    add({"languages"}, nativeScreen<LanguagesScreen>());
    add({"staff"}, nativeScreen<StaffScreen>());
    add({"devices"}, nativeScreen<DevicesScreen>());
    add({"printer_setup", "printer-setup", "hardware_printer", "hardware_settings"},
        nativeScreen<GlobalPrinterSetupScreen>());
    add({"settings_reviews", "settings-reviews", "reviews", "product_reviews", "product-reviews", "store_reviews",
         "store-reviews", "product_ratings_reviews", "product-ratings-reviews", "storefront_reviews",
         "storefront-reviews", "nav_store_reviews", "/settings/storefront/reviews", "/api/tenant/views/settings-reviews",
         "/api/tenant/views/reviews"},
        nativeScreen<ProductReviewsScreen>());
    add({"storefront"}, nativeScreen<StorefrontScreen>());
    add({"store_domain", "storefront_domain", "settings_storefront_domain", "settings-storefront-domain",
         "/settings/storefront/domain", "/api/tenant/views/settings-storefront-domain",
         "/api/tenant/views/storefront-domain", "/api/tenant/views/domain"},
        nativeScreen<StoreDomainScreen>());
    add({"store_inquiries", "storefront_inquiries", "inquiries", "/storefront/inquiries",
         "/api/tenant/views/storefront-inquiries", "/api/tenant/views/inquiries"},
        nativeScreen<StoreInquiriesScreen>());

    // Names a route may carry that are not keys of the table.
    registry.addRouteName({"login"}, nativeScreen<LoginScreen>());
    // These four names are table keys above as well, with the same screen, so a change of screen
    // has to be made in both places.
    registry.addRouteName({"printer_setup", "printer-setup", "hardware_settings", "hardware_printer"},
                          nativeScreen<GlobalPrinterSetupScreen>());
}

// The navigation-menu editor a server page places.
QWidget* navigationEditor(QWidget* context, const json::Object& description)
{
    // The description is used twice: turned into a navigation configuration, and passed along
    // whole.
    auto* editor =
        new NavMenuSettingsTab(nullptr, SduiLayoutComponents::navigationConfigFromSchema(description), description, context);
    // Takes the width the page offers, while the height stays near the editor's own size hint.
    editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return editor;
}

// Connects the hooks declared in core to feature code, so that core can open these sheets and
// pages without including feature headers. An assignment replaces what the hook held before.
void registerNativeScreenHooks(NativeScreenHooks& hooks)
{
    hooks.invoiceActionsSheet = showInvoiceActionsSheet;
    hooks.repairDispatchSheet = showRepairUnifiedDispatchSheet;
    hooks.ticketShareSheet = showTicketShareSheet;
    hooks.clockInDialog = showPosClockInDialog;
    hooks.quotationForm = &QuotationFormSheet::present;
    // The caller receives a new screen without a parent and has to place it.
    hooks.chatConversation = [](int conversationId, const QString& title) -> QWidget* {
        return new ChatConversationScreen(conversationId, title);
    };
    hooks.staffChatList = []() -> QWidget* { return new InternalStaffChatListScreen; };
    // Opens nothing: the payload is converted for its kind and left in the shared `RxCartHandoff`.
    // The pointer is passed on as it comes, null included.
    hooks.counterSaleHandoff = [](const json::Value* payload, const QString& kind) {
        RxCartHandoff::instance().store(RxCartHandoff::payloadFor(payload, kind));
    };
}

} // namespace

// Has to run before the first key, component type or hook is looked up, since the registrations
// exist from this call on.
void FeatureScreenRegistrations::install()
{
    // One flag for the whole process, matching the shared registries it guards. A later call
    // returns before the hooks are assigned, so it does not restore a hook changed in between.
    static bool installed = false;
    if (installed)
        return;
    // Set ahead of the registrations, so a call made from within one of them returns at once.
    installed = true;
    registerRegistryScreens(SduiComponentRegistry::instance());
    // Both type names lead to the same function, so a page may use either and gets the same
    // editor.
    DynamicSchemaParser::registerType(QStringLiteral("tree_builder"), navigationEditor);
    DynamicSchemaParser::registerType(QStringLiteral("navigation_builder"), navigationEditor);
    registerNativeScreenHooks(NativeScreenHooks::current());
}
