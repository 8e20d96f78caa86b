// The bootstrap cache wired into the session holder, against the demo tenant of the test server.

#include "BootstrapTestSupport.h"

#include "core/config/ThemeProvider.h"
#include "core/services/TenantTimeService.h"
#include "core/storage/SessionCache.h"
#include "features/auth/AuthProvider.h"
#include "features/auth/AuthRepository.h"
#include "features/settings/SettingsRepository.h"
#include "test-server/DemoTenant.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

using testserver::DemoTenant;

// Each test starts with one demo tenant, demos[0], installed on the server, and an AuthProvider
// whose sign-in drives the base fixture's cache through the hydrate hook. Members are destroyed in
// reverse order, so auth goes before the repository and session cache it was built from, and the
// tenants go last.
class BootstrapDemoTenantTest : public BootstrapTestBase {
protected:
    void SetUp() override
    {
        BootstrapTestBase::SetUp();
        useDemo();
        sessions = std::make_unique<SessionCache>(*prefs);
        repository = std::make_unique<AuthRepository>(*api);
        auth = std::make_unique<AuthProvider>(*api, *repository, *secure, *sessions);
        // As start-up wires it: the task of the cache's own coroutine, not a coroutine lambda.
        BootstrapCache* bootstrap = cache.get();
        // The hook captures plain pointers by value and owns neither object, so the cache and the
        // client must still exist whenever auth calls it.
        ApiClient* client = api.get();
        auth->setBootstrapHydrate([bootstrap, client](bool force) { return bootstrap->hydrate(*client, force); });
    }
    void TearDown() override
    {
        // The service is one shared instance that outlives the fixture, so a time zone set during
        // one test would otherwise carry over into the next.
        TenantTimeService::instance().setTimezone(QString());
        BootstrapTestBase::TearDown();
    }

    // Routes installed later win, so a second demo tenant takes over the server.
    DemoTenant& useDemo()
    {
        // The vector owns the tenants through pointers, so a reference returned earlier stays
        // valid when a later push_back reallocates.
        demos.push_back(std::make_unique<DemoTenant>());
        demos.back()->install(server);
        return *demos.back();
    }
    bool signIn(DemoTenant& demo) { return run(auth->login(QString(), demo.ownerLogin(), demo.ownerPassword())); }

    std::vector<std::unique_ptr<DemoTenant>> demos;
    std::unique_ptr<SessionCache> sessions;
    std::unique_ptr<AuthRepository> repository;
    std::unique_ptr<AuthProvider> auth;
};

TEST_F(BootstrapDemoTenantTest, SignInHydratesTheCacheWithTheTenantsConfiguration)
{
    ASSERT_TRUE(signIn(*demos[0]));
    // Exactly one request shows that login ran the hook once. It is an ASSERT because the next
    // line indexes the list.
    ASSERT_EQ(bootstrapRequests().size(), 1u);
    EXPECT_EQ(bootstrapRequests()[0].rawQuery, QByteArray("locale=en"));
    EXPECT_FALSE(cache->isHydrating());

    ASSERT_TRUE(cache->tenant());
    EXPECT_EQ(cache->tenant()->id, QStringLiteral("1"));
    EXPECT_EQ(cache->companyId(), QStringLiteral("1"));
    EXPECT_EQ(cache->activeMode(), QStringLiteral("retail"));
    EXPECT_EQ(cache->activeModule().title, QStringLiteral("Retail"));
    EXPECT_FALSE(cache->activeModule().featureEnabled(QStringLiteral("has_kot")));
    // A feature flag belongs to its module, so restaurant can be queried while retail is the
    // active mode, and the two give different answers.
    EXPECT_TRUE(cache->module(QStringLiteral("restaurant"))->featureEnabled(QStringLiteral("has_kot")));
    ASSERT_EQ(cache->sections().size(), 7u);
    EXPECT_EQ(cache->sections()[0].key, QStringLiteral("cashier_sales"));
    EXPECT_EQ(cache->sections()[0].items[0].title, QStringLiteral("Point of Sale"));
    // The tenant's own label "Till" wins over the fallback passed as the second argument.
    EXPECT_EQ(cache->resolveNavigationLabel(QStringLiteral("cash-register"), QStringLiteral("Cash Register")),
              QStringLiteral("Till"));
    ASSERT_TRUE(cache->paymentMethodFor(QStringLiteral("CASH")));
    EXPECT_TRUE(cache->paymentMethodFor(QStringLiteral("credit"))->isCredit);
    EXPECT_EQ(cache->uiSchema().taxConfiguration.taxLabel, QStringLiteral("Sales Tax"));
    EXPECT_EQ(cache->defaultDialCode(), QStringLiteral("+1"));
    EXPECT_EQ(cache->loyaltySettings().minPointsToRedeem, 100);
    EXPECT_TRUE(cache->theme().drawerGradient());
    ASSERT_TRUE(cache->bottomNav());
    EXPECT_EQ(cache->bottomNav()->items.size(), 4u);
    EXPECT_FALSE(cache->nav().items.empty());
    EXPECT_FALSE(cache->formFieldCustomizations().empty());
    EXPECT_EQ(DynamicStringService::instance().translate(QStringLiteral("dashboard.welcome"),
                                                         {{QStringLiteral("name"), QStringLiteral("Ada")}}),
              QStringLiteral("Welcome back, Ada"));

    // A restore at the next start with the same company keeps the stored parts and asks nothing more.
    auto next = restarted();
    // The sections are checked before hydrate is called, so they come from what the first cache
    // stored. The unforced hydrate that follows leaves the request count at 1.
    EXPECT_EQ(next->sections().size(), 7u);
    run(next->hydrate(*api, false));
    EXPECT_EQ(bootstrapRequests().size(), 1u);
}

TEST_F(BootstrapDemoTenantTest, TheTenantAnswersInTheLanguageAskedFor)
{
    // The locale is saved before signing in because login passes no language: the bootstrap query
    // takes it from the preferences.
    run(prefs->saveLocale(QStringLiteral("ar")));
    ASSERT_TRUE(signIn(*demos[0]));
    EXPECT_EQ(bootstrapRequests().back().rawQuery, QByteArray("locale=ar"));
    EXPECT_EQ(cache->sections()[0].title, QStringLiteral("الكاشير والمبيعات"));
    EXPECT_EQ(cache->resolveNavigationLabel(QStringLiteral("cash_register"), QString()), QStringLiteral("الصندوق"));
    // translate takes no language argument, so Arabic has to be activated on the shared service
    // first.
    DynamicStringService::instance().activate(QStringLiteral("ar"));
    EXPECT_EQ(DynamicStringService::instance().translate(QStringLiteral("nav.settings")), QStringLiteral("الإعدادات"));

    // Without the query parameter the language headers decide.
    const json::Object savedArabic = run(api->get(QStringLiteral("/app/bootstrap")));
    EXPECT_EQ(savedArabic.at("data").at("menu_structure").at(0).at("label"), json::Value("الكاشير والمبيعات"));
    run(prefs->saveLocale(QStringLiteral("en")));
    // Only the saved locale differs between the two requests, so the client has to pick it up for
    // each request rather than once when it is built.
    const json::Object savedEnglish = run(api->get(QStringLiteral("/app/bootstrap")));
    EXPECT_EQ(savedEnglish.at("data").at("menu_structure").at(0).at("label"), json::Value("Cashier & Sales"));
}

TEST_F(BootstrapDemoTenantTest, ASecondCompanySigningInReplacesTheFirstOnesParts)
{
    ASSERT_TRUE(signIn(*demos[0]));
    run(auth->logout());
    DemoTenant& other = useDemo();
    // The record is edited after install but before the sign-in, and the numeric id 2 reaches the
    // cache as the text "2".
    other.company()["id"] = 2;
    other.company()["name"] = "Harbour Deli";
    ASSERT_TRUE(signIn(other));
    EXPECT_EQ(cache->companyId(), QStringLiteral("2"));
    ASSERT_TRUE(cache->tenant());
    EXPECT_EQ(cache->tenant()->businessName, QStringLiteral("Harbour Deli"));
    // A restarted cache reads the preferences, so this checks that the stored copy was replaced
    // too, not just the parts in memory.
    EXPECT_EQ(restarted()->tenant()->businessName, QStringLiteral("Harbour Deli"));
}

// A brand colour saved, then a change of language: the bootstrap in the new language carries the saved colour,
// so the theme keeps it.
TEST_F(BootstrapDemoTenantTest, ASavedBrandColourOutlivesAChangeOfLanguage)
{
    ThemeProvider theme(*prefs);
    ThemeProvider::setCurrent(&theme);
    // Declared after the theme, so it runs first on leaving the test, including when an ASSERT
    // returns early. The current provider is thus cleared before the object it points to is
    // destroyed.
    const auto unregister = qScopeGuard([] { ThemeProvider::setCurrent(nullptr); });
    ASSERT_TRUE(signIn(*demos[0]));
    const QColor saved(QStringLiteral("#C2410C"));
    theme.setColor(saved);
    SettingsRepository settings(*api);
    // The colour must be on the server before the refresh below, because the new bootstrap brings
    // its own theme, which would otherwise carry the old colour.
    ASSERT_TRUE(run(settings.saveBrandColor(saved.name())));

    run(cache->refresh(QStringLiteral("ar"), *api));
    EXPECT_EQ(bootstrapRequests().back().rawQuery, QByteArray("locale=ar"));
    EXPECT_EQ(cache->theme().primaryColorValue(), saved);
    EXPECT_EQ(theme.primaryColor(), saved);
    // QColor::name() gives lower-case hex, "#c2410c" here, so the server's spelling is lowered
    // before the comparison.
    EXPECT_EQ(run(settings.fetchAll()).profilePrimaryColor.value_or(QString()).toLower(), saved.name());
}

TEST_F(BootstrapDemoTenantTest, TheDemoSettingsLoadAsTheSettingsScreenReadsThem)
{
    ASSERT_TRUE(signIn(*demos[0]));
    SettingsRepository settings(*api);
    const TenantSettingsBundle bundle = run(settings.fetchAll());
    EXPECT_EQ(bundle.profile.name, QStringLiteral("Demo Mart"));
    EXPECT_EQ(bundle.profilePrimaryColor, QStringLiteral("#1d4ed8"));
    EXPECT_EQ(bundle.receipts.invoicePrefix, QStringLiteral("DM-INV-"));
    EXPECT_EQ(bundle.financial.currency, QStringLiteral("USD"));
    EXPECT_FALSE(bundle.nav.sections.empty());
    EXPECT_TRUE(bundle.timezones.contains(QStringLiteral("America/New_York")));

    // The same repository is used again after logout, so the only change is the missing session,
    // and the request must now fail with 401.
    run(auth->logout());
    EXPECT_EQ(runFailing(settings.fetchAll()).statusCode, 401);
}

} // namespace
