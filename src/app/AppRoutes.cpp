/*
 * Fills AppRouter's table of names with builders that create a screen when they are called, so
 * defining the routes constructs none of the screens listed here. Several names can share one
 * builder, and the sales and inventory builders also read the route's arguments to choose a
 * starting filter. Some screens register themselves through their own defineRoute.
 */
#include "app/AppRoutes.h"

#include "core/sdui/widgets/SduiComponentRegistry.h"
#include "core/widgets/AppRouter.h"
#include "features/auth/screens/LoginScreen.h"
#include "features/auth/screens/RegisterScreen.h"
#include "features/cash_register/screens/CashRegisterScreen.h"
#include "features/customers/screens/CustomersScreen.h"
#include "features/documents/screens/DocumentTemplatesScreen.h"
#include "features/inventory/screens/InventoryScreen.h"
#include "features/landing/screens/LandingScreen.h"
#include "features/sales/screens/SalesScreen.h"
#include "features/settings/screens/ServerAddressScreen.h"
#include "features/stores/screens/StoreManagementScreen.h"
#include "features/storefront/screens/CatalogScreen.h"
#include "features/storefront/screens/ProductReviewsScreen.h"
#include "features/storefront/screens/StoreInquiriesScreen.h"
#include "features/storefront/screens/StorefrontScreen.h"

namespace {

// Makes a builder that ignores the route's arguments. Screen needs a default constructor and must
// derive from QWidget; the new widget has no parent, so whoever calls the builder takes charge of
// it.
template <typename Screen>
AppRouter::Builder plain()
{
    return [](const RouteSettings&) -> QWidget* { return new Screen; };
}

void defineAll(std::initializer_list<const char*> names, const AppRouter::Builder& builder)
{
    for (const char* name : names)
        AppRouter::define(QString::fromUtf8(name), builder);
}

} // namespace

std::optional<QString> AppRoutes::salesDueFilter(const QVariant& arguments)
{
    // Only an exact QVariantMap passes; a plain string or a QVariantHash gives no filter.
    if (arguments.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = arguments.toMap();
    // The order is the precedence. A missing or null value falls through to the next key, but an
    // empty text counts as found: {"due_filter": "", "filter": "x"} returns "".
    for (const char* key : {"initial_due_filter", "due_filter", "filter"}) {
        const QVariant value = map.value(QString::fromLatin1(key));
        if (value.isValid() && !value.isNull())
            return value.toString();
    }
    return std::nullopt;
}

void AppRoutes::define()
{
    defineAll({"server_address", "server-address", "server", "settings/server"}, plain<ServerAddressScreen>());
    defineAll({"settings/store/branches"}, plain<StoreManagementScreen>());
    defineAll({"settings/store/templates"}, plain<DocumentTemplatesScreen>());

    StorefrontScreen::defineRoute();
    defineAll({"landing", "home"}, plain<LandingScreen>());
    defineAll({"login"}, plain<LoginScreen>());
    defineAll({"register"}, plain<RegisterScreen>());
    // The arguments are read inside the builder, so every opening gets the filter of its own call.
    defineAll({"sales", "sales/invoices", "invoices", "orders", "order", "transactions", "tenant/sales"},
              [](const RouteSettings& settings) -> QWidget* {
                  return new SalesScreen(std::nullopt, salesDueFilter(settings.arguments));
              });
    defineAll({"customers", "customer", "crm/customers", "crm"}, plain<CustomersScreen>());
    // The product list, filtered by the arguments' "filter" ("low_stock") when they are a map.
    defineAll({"inventory", "products", "product", "stock"}, [](const RouteSettings& settings) -> QWidget* {
        return new InventoryScreen(InventoryScreen::filterOf(settings.arguments));
    });
    CashRegisterScreen::defineRoute();
    CatalogScreen::defineRoute();
    ProductReviewsScreen::defineRoute();
    StoreInquiriesScreen::defineRoute();
}
