#include "features/settings/SettingsRepository.h"
#include "support/ApiTestFixture.h"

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

} // namespace
