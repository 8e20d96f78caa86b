/*
 * Checks which screen a route name opens and what that screen is given. The fixture sets up
 * providers that hold only preferences and defines the routes anew for each test. The tests then
 * go through open(), which asks the router for the widget, and compare its class name or read its
 * filter, route and title.
 */
#include "support/ApiTestFixture.h"

#include "app/AppRoutes.h"
#include "features/sales/screens/SalesScreen.h"
#include "core/providers/AppProviders.h"
#include "core/sdui/widgets/DynamicSchemaPage.h"
#include "core/sdui/widgets/SduiComponentRegistry.h"
#include "core/sdui/widgets/SduiGenericListScreen.h"
#include "core/widgets/AppRouter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A widget that carries the placeholder property is reported under the class named there, any
// other under its own class, so a case can name the expected screen either way. The screen must
// not be null.
QString screenClass(QWidget* screen)
{
    const QVariant standIn = screen->property(SduiComponentRegistry::placeholderClassProperty);
    return standIn.isValid() ? standIn.toString() : QString::fromLatin1(screen->metaObject()->className());
}

class AppRoutesTest : public ApiTestFixture {
protected:
    void SetUp() override
    {
        ApiTestFixture::SetUp();
        AppProviders::Given given;
        // No API client: the server pages these tests open fetch nothing.
        given.preferences = prefs.get();
        providers = std::make_unique<AppProviders>(given);
        // The router is static and outlives the fixture, so each test starts and ends with it
        // cleared.
        AppRouter::clear();
        AppRoutes::define();
    }
    void TearDown() override
    {
        AppRouter::clear();
        providers.reset();
    }

    std::unique_ptr<AppProviders> providers;

    // The caller owns the widget, which goes with the returned pointer.
    static std::unique_ptr<QWidget> open(const char* name, const QVariant& arguments = {})
    {
        return std::unique_ptr<QWidget>(AppRouter::onGenerateRoute({QString::fromUtf8(name), arguments}));
    }
};

TEST_F(AppRoutesTest, NamesOpenTheirScreensAfterTheirSlashesAreRemoved)
{
    struct Case {
        const char* name;
        const char* screen;
    };
    const Case cases[] = {
        {"//orders", "SalesScreen"},         {" ORDERS ", "SalesScreen"},         {"tenant/sales", "SalesScreen"},
        {"shop", "StorefrontScreen"},        {"c/demo-mart", "StorefrontScreen"}, {"/c/x/y", "StorefrontScreen"},
        {"crm", "CustomersScreen"},          {"/customer", "CustomersScreen"},    {"home", "LandingScreen"},
        {"register", "RegisterScreen"},      {"login", "LoginScreen"},            {"server", "ServerAddressScreen"},
        {"/pos", "DynamicSchemaPage"},       {"crm/leads", "DynamicSchemaPage"},
    };
    // The temporary widget lives until the end of the full expression, long enough for
    // screenClass() to read it.
    for (const Case& c : cases)
        EXPECT_EQ(screenClass(open(c.name).get()), QString::fromLatin1(c.screen)) << c.name;
}

TEST_F(AppRoutesTest, TheSaleListTakesItsDueFilterFromMapArgumentsOnly)
{
    // Both keys are present here, and initial_due_filter has to win over filter.
    const QVariantMap overdue{{QStringLiteral("initial_due_filter"), QStringLiteral("overdue")},
                              {QStringLiteral("filter"), QStringLiteral("ignored")}};
    const QVariantMap dueToday{{QStringLiteral("filter"), QStringLiteral("due_today")}};
    const QVariantMap dueFilter{{QStringLiteral("due_filter"), 3}};
    // Gives a marker text when another screen opens, so the comparison fails readably instead of
    // using a null pointer.
    auto filterOf = [](const char* name, const QVariant& arguments = {}) {
        const std::unique_ptr<QWidget> page = open(name, arguments);
        const auto* screen = qobject_cast<const SalesScreen*>(page.get());
        return screen ? screen->filter() : QStringLiteral("<no sale list>");
    };
    EXPECT_EQ(filterOf("/sales", overdue), QStringLiteral("overdue"));
    EXPECT_EQ(filterOf("/sales", dueToday), QStringLiteral("due_today"));
    EXPECT_EQ(filterOf("/sales", dueFilter), QStringLiteral("3"));
    // A list is not a map, so its "overdue" is ignored and the filter stays "all", as it does
    // without arguments.
    EXPECT_EQ(filterOf("/sales", QVariantList{QStringLiteral("overdue")}), QStringLiteral("all"));
    EXPECT_EQ(filterOf("/sales"), QStringLiteral("all"));
}

TEST_F(AppRoutesTest, ListViewsOpenTheGenericListAndOtherNamesTheirServerPage)
{
    struct Case {
        const char* name;
        const char* screen;
        const char* route;
    };
    // A full path is kept as the route, while a bare name is put behind "/api/tenant/views/":
    // "/Stock_Transfers" loses its slash but keeps its capitals, and an empty name leaves the
    // prefix alone.
    const Case cases[] = {
        {"/api/tenant/views/settings-coupons", "SduiGenericListScreen", "/api/tenant/views/settings-coupons"},
        {"loyalty_wallets", "SduiGenericListScreen", "/api/tenant/views/loyalty_wallets"},
        {"/api/tenant/views/roles", "DynamicSchemaPage", "/api/tenant/views/roles"},
        {"/Stock_Transfers", "DynamicSchemaPage", "/api/tenant/views/Stock_Transfers"},
        {"", "DynamicSchemaPage", "/api/tenant/views/"},
    };
    for (const Case& c : cases) {
        auto screen = open(c.name);
        EXPECT_EQ(screenClass(screen.get()), QString::fromLatin1(c.screen)) << c.name;
        if (auto* page = qobject_cast<DynamicSchemaPage*>(screen.get())) {
            EXPECT_EQ(page->inputs().route, QString::fromUtf8(c.route)) << c.name;
            EXPECT_FALSE(page->inputs().title) << c.name;
        } else {
            auto* list = qobject_cast<SduiGenericListScreen*>(screen.get());
            // Stops the test before the null pointer would be used below.
            ASSERT_TRUE(list) << c.name;
            EXPECT_EQ(list->route(), QString::fromUtf8(c.route));
            EXPECT_FALSE(list->givenTitle());
        }
    }
}

} // namespace
