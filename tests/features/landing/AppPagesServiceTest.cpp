/*
 * Checks how app page answers are parsed and which source the service takes its pages from. The
 * first tests hand JSON straight to the models; the fixture tests run the service against a
 * scripted test server and count the requests that reach the pages path. A call goes through the
 * API client, turns to a plain direct request when the client fails, and then to the list kept
 * from an earlier success. That kept list is static and shared between service objects, so it has
 * to be emptied around each fixture test.
 */
#include "support/ApiTestFixture.h"
#include "support/JsonSamples.h"

#include "features/landing/AppPagesService.h"
#include "test-server/DemoTenant.h"

#include <QElapsedTimer>

using testserver::DemoTenant;
using testserver::ServerReply;

namespace {

const QString kPagesPath = QStringLiteral("/api/v1/pos/app-pages");

class AppPagesServiceTest : public ApiTestFixture {
protected:
    void SetUp() override
    {
        ApiTestFixture::SetUp();
        // The kept list outlives a service object. Left over from an earlier test, it would answer
        // the first call here and the request counts would come out too low.
        AppPagesService::clearCache();
        demo.install(server);
        // A token must be set so that the client's request carries an Authorization header, which
        // is what the fallback test compares the direct request against.
        setToken(QStringLiteral("staff-token"));
    }
    void TearDown() override { AppPagesService::clearCache(); }

    std::vector<testserver::RecordedRequest> pageRequests() const { return server.requestsTo(kPagesPath); }

    DemoTenant demo;
};

TEST(AppPageModel, ReadsIdsAndRefusesTextsOfAnotherKind)
{
    struct Case {
        const char* json;
        qint64 id;
    };
    // An id may be an integer or a text of digits. Anything else gives 0 instead of an error: a
    // word, a missing key, and also 7.0, because a floating-point number is not accepted even when
    // it is whole.
    for (const Case c : {Case{R"({"id": "12"})", 12}, Case{R"({"id": "twelve"})", 0}, Case{R"({"id": 7})", 7},
                         Case{R"({"id": 7.0})", 0}, Case{R"({})", 0}}) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(AppPageModel::fromJson(parsedObject(c.json)).id, c.id);
    }
    // Texts are stricter than ids: a number where the title belongs throws. The next check shows
    // that the same error inside one entry of the data list fails the whole payload.
    EXPECT_THROW(AppPageModel::fromJson(parsedObject(R"({"title": 5})")), json::TypeError);
    EXPECT_THROW(AppPagesPayload::fromAnswer(parsedObject(R"({"data": [{"url": {}}]})")), json::TypeError);

    EXPECT_EQ(AppPageModel::formatUpdatedAt(QStringLiteral("2025-03-05T10:00:00Z")), QStringLiteral("05-03-2025"));
    EXPECT_EQ(AppPageModel::formatUpdatedAt(QStringLiteral("2025-03-05")), QStringLiteral("05-03-2025"));
    // 23:30 at two hours behind UTC is 01:30 UTC on the 6th, so the offset is applied before the
    // day is taken.
    EXPECT_EQ(AppPageModel::formatUpdatedAt(QStringLiteral("2025-03-05T23:30:00-02:00")), QStringLiteral("06-03-2025"));
    // A text that is no date comes back unchanged.
    EXPECT_EQ(AppPageModel::formatUpdatedAt(QStringLiteral("soon")), QStringLiteral("soon"));
}

TEST(AppPagesPayload, SheetTextsAndFooterRules)
{
    // The stray 3 in the list is skipped without an error, which leaves one page. With no texts in
    // the answer the title takes its default, while the footer text stays unset instead of
    // becoming empty.
    const AppPagesPayload bare = AppPagesPayload::fromAnswer(parsedObject(R"({"success": true, "data": [{"title": "T"}, 3]})"));
    EXPECT_EQ(bare.pages.size(), 1u);
    EXPECT_EQ(bare.modalTitle, QStringLiteral("Legal & App Information"));
    EXPECT_FALSE(bare.footerText.has_value());

    const AppPagesPayload hidden = AppPagesPayload::fromAnswer(parsedObject(R"({"show_app_version": false, "footer_visible": true})"));
    EXPECT_FALSE(hidden.showAppVersion);
    EXPECT_TRUE(hidden.footerVisible);

    // A version on its own becomes the footer text but does not make the footer visible; that
    // takes an explicit flag.
    const AppPagesPayload version = AppPagesPayload::fromAnswer(parsedObject(R"({"app_version": "v2"})"));
    EXPECT_FALSE(version.footerVisible);
    EXPECT_EQ(version.footerText, QStringLiteral("v2"));

    // The same settings may also come grouped under modal and footer objects.
    const AppPagesPayload nested =
        AppPagesPayload::fromAnswer(parsedObject(R"({"modal": {"title": "Info", "subtitle": "Sub"}, "footer": {"visible": true, "text": "F"}})"));
    EXPECT_EQ(nested.modalTitle, QStringLiteral("Info"));
    EXPECT_EQ(nested.modalSubtitle, QStringLiteral("Sub"));
    EXPECT_TRUE(nested.footerVisible);
    EXPECT_EQ(nested.footerText, QStringLiteral("F"));
}

TEST_F(AppPagesServiceTest, ThroughTheClientThenKeptForTheRun)
{
    AppPagesService service(api.get());
    const AppPagesPayload first = run(service.getAppPagesPayload());
    ASSERT_EQ(first.pages.size(), 4u);
    EXPECT_EQ(first.footerText, QStringLiteral("Merka-POS v1.0.6 (demo)"));
    EXPECT_EQ(pageRequests().size(), 1u);

    // Another sheet in the same run asks nobody; Retry always asks.
    AppPagesService other(api.get());
    EXPECT_EQ(run(other.getAppPagesPayload()).pages.size(), 4u);
    EXPECT_EQ(pageRequests().size(), 1u);
    // Passing true skips the kept list, so the count goes from 1 to 2.
    run(other.getAppPagesPayload(true));
    EXPECT_EQ(pageRequests().size(), 2u);
}

TEST_F(AppPagesServiceTest, ABareArrayThroughTheClientGivesThePages)
{
    // A bare array has no room for sheet texts, so the pages are read and the title and footer
    // fall back as they do for an object without those keys.
    demo.setAppPagesMode(DemoTenant::AppPagesMode::bareArray);
    AppPagesService service(api.get());
    const AppPagesPayload payload = run(service.getAppPagesPayload());
    EXPECT_EQ(payload.pages.size(), 4u);
    EXPECT_EQ(payload.modalTitle, QStringLiteral("Legal & App Information"));
    EXPECT_FALSE(payload.footerText.has_value());
}

TEST_F(AppPagesServiceTest, TheDirectRequestAnswersWhenTheClientFails)
{
    demo.setAppPagesMode(DemoTenant::AppPagesMode::clientFails);
    AppPagesService service(api.get());
    const AppPagesPayload payload = run(service.getAppPagesPayload());
    EXPECT_EQ(payload.pages.size(), 4u);
    const auto requests = pageRequests();
    // Asserted, not just expected, because the lines below index both entries. The client's
    // attempt is recorded first and the direct one second.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("Authorization"), QByteArray("Bearer staff-token"));
    // The direct request is public: no token, no store, no language.
    const auto& direct = requests[1];
    EXPECT_FALSE(direct.hasHeader("Authorization"));
    EXPECT_FALSE(direct.hasHeader("X-Store-Id"));
    EXPECT_FALSE(direct.hasHeader("X-App-Locale"));
    EXPECT_EQ(direct.header("Accept"), QByteArray("application/json"));
}

TEST_F(AppPagesServiceTest, NotFoundGivesTheEmptyPayloadAndSilenceFailsWithinTheBound)
{
    EXPECT_EQ(AppPagesService::directTimeoutMs, 10000);
    demo.setAppPagesMode(DemoTenant::AppPagesMode::notFound);
    AppPagesService service(api.get());
    const AppPagesPayload empty = run(service.getAppPagesPayload());
    EXPECT_TRUE(empty.pages.empty());
    // The empty payload is returned but not kept, so a later call is free to ask the server again.
    EXPECT_FALSE(AppPagesService::cached().has_value());

    // A silent server: the client's own bounds are long, the direct request's bound ends the wait.
    ApiClient::Bounds quick;
    quick.connectMs = 300;
    quick.silenceMs = 300;
    api->setBounds(quick);
    server.posRoute("GET", QStringLiteral("/app-pages"), ServerReply::silent());
    // The direct request has its own bound, separate from the client's. Both are cut to 300 ms
    // here; with the default of 10000 ms left in place the elapsed check of 5000 would fail.
    service.setDirectTimeoutMs(300);
    QElapsedTimer clock;
    clock.start();
    // Nothing was kept by the call before, so there is no list to fall back on and the failure
    // reaches the caller.
    EXPECT_THROW(run(service.getAppPagesPayload(true)), std::exception);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(AppPagesServiceTest, AFailedDirectRequestFallsBackOnTheKeptList)
{
    AppPagesService service(api.get());
    // Fills the kept list that the forced call further down falls back on.
    ASSERT_EQ(run(service.getAppPagesPayload()).pages.size(), 4u);
    // The client's request fails; the plain one gets a page that is not JSON.
    server.posRoute("GET", QStringLiteral("/app-pages"), [](testserver::RecordedRequest& request) {
        // The locale header tells the two requests apart, since the direct one is sent without it.
        // The client gets a 500, while the direct request gets status 200 with a body that cannot
        // be parsed, so a good status alone does not count as success.
        if (request.hasHeader("X-App-Locale"))
            return ServerReply::json(json::Object{{"message", "Server Error"}}, 500);
        return ServerReply::text("<html>maintenance</html>", 200, "text/html");
    });
    // Forcing a new request does not drop the kept list first: both requests fail and the four
    // earlier pages are still returned.
    EXPECT_EQ(run(service.getAppPagesPayload(true)).pages.size(), 4u);
    AppPagesService::clearCache();
    // The same two failures throw once the list is gone, which shows that the pages above came
    // from it.
    EXPECT_THROW(run(service.getAppPagesPayload(true)), std::exception);
}

} // namespace
