/*
 * Runs the settings repository against a local test server and checks both directions: the
 * requests it puts on the wire and the values it builds from the answers. A test registers canned
 * answers or installs the demo tenant, drives the repository's coroutines to their end with run or
 * runFailing, and then inspects the last request. Routes are registered relative to the POS
 * prefix, whereas recorded paths carry it in full. Registering a route again replaces its answer,
 * which several tests use to move from success to failure. Saves can also change the bootstrap
 * cache and the process-wide time service, so those are checked as well.
 */
#include "features/settings/SettingsRepository.h"
#include "support/ApiTestFixture.h"

#include "core/config/BootstrapCache.h"
#include "core/services/TenantTimeService.h"
#include "test-server/DemoTenant.h"

#include <gtest/gtest.h>

namespace {

using testserver::ServerReply;

class SettingsRepositoryTest : public ApiTestFixture {
protected:
    // Serves the raw text as the settings answer after parsing it, so a test can write the JSON
    // the way the server would. The body must be valid JSON even when its groups have the wrong
    // kind.
    void answerText(const char* body, int status = 200)
    {
        server.posRoute("GET", QStringLiteral("/settings"), ServerReply::json(json::parse(std::string_view(body)), status));
    }
};

TEST_F(SettingsRepositoryTest, ReadsEveryGroup)
{
    // The number 5 among the zones is deliberate: list entries that are not text are converted, so
    // it arrives as "5" instead of failing the whole fetch.
    answerText(R"({"profile": {"name": "Demo Mart", "primary_color": "#1d4ed8"},
                   "receipts": {"invoice_prefix": "INV-"},
                   "financial": {"currency": "EUR"},
                   "nav": {"sections": []},
                   "timezones": ["UTC", "Europe/Paris", 5]})");
    SettingsRepository repo(*api);
    const TenantSettingsBundle bundle = run(repo.fetchAll());
    EXPECT_EQ(bundle.profile.name, QStringLiteral("Demo Mart"));
    EXPECT_EQ(bundle.profile.primaryColor, QStringLiteral("#1d4ed8"));
    // The colour is held twice: once within the profile and once as an optional beside it. The
    // optional can tell a colour the server sent from one filled in by default, as the next test
    // shows.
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
    // Two ways of being absent are mixed here: profile and timezones are null, while receipts is
    // not in the answer at all. Both must give the defaults.
    answerText(R"({"profile": null, "timezones": null})");
    SettingsRepository repo(*api);
    const TenantSettingsBundle bundle = run(repo.fetchAll());
    EXPECT_EQ(bundle.profile, ProfileSettings{});
    // The default profile may carry a colour of its own, so this optional is what says that the
    // server gave none.
    EXPECT_FALSE(bundle.profilePrimaryColor);
    EXPECT_EQ(bundle.receipts, ReceiptSettings{});
    EXPECT_TRUE(bundle.timezones.isEmpty());
}

TEST_F(SettingsRepositoryTest, GroupsOfTheWrongKindAndServerFailuresFail)
{
    SettingsRepository repo(*api);
    // A group of the wrong kind is an error, unlike a null or missing one. The last body goes one
    // level deeper: a numeric colour is refused, although a numeric entry in the zone list is
    // turned into text.
    for (const char* body : {R"({"profile": "x"})", R"({"nav": []})", R"({"timezones": {}})",
                             R"({"profile": {"primary_color": 5}})"}) {
        answerText(body);
        EXPECT_THROW(run(repo.fetchAll()), json::TypeError) << body;
    }
    // A refusal by the server surfaces as ApiException with its status and message, a different
    // type from the TypeError that a malformed body of a successful answer gives.
    answerText(R"({"message": "Forbidden"})", 403);
    const ApiException e = runFailing(repo.fetchAll());
    EXPECT_EQ(e.statusCode, 403);
    EXPECT_EQ(e.message, QStringLiteral("Forbidden"));
}

// Builds one section and one item nested a level below "pos". Each call makes a new value, so the
// comparisons in the tests are by content.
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
    // The cache is handed over by pointer and is optional; tests that do not look at the menu
    // cache build the repository without it.
    BootstrapCache cache(*prefs);
    SettingsRepository repo(*api, &cache);
    // The answer differs from sampleNav on purpose, with no sections and another item. Were they
    // equal, the test could not tell whether the answer or the sent menu had been applied.
    const json::Object answered{{"sections", json::Array{}},
                                {"items", json::Array{json::Object{{"key", "pos"}, {"section", "sales"}, {"order", 3}}}}};
    server.posRoute("POST", QStringLiteral("/settings/nav-config"),
                    ServerReply::json(json::Object{{"success", true}, {"data", json::Object{{"nav", answered}}}}));
    const NavConfig saved = run(repo.updateNavConfig(sampleNav()));
    ASSERT_NE(server.lastRequest(), nullptr);
    EXPECT_EQ(server.lastRequest()->method, QByteArray("POST"));
    EXPECT_EQ(server.lastRequest()->path, QStringLiteral("/api/v1/pos/settings/nav-config"));
    // Compared as JSON values and not as bytes, so this check does not depend on how the body is
    // formatted.
    EXPECT_EQ(server.lastRequest()->jsonBody(), json::Value(sampleNav().toJson()));
    EXPECT_EQ(saved, NavConfig::fromJson(answered));
    EXPECT_EQ(cache.nav(), saved);

    // An answer that reports success but has no "data" makes the repository fall back to the menu
    // it sent.
    server.posRoute("POST", QStringLiteral("/settings/nav-config"), ServerReply::json(json::Object{{"success", true}}));
    EXPECT_EQ(run(repo.updateNavConfig(sampleNav())), sampleNav());
    EXPECT_EQ(cache.nav(), sampleNav());

    // At this point the cache holds sampleNav, while both failing saves below send an empty menu.
    // If either were applied in spite of its failure, the final comparison would show it.
    const NavConfig before = cache.nav();
    // Here "nav" is an array where an object is expected. The request itself succeeded, so the
    // type check has to come before the cache is touched.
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
    // Reading the menu back through the settings fetch checks the whole round trip: written as
    // JSON, kept by the tenant, served and parsed again.
    EXPECT_EQ(run(repo.fetchAll()).nav, sampleNav());

    demo.setNavConfigRefusal(QStringLiteral("Menu editing is locked."));
    const ApiException refused = runFailing(repo.updateNavConfig(NavConfig{}));
    EXPECT_EQ(refused.statusCode, 422);
    EXPECT_EQ(refused.message, QStringLiteral("Menu editing is locked."));
}

// The profile body carries its keys in the documented order; empty e-mail, country and subdomain stay out,
// every other given text goes out even when empty; the answer's zone becomes the tenant's.
TEST_F(SettingsRepositoryTest, ProfileSaveSendsTheDocumentedBody)
{
    // The answer carries just the name and the resolved zone, so the returned profile comes from
    // the server and not from the submitted changes.
    server.posRoute("PUT", QStringLiteral("/settings/profile"),
                    ServerReply::json(json::Object{{"success", true},
                                                   {"data", json::Object{{"profile", json::Object{{"name", "Chai Corner"},
                                                                                                   {"resolved_timezone", "Asia/Kolkata"}}}}}}));
    SettingsRepository repo(*api);
    // The fields are optionals, so there are three states: not set, set to an empty text, and set
    // to a value. A field that is not set never reaches the body.
    SettingsRepository::ProfileChanges full;
    full.tradeName = QStringLiteral("CC");
    full.taxId = QStringLiteral("29ABCDE1234F1Z5");
    full.email = QStringLiteral("hi@cc.example");
    full.phone = QStringLiteral("+91 80 1234");
    // Assigning QString() sets the field to an empty text, which is not the same as leaving it
    // alone. The body therefore contains "website":"", and the same goes for the zone and the
    // custom domain.
    full.website = QString();
    full.address = QStringLiteral("1 MG Road");
    full.city = QStringLiteral("Bengaluru");
    full.state = QStringLiteral("KA");
    full.postalCode = QStringLiteral("560001");
    full.country = QStringLiteral("IN");
    full.timezone = QString();
    full.defaultCommissionRate = 12.5;
    full.defaultCommissionType = QStringLiteral("fixed");
    full.subdomain = QStringLiteral("chai");
    full.customDomain = QString();
    const ProfileSettings saved = run(repo.updateProfile(QStringLiteral("Chai Corner"), QStringLiteral("#12AB34"), full));
    EXPECT_EQ(saved.name, QStringLiteral("Chai Corner"));
    // The save has an effect beyond its return value: the zone in the answer is put into the
    // shared time service.
    EXPECT_EQ(TenantTimeService::instance().timeZone().id(), QByteArray("Asia/Kolkata"));
    ASSERT_NE(server.lastRequest(), nullptr);
    // Compared byte for byte, so the order of the keys and the form of the number, 12.5 and not
    // "12.5", are part of the check.
    EXPECT_EQ(server.lastRequest()->body,
              QByteArray(R"({"name":"Chai Corner","trade_name":"CC","tax_id":"29ABCDE1234F1Z5","email":"hi@cc.example",)"
                         R"("phone":"+91 80 1234","website":"","address":"1 MG Road","city":"Bengaluru","state":"KA",)"
                         R"("postal_code":"560001","country":"IN","timezone":"","primary_color":"#12AB34",)"
                         R"("default_commission_rate":12.5,"default_commission_type":"fixed","subdomain":"chai",)"
                         R"("custom_domain":""})"));

    // Four fields are set to empty texts here, yet just the trade name goes out. E-mail, country
    // and subdomain are dropped when empty, and the fields left unset do not appear either.
    SettingsRepository::ProfileChanges empties;
    empties.tradeName = QString();
    empties.email = QString();
    empties.country = QString();
    empties.subdomain = QString();
    run(repo.updateProfile(QStringLiteral("Chai Corner"), QStringLiteral("#12AB34"), empties));
    EXPECT_EQ(server.lastRequest()->body, QByteArray(R"({"name":"Chai Corner","trade_name":"","primary_color":"#12AB34"})"));
    // The time service is a singleton that outlives this test, so the zone from the saves above is
    // replaced with an empty one. Otherwise later tests in the same process would start in
    // Asia/Kolkata.
    TenantTimeService::instance().setTimezone(QString());
}

TEST_F(SettingsRepositoryTest, ReceiptsAndFinancialBodiesAreExact)
{
    // This answer has no receipts group, so the save returns default settings. It does not fall
    // back to what was sent, as the menu save does.
    server.posRoute("PUT", QStringLiteral("/settings/receipts"), ServerReply::json(json::Object{{"success", true}}));
    // The financial group sits at the top level of the answer, not under "data" as in the profile
    // answer above.
    server.posRoute("PUT", QStringLiteral("/settings/financial"),
                    ServerReply::json(json::Object{{"success", true}, {"financial", json::Object{{"currency", "INR"}}}}));
    SettingsRepository repo(*api);
    const ReceiptSettings receipts = run(repo.updateReceipts(QStringLiteral("INV-"), QString(), QStringLiteral("Net 30"),
                                                             QString(), QStringLiteral("IBAN 1")));
    EXPECT_EQ(receipts, ReceiptSettings{});
    EXPECT_EQ(server.lastRequest()->body,
              QByteArray(R"({"invoice_prefix":"INV-","quotation_prefix":"","invoice_terms":"Net 30","quote_terms":"",)"
                         R"("bank_details":"IBAN 1"})"));
    // The currency goes out in lower case as given, and the upper case "INR" comes from the
    // answer. The symbol precedes the decimals in the body although the arguments come in the
    // other order.
    const FinancialSettings financial =
        run(repo.updateFinancial(QStringLiteral("inr"), 0, QStringLiteral("₹"), QStringLiteral("suffix")));
    EXPECT_EQ(financial.currency, QStringLiteral("INR"));
    EXPECT_EQ(server.lastRequest()->body,
              QByteArray(R"({"currency":"inr","currency_symbol":"₹","currency_decimals":0,"currency_symbol_position":"suffix"})"));
}

// Each image goes as one part under its own field with the user's file name; an answer without the address
// gives none; a removal is a DELETE of the same path.
TEST_F(SettingsRepositoryTest, BrandImagesUploadAndRemove)
{
    server.posRoute("POST", QStringLiteral("/settings/profile/drawer-cover"),
                    ServerReply::json(json::Object{{"success", true}, {"drawer_cover_url", "/storage/c.jpg"}}));
    // Without an address in the answer the upload still succeeds and returns nullopt.
    server.posRoute("POST", QStringLiteral("/settings/profile/logo"), ServerReply::json(json::Object{{"success", true}}));
    server.posRoute("DELETE", QStringLiteral("/settings/profile/favicon"), ServerReply::json(json::Object{{"success", true}}));
    SettingsRepository repo(*api);
    EXPECT_EQ(run(repo.uploadDrawerCover(QByteArray("JPEGDATA"), QStringLiteral("cover.jpg"))),
              QStringLiteral("/storage/c.jpg"));
    // The part is read before the next upload, because lastRequest moves on with every call.
    const auto part = server.lastRequest()->multipartField("drawer_cover");
    ASSERT_TRUE(part.has_value());
    EXPECT_EQ(part->content, QByteArray("JPEGDATA"));
    EXPECT_EQ(part->fileName, QStringLiteral("cover.jpg"));
    EXPECT_EQ(run(repo.uploadLogo(QByteArray("PNG"), QStringLiteral("logo.png"))), std::nullopt);
    run(repo.removeFavicon());
    EXPECT_EQ(server.lastRequest()->method, QByteArray("DELETE"));
    EXPECT_EQ(server.lastRequest()->path, QStringLiteral("/api/v1/pos/settings/profile/favicon"));
}

// The demo tenant's failing preferences route makes the save fall back to the older route; when both fail
// the save reports false and never throws.
TEST_F(SettingsRepositoryTest, BrandColourFallsBackToTheOlderRoute)
{
    testserver::DemoTenant demo;
    demo.install(server);
    setToken(demo.issueToken());
    SettingsRepository repo(*api);
    // From here on the preferences route fails, and it stays that way to the end of the test.
    demo.setAppPreferencesFailure(true);
    EXPECT_TRUE(run(repo.saveBrandColor(QStringLiteral("#12AB34"))));
    // Guards the index below: log[size - 2] needs at least two entries. The last two requests must
    // be the newer route first and then the older one.
    ASSERT_GE(server.requests().size(), 2u);
    const auto& log = server.requests();
    EXPECT_EQ(log[log.size() - 2].path, QStringLiteral("/api/v1/pos/settings/app-preferences"));
    EXPECT_EQ(log.back().path, QStringLiteral("/api/v1/pos/settings/brand-color"));
    // The older route receives the same colour under two keys.
    EXPECT_EQ(log.back().body, QByteArray(R"({"brand_color":"#12AB34","primary_color":"#12AB34"})"));
    // Looks at the tenant's own state, so the fallback is shown to have stored the colour and not
    // merely to have been called.
    EXPECT_EQ(demo.settingsProfile().at("primary_color"), json::Value("#12AB34"));

    // Replaces the demo tenant's answer for the older route. With the preferences failure still
    // switched on, both attempts now fail.
    server.posRoute("POST", QStringLiteral("/settings/brand-color"), ServerReply::json(json::Object{}, 500));
    EXPECT_FALSE(run(repo.saveBrandColor(QStringLiteral("#000000"))));
}

TEST_F(SettingsRepositoryTest, PaymentMethodOperations)
{
    // A successful answer with no list in it reads as no payment methods, not as an error.
    server.posRoute("GET", QStringLiteral("/settings/payment-methods"), ServerReply::json(json::Object{{"success", true}}));
    SettingsRepository repo(*api);
    EXPECT_TRUE(run(repo.fetchPaymentMethods()).isEmpty());

    // The wildcards in method and path let one answer serve the create, update, toggle and delete
    // calls below, so the checks rest on the recorded requests alone.
    server.posRoute("*", QStringLiteral("/settings/payment-methods*"), ServerReply::json(json::Object{{"success", true}}));
    struct Case {
        // The id decides the request: without one the method is created by POST on the collection,
        // with one it is updated by PUT on its own path.
        std::optional<QString> id;
        QString description;
        QByteArray method;
        QString path;
        QByteArray body;
    };
    // With no id an empty description is left out of the body, since there is nothing to clear
    // yet.
    const Case cases[] = {
        {std::nullopt, QString(), "POST", "/api/v1/pos/settings/payment-methods", R"({"name":"UPI"})"},
        {std::nullopt, "Scan", "POST", "/api/v1/pos/settings/payment-methods", R"({"name":"UPI","description":"Scan"})"},
        // A cleared description of an existing method is sent empty, so the server clears it too.
        {QStringLiteral("7"), QString(), "PUT", "/api/v1/pos/settings/payment-methods/7",
         R"({"name":"UPI","description":""})"},
    };
    for (const Case& c : cases) {
        run(repo.savePaymentMethod(c.id, QStringLiteral("UPI"), c.description));
        EXPECT_EQ(server.lastRequest()->method, c.method);
        EXPECT_EQ(server.lastRequest()->path, c.path);
        EXPECT_EQ(server.lastRequest()->body, c.body);
    }
    run(repo.togglePaymentMethod(QStringLiteral("7")));
    EXPECT_EQ(server.lastRequest()->path, QStringLiteral("/api/v1/pos/settings/payment-methods/7/toggle"));
    run(repo.deletePaymentMethod(QStringLiteral("7")));
    EXPECT_EQ(server.lastRequest()->method, QByteArray("DELETE"));
    EXPECT_EQ(server.lastRequest()->path, QStringLiteral("/api/v1/pos/settings/payment-methods/7"));
}

} // namespace
