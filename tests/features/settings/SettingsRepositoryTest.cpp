#include "features/settings/SettingsRepository.h"
#include "support/ApiTestFixture.h"

#include "core/config/BootstrapCache.h"
#include "test-server/DemoTenant.h"

#include <gtest/gtest.h>

namespace {

using testserver::ServerReply;

class SettingsRepositoryTest : public ApiTestFixture {
protected:
    void answerText(const char* body, int status = 200)
    {
        server.posRoute("GET", QStringLiteral("/settings"), ServerReply::json(json::parse(std::string_view(body)), status));
    }
};

TEST_F(SettingsRepositoryTest, ReadsEveryGroup)
{
    answerText(R"({"profile": {"name": "Demo Mart", "primary_color": "#1d4ed8"},
                   "receipts": {"invoice_prefix": "INV-"},
                   "financial": {"currency": "EUR"},
                   "nav": {"sections": []},
                   "timezones": ["UTC", "Europe/Paris", 5]})");
    SettingsRepository repo(*api);
    const TenantSettingsBundle bundle = run(repo.fetchAll());
    EXPECT_EQ(bundle.profile.name, QStringLiteral("Demo Mart"));
    EXPECT_EQ(bundle.profile.primaryColor, QStringLiteral("#1d4ed8"));
    EXPECT_EQ(bundle.profilePrimaryColor, QStringLiteral("#1d4ed8"));
    EXPECT_EQ(bundle.receipts.invoicePrefix, QStringLiteral("INV-"));
    EXPECT_EQ(bundle.financial.currency, QStringLiteral("EUR"));
    EXPECT_EQ(bundle.timezones, (QStringList{"UTC", "Europe/Paris", "5"}));
    ASSERT_NE(server.lastRequest(), nullptr);
    EXPECT_EQ(server.lastRequest()->method, QByteArray("GET"));
    EXPECT_EQ(server.lastRequest()->path, QStringLiteral("/api/v1/pos/settings"));
}

TEST_F(SettingsRepositoryTest, AbsentGroupsTakeTheirDefaults)
{
    answerText(R"({"profile": null, "timezones": null})");
    SettingsRepository repo(*api);
    const TenantSettingsBundle bundle = run(repo.fetchAll());
    EXPECT_EQ(bundle.profile, ProfileSettings{});
    EXPECT_FALSE(bundle.profilePrimaryColor);
    EXPECT_EQ(bundle.receipts, ReceiptSettings{});
    EXPECT_TRUE(bundle.timezones.isEmpty());
}

TEST_F(SettingsRepositoryTest, GroupsOfTheWrongKindAndServerFailuresFail)
{
    SettingsRepository repo(*api);
    for (const char* body : {R"({"profile": "x"})", R"({"nav": []})", R"({"timezones": {}})",
                             R"({"profile": {"primary_color": 5}})"}) {
        answerText(body);
        EXPECT_THROW(run(repo.fetchAll()), json::TypeError) << body;
    }
    answerText(R"({"message": "Forbidden"})", 403);
    const ApiException e = runFailing(repo.fetchAll());
    EXPECT_EQ(e.statusCode, 403);
    EXPECT_EQ(e.message, QStringLiteral("Forbidden"));
}

NavConfig sampleNav()
{
    NavConfig config;
    config.sections.push_back(NavSectionOrder{QStringLiteral("sales"), 0, QStringLiteral("Till")});
    NavItemConfig item;
    item.key = QStringLiteral("quotes");
    item.section = QStringLiteral("sales");
    item.parent = QStringLiteral("pos");
    item.level = 1;
    item.order = 0;
    config.items.push_back(item);
    return config;
}

// The save sends the overrides, applies the answer's "nav" (else what was sent) to the bootstrap cache
// and returns it; a refusal or a "nav" of the wrong kind applies nothing.
TEST_F(SettingsRepositoryTest, UpdateNavConfigAppliesTheAnswer)
{
    BootstrapCache cache(*prefs);
    SettingsRepository repo(*api, &cache);
    const json::Object answered{{"sections", json::Array{}},
                                {"items", json::Array{json::Object{{"key", "pos"}, {"section", "sales"}, {"order", 3}}}}};
    server.posRoute("POST", QStringLiteral("/settings/nav-config"),
                    ServerReply::json(json::Object{{"success", true}, {"data", json::Object{{"nav", answered}}}}));
    const NavConfig saved = run(repo.updateNavConfig(sampleNav()));
    ASSERT_NE(server.lastRequest(), nullptr);
    EXPECT_EQ(server.lastRequest()->method, QByteArray("POST"));
    EXPECT_EQ(server.lastRequest()->path, QStringLiteral("/api/v1/pos/settings/nav-config"));
    EXPECT_EQ(server.lastRequest()->jsonBody(), json::Value(sampleNav().toJson()));
    EXPECT_EQ(saved, NavConfig::fromJson(answered));
    EXPECT_EQ(cache.nav(), saved);

    server.posRoute("POST", QStringLiteral("/settings/nav-config"), ServerReply::json(json::Object{{"success", true}}));
    EXPECT_EQ(run(repo.updateNavConfig(sampleNav())), sampleNav());
    EXPECT_EQ(cache.nav(), sampleNav());

    const NavConfig before = cache.nav();
    server.posRoute("POST", QStringLiteral("/settings/nav-config"),
                    ServerReply::json(json::Object{{"success", true}, {"data", json::Object{{"nav", json::Array{}}}}}));
    EXPECT_THROW(run(repo.updateNavConfig(NavConfig{})), json::TypeError);
    server.posRoute("POST", QStringLiteral("/settings/nav-config"),
                    ServerReply::json(json::Object{{"message", "The items field is invalid."}}, 422));
    const ApiException refused = runFailing(repo.updateNavConfig(NavConfig{}));
    EXPECT_EQ(refused.statusCode, 422);
    EXPECT_EQ(refused.message, QStringLiteral("The items field is invalid."));
    EXPECT_EQ(cache.nav(), before);
}

// The demo tenant keeps what was saved and serves it with the settings; its refusal mode answers 422.
TEST_F(SettingsRepositoryTest, DemoTenantKeepsTheSavedMenu)
{
    testserver::DemoTenant demo;
    demo.install(server);
    setToken(demo.issueToken());
    BootstrapCache cache(*prefs);
    SettingsRepository repo(*api, &cache);
    run(repo.updateNavConfig(sampleNav()));
    ASSERT_TRUE(demo.savedNavConfig().has_value());
    EXPECT_EQ(run(repo.fetchAll()).nav, sampleNav());

    demo.setNavConfigRefusal(QStringLiteral("Menu editing is locked."));
    const ApiException refused = runFailing(repo.updateNavConfig(NavConfig{}));
    EXPECT_EQ(refused.statusCode, 422);
    EXPECT_EQ(refused.message, QStringLiteral("Menu editing is locked."));
}

} // namespace
