/*
 * Drives the pull part of a sync run against the test server: a test scripts what the server
 * answers, runs the engine, and reads the local cache back. The fixture shares two lists with its
 * route, the answers still to be served and the "since" value of each request, so a test can check
 * both what was written and from which cursor the engine asked. Buckets and cursor are named
 * through the api object, so its store id has to be set before they are used. The later tests
 * replace routes or damage answers on their way and check which rows, cursor, error text and sync
 * time are left.
 */
#include "support/SyncEngineFixture.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using testserver::RecordedRequest;
using testserver::ServerReply;

// Turns each row back into JSON text in bucket order, so that comparing two lists covers the order
// of rows and the written form of each value.
QStringList rowsOf(const CacheRows& rows)
{
    QStringList out;
    for (const json::Value& row : rows)
        out << json::write(row).c_str();
    return out;
}

class SyncPullTest : public SyncEngineFixture {
protected:
    void SetUp() override
    {
        SyncEngineFixture::SetUp();
        installPull();
        // The engine starts without a network, so the start itself sends no pull: the first test
        // counts exactly one request after its first pull(). A run asked for with syncNow() goes
        // out all the same.
        connectivity.kinds = {Connectivity::none};
        startEngine();
    }

    // "/sync-pull" answers the queued answers in turn, then {}.
    void installPull()
    {
        // The handler works on the fixture's own lists, so it can be installed again after
        // clearRoutes() and goes on with the same queue and record.
        server.posRoute("GET", QStringLiteral("/sync-pull"), [this](RecordedRequest& r) {
            // A request without a query is recorded as nullopt, which tells a first pull from one
            // that sends a cursor.
            sinces.push_back(r.rawQuery.isEmpty() ? std::optional<QString>() : r.queryValue(QStringLiteral("since")));
            if (answers.empty())
                return ServerReply::json(json::Object{});
            // Parsed before the pop, because the view points into the string that the queue owns.
            json::Value next = json::parse(std::string_view(answers.front()));
            answers.pop_front();
            return ServerReply::json(next);
        });
    }

    // Queues one answer and runs a whole sync, not just the pull: the catalog, customers and taxes
    // are read in the same run. What the run wrote can be checked on the next line.
    void pull(const char* answer)
    {
        answers.emplace_back(answer);
        run(engine->syncNow());
    }

    QStringList bucket(const QString& name) { return rowsOf(run(db->readCacheBucket(name))); }
    // The key passes through cacheBucket() as bucket names do, so the value read depends on the
    // store id set at the time of the call.
    std::optional<QString> cursor() { return run(db->getMeta(api->cacheBucket(QStringLiteral("pull_cursor")))); }

    std::deque<std::string> answers;
    std::vector<std::optional<QString>> sinces;
};

TEST_F(SyncPullTest, FirstPullReplacesLaterPullsMergeAndTheCursorIsKeptPerScope)
{
    api->storeId = 1;
    // Both buckets hold a row before the first pull. The answer brings an empty "units" list,
    // which leaves "kg" in place, and a filled "brands" list, which drives out id 9.
    run(db->replaceCacheBucket(api->cacheBucket(QStringLiteral("units")), json::Array{json::Object{{"id", 5}, {"name", "kg"}}}));
    run(db->replaceCacheBucket(api->cacheBucket(QStringLiteral("brands")), json::Array{json::Object{{"id", 9}, {"name", "Old"}}}));
    pull(R"({"brands": [{"id": 1, "name": "A"}, {"id": 2, "name": "B"}], "units": [],
             "sales": [{"id": "s1", "total": 4}], "server_time": "2025-03-01T10:00:00.000000Z"})");
    ASSERT_EQ(sinces.size(), 1u);
    EXPECT_FALSE(sinces[0]);
    EXPECT_EQ(bucket(api->cacheBucket(QStringLiteral("brands"))), (QStringList{R"({"id":1,"name":"A"})", R"({"id":2,"name":"B"})"}));
    EXPECT_EQ(bucket(api->cacheBucket(QStringLiteral("units"))), QStringList{R"({"id":5,"name":"kg"})"});
    EXPECT_EQ(bucket(api->cacheBucket(QStringLiteral("sales"))), QStringList{R"({"id":"s1","total":4})"});
    EXPECT_EQ(cursor(), QStringLiteral("2025-03-01T10:00:00.000000Z"));

    // With a cursor, rows are merged by id; an answer without "server_time" keeps the cursor.
    pull(R"({"brands": [{"id": 2, "name": "B2"}, "not a row"]})");
    EXPECT_EQ(sinces.back(), QStringLiteral("2025-03-01T10:00:00.000000Z"));
    // Id 1 stays although the answer leaves it out, id 2 gets its new name in its old place, and
    // the bare string is passed over.
    EXPECT_EQ(bucket(api->cacheBucket(QStringLiteral("brands"))), (QStringList{R"({"id":1,"name":"A"})", R"({"id":2,"name":"B2"})"}));
    EXPECT_EQ(cursor(), QStringLiteral("2025-03-01T10:00:00.000000Z"));

    // Deleted ids are removed from their buckets: tax rules from "taxes".
    demo.taxRules().push_back(json::Object{{"id", 7}, {"name", "Old Tax"}, {"rate", 5.0}, {"is_default", false},
                                           {"is_active", true}});
    // The demo server still lists rule 7, so the run's own reading of the taxes brings it as well.
    // The deletion has to win over that.
    run(db->upsertCacheItems(api->cacheBucket(QStringLiteral("taxes")), json::Array{json::Object{{"id", 7}, {"name", "Old Tax"}}}));
    pull(R"({"deleted_ids": {"tax_rules": [7], "brands": ["1"]}, "server_time": "T2"})");
    EXPECT_EQ(sinces.back(), QStringLiteral("2025-03-01T10:00:00.000000Z"));
    // The server's "tax_rules" stands for the bucket "taxes". Ids match whether they come as the
    // number 7 or as the string "1" for a brand stored with the number 1.
    EXPECT_FALSE(run(db->readCacheItem(api->cacheBucket(QStringLiteral("taxes")), QStringLiteral("7"))));
    EXPECT_EQ(bucket(api->cacheBucket(QStringLiteral("brands"))), QStringList{R"({"id":2,"name":"B2"})"});
    EXPECT_EQ(cursor(), QStringLiteral("T2"));

    // Another store has a cursor of its own and starts with a first pull.
    api->storeId = 2;
    pull(R"({"sales": [{"id": "s2"}], "server_time": "S2"})");
    EXPECT_FALSE(sinces.back());
    EXPECT_EQ(cursor(), QStringLiteral("S2"));
    EXPECT_EQ(bucket(api->cacheBucket(QStringLiteral("sales"))), QStringList{R"({"id":"s2"})"});
    // Back in store 1, the cursor is still T2 and not S2, and the next request sends it.
    api->storeId = 1;
    EXPECT_EQ(cursor(), QStringLiteral("T2"));
    pull(R"({})");
    EXPECT_EQ(sinces.back(), QStringLiteral("T2"));
}

TEST_F(SyncPullTest, ASlowOrMalformedAnswerEndsOnlyThePullStep)
{
    api->storeId = 1;
    pull(R"({"server_time": "T1"})");

    // A list of the wrong kind stops the step where it is: earlier lists stay written, the cursor stays.
    pull(R"({"brands": [{"id": 3}], "units": "kg", "server_time": "T9"})");
    EXPECT_EQ(bucket(api->cacheBucket(QStringLiteral("brands"))), QStringList{R"({"id":3})"});
    // T9 came with the same answer but is not stored, so the next pull asks from T1 again and can
    // still get the lists that were not reached.
    EXPECT_EQ(cursor(), QStringLiteral("T1"));
    ASSERT_TRUE(engine->lastError());
    EXPECT_TRUE(engine->lastError()->contains(QStringLiteral("Sync pull: \"units\" is not a list")))
        << engine->lastError()->toStdString();
    EXPECT_TRUE(engine->lastRunFailed());
    EXPECT_FALSE(engine->isSyncing());

    // No answer within the bound: the run ends with the time-out text and the cursor unchanged.
    engine->setBounds(SyncEngine::Bounds{.pullMs = 300});
    // The answer takes 1500 ms against a bound of 300 ms, so it is the bound that ends the wait.
    // This reply takes the place of the queued answers, hence the direct syncNow() below.
    server.posRoute("GET", QStringLiteral("/sync-pull"),
                    ServerReply::json(json::Object{{"server_time", "late"}}).after(1500));
    run(engine->syncNow());
    ASSERT_TRUE(engine->lastError());
    EXPECT_TRUE(engine->lastError()->contains(QStringLiteral("Sync pull: Sync pull timed out.")))
        << engine->lastError()->toStdString();
    EXPECT_EQ(cursor(), QStringLiteral("T1"));
}

TEST_F(SyncPullTest, CatalogListsFillTheirBucketsAndFailOneByOne)
{
    api->storeId = 1;
    pull(R"({})");
    EXPECT_FALSE(engine->lastError());
    EXPECT_EQ(run(db->readCacheBucket(api->cacheBucket(QStringLiteral("products")))).size(), demo.products().size());
    EXPECT_EQ(run(db->readCacheBucket(api->cacheBucket(QStringLiteral("customers")))).size(), demo.customers().size());
    EXPECT_EQ(run(db->readCacheBucket(api->cacheBucket(QStringLiteral("taxes")))).size(), demo.taxRules().size());
    // The run caches the rows the catalog read of the repository caches, byte for byte.
    const QStringList synced = bucket(api->cacheBucket(QStringLiteral("products")));
    EXPECT_FALSE(run(inventory->fetchCatalog()).products.empty());
    EXPECT_EQ(bucket(api->cacheBucket(QStringLiteral("products"))), synced);

    // Customers fail on the server with nothing cached to fall back on; the taxes after them still refresh.
    run(db->replaceCacheBucket(api->cacheBucket(QStringLiteral("customers")), json::Array{}));
    server.posRoute("GET", QStringLiteral("/customers"), ServerReply::json(json::Object{{"message", "Customers are down"}}, 500));
    // Rule 9 is new on the server, so finding it in the cache proves that the taxes were read in
    // the run in which the customers failed.
    demo.taxRules().push_back(json::Object{{"id", 9}, {"name", "Luxury"}, {"rate", 20.0}, {"is_default", false},
                                           {"is_active", true}});
    pull(R"({})");
    EXPECT_EQ(engine->lastError(), QStringLiteral("Customers: Customers are down"));
    EXPECT_TRUE(run(db->readCacheItem(api->cacheBucket(QStringLiteral("taxes")), QStringLiteral("9"))));
}

TEST_F(SyncPullTest, ACatalogAnswerCutShortOrOfTheWrongKindNeverEmptiesTheCachedCatalog)
{
    api->storeId = 1;
    pull(R"({})");
    const QString products = api->cacheBucket(QStringLiteral("products"));
    const QStringList cached = bucket(products);
    ASSERT_EQ(cached.size(), qsizetype(demo.products().size()));
    ASSERT_FALSE(engine->lastRunFailed());

    using Kind = ServerReply::Kind;
    const QString cut = QStringLiteral("Catalog: ") + ApiClient::cutShortMessage;
    const QString unreadable = QStringLiteral("Catalog: ") + ApiClient::unreadableMessage;
    const QString unlisted = QStringLiteral("Catalog: ") + InventoryRepository::noProductListMessage;
    // Ten thousand opening brackets and as many closing ones are well-formed JSON, refused for
    // their depth alone.
    std::string deep(10000, '[');
    deep += std::string(10000, ']');
    // A case spoils the catalog answer in one of two ways, by cutting the demo's answer or by
    // putting another in its place; the other member stays empty.
    struct Case {
        const char* name;
        std::optional<Kind> cutBy; // the demo's own answer, cut short
        std::optional<ServerReply> reply;
        QString error;
    };
    const Case cases[] = {
        {"cut by length", Kind::CutByLength, std::nullopt, cut},
        {"cut by chunk", Kind::CutByChunk, std::nullopt, cut},
        {"cut by reset", Kind::CutByReset, std::nullopt, cut},
        {"captive portal", std::nullopt, ServerReply::html("<html><body>Accept the terms to go online</body></html>", 200),
         unreadable},
        {"truncated", std::nullopt, ServerReply::bytes(R"({"products":[{"id":1,"name":"Tea"},)", "application/json"),
         unreadable},
        {"too deep", std::nullopt, ServerReply::bytes(QByteArray::fromStdString(deep), "application/json"), unreadable},
        {"bad UTF-8", std::nullopt, ServerReply::bytes("{\"products\":[{\"id\":1,\"name\":\"\xff\"}]}", "application/json"),
         unreadable},
        {"empty object", std::nullopt, ServerReply::json(json::Object{}), unlisted},
        {"empty data", std::nullopt, ServerReply::json(json::Object{{"success", true}, {"data", json::Object{}}}), unlisted},
        {"empty body", std::nullopt, ServerReply::empty(200), unlisted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setFaultInjector([&c](const RecordedRequest& r, testserver::MerkaTestServer::FaultPoint point)
                                    -> std::optional<Kind> {
            // Only the inventory request is hit, so the other steps of the run get whole answers
            // and the error text is the catalog's alone.
            if (c.cutBy && point == testserver::MerkaTestServer::FaultPoint::AfterHandling &&
                r.path.endsWith(u"/inventory"))
                return c.cutBy;
            return std::nullopt;
        });
        // The routes are built anew in each round, or the reply of the case before would still
        // answer. The case's own reply is posted last, so that it takes over from the demo's
        // route.
        server.clearRoutes();
        demo.install(server);
        installPull();
        if (c.reply)
            server.posRoute("GET", QStringLiteral("/inventory"), *c.reply);
        pull(R"({})");
        EXPECT_EQ(bucket(products), cached);
        EXPECT_EQ(engine->lastError(), c.error);
        EXPECT_TRUE(engine->lastRunFailed()); // shown as failed, not synced
    }
    // The injector refers to a case in this function's array, so it is taken off before the test
    // ends, and the run below needs it gone.
    server.setFaultInjector({});

    // The catalog comes back whole: the run is synced again.
    server.clearRoutes();
    demo.install(server);
    installPull();
    pull(R"({})");
    EXPECT_FALSE(engine->lastError());
    EXPECT_FALSE(engine->lastRunFailed());
}

TEST_F(SyncPullTest, AnAnswerThatEndsTheRunIsTheRunsError)
{
    api->storeId = 1;
    pull(R"({})");
    const auto syncedAt = engine->lastSyncedAt();
    ASSERT_TRUE(syncedAt);

    // A customer list missing from its answer is not taken for "no customers": the run stops there, says so,
    // and keeps the time of the last run that finished. The catalog read before it is still written.
    server.posRoute("GET", QStringLiteral("/customers"), ServerReply::json(json::Object{{"success", true}}));
    demo.products().push_back(json::Object{{"id", 99}, {"name", "New tea"}, {"sale_price", 2.5}});
    // The 500 for customers in the catalog test is noted and the run goes on. Here the status is
    // good but the list is missing, and syncNow() itself throws.
    EXPECT_ANY_THROW(run(engine->syncNow()));
    EXPECT_EQ(engine->lastError(), QStringLiteral("Customers: The answer has no \"customers\" list"));
    EXPECT_TRUE(engine->lastRunFailed());
    EXPECT_EQ(engine->lastSyncedAt(), syncedAt);
    EXPECT_TRUE(run(db->readCacheItem(api->cacheBucket(QStringLiteral("products")), QStringLiteral("99"))));
}

} // namespace
