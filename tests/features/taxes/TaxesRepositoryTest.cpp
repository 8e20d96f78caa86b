/*
 * Checks how tax rules are read, changed and cached, online and offline. A list read replaces the
 * local bucket, or falls back to it when the server fails. Deleting works offline by changing the
 * bucket and queueing the request in the outbox, while the other writes need the server and leave
 * both alone on failure. The tests seed the bucket, set server answers or take the server down,
 * then compare the returned models, the bucket, the outbox and the last request.
 */
#include "features/taxes/TaxesRepository.h"
#include "support/OfflineRepositoryFixture.h"

#include <gtest/gtest.h>

namespace {

using testserver::ServerReply;

// Name of the local bucket that holds the cached rules.
const QString kTaxes = QStringLiteral("taxes");

class TaxesRepositoryTest : public OfflineRepositoryFixture {
protected:
    void SetUp() override
    {
        OfflineRepositoryFixture::SetUp();
        repo = std::make_unique<TaxesRepository>(*api, *store);
    }

    std::unique_ptr<TaxesRepository> repo;
};

// The steps build on each other: the bucket seeded at the start is kept through the failures, then
// emptied by a valid empty list, and only then can a server error reach the caller.
TEST_F(TaxesRepositoryTest, ListReadReplacesTheBucketOrFallsBackToIt)
{
    seed(kTaxes, R"([{"id": "1", "name": "VAT", "rate": 20.0}])");
    // A 500 with a filled bucket is hidden: the caller gets the cached rule instead.
    server.posRoute("GET", "/taxes", ServerReply::json(obj(R"({"message": "Server Error"})"), 500));
    std::vector<TaxRuleModel> taxes = run(repo->fetchTaxes());
    ASSERT_EQ(taxes.size(), 1u);
    EXPECT_EQ(taxes[0].rate, 20.0);

    // "taxes" null: the answer lost its list, which must not wipe the cached rules.
    server.posRoute("GET", "/taxes", ServerReply::json(obj(R"({"taxes": null})")));
    EXPECT_THROW(run(repo->fetchTaxes()), json::TypeError);
    EXPECT_EQ(bucket(kTaxes).size(), 1u);
    // An empty list is a real answer, unlike null, so it does clear the bucket.
    server.posRoute("GET", "/taxes", ServerReply::json(obj(R"({"taxes": []})")));
    EXPECT_TRUE(run(repo->fetchTaxes()).empty());
    EXPECT_TRUE(bucket(kTaxes).empty());

    // The same 500 as before, but the bucket is now empty, so there is nothing to fall back to and
    // the error comes through.
    server.posRoute("GET", "/taxes", ServerReply::json(obj(R"({"message": "Server Error"})"), 500));
    EXPECT_EQ(runFailing(repo->fetchTaxes()).statusCode, 500);

    // One null entry fails the whole read; it is not skipped to return the rest.
    server.posRoute("GET", "/taxes", ServerReply::json(obj(R"({"taxes": [{"id": 1}, null]})")));
    EXPECT_THROW(run(repo->fetchTaxes()), json::TypeError);
}

TEST_F(TaxesRepositoryTest, DeleteOfflineRemovesTheRuleAndQueuesIt)
{
    seed(kTaxes, R"([{"id": "1", "name": "VAT"}, {"id": "2", "name": "Zero"}])");
    takeServerDown();
    run(repo->deleteTax(QStringLiteral("1")));
    // The rule leaves the bucket at once, without waiting for the queued request to be sent.
    EXPECT_EQ(json::write(bucket(kTaxes)), R"([{"id":"2","name":"Zero"}])");
    const auto queued = outbox();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].entity, QStringLiteral("tax_rule"));
    EXPECT_EQ(queued[0].op, QStringLiteral("delete"));
    EXPECT_EQ(queued[0].method, QStringLiteral("DELETE"));
    // The endpoint is stored without the "/api/v1/pos" prefix that sent requests show.
    EXPECT_EQ(queued[0].endpoint, QStringLiteral("/taxes/1"));
    EXPECT_TRUE(queued[0].payload.empty());
}

// Contrast with deletion: create, update and set-default are not queued for later, so the caller
// must learn of the failure at once.
TEST_F(TaxesRepositoryTest, OnlineOnlyWritesFailOfflineAndChangeNothing)
{
    seed(kTaxes, R"([{"id": "1", "name": "VAT"}])");
    takeServerDown();
    EXPECT_EQ(runFailing(repo->createTax(QStringLiteral("GST"), 18, true, true)).message, ApiClient::unreachableMessage);
    // There is no status because no HTTP answer came back, which tells this failure from a refusal
    // by the server.
    EXPECT_FALSE(runFailing(repo->updateTax(QStringLiteral("1"), QStringLiteral("GST"), 18, true, true)).statusCode);
    EXPECT_FALSE(runFailing(repo->setDefaultTax(QStringLiteral("1"))).statusCode);
    EXPECT_EQ(bucket(kTaxes).size(), 1u);
    EXPECT_TRUE(outbox().empty());
}

// Missing or null values fall back to defaults, but a value of the wrong type is an error.
TEST_F(TaxesRepositoryTest, PresetsAreReadStrictly)
{
    server.route("GET", "/api/v1/tax/rates", ServerReply::json(obj(R"({"success": true})")));
    TaxJurisdictionPresets presets = run(repo->fetchJurisdictionPresets());
    EXPECT_TRUE(presets.country.isEmpty());
    EXPECT_TRUE(presets.rules.empty());

    server.route("GET", "/api/v1/tax/rates", ServerReply::json(obj(R"({"jurisdiction_presets":
        {"country": "IN", "rules": [{"name": "GST 18%", "rate": 18, "is_default": true}, {"name": null}]}})")));
    presets = run(repo->fetchJurisdictionPresets());
    EXPECT_EQ(presets.country, QStringLiteral("IN"));
    ASSERT_EQ(presets.rules.size(), 2u);
    EXPECT_EQ(presets.rules[0], (TaxRulePreset{QStringLiteral("GST 18%"), 18.0, true}));
    // A rule whose name is null is kept in its place with default values, not dropped.
    EXPECT_EQ(presets.rules[1], TaxRulePreset{});

    // In turn: a rate given as text, a rule that is not an object, and presets given as a list
    // instead of an object.
    for (const char* body : {R"({"jurisdiction_presets": {"rules": [{"rate": "18"}]}})",
                             R"({"jurisdiction_presets": {"rules": ["GST"]}})",
                             R"({"jurisdiction_presets": []})"}) {
        server.route("GET", "/api/v1/tax/rates", ServerReply::json(json::parse(std::string_view(body))));
        EXPECT_THROW(run(repo->fetchJurisdictionPresets()), json::TypeError) << body;
    }
}

// Runs against the demo tenant's own data, so each step depends on those before it. It starts with
// two rules; the created one gets id 3, and deleting id 1 leaves 2 and 3.
TEST_F(TaxesRepositoryTest, DemoTenantEndToEnd)
{
    useDemoTenant();
    ASSERT_EQ(run(repo->fetchTaxes()).size(), 2u);

    run(repo->createTax(QStringLiteral("Reduced"), 5, false, true));
    // The whole number 5 is written as 5.0, since the rate is sent as a floating-point value.
    EXPECT_EQ(server.lastRequest()->body, QByteArray(R"({"name":"Reduced","rate":5.0,"is_default":false,"active":true})"));
    run(repo->setDefaultTax(QStringLiteral("3")));
    EXPECT_EQ(server.lastRequest()->path, QStringLiteral("/api/v1/pos/taxes/3/set-default"));
    run(repo->updateTax(QStringLiteral("2"), QStringLiteral("Zero"), 0, false, false));
    EXPECT_EQ(server.lastRequest()->method, QByteArray("PUT"));
    run(repo->deleteTax(QStringLiteral("1")));

    const std::vector<TaxRuleModel> taxes = run(repo->fetchTaxes());
    ASSERT_EQ(taxes.size(), 2u);
    EXPECT_EQ(taxes[0].id, QStringLiteral("2"));
    EXPECT_FALSE(taxes[0].active);
    EXPECT_FALSE(taxes[0].isDefault);
    EXPECT_EQ(taxes[1].name, QStringLiteral("Reduced"));
    // Created with is_default false, so this flag comes from the set-default call.
    EXPECT_TRUE(taxes[1].isDefault);

    // A rate of 150 is refused by the server, so the error carries its status.
    EXPECT_EQ(runFailing(repo->createTax(QStringLiteral("Odd"), 150, false, true)).statusCode, 422);
    // Rule 1 was deleted above. A delete that the server answers with an error is reported and not
    // queued, unlike one made offline, so the outbox stays empty.
    EXPECT_EQ(runFailing(repo->deleteTax(QStringLiteral("1"))).statusCode, 404);
    EXPECT_TRUE(outbox().empty());

    const TaxJurisdictionPresets presets = run(repo->fetchJurisdictionPresets());
    EXPECT_EQ(presets.country, QStringLiteral("US"));
    EXPECT_FALSE(presets.rules.empty());
}

} // namespace
