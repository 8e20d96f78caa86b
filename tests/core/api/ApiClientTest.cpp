/*
 * Drives ApiClient over HTTP against a local test server and checks both what callers get back and
 * what goes out on the wire. A test registers replies by path, awaits a call, then compares the
 * returned map or the ApiException, and often the request the server recorded. The exception's
 * status, data and refusal flag matter as much as its text: they tell an answered failure from a
 * lost answer and from a request that was not sent, which decides whether a write may be queued.
 * The last test checks the endpoint builders by themselves.
 */
#include "core/utils/BlockingWait.h"
#include "support/ApiTestFixture.h"
#include "support/JsonSamples.h"

#include "core/api/ApiEndpoints.h"
#include "core/services/sync/OfflineWriteable.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using testserver::RecordedRequest;
using testserver::ServerReply;

class ApiClientTest : public ApiTestFixture {};

// Callers get a map whatever the JSON type of the answer. An object passes through as it is, while
// a list, a text or an empty 204 is wrapped: [1,2] becomes {"success":true,"data":[1,2]}, and no
// body becomes "data":null.
TEST_F(ApiClientTest, EnvelopeTurnsSuccessfulAnswersIntoMaps)
{
    server.posRoute("GET", "/list", ServerReply::json(parsed(R"([1,2])")));
    server.posRoute("GET", "/none", ServerReply::empty(204));
    server.posRoute("GET", "/text", ServerReply::json(parsed(R"("hello")")));
    server.posRoute("GET", "/map", ServerReply::json(parsed(R"({"id":7,"name":"x"})")));
    // "success":false is not a failure when verification is required: the map has to reach the
    // caller, who needs the flag and the email in it. Without that flag the same "success":false
    // throws, as the next test shows.
    server.posRoute("GET", "/verify",
                    ServerReply::json(parsed(R"({"success":false,"verification_required":true,"email":"a@b"})")));

    EXPECT_EQ(json::write(run(api->get("/list"))), R"({"success":true,"data":[1,2]})");
    EXPECT_EQ(json::write(run(api->get("/none"))), R"({"success":true,"data":null})");
    EXPECT_EQ(json::write(run(api->get("/text"))), R"({"success":true,"data":"hello"})");
    EXPECT_EQ(json::write(run(api->get("/map"))), R"({"id":7,"name":"x"})");
    EXPECT_EQ(json::write(run(api->get("/verify"))), R"({"success":false,"verification_required":true,"email":"a@b"})");
}

// The message is picked in a fixed order: the first text under "details", then "error", then
// "message", then a general sentence. With details {"email":["Email taken","x"]}, error "E" and
// message "M", the result is "Email taken". A null "error" or an empty "details" is passed over
// instead of giving an empty message.
TEST_F(ApiClientTest, EnvelopeFailuresCarryTheMessageStatusAndMap)
{
    struct Case {
        const char* path;
        ServerReply reply;
        QString message;
        int status;
        // Whether the exception carries the decoded map. It does for JSON refusals with 200 and
        // 4xx; the 500 keeps the message from its JSON but not the map, and HTML pages and
        // redirects have none to give.
        bool hasData;
    };
    const Case cases[] = {
        {"/success-false", ServerReply::json(parsed(R"({"success":false,"message":"Out of stock"})")), "Out of stock",
         200, true},
        {"/error-first", ServerReply::json(parsed(R"({"error":"Bad SKU","message":"Invalid"})"), 422), "Bad SKU", 422,
         true},
        {"/details-first",
         ServerReply::json(parsed(R"({"details":{"email":["Email taken","x"]},"error":"E","message":"M"})"), 422),
         "Email taken", 422, true},
        {"/details-text", ServerReply::json(parsed(R"({"details":{"name":"Name missing"}})"), 422), "Name missing", 422,
         true},
        {"/details-empty", ServerReply::json(parsed(R"({"details":{}})"), 422), "Request failed", 422, true},
        {"/null-error", ServerReply::json(parsed(R"({"error":null,"message":"From message"})"), 400), "From message",
         400, true},
        {"/html404", ServerReply::html("<html>nope</html>", 404), "Request failed (HTTP 404).", 404, false},
        {"/unauth", ServerReply::json(parsed(R"({"message":"Unauthenticated."})"), 401), "Unauthenticated.", 401, true},
        {"/boom-json", ServerReply::json(parsed(R"({"message":"Database down"})"), 500), "Database down", 500, false},
        {"/boom-html", ServerReply::html("<h1>500</h1>", 500), "Request failed (HTTP 500).", 500, false},
        {"/moved", ServerReply::redirect(302, "/api/v1/pos/elsewhere"), ApiClient::redirectMessage, 302, false},
    };
    for (const auto& c : cases)
        server.posRoute("GET", c.path, c.reply);
    bool unauthorizedCalled = false;
    // Set to catch the /unauth case, whose 401 must not fire the hook. A download answered with
    // 401 does fire it, as DownloadsEndTheSessionOnUnauthorized checks.
    api->onUnauthorized = [&] { unauthorizedCalled = true; };

    for (const auto& c : cases) {
        const ApiException e = runFailing(api->get(c.path));
        EXPECT_EQ(e.message, c.message) << c.path;
        EXPECT_EQ(e.statusCode, c.status) << c.path;
        EXPECT_EQ(e.data.has_value(), c.hasData) << c.path;
    }
    // A JSON request that gets 401 leaves the session alone; the redirect was not followed.
    EXPECT_FALSE(unauthorizedCalled);
    EXPECT_TRUE(server.requestsTo("/api/v1/pos/elsewhere").empty());
}

TEST_F(ApiClientTest, AnAnswerCutShortOrNotJsonIsNoAnswer)
{
    // What a till behind a captive portal, a proxy that cuts answers or a broken peer gets. None of it may
    // pass for the platform's answer: each fails without a status, as a request that got no answer does,
    // so a write is queued and a list keeps its cached copy.
    const QByteArray catalog = json::writeBytes(parsed(R"({"products":[{"id":1,"name":"Tea"},{"id":2,"name":"Cake"}]})"));
    // Ten thousand opening brackets and as many closing ones make well-formed JSON, so depth alone
    // is what gets this body refused. The refusal has to come as an ordinary exception, not as an
    // exhausted stack.
    std::string deep(10000, '[');
    deep += std::string(10000, ']');
    struct Case {
        const char* name;
        ServerReply reply;
        QString message;
    };
    const Case cases[] = {
        {"cut by length", ServerReply::json(json::parse(catalog)).cutShort(ServerReply::Kind::CutByLength),
         ApiClient::cutShortMessage},
        {"cut by chunk", ServerReply::json(json::parse(catalog)).cutShort(ServerReply::Kind::CutByChunk),
         ApiClient::cutShortMessage},
        {"cut by reset", ServerReply::json(json::parse(catalog)).cutShort(ServerReply::Kind::CutByReset),
         ApiClient::cutShortMessage},
        {"portal page", ServerReply::html("<html><body>Sign in to the hotel Wi-Fi</body></html>", 200),
         ApiClient::unreadableMessage},
        {"plain text", ServerReply::text("hello"), ApiClient::unreadableMessage},
        {"truncated", ServerReply::bytes(catalog.left(catalog.size() / 2), "application/json"),
         ApiClient::unreadableMessage},
        {"too deep", ServerReply::bytes(QByteArray::fromStdString(deep), "application/json"), ApiClient::unreadableMessage},
        {"bad UTF-8", ServerReply::bytes("{\"name\":\"\xff\xfe\"}", "application/json"), ApiClient::unreadableMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.posRoute("GET", "/answer", c.reply);
        server.posRoute("POST", "/answer", c.reply);
        // Each reply is served to a GET and to a POST, since a write relies on the missing status
        // to be queued just as a read does to fall back on its cache.
        for (const bool write : {false, true}) {
            const ApiException e = write ? runFailing(api->post("/answer", json::Object{{"id", 1}}))
                                         : runFailing(api->get("/answer"));
            EXPECT_EQ(e.message, c.message);
            EXPECT_FALSE(e.statusCode.has_value());
            EXPECT_FALSE(e.data.has_value());
        }
    }
    // A compressed answer is announced by its compressed length: read whole, it is whole.
    server.posRoute("GET", "/packed",
                    ServerReply::bytes(qCompress(catalog).mid(4), "application/json").withHeader("Content-Encoding", "deflate"));
    // qCompress puts a four-byte length before its zlib stream, and mid(4) cut it off above
    // because HTTP's "deflate" is the zlib stream alone. The unpacked catalog is longer than the
    // announced length, so a check that compared the two would wrongly report a cut answer.
    EXPECT_EQ(json::writeBytes(run(api->get("/packed"))), catalog);
    // A download cut short is no download either; a whole one is taken as it comes.
    server.posRoute("GET", "/export", ServerReply::text("a,b\n1,2\n").cutShort(ServerReply::Kind::CutByLength));
    EXPECT_EQ(runFailing(api->getBytes("/export")).message, ApiClient::cutShortMessage);
    // Served with status 200, HTML is unreadable to get() but a valid download: getBytes() hands
    // the bytes over without parsing them.
    server.posRoute("GET", "/export", ServerReply::text("<html>not json</html>"));
    EXPECT_EQ(run(api->getBytes("/export")), QByteArray("<html>not json</html>"));
}

TEST_F(ApiClientTest, ALongListHandedOverElementByElementLeavesTheAnswerAsGetGivesIt)
{
    // Each body is answered to get() and to getEach(): the answer (or the failure) must be get()'s, with the
    // list under "products" read out (at the top or in "data" only) and left empty.
    struct Case {
        const char* body;
        const char* answer;   // getEach's answer, or the failure's message
        const char* elements; // [in "data", element] pairs, as handed over
    };
    const Case cases[] = {
        {R"({"success":true,"products":[{"id":1},{"id":2,"v":[{"products":[9]}]}],"categories":[{"id":3}]})",
         R"({"success":true,"products":[],"categories":[{"id":3}]})",
         R"([[false,{"id":1}],[false,{"id":2,"v":[{"products":[9]}]}]])"},
        {R"({"data":{"products":[{"id":1},3,"x"],"n":1},"products":[{"id":9}],"meta":{"products":[1]}})",
         R"({"data":{"products":[],"n":1},"products":[],"meta":{"products":[1]}})",
         R"([[true,{"id":1}],[true,3],[true,"x"],[false,{"id":9}]])"},
        {R"({"pro\u0064ucts":[{"p":0.1,"q":"a\"b","big":12345678901234567890}]} )", R"({"products":[]})",
         R"([[false,{"p":0.1,"q":"a\"b","big":12345678901234567890}]])"},
        {R"({"products":{"id":1},"data":[{"products":[2]}]})", R"({"products":{"id":1},"data":[{"products":[2]}]})",
         "[]"},
        {R"([{"products":[1]}])", R"({"success":true,"data":[{"products":[1]}]})", "[]"},
        {R"({"success":false,"message":"Out of stock","products":[{"id":1}]})", "Out of stock", R"([[false,{"id":1}]])"},
        {R"({"products":[{"id":1},{"id":2})", "The server's answer could not be read. Check your connection and try again.",
         R"([[false,{"id":1}],[false,{"id":2}]])"},
        // A key given twice: the last list is the one kept, as in the whole answer.
        {R"({"products":[{"id":1},{"id":2}],"n":1,"products":[{"id":3}]})", R"({"products":[],"n":1})",
         R"([[false,{"id":3}]])"},
        {R"({"data":{"products":[{"id":1}]},"data":{"products":[]},"products":[{"id":4}]})",
         R"({"data":{"products":[]},"products":[]})", R"([[false,{"id":4}]])"},
        // "data" given again without the list: the whole answer has none, so nothing read before stays.
        {R"({"data":{"products":[{"id":1}]},"data":{"other":[]}})", R"({"data":{"other":[]}})", "[]"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each body gets a path of its own, so a reply registered for an earlier case cannot
        // answer this one.
        const QString path = QStringLiteral("/listed/%1").arg(++n);
        server.posRoute("GET", path, ServerReply::bytes(c.body, "application/json"));
        json::Array elements;
        ApiClient::ListReading reading;
        // A list that begins again drops what its place held, as a caller keeps only the last list.
        reading.begin = [&elements, &c](bool inData, std::size_t answerSize) {
            // The size passed on is that of the whole answer in bytes, not of the list.
            EXPECT_EQ(answerSize, std::strlen(c.body));
            json::Array kept;
            // Elements from the other place stay. For "products" [1,2] and then "products" [3] at
            // the top, the second begin drops both pairs marked false and just the last element
            // remains; pairs read from "data" would have been kept.
            for (json::Value& e : elements) {
                if (e.as_array()[0].as_bool() != inData)
                    kept.push_back(std::move(e));
            }
            elements = std::move(kept);
        };
        // Each element is stored with its place, so the final comparison checks the order and the
        // inData flag together.
        reading.each = [&elements](const json::Value& element, bool inData) {
            elements.push_back(json::Array{inData, element});
        };
        std::string got;
        std::string expected;
        try {
            got = json::write(blockingWait(api->getEach(path, "products", reading)));
            // get()'s answer is the reference. Emptying its lists in the two places that getEach()
            // reads gives what getEach() should have returned.
            json::Value whole = blockingWait(api->get(path));
            json::Value* data = whole.as_object().if_contains("data");
            // The second holder is null when "data" is missing or is not an object, and the loop
            // skips it. A "products" that is not a list is left alone, as getEach() leaves it.
            for (json::Object* holder : {&whole.as_object(), data ? data->if_object() : nullptr}) {
                json::Value* list = holder ? holder->if_contains("products") : nullptr;
                if (list && list->is_array())
                    *list = json::Array();
            }
            expected = json::write(whole);
            EXPECT_EQ(got, c.answer) << c.body;
        } catch (const ApiException& e) {
            // For a failing body the message takes the place of the answer, and get() has to fail
            // with the same text.
            got = e.message.toStdString();
            expected = runFailing(api->get(path)).message.toStdString();
        }
        EXPECT_EQ(got, expected) << c.body;
        EXPECT_EQ(got, c.answer) << c.body;
        // Checked after failures too. The truncated body and the "Out of stock" one both hand over
        // elements before the request fails, so a caller must be ready to discard what it has
        // already received.
        EXPECT_EQ(json::write(elements), c.elements) << c.body;
    }
}

// A long list is decoded on a thread of its own while the answer streams in; a queue of a few kilobytes holds
// the reading back many times over. The elements, their order and the answer must still be get()'s, and an
// answer cut short mid-read ends as one, with nothing handed over once the request ended.
TEST_F(ApiClientTest, AListDecodedBesideTheEventLoopGivesWhatGetGivesAndStopsWithItsAnswer)
{
    json::Array products;
    // Each element has a non-ASCII name, a fraction and a nested list, so pieces of the stream can
    // end inside a multi-byte character, a number or an inner object.
    for (int i = 0; i < 20000; ++i)
        products.push_back(json::Object{{"id", i + 1}, {"name", "Çay " + std::to_string(i)}, {"sale_price", 0.5 * i},
                                        {"variants", json::Array{json::Object{{"name", "L"}, {"price", i % 7}}}}});
    const json::Value body = json::Object{{"success", true}, {"products", products}, {"categories", json::Array{}}};
    server.posRoute("GET", "/long", ServerReply::json(body));
    // Read first with get() as the reference. The size check guards the loops below, which would
    // prove little against a short or empty list.
    const json::Value whole = run(api->get("/long"));
    const json::Array& expected = whole.as_object().at("products").as_array();
    ASSERT_EQ(expected.size(), 20000u);

    struct Handed {
        std::vector<std::string> elements;
        bool onTheEventLoop = false;
    };
    // The callback shares ownership of the record, so the record lives as long as the reading
    // does, even if a late call came after the test dropped its own pointer.
    auto readingInto = [](std::shared_ptr<Handed> handed) {
        ApiClient::ListReading reading;
        reading.each = [handed](json::Value& element, bool) {
            // Once true it stays true, so a single element handed over on the application's thread
            // is enough to fail the check.
            handed->onTheEventLoop = handed->onTheEventLoop || QThread::currentThread() == qApp->thread();
            handed->elements.push_back(json::write(element));
        };
        return reading;
    };
    // 8 MiB and then 4096 bytes. With the small queue the reader has to wait for the decoder again
    // and again, which is where a lost element, a changed order or a deadlock would show.
    for (const qint64 queue : {qint64(8) << 20, qint64(4096)}) {
        SCOPED_TRACE(queue);
        ApiClient::Bounds bounds;
        bounds.listQueueBytes = queue;
        api->setBounds(bounds);
        auto handed = std::make_shared<Handed>();
        EXPECT_EQ(json::write(run(api->getEach("/long", "products", readingInto(handed)))),
                  R"({"success":true,"products":[],"categories":[]})");
        EXPECT_FALSE(handed->onTheEventLoop);
        // The sizes are asserted before the loop so that indexing handed->elements by the expected
        // count stays in range.
        ASSERT_EQ(handed->elements.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(handed->elements[i], json::write(expected[i])) << i;
    }

    for (const auto how : {ServerReply::Kind::CutByLength, ServerReply::Kind::CutByChunk, ServerReply::Kind::CutByReset}) {
        SCOPED_TRACE(int(how));
        server.posRoute("GET", "/cut", ServerReply::json(body).cutShort(how));
        auto handed = std::make_shared<Handed>();
        EXPECT_EQ(runFailing(api->getEach("/cut", "products", readingInto(handed))).message, ApiClient::cutShortMessage);
        // The count is taken as soon as the failure arrives and compared again after 50 ms of
        // event loop. Any growth would mean that the decoding thread was still calling back into a
        // caller that has been told the request is over.
        const std::size_t atTheEnd = handed->elements.size();
        EXPECT_LT(atTheEnd, expected.size());
        QTest::qWait(50);
        EXPECT_EQ(handed->elements.size(), atTheEnd);
    }
}

TEST_F(ApiClientTest, NoAnswerMapsToTheTimeoutAndUnreachableMessages)
{
    // The silence limit is 300 ms so that the silent route fails quickly. Connecting and reading
    // the token store keep longer limits, so neither is likely to be what ends the request.
    api->setBounds({.connectMs = 2000, .silenceMs = 300, .storeReadMs = 5000});
    server.posRoute("GET", "/silent", ServerReply::silent());
    server.posRoute("GET", "/dropped", ServerReply::dropped());

    ApiException silent = runFailing(api->get("/silent"));
    EXPECT_EQ(silent.message, ApiClient::timeoutMessage);
    EXPECT_FALSE(silent.statusCode.has_value());

    // A connection dropped without an answer reads as unreachable, not as a timeout, and like the
    // timeout it has no status.
    ApiException dropped = runFailing(api->get("/dropped"));
    EXPECT_EQ(dropped.message, ApiClient::unreachableMessage);
    EXPECT_FALSE(dropped.statusCode.has_value());

    // The address is taken while the server is running and saved again after the stop, so the last
    // request goes to a port where this server no longer listens.
    const QString closed = server.baseUrl();
    server.stop();
    run(prefs->saveBaseUrl(closed));
    ApiException down = runFailing(api->get("/anything"));
    EXPECT_EQ(down.message, ApiClient::unreachableMessage);
    EXPECT_FALSE(down.statusCode.has_value());
}

TEST_F(ApiClientTest, HeadersFollowTheTokenLanguageAndStoreOfEachRequest)
{
    server.posRoute("*", "/echo", ServerReply::json(json::Object{{"ok", true}}));
    run(prefs->saveLocale("fr"));

    setToken("tok-1");
    api->storeId = 3;
    run(api->get("/echo"));
    const RecordedRequest first = *server.lastRequest();
    EXPECT_EQ(first.header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(first.header("X-Store-Id"), "3");
    EXPECT_EQ(first.header("Accept"), "application/json");
    EXPECT_EQ(first.header("Accept-Language"), "fr");
    EXPECT_EQ(first.header("X-App-Locale"), "fr");

    // The stored token is removed behind the client's back. The next request must go without it,
    // which shows that the token is looked up for each request and not remembered from the last
    // one.
    credentials->entries.clear();
    // With no store chosen the header is left out altogether, not sent empty.
    api->storeId.reset();
    run(api->post("/echo", json::Object{{"a", 1}}));
    const RecordedRequest second = *server.lastRequest();
    EXPECT_FALSE(second.hasHeader("Authorization"));
    EXPECT_FALSE(second.hasHeader("X-Store-Id"));
    EXPECT_EQ(second.header("Content-Type"), "application/json");
    EXPECT_EQ(second.body, R"({"a":1})");
}

// Server-described sheets and lists read raw answers and send exactly the token, "Accept", "Content-Type" with
// a body and the store: no language headers, whatever the chosen language.
TEST_F(ApiClientTest, RawRequestsCarryOnlyTheTokenAcceptContentTypeAndStore)
{
    // route() takes the full path from the server root, while posRoute() puts /api/v1/pos in front
    // of the one it is given.
    server.route("*", "/api/v1/forms/echo", ServerReply::json(json::Object{{"ok", true}}));
    run(prefs->saveLocale("ar"));
    setToken("tok-1");
    api->storeId = 4;
    struct Case {
        const char* method;
        std::optional<json::Value> body;
        // The exact headers expected, in lower case and sorted, because header names ignore case
        // and their order on the wire does not matter here.
        QStringList headers;
    };
    const std::vector<Case> cases{
        {"GET", std::nullopt, {"accept", "authorization", "x-store-id"}},
        {"POST", json::Value(json::Object{{"a", 1}}), {"accept", "authorization", "content-type", "x-store-id"}},
        {"PUT", json::Value(json::Object{{"a", 1}}), {"accept", "authorization", "content-type", "x-store-id"}},
    };
    // What the network layer adds on its own, whoever sends; its "Accept-Language" is the machine's, never
    // the language chosen in the application.
    const QStringList transport{"host", "connection", "accept-encoding", "user-agent", "content-length", "accept-language"};
    for (const Case& c : cases) {
        const ApiClient::RawAnswer answer = run(api->requestRaw(QStringLiteral("/api/v1/forms/echo"), QString::fromLatin1(c.method), c.body));
        EXPECT_TRUE(answer.isSuccess());
        QStringList names;
        for (const auto& [name, value] : server.lastRequest()->headers) {
            const QString lower = QString::fromLatin1(name).toLower();
            // Dropping the network layer's own headers leaves what the client set, so an extra
            // header such as X-App-Locale fails the comparison as surely as a missing one.
            if (!transport.contains(lower))
                names << lower;
        }
        names.sort();
        EXPECT_EQ(names, c.headers) << c.method;
        EXPECT_EQ(server.lastRequest()->header("Authorization"), "Bearer tok-1");
        EXPECT_EQ(server.lastRequest()->header("X-Store-Id"), "4");
        EXPECT_FALSE(server.lastRequest()->header("Accept-Language").startsWith("ar")) << c.method;
    }
}

TEST_F(ApiClientTest, AbsoluteJsonFamiliesGoToTheServerRoot)
{
    server.route("*", "/api/v1/public/echo", ServerReply::json(json::Object{{"ok", true}}));
    setToken("tok-1");

    // An absolute path still goes to the configured server and still carries the token; just the
    // POS prefix is left out.
    run(api->getAbsolute("/api/v1/public/echo", {{"subdomain", "my shop"}}));
    EXPECT_EQ(server.lastRequest()->method, "GET");
    EXPECT_EQ(server.lastRequest()->rawQuery, "subdomain=my%20shop");
    EXPECT_EQ(server.lastRequest()->header("Authorization"), "Bearer tok-1");
    run(api->postAbsolute("/api/v1/public/echo", json::Object{{"a", 1}}));
    EXPECT_EQ(server.lastRequest()->body, R"({"a":1})");
    run(api->putAbsolute("/api/v1/public/echo", json::Object{{"b", 2}}));
    EXPECT_EQ(server.lastRequest()->method, "PUT");
    EXPECT_EQ(server.lastRequest()->body, R"({"b":2})");
}

TEST_F(ApiClientTest, PostForStoreSetsItsStoreOnItsOwnRequestOnly)
{
    // Each answer is held back for 100 ms so that the two requests overlap.
    server.posRoute("*", "/echo", ServerReply::json(json::Object{{"ok", true}}).after(100));
    api->storeId = 3;
    // A QCoro task starts running when it is called, so both requests are under way before the
    // first is awaited. If postForStore() switched api->storeId for its own use, the plain GET
    // started beside it could go out with store 9.
    auto forStore = api->postForStore("/echo", json::Object{{"sale", 1}}, 9);
    auto plain = api->get("/echo");
    run(std::move(forStore));
    run(std::move(plain));
    ASSERT_EQ(server.requests().size(), 2u);
    // The order of arrival is not assumed: the method tells the two requests apart.
    for (const auto& r : server.requests())
        EXPECT_EQ(r.header("X-Store-Id"), r.method == "POST" ? "9" : "3");
    EXPECT_EQ(api->storeId, 3);
}

TEST_F(ApiClientTest, QueryIsEncodedInOrderWithPercentTwenty)
{
    server.posRoute("GET", "/products", ServerReply::json(json::Array{}));
    // Pairs go out in the order given, not sorted. A space becomes %20 and a literal plus %2B, so
    // a server that reads "+" as a space still gets "a&b=c+d" back from "a%26b%3Dc%2Bd".
    run(api->get("/products", {{"search", "red shoes"}, {"page", "2"}, {"q", "a&b=c+d"}}));
    EXPECT_EQ(server.lastRequest()->rawQuery, "search=red%20shoes&page=2&q=a%26b%3Dc%2Bd");
    EXPECT_EQ(server.lastRequest()->queryValue("q"), "a&b=c+d");
}

TEST_F(ApiClientTest, DownloadsEndTheSessionOnUnauthorized)
{
    server.posRoute("GET", "/sales/1/pdf", ServerReply::bytes("%PDF-1.4", "application/pdf"));
    server.posRoute("GET", "/sales/2/pdf", ServerReply::json(json::Object{{"message", "Unauthenticated."}}, 401));
    server.posRoute("GET", "/reports/export", ServerReply::text("a,b\n1,2\n"));
    int calls = 0;
    QString seenInsideHook;
    api->onUnauthorized = [&] { ++calls; };

    EXPECT_EQ(run(api->getBytes("/sales/1/pdf")), "%PDF-1.4");
    EXPECT_EQ(run(api->getRaw({{"kind", "summary"}})), "a,b\n1,2\n");
    EXPECT_EQ(server.lastRequest()->rawQuery, "kind=summary");
    EXPECT_EQ(calls, 0);

    // The hook runs once and the exception still reaches the caller with the server's own message,
    // so the screen that asked can report the failure while the session ends.
    const ApiException e = runFailing(api->getBytes("/sales/2/pdf"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(e.statusCode, 401);
    EXPECT_EQ(e.message, "Unauthenticated.");
}

TEST_F(ApiClientTest, AbsoluteDownloadOfAFullAddressGoesUnchangedAndWithoutOurHeaders)
{
    // A second server listens on another port and so counts as another origin, though it runs on
    // the same machine.
    testserver::MerkaTestServer other;
    ASSERT_NE(other.start(), 0);
    other.route("GET", "/img/logo.png", ServerReply::bytes("PNG", "image/png"));
    server.route("GET", "/storage/a.png", ServerReply::bytes("LOCAL", "image/png"));
    setToken("secret");
    api->storeId = 3;

    EXPECT_EQ(run(api->getBytesAbsolute(other.baseUrl() + "/img/logo.png")), "PNG");
    // The token, the store and the language belong to the configured server. Sending them along
    // with a full address would hand the bearer token to whichever host serves the image.
    for (const char* header : {"Authorization", "X-Store-Id", "X-App-Locale"})
        EXPECT_FALSE(other.lastRequest()->hasHeader(header)) << header;

    // A path without a host is resolved against the configured server, and there the token and the
    // store are sent as usual.
    EXPECT_EQ(run(api->getBytesAbsolute("/storage/a.png")), "LOCAL");
    EXPECT_EQ(server.lastRequest()->header("Authorization"), "Bearer secret");
    EXPECT_EQ(server.lastRequest()->header("X-Store-Id"), "3");
}

TEST_F(ApiClientTest, RequestAbsoluteKeepsToTheConfiguredOrigin)
{
    server.route("*", "/api/tenant/views/home", ServerReply::json(json::Object{{"title", "Home"}}));
    testserver::MerkaTestServer other;
    ASSERT_NE(other.start(), 0);

    // Three accepted spellings: a method in lower case, which is sent as PATCH, a path without its
    // leading slash, and a full address on the configured origin.
    EXPECT_EQ(json::readString(run(api->requestAbsolute("/api/tenant/views/home", "patch")), "title"), "Home");
    EXPECT_EQ(server.lastRequest()->method, "PATCH");
    EXPECT_EQ(json::readString(run(api->requestAbsolute("api/tenant/views/home", "get")), "title"), "Home");
    EXPECT_EQ(json::readString(run(api->requestAbsolute(server.baseUrl() + "/api/tenant/views/home", "GET")), "title"),
              "Home");

    // Two refusals with different texts. A plain path that does not begin with /api/ gets the
    // second; a full address elsewhere, or a path that leaves /api/ once its dot segments are
    // resolved, gets the first. "/api/../admin" begins correctly but resolves to /admin, so a
    // check of the prefix alone would let it through.
    const QString origin = QStringLiteral("SDUI endpoint is outside the configured API origin.");
    const QString outside = QStringLiteral("SDUI endpoints must start with /api/.");
    const std::pair<QString, QString> refused[] = {
        {other.baseUrl() + "/api/tenant/views/home", origin},                      // another port
        {QStringLiteral("https://evil.example/api/x"), origin},                    // another host and scheme
        {server.baseUrl() + "/admin", origin},                                     // same origin, outside /api/
        {QStringLiteral("/api/../admin"), origin},                                 // dot segments resolved first
        {QStringLiteral("/api/%2e%2e/admin"), origin},                             // encoded dot segments
        {QStringLiteral("/tenant/views/home"), outside},
    };
    // The accepted calls above are already recorded, so the count is compared with this one to
    // show that no refused call reached the server.
    const size_t before = server.requests().size();
    for (const auto& [path, message] : refused) {
        const ApiException e = runFailing(api->requestAbsolute(path, "GET"));
        EXPECT_EQ(e.message, message) << path.toStdString();
        EXPECT_TRUE(e.refusedBeforeSending) << path.toStdString();
        // Refused, not unanswered: nothing may queue it for a later retry.
        EXPECT_FALSE(OfflineWriteable::takesOfflinePath(e)) << path.toStdString();
    }
    // The method is checked as well as the path, and the message names it in upper case.
    const ApiException head = runFailing(api->requestAbsolute("/api/x", "head"));
    EXPECT_EQ(head.message, "Unsupported SDUI request method: HEAD");
    EXPECT_TRUE(head.refusedBeforeSending);
    EXPECT_EQ(server.requests().size(), before);
    EXPECT_TRUE(other.requests().empty());

    // The counterpart of the refusals: the same kind of call, allowed but dropped without an
    // answer, does take the offline path. The two must stay apart, or a forbidden request would be
    // queued and retried.
    server.route("*", "/api/tenant/views/home", ServerReply::dropped());
    const ApiException unanswered = runFailing(api->requestAbsolute("/api/tenant/views/home", "POST"));
    EXPECT_TRUE(unanswered.gotNoAnswer());
    EXPECT_TRUE(OfflineWriteable::takesOfflinePath(unanswered));
}

TEST_F(ApiClientTest, AbsoluteJsonFamiliesKeepToTheOriginAndToApi)
{
    const QString origin = QStringLiteral("SDUI endpoint is outside the configured API origin.");
    using Call = std::function<QCoro::Task<json::Object>(ApiClient&, QString)>;
    // Each family is wrapped in a function of the same shape so that all of them face the same
    // paths. Here a path that does not begin with /api/ also gets the origin message, unlike in
    // requestAbsolute().
    const std::pair<const char*, Call> families[] = {
        {"getAbsolute", [](ApiClient& c, QString p) { return c.getAbsolute(std::move(p)); }},
        {"postAbsolute", [](ApiClient& c, QString p) { return c.postAbsolute(std::move(p), json::Object{}); }},
        {"putAbsolute", [](ApiClient& c, QString p) { return c.putAbsolute(std::move(p), json::Object{}); }},
        {"postMultipartAbsolute",
         [](ApiClient& c, QString p) { return c.postMultipartAbsolute(std::move(p), "x", "file", "a.png"); }},
    };
    const char* paths[] = {
        "/auth/session",           // outside /api/
        "/api/../auth/session",    // dot segments resolved first
        "/api/%2e%2e/auth/session", // encoded ones too
        "@evil.example/api/x",     // would become the host of the address
    };
    for (const auto& [name, call] : families) {
        for (const char* path : paths) {
            const ApiException e = runFailing(call(*api, QString::fromLatin1(path)));
            EXPECT_EQ(e.message, origin) << name << " " << path;
            EXPECT_TRUE(e.refusedBeforeSending) << name << " " << path;
            EXPECT_FALSE(e.statusCode.has_value());
        }
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ApiClientTest, IdsThatNameNoRecordAreRefusedAndOthersArriveAsOneSegment)
{
    // The wildcard answers any path under the prefix with success, so a call that was wrongly let
    // through would not fail and runFailing() would notice.
    server.posRoute("*", "/*", ServerReply::json(json::Object{{"ok", true}}));
    using Call = std::function<QCoro::Task<json::Object>(ApiClient&)>;
    // Most of the endpoints are built inside the functions because the builder itself throws for
    // these ids. The last two paths are written by hand and bypass the builders, so the client has
    // to refuse them on its own, percent-encoded dots included.
    const std::pair<const char*, Call> refused[] = {
        {"DELETE tax(..)", [](ApiClient& c) { return c.del(ApiEndpoints::tax("..")); }},
        {"POST taxSetDefault(..)", [](ApiClient& c) { return c.post(ApiEndpoints::taxSetDefault("..")); }},
        {"GET user(.)", [](ApiClient& c) { return c.get(ApiEndpoints::user(".")); }},
        {"PUT user()", [](ApiClient& c) { return c.put(ApiEndpoints::user(""), json::Object{}); }},
        {"DELETE by hand /taxes/..", [](ApiClient& c) { return c.del("/taxes/.."); }},
        {"DELETE by hand /taxes/%2E%2E", [](ApiClient& c) { return c.del("/taxes/%2E%2E"); }},
    };
    for (const auto& [name, call] : refused) {
        // The builder throws before there is a task to await. Wrapping the call in a coroutine
        // moves that exception into a task, so both kinds of refusal reach runFailing() in the
        // same way.
        const ApiException e = runFailing([&]() -> QCoro::Task<json::Object> { co_return co_await call(*api); }());
        EXPECT_TRUE(e.refusedBeforeSending) << name;
        // Not counted as unanswered, so a delete with a bad id is not taken for one that lost its
        // connection.
        EXPECT_FALSE(e.gotNoAnswer()) << name;
        EXPECT_FALSE(e.message.isEmpty()) << name;
    }
    EXPECT_TRUE(server.requests().empty());

    run(api->del(ApiEndpoints::tax("a/b?c")));
    // Three dots are an ordinary name, not a step up in the path, so this id is accepted.
    run(api->post(ApiEndpoints::taxSetDefault("...")));
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[0].method, "DELETE");
    // The slash and the question mark inside the id stay encoded. Sent bare, they would address
    // another record's path and start a query, and the DELETE would hit something the caller did
    // not name.
    EXPECT_EQ(server.requests()[0].encodedPath, "/api/v1/pos/taxes/a%2Fb%3Fc");
    EXPECT_TRUE(server.requests()[0].rawQuery.isEmpty());
    EXPECT_EQ(server.requests()[1].path, "/api/v1/pos/taxes/.../set-default");
}

TEST_F(ApiClientTest, MultipartCarriesFieldsAndTheFilePart)
{
    server.posRoute("POST", "/chat/messages", ServerReply::json(json::Object{{"id", 5}}));
    // The file name contains quotes, which have to go out as %22: a bare quote would end the
    // filename parameter early and lose the rest of the name.
    run(api->postMultipartWithFields("BYTES", {{"conversation_id", "12"}, {"body", "hi"}}, "photo \"1\".png"));
    const RecordedRequest& r = *server.lastRequest();
    EXPECT_TRUE(r.header("Content-Type").startsWith("multipart/form-data"));
    // The blank line directly after the name shows that a plain field has no further headers
    // before its value.
    EXPECT_TRUE(r.body.contains("name=\"conversation_id\"\r\n\r\n12"));
    EXPECT_TRUE(r.body.contains("name=\"attachment\"; filename=\"photo %221%22.png\""));
    EXPECT_TRUE(r.body.contains("BYTES"));
    // The chat's file part carries no type of its own; the other uploads still name it.
    EXPECT_FALSE(r.body.contains("image/png"));
    server.posRoute("POST", "/upload", ServerReply::json(json::Object{}));
    run(api->postMultipart("/upload", "BYTES", "image", "logo.png"));
    EXPECT_TRUE(server.lastRequest()->body.contains("Content-Type: image/png"));
}

TEST_F(ApiClientTest, SlowTokenReadCountsAsNoToken)
{
    server.posRoute("GET", "/echo", ServerReply::json(json::Object{}));
    setToken("tok");
    // The store needs 500 ms to answer and the client waits 100 ms, so the request goes out
    // without a token instead of hanging or failing on a slow credential store.
    credentials->readDelayMs = 500;
    api->setBounds({.connectMs = 15000, .silenceMs = 60000, .storeReadMs = 100});
    run(api->get("/echo"));
    EXPECT_FALSE(server.lastRequest()->hasHeader("Authorization"));
}

TEST_F(ApiClientTest, InvalidServerAddressIsNotAnApiException)
{
    run(prefs->saveBaseUrl("no-scheme-host"));
    // Awaited with blockingWait() because the error is of another type than the ApiException that
    // runFailing() returns. A malformed address is a matter of settings, not a lost answer.
    EXPECT_THROW(blockingWait(api->get("/x")), InvalidServerAddressError);
}

TEST_F(ApiClientTest, CurrentBaseUrlKeepsTheAddressForSynchronousReaders)
{
    // The awaited call also leaves the address in api->baseUrl, where code that cannot await may
    // read it afterwards.
    EXPECT_EQ(run(api->currentBaseUrl()), server.baseUrl());
    EXPECT_EQ(api->baseUrl, server.baseUrl());
}

TEST_F(ApiClientTest, CacheBucketNamesCompanyUserAndStore)
{
    // The key is the name, then company, user and store. Missing parts get fixed words, so a
    // bucket used before login differs from that of company 12 and user 7, and each store keeps
    // its lists apart.
    EXPECT_EQ(api->cacheBucket("products"), "products@unknown:unknown:primary");
    api->companyId = "12";
    api->userId = "7";
    EXPECT_EQ(api->cacheBucket("products"), "products@12:7:primary");
    api->storeId = 4;
    EXPECT_EQ(api->cacheBucket("sales"), "sales@12:7:4");
}

TEST(ApiEndpoints, IdsBecomeOneSafePathSegment)
{
    EXPECT_EQ(ApiEndpoints::payable(12), "/payables/12");
    EXPECT_EQ(ApiEndpoints::payablePay(QStringLiteral("12")), "/payables/12/pay");
    EXPECT_EQ(ApiEndpoints::customerLedger("7d9f4e2a-1c3b-4f6e-9a8d-2b5c7e1f0a3d"),
              "/customers/7d9f4e2a-1c3b-4f6e-9a8d-2b5c7e1f0a3d/ledger");
    EXPECT_EQ(ApiEndpoints::tax("a/b"), "/taxes/a%2Fb");
    // A dot is encoded even inside an id, though a bare one would be legal there, while the
    // hyphens of a UUID pass unchanged.
    EXPECT_EQ(ApiEndpoints::user("a.b"), "/users/a%2Eb");
    // These ids are refused because encoding cannot help them: an empty one would address the
    // whole collection, and dot segments, encoded or not, may be resolved away on the path to the
    // server.
    for (const char* id : {"", ".", ".."})
        EXPECT_THROW(ApiEndpoints::user(id), ApiException) << id;
    EXPECT_EQ(ApiEndpoints::category("x y?"), "/categories/x%20y%3F");
    EXPECT_EQ(ApiEndpoints::restaurantKotDismissAlarm(3), "/restaurant/kot/3/dismiss-alarm");
}
