/*
 * Checks how the country's tax presets are turned into tax rules on the server. The import
 * compares the presets with the rules already listed and posts the missing ones one after another,
 * so the tests set both answers, run the import and read the posted names back from the server's
 * record. The last test covers the list read itself, when an answer lacks its list.
 */
#include "features/taxes/TaxesRepository.h"
#include "support/OfflineRepositoryFixture.h"

#include <gtest/gtest.h>

namespace {

using testserver::RecordedRequest;
using testserver::ServerReply;

class TaxesImportTest : public OfflineRepositoryFixture {
protected:
    void SetUp() override
    {
        OfflineRepositoryFixture::SetUp();
        // The repository borrows the API client and the store, which the base SetUp has to create
        // first.
        repo = std::make_unique<TaxesRepository>(*api, *store);
        // The odd spelling " vat " is deliberate: a preset called "VAT" must match it despite case
        // and spaces.
        server.posRoute("GET", "/taxes", ServerReply::json(obj(R"({"taxes": [
            {"id": 1, "name": " vat ", "rate": 20.0, "is_default": true}]})")));
    }

    // Sets the presets answer from raw JSON; a later call in the same test replaces it.
    void presets(std::string_view body) { server.route("GET", "/api/v1/tax/rates", ServerReply::json(json::parse(body))); }

    QStringList postedNames() const
    {
        QStringList names;
        // The list read goes to the same path with GET, so only POSTs count as created rules.
        // Refused POSTs are included, because the server records them too.
        for (const RecordedRequest& r : server.requestsTo(QStringLiteral("/api/v1/pos/taxes")))
            if (r.method == "POST")
                names << json::readString(r.jsonBody().as_object(), "name");
        return names;
    }

    std::unique_ptr<TaxesRepository> repo;
};

// Of four presets, "VAT" matches the listed " vat " and is skipped, which leaves two "Reduced" and
// one "Zero", so three are added.
TEST_F(TaxesImportTest, MissingPresetsAreCreatedInOrderAndExistingNamesSkipped)
{
    presets(R"({"jurisdiction_presets": {"country": "United Kingdom", "rules": [
        {"name": "VAT", "rate": 20.0, "is_default": true},
        {"name": "Reduced", "rate": 5.0},
        {"name": "Reduced", "rate": 5.0},
        {"name": "Zero", "rate": 0, "code": "Z", "sub_components": []}]}})");
    server.posRoute("POST", "/taxes", ServerReply::json(obj(R"({"success": true})"), 201));
    const TaxesRepository::CountryImport result = run(repo->importCountryDefaults());
    EXPECT_EQ(result.country, QStringLiteral("United Kingdom"));
    EXPECT_EQ(result.added, 3);
    // Presets are not compared with each other: both "Reduced" go.
    EXPECT_EQ(postedNames(), QStringList({"Reduced", "Reduced", "Zero"}));
    // The preset's code and sub_components are not passed on, a missing is_default becomes false,
    // and the rule is created active.
    EXPECT_EQ(json::write(server.lastRequest()->jsonBody()), R"({"name":"Zero","rate":0.0,"is_default":false,"active":true})");
}

TEST_F(TaxesImportTest, NothingMissingSendsNothing)
{
    presets(R"({"jurisdiction_presets": {"rules": [{"name": "VAT", "rate": 20.0}]}})");
    const TaxesRepository::CountryImport result = run(repo->importCountryDefaults());
    EXPECT_EQ(result.added, 0);
    EXPECT_EQ(result.country, QString());
    // An answer with no presets at all counts as nothing to import, not as an error.
    presets(R"({"success": true})");
    EXPECT_EQ(run(repo->importCountryDefaults()).added, 0);
    EXPECT_TRUE(postedNames().isEmpty());
}

TEST_F(TaxesImportTest, AFailureStopsTheImportAndKeepsWhatWasSent)
{
    presets(R"({"jurisdiction_presets": {"country": "India", "rules": [
        {"name": "GST 5%", "rate": 5}, {"name": "GST 12%", "rate": 12}, {"name": "GST 18%", "rate": 18}]}})");
    // Answers by name, so the second of three posts fails with 422.
    server.posRoute("POST", "/taxes", [](RecordedRequest& r) {
        if (json::readString(r.jsonBody().as_object(), "name") == u"GST 12%")
            return ServerReply::json(json::Object{{"message", "The rate is invalid."}}, 422);
        return ServerReply::json(json::Object{{"success", true}}, 201);
    });
    const ApiException e = runFailing(repo->importCountryDefaults());
    EXPECT_EQ(e.message, QStringLiteral("The rate is invalid."));
    // "GST 18%" is never tried after the refusal, while "GST 5%" has already been accepted.
    EXPECT_EQ(postedNames(), QStringList({"GST 5%", "GST 12%"}));
}

TEST_F(TaxesImportTest, AListAnswerWithoutItsKeyKeepsTheCachedRules)
{
    seed(QStringLiteral("taxes"), R"([{"id": "1", "name": "VAT", "rate": 20.0}])");
    server.posRoute("GET", "/taxes", ServerReply::json(obj(R"({"success": true})")));
    // A successful answer without "taxes" must raise an error; read as an empty list it would wipe
    // the cached rule.
    EXPECT_THROW(run(repo->fetchTaxes()), json::TypeError);
    EXPECT_EQ(bucket(QStringLiteral("taxes")).size(), 1u);
}

} // namespace
