/*
 * Tests the sync engine itself: when a run starts, how queued items are grouped and laid out in
 * requests, and what a run leaves behind when something fails. Most tests start the engine
 * offline, queue items, call syncNow and then compare the recorded requests with the outbox rows
 * and the engine's counters and error texts. A run sends changes and then sales, one request per
 * store, and afterwards reads the catalog lists and the pull. Scripted answers, injected faults
 * and failing disk writes bring about refusals, lost answers, a change of company and the end of
 * the engine in the middle of a run.
 */
#include "core/storage/SessionCache.h"
#include "core/storage/OutboxScope.h"
#include "core/storage/StoreDirectory.h"
#include "core/utils/Detached.h"
#include "features/auth/AuthProvider.h"
#include "support/SyncEngineFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <string_view>
#include <vector>

namespace {

using testserver::MerkaTestServer;
using testserver::RecordedRequest;
using testserver::ServerReply;

// Path endings that serve three purposes: to script answers, to find recorded requests and to
// recognise a request inside a fault injector.
const QString kBatch = QStringLiteral("/sync-batch");
const QString kPush = QStringLiteral("/sync-push");
const QString kPull = QStringLiteral("/sync-pull");

// The form in which the engine sends times: UTC with milliseconds, such as
// "2025-03-01T09:00:00.000Z".
QString utc(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs); }

class SyncEngineTest : public SyncEngineFixture {
protected:
    // An engine that starts offline, so that nothing runs until the test asks for it.
    SyncEngine& startOffline()
    {
        // The connection has to be gone before the engine starts. syncNow still runs in this
        // state, so a test decides for itself when something is sent.
        connectivity.kinds = {Connectivity::none};
        return startEngine();
    }

    // The base time is passed as text, the way a caller would have it, so that a test can give one
    // with or without a zone.
    void queue(const QString& entity, const QString& externalId, const QString& op, json::Object payload,
               std::optional<QString> base = std::nullopt, const QString& method = QStringLiteral("POST"))
    {
        run(engine->enqueueMutation(QStringLiteral("/") + entity, entity, externalId, method, op, std::move(payload),
                                    std::move(base)));
    }

    // Queues a sale without lines for the store the client has at the moment; the store is left as
    // it is.
    void queueSale(const QString& id)
    {
        run(engine->queueOfflineSale(QDateTime::currentDateTime(), id,
                                     json::Object{{"id", json::str(id)}, {"total", 10.0}, {"items", json::Array{}}}));
    }

    json::Object bodyOf(const RecordedRequest& r) { return r.jsonBody().as_object(); }
};

TEST_F(SyncEngineTest, ComingBackOnlineStartsOneRunAndOtherConnectivityEventsNone)
{
    startEngine(); // online with a company: init starts the first run
    // The first pull comes from the start itself; the expected counts below build on this 1.
    EXPECT_EQ(requestsTo(kPull).size(), 1u);
    EXPECT_TRUE(engine->lastSyncedAt().has_value());

    connectivity.goOffline();
    EXPECT_FALSE(engine->isSyncing());
    EXPECT_EQ(engine->displayState(), SyncState::offline);

    connectivity.goOnline();
    // The run begins inside the connectivity event, so it shows before any event loop has turned.
    EXPECT_TRUE(engine->isSyncing());
    waitIdle();
    EXPECT_EQ(requestsTo(kPull).size(), 2u);

    // A second kind of network appearing, and a repeated event, are no offline-to-online edge.
    connectivity.set({QStringLiteral("wifi"), QStringLiteral("ethernet")});
    // Sent twice on purpose: the first event adds a kind of network, the second repeats the same
    // list.
    connectivity.set({QStringLiteral("wifi"), QStringLiteral("ethernet")});
    EXPECT_FALSE(engine->isSyncing());
    waitIdle();
    EXPECT_EQ(requestsTo(kPull).size(), 2u);
    EXPECT_TRUE(engine->isOnline());
}

TEST_F(SyncEngineTest, RunsAreSingleFlightAndHeldOffWhilePaused)
{
    startOffline();
    // The delay of 400 ms keeps the first run open long enough for a second call and a wait that
    // times out.
    server.posRoute("GET", kPull, ServerReply::json(json::Object{{"server_time", "t1"}}).after(400));

    // Not awaited, so the test goes on while the run hangs in its pull.
    startDetached(engine->syncNow(), "test run");
    ASSERT_TRUE(engine->isSyncing());
    run(engine->syncNow()); // returns at once while the first run goes on
    EXPECT_TRUE(engine->isSyncing());
    // False means the 50 ms passed with the run still going. The second wait returns true as soon
    // as the run ends, well before its limit.
    EXPECT_FALSE(run(engine->waitUntilIdle(std::chrono::milliseconds(50))));
    EXPECT_TRUE(run(engine->waitUntilIdle(std::chrono::milliseconds(10000))));
    EXPECT_FALSE(engine->isSyncing());
    EXPECT_EQ(requestsTo(kPull).size(), 1u);

    engine->pause();
    // While paused the call ends without a request and the pull count stays 1; after resume the
    // next call brings it to 2.
    run(engine->syncNow());
    EXPECT_EQ(requestsTo(kPull).size(), 1u);
    engine->resume();
    run(engine->syncNow());
    EXPECT_EQ(requestsTo(kPull).size(), 2u);
}

TEST_F(SyncEngineTest, AQueuedChangeStartsARunOnlyWhenOnline)
{
    startOffline();
    // Offline, the change is just counted. The same call further down, made online, has a run
    // going by the time it returns.
    queue(QStringLiteral("customer"), QStringLiteral("c-1"), QStringLiteral("create"), json::Object{{"name", "Ada"}});
    EXPECT_FALSE(engine->isSyncing());
    EXPECT_EQ(engine->unsyncedCount(), 1);
    queueSale(QStringLiteral("s-1")); // a sale is never a trigger
    EXPECT_FALSE(engine->isSyncing());
    EXPECT_EQ(engine->unsyncedCount(), 2);

    connectivity.goOnline(); // the edge runs and empties both outboxes
    waitIdle();
    EXPECT_EQ(engine->unsyncedCount(), 0);

    queue(QStringLiteral("customer"), QStringLiteral("c-2"), QStringLiteral("create"), json::Object{{"name", "Grace"}});
    EXPECT_TRUE(engine->isSyncing());
    waitIdle();
    EXPECT_EQ(engine->unsyncedCount(), 0);
    // One batch for "c-1" from the edge and one for "c-2" from the online change.
    EXPECT_EQ(requestsTo(kBatch).size(), 2u);
}

TEST_F(SyncEngineTest, EachStoreGetsARequestOfItsOwn)
{
    startOffline();
    api->storeId = 3;
    // The items of store 3 are queued around those without a store, so that grouping by store has
    // to gather them; sending in plain queue order would take more than two batches.
    queue(QStringLiteral("product"), QStringLiteral("p-1"), QStringLiteral("create"), json::Object{{"name", "Tea"}});
    queueSale(QStringLiteral("s-3"));
    api->storeId.reset();
    queue(QStringLiteral("category"), QStringLiteral("k-1"), QStringLiteral("create"), json::Object{{"name", "Hot"}});
    queueSale(QStringLiteral("s-none"));
    api->storeId = 3;
    queue(QStringLiteral("customer"), QStringLiteral("c-1"), QStringLiteral("create"), json::Object{{"name", "Ada"}});
    // No store is selected while the run goes, so the "3" in the header can only come from the
    // queued items.
    api->storeId.reset();

    run(engine->syncNow());
    const auto batches = requestsTo(kBatch);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].header("X-Store-Id"), QByteArray("3"));
    const json::Object store3 = bodyOf(batches[0]);
    EXPECT_EQ(store3.at("created_products").as_array().size(), 1u);
    EXPECT_EQ(store3.at("created_customers").as_array().size(), 1u);
    // The store key stays in the record that is sent, next to the header with the same value.
    EXPECT_EQ(store3.at("created_products").as_array()[0].as_object().at("_store_id"), json::Value(3));
    // An item queued without a store is sent without the header, not with an empty or zero one.
    EXPECT_FALSE(batches[1].hasHeader("X-Store-Id"));
    EXPECT_EQ(bodyOf(batches[1]).at("created_categories").as_array().size(), 1u);

    const auto pushes = requestsTo(kPush);
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ(pushes[0].header("X-Store-Id"), QByteArray("3"));
    // The pushes follow the same order as the batches: store 3 first, as its sale was queued
    // first.
    EXPECT_EQ(json::write(bodyOf(pushes[0]).at("sales").as_array()[0].as_object().at("id")), "\"s-3\"");
    EXPECT_FALSE(pushes[1].hasHeader("X-Store-Id"));
    EXPECT_EQ(engine->unsyncedCount(), 0);
    EXPECT_EQ(demo.syncedSales().size(), 2u);
}

TEST_F(SyncEngineTest, AFailedGroupIsMarkedAndReportedAndRetriedOnRequest)
{
    startOffline();
    api->storeId = 3;
    queue(QStringLiteral("product"), QStringLiteral("p-4"), QStringLiteral("create"), json::Object{{"name", "Salt"}});
    queue(QStringLiteral("product"), QStringLiteral("p-5"), QStringLiteral("create"), json::Object{{"name", "Rice"}});
    api->storeId.reset();
    queue(QStringLiteral("brand"), QStringLiteral("b-2"), QStringLiteral("create"), json::Object{{"name", "Zen"}});
    // Store 3's batch loses its connection; the other store's goes through.
    server.route("POST", QStringLiteral("/api/v1/pos/sync-batch"), [](RecordedRequest& r) {
        if (r.header("X-Store-Id") == "3")
            return ServerReply::dropped();
        return ServerReply::json(json::Object{{"id_map", json::Object{}}});
    });

    run(engine->syncNow());
    const std::vector<OutboxMutation> failed = run(db->pendingMutations());
    // The brand is missing from the list because its own request went through; the failure of one
    // group does not hold back the other.
    ASSERT_EQ(failed.size(), 2u);
    for (const OutboxMutation& m : failed) {
        EXPECT_EQ(m.status, OutboxMutation::statusFailed);
        EXPECT_EQ(m.attemptCount, 1);
        ASSERT_TRUE(m.lastError);
    }
    // The bar's text is the row's error with the kind of item in front.
    EXPECT_EQ(engine->lastError(), QStringLiteral("Offline changes: ") + *failed[0].lastError);
    EXPECT_EQ(*failed[0].lastError, ApiClient::unreachableMessage);
    EXPECT_TRUE(engine->lastRunFailed());
    EXPECT_EQ(engine->unsyncedCount(), 2);
    EXPECT_EQ(engine->displayState(), SyncState::offline); // offline outranks the failure

    server.route("POST", QStringLiteral("/api/v1/pos/sync-batch"),
                 ServerReply::json(json::Object{{"id_map", json::Object{{"p-4", 900}}}}));
    // Failed rows are taken up again. Both products go in one batch, and with nothing failing the
    // error and the failure flag are cleared.
    run(engine->retryFailed());
    EXPECT_TRUE(run(db->pendingMutations()).empty());
    EXPECT_FALSE(engine->lastRunFailed());
    EXPECT_FALSE(engine->lastError());
    const auto sent = requestsTo(kBatch);
    EXPECT_EQ(sent.back().header("X-Store-Id"), QByteArray("3"));
    EXPECT_EQ(bodyOf(sent.back()).at("created_products").as_array().size(), 2u);

    // The server id lands on the change row; an answer without "id_map" marks the rest synced without one.
    for (const json::Value& row : storedRows(QStringLiteral("outbox_mutations.json"))) {
        const json::Object& o = row.as_object();
        EXPECT_EQ(json::write(o.at("status")), "\"synced\"");
        if (o.at("external_id") == json::Value("p-4"))
            EXPECT_EQ(json::write(o.at("server_id")), "\"900\"");
        if (o.at("external_id") == json::Value("p-5"))
            EXPECT_TRUE(o.at("server_id").is_null());
    }
}

TEST_F(SyncEngineTest, SalesTheServerDoesNotConfirmStayQueuedWithoutAFailureMark)
{
    startOffline();
    for (const char* id : {"s-1", "s-2", "s-3"})
        queueSale(QLatin1String(id));
    // The server accepts the push but confirms two of the three sales. The third must be kept,
    // without being treated as a failure.
    server.posRoute("POST", kPush, ServerReply::json(json::parse(std::string_view(R"({"synced_ids": ["s-1", "s-2"]})"))));

    run(engine->syncNow());
    const std::vector<OutboxSale> left = run(db->pendingOutboxSales());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, QStringLiteral("s-3"));
    // Synced sales keep their place in the file, so "s-3" is still the third element.
    const json::Object row = storedRows(QStringLiteral("outbox_sync.json"))[2].as_object();
    EXPECT_EQ(row.at("attempt_count"), json::Value(0));
    EXPECT_TRUE(row.at("last_error").is_null());
    EXPECT_FALSE(engine->lastError().value_or(QString()).contains(QStringLiteral("Sales: ")));
    EXPECT_EQ(engine->unsyncedCount(), 1);

    // A failed push marks every sale of its group and names the sales in the error.
    server.posRoute("POST", kPush, ServerReply::json(json::Object{{"message", "Till closed"}}, 503));
    // The same sale is sent, but now the request as a whole fails: attempt_count goes from 0 to 1
    // and the server's message lands on the row.
    run(engine->syncNow());
    const json::Object failed = storedRows(QStringLiteral("outbox_sync.json"))[2].as_object();
    EXPECT_EQ(failed.at("attempt_count"), json::Value(1));
    EXPECT_EQ(failed.at("last_error"), json::Value("Till closed"));
    // Checks the beginning only, as errors of later phases may be joined on behind it.
    EXPECT_TRUE(engine->lastError().value_or(QString()).startsWith(QStringLiteral("Sales: Till closed")));

    // The next run sends it again and the server's record of it exists once.
    server.posRoute("POST", kPush, ServerReply::json(json::parse(std::string_view(R"({"synced_ids": ["s-3"]})"))));
    run(engine->syncNow());
    // Once confirmed, the sale is no longer pending.
    EXPECT_TRUE(run(db->pendingOutboxSales()).empty());
}

TEST_F(SyncEngineTest, BatchBodyPlacesEachChangeUnderItsKeyWithUtcBaseTimes)
{
    const QDateTime queuedAt(QDate(2025, 3, 1), QTime(10, 30));
    // Fixes the queueing time, so that the six changes share one time that can be written into the
    // expected body.
    db->setClock([queuedAt] { return queuedAt; });
    startOffline();
    // Has no zone and so means local time. On a till one hour ahead of UTC, 10:00 has to be sent
    // as 09:00:00.000Z.
    const QDateTime editStart(QDate(2025, 3, 1), QTime(10, 0)); // local, no zone
    queue(QStringLiteral("product"), QStringLiteral("42"), QStringLiteral("update"),
          json::Object{{"name", "Bagel"}, {"id", "42"}, {"price", 1.25}}, editStart.toString(Qt::ISODate));
    queue(QStringLiteral("customer"), QStringLiteral("c-new"), QStringLiteral("create"),
          json::Object{{"name", "Ada"}, {"external_id", "c-new"}});
    queue(QStringLiteral("tax_rule"), QStringLiteral("7"), QStringLiteral("delete"), json::Object{}, std::nullopt,
          QStringLiteral("DELETE"));
    // An update of a tax rule has no list of its own in the body, unlike its delete, and ends up
    // in the general "mutations" list.
    queue(QStringLiteral("tax_rule"), QStringLiteral("8"), QStringLiteral("update"), json::Object{{"rate", 5}});
    queue(QStringLiteral("adjustment"), QStringLiteral("adj-1"), QStringLiteral("create"),
          json::Object{{"product_id", "42"}, {"type", "add"}, {"quantity", 2.0}});
    // This base time already names UTC, so it is sent unshifted, with milliseconds added.
    queue(QStringLiteral("product"), QStringLiteral("43"), QStringLiteral("delete"), json::Object{},
          QStringLiteral("2025-03-01T09:00:00Z"), QStringLiteral("DELETE"));
    const std::vector<OutboxMutation> queued = run(db->pendingMutations());
    ASSERT_EQ(queued.size(), 6u);

    run(engine->syncNow());
    const auto batches = requestsTo(kBatch);
    ASSERT_EQ(batches.size(), 1u);
    const QString at = utc(queuedAt);
    // %1 is the base time of the product edit, %2 the queueing time and %3 the id of the fourth
    // change. An update goes under "created_products" with its base as "updated_at"; the customer
    // has no base and gets the queueing time there. A delete carries "updated_at" when it has a
    // base, as product 43 does and tax rule 7 does not. The adjustment gets its external id as
    // "id" and no time.
    const QString expected =
        QStringLiteral(R"({"created_products":[{"name":"Bagel","id":"42","price":1.25,"updated_at":"%1"}],)"
                       R"("created_customers":[{"name":"Ada","external_id":"c-new","id":"c-new","updated_at":"%2"}],)"
                       R"("deleted_tax_rules":[{"id":"7","deleted_at":"%2"}],)"
                       R"("deleted_products":[{"id":"43","deleted_at":"%2","updated_at":"2025-03-01T09:00:00.000Z"}],)"
                       R"("inventory_adjustments":[{"product_id":"42","type":"add","quantity":2.0,"id":"adj-1"}],)"
                       R"("mutations":[{"idempotency_key":"%3","op":"update","entity":"tax_rule","external_id":"8",)"
                       R"("endpoint":"/tax_rule","method":"POST","payload":{"rate":5},"client_updated_at":"%2"}]})")
            .arg(utc(editStart), at, queued[3].id);
    // Compares the raw body, so the order of keys and lists counts too.
    EXPECT_EQ(QString::fromUtf8(batches[0].body), expected);
}

TEST_F(SyncEngineTest, ConflictsAreKeptPerScopeReplacedPerRecordAndCleared)
{
    startOffline();
    // Three entries of different quality: a full one, one without entity or id, and a number. The
    // number is not a conflict and is dropped, which leaves 2.
    server.posRoute("POST", kBatch, ServerReply::json(json::parse(std::string_view(R"({
        "id_map": {}, "conflicts": [
            {"entity": "product", "id": 42, "reason": "deleted_offline_kept_on_server", "label": "Bagel"},
            {"reason": "edited"}, 5]})"))));
    api->storeId = 1;
    queue(QStringLiteral("product"), QStringLiteral("42"), QStringLiteral("delete"), json::Object{});
    run(engine->syncNow());
    ASSERT_EQ(engine->conflictCount(), 2);
    const json::Array first = engine->conflicts();
    // Entity and id form the key under which a later conflict replaces this one.
    EXPECT_EQ(first[0].as_object().at("id"), json::Value("product:42"));
    EXPECT_EQ(first[0].as_object().at("label"), json::Value("Bagel"));
    EXPECT_TRUE(first[0].as_object().at("logged_at").is_string());
    const QString generated = json::toQString(first[1].as_object().at("id").as_string());
    EXPECT_TRUE(generated.startsWith(QStringLiteral("row:")));
    // Without entity and id there is nothing to replace it by, so the entry gets "row:" and a
    // generated id of 36 characters, 40 in total.
    EXPECT_EQ(generated.size(), 4 + 36);

    // The id comes as the text "42" this time and as the number 42 before. Both give "product:42",
    // so the entry is replaced and the count stays at 2.
    server.posRoute("POST", kBatch, ServerReply::json(json::parse(std::string_view(R"({
        "conflicts": [{"entity": "product", "id": "42", "reason": "edited"}]})"))));
    queue(QStringLiteral("product"), QStringLiteral("42"), QStringLiteral("update"), json::Object{{"name", "B"}});
    run(engine->syncNow());
    ASSERT_EQ(engine->conflictCount(), 2);
    EXPECT_EQ(engine->conflicts()[0].as_object().at("reason"), json::Value("edited"));

    // Another store shows its own conflicts.
    api->storeId = 2;
    // Conflicts are shown for the scope of the latest run: none for store 2, and both again after
    // a run in store 1, as they were kept in the meantime.
    run(engine->syncNow());
    EXPECT_EQ(engine->conflictCount(), 0);
    api->storeId = 1;
    run(engine->syncNow());
    EXPECT_EQ(engine->conflictCount(), 2);

    server.clearRequests();
    // Clearing is a local matter: it empties the bucket and asks the server nothing.
    run(engine->clearConflicts());
    EXPECT_EQ(engine->conflictCount(), 0);
    EXPECT_TRUE(run(db->readCacheBucket(api->cacheBucket(QStringLiteral("sync_conflicts")))).empty());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(SyncEngineTest, StartUpRestoresTheLastSyncAndResetsStuckChanges)
{
    // Stored without a zone and read back as local time, milliseconds included.
    run(db->setMeta(QStringLiteral("last_synced_at"), QStringLiteral("2025-03-01T14:05:09.123")));
    OutboxMutation stuck;
    stuck.id = QStringLiteral("m-1");
    stuck.op = QStringLiteral("create");
    stuck.entity = QStringLiteral("brand");
    stuck.externalId = QStringLiteral("b-1");
    // The state in which a change is left when the till stops while sending it. Unless the start
    // put it back to pending, nobody would be waiting for its answer.
    stuck.status = OutboxMutation::statusInflight;
    stuck.createdAt = QDateTime::currentDateTime();
    run(db->enqueueMutation(stuck));
    api->companyId.reset(); // no company yet: init starts no run

    startEngine();
    EXPECT_EQ(engine->lastSyncedAt(), QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9, 123)));
    EXPECT_EQ(run(db->pendingMutations())[0].status, OutboxMutation::statusPending);
    EXPECT_EQ(engine->unsyncedCount(), 0); // no session yet: nothing is anybody's to send
    api->companyId = QStringLiteral("1");
    // The company is set straight on the client, which the engine does not notice by itself, so
    // the count is refreshed by hand.
    run(engine->refreshUnsyncedCount());
    EXPECT_EQ(engine->unsyncedCount(), 1); // a change queued before changes named their company
    EXPECT_TRUE(server.requests().empty());
    // A company is set by now, so a second start-up would begin a run; the call does nothing
    // because the engine has been started before.
    run(engine->init()); // once per engine
    EXPECT_TRUE(server.requests().empty());
}

// A till that starts on a disk that refuses every write (full, failing) keeps its queued changes: the start's
// tidying writes nothing that did not change, and what it cannot write does not stop the engine from counting
// and sending what waits.
TEST_F(SyncEngineTest, AStartOnADiskThatRefusesWritesKeepsAndSendsTheQueuedChanges)
{
    // One change caught while sending and one that waits, so the start has a status to tidy up and
    // a row to leave alone.
    OutboxMutation stuck;
    stuck.id = QStringLiteral("m-1");
    stuck.op = QStringLiteral("create");
    stuck.entity = QStringLiteral("brand");
    stuck.externalId = QStringLiteral("b-1");
    stuck.endpoint = QStringLiteral("/brands");
    stuck.status = OutboxMutation::statusInflight;
    stuck.createdAt = QDateTime::currentDateTime();
    run(db->enqueueMutation(stuck));
    stuck.id = QStringLiteral("m-2");
    stuck.externalId = QStringLiteral("b-2");
    stuck.status = OutboxMutation::statusPending;
    run(db->enqueueMutation(stuck));
    const json::Array before = storedRows(QStringLiteral("outbox_mutations.json"));

    // Lets the other steps of a write pass and fails the flush with "no space left". The fault
    // applies to the process and not to one store, so it has to be taken away again below.
    StoreDirectory::setWriteFault([](StoreDirectory::WriteStep step, const QString&) {
        return step == StoreDirectory::WriteStep::Flush ? ENOSPC : 0;
    });
    connectivity.kinds = {Connectivity::none};
    startEngine();
    // The first row still says inflight in the file, as the reset could not be written.
    EXPECT_EQ(storedRows(QStringLiteral("outbox_mutations.json")), before);
    // Both count, the one with the stale status included.
    EXPECT_EQ(engine->unsyncedCount(), 2);

    // Room again: the next run sends both.
    StoreDirectory::setWriteFault({});
    connectivity.goOnline();
    waitIdle();
    const std::vector<RecordedRequest> batches = requestsTo(kBatch);
    ASSERT_FALSE(batches.empty());
    // Looks in the first batch for both ids: the stuck change is sent together with the waiting
    // one and not in some later run.
    const std::string first = json::write(batches[0].jsonBody());
    EXPECT_NE(first.find("\"b-1\""), std::string::npos) << first;
    EXPECT_NE(first.find("\"b-2\""), std::string::npos) << first;
    EXPECT_EQ(run(db->pendingMutationCount()), 0);
}

TEST_F(SyncEngineTest, ASessionThatGainsACompanyStartsARun)
{
    // Without a company the engine has nothing to run for, even though it starts online.
    api->companyId.reset();
    api->userId.reset();
    startEngine();
    ASSERT_TRUE(requestsTo(kPull).empty());

    SessionCache cache(*prefs);
    AuthRepository repository(*api);
    AuthProvider auth(*api, repository, *secure, cache);
    // The engine has to follow the session before the sign-in, as it is the change from no company
    // to a company that starts the run.
    engine->followSession(auth);
    ASSERT_TRUE(run(auth.login(QString(), demo.ownerLogin(), demo.ownerPassword())));
    waitIdle();
    EXPECT_EQ(requestsTo(kPull).size(), 1u);

    run(auth.reloadSession()); // the same session again: no further run
    waitIdle();
    EXPECT_EQ(requestsTo(kPull).size(), 1u);

    // After a sign-out the same company counts as gained anew, so the pull count goes to 2.
    run(auth.logout());
    ASSERT_TRUE(run(auth.login(QString(), demo.ownerLogin(), demo.ownerPassword())));
    waitIdle();
    EXPECT_EQ(requestsTo(kPull).size(), 2u);
}

// A store whose writes fail on demand, as on a full disk.
class FailingWritesStore : public AppDatabase {
public:
    using AppDatabase::AppDatabase;
    // Off by default, so the engine can start and fill the files before a test turns the failure
    // on.
    bool failWrites = false;

protected:
    // Reports -1, the usual result of a failed device write, without touching the device.
    qint64 writeFileBytes(QIODevice& device, const FilePieces& pieces) override
    {
        return failWrites ? -1 : AppDatabase::writeFileBytes(device, pieces);
    }
};

TEST_F(SyncEngineTest, ARunThatEndsOnAFileErrorShowsThatErrorAndKeepsTheLastSyncTime)
{
    // Opens the directory of the store it replaces, so the files stay the same.
    auto failing = std::make_unique<FailingWritesStore>(db->directory());
    // The reference is taken before ownership moves to db and stays valid, since the object itself
    // does not move.
    FailingWritesStore& store = *failing;
    db = std::move(failing);
    // These repositories were made for the old database, which is gone after the assignment above.
    inventory = std::make_unique<InventoryRepository>(*api, *db);
    customers = std::make_unique<CustomersRepository>(*api, *db);
    taxes = std::make_unique<TaxesRepository>(*api, *db);
    startEngine();
    // The start was online, so a first run has ended well and left a time to compare with.
    const auto syncedAt = engine->lastSyncedAt();
    ASSERT_TRUE(syncedAt);
    // Keeps the engine from starting runs of its own; the two below are asked for by the test.
    connectivity.goOffline();
    server.posRoute("POST", kPush, ServerReply::json(json::Object{{"message", "Till closed"}}, 503));
    queueSale(QStringLiteral("s-1"));
    run(engine->syncNow());
    const auto failedError = engine->lastError();
    const auto failedRunEnd = engine->lastSyncedAt();
    ASSERT_TRUE(failedError);
    EXPECT_NE(failedRunEnd, syncedAt); // a run with errors still records its end

    // The sale's failure cannot be recorded (the disk is full): the run ends on that error, shows it as its
    // own and passes it on.
    store.failWrites = true;
    QString thrown;
    // syncNow passes the file error on, and its text is kept, as the engine has to show the same
    // words.
    try {
        run(engine->syncNow());
    } catch (const std::exception& e) {
        thrown = QString::fromUtf8(e.what());
    }
    ASSERT_FALSE(thrown.isEmpty());
    EXPECT_FALSE(engine->isSyncing());
    // The server's refusal of this run comes first, then the error that ended it.
    EXPECT_EQ(engine->lastError(), QStringLiteral("Sales: Till closed; Sales: ") + thrown);
    EXPECT_TRUE(engine->lastRunFailed());
    // Unlike the run before, which failed but reached its end, this one was cut short and leaves
    // the time alone.
    EXPECT_EQ(engine->lastSyncedAt(), failedRunEnd);
}

TEST(SyncEngineRejection, OnlyLastingRefusalsAreRejections)
{
    // The exceptions among the 4xx are 401, 408 and 429, which may pass with a new session, a
    // faster answer or some patience. A 5xx or no status at all says nothing against the item
    // either.
    const std::pair<std::optional<int>, bool> cases[] = {
        {400, true},  {403, true},  {404, true},  {409, true},  {422, true},  {499, true},
        {401, false}, {408, false}, {429, false}, {500, false}, {503, false}, {std::nullopt, false},
    };
    for (const auto& [status, rejected] : cases)
        EXPECT_EQ(SyncEngine::isRejection(ApiException(QStringLiteral("x"), status)), rejected) << status.value_or(0);
}

TEST_F(SyncEngineTest, ARefusedRequestIsSentAgainItemByItemAndOnlyTheRefusedItemsAreSetAside)
{
    startOffline();
    api->storeId = 1;
    queue(QStringLiteral("customer"), QStringLiteral("c-1"), QStringLiteral("create"), json::Object{{"name", "Ada"}});
    // The empty name is what the demo server refuses; the records before and after it are good.
    queue(QStringLiteral("customer"), QStringLiteral("c-2"), QStringLiteral("create"), json::Object{{"name", ""}});
    queue(QStringLiteral("customer"), QStringLiteral("c-3"), QStringLiteral("create"), json::Object{{"name", "Alan"}});
    queueSale(QStringLiteral("s-1"));
    // A total that is text and not a number gets this sale refused, in the same way as the
    // nameless customer.
    run(engine->queueOfflineSale(QDateTime::currentDateTime(), QStringLiteral("s-2"),
                                 json::Object{{"id", "s-2"}, {"total", "ten"}, {"items", json::Array{}}}));
    ASSERT_EQ(engine->unsyncedCount(), 5);

    run(engine->syncNow());
    // The demo refuses a request with an invalid record whole; each record then goes on its own.
    const auto batches = requestsTo(kBatch);
    // One request with the three customers, then one for each of them. The two sales make 1 + 2 =
    // 3 pushes in the same way.
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(bodyOf(batches[0]).at("created_customers").as_array().size(), 3u);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(bodyOf(batches[i]).at("created_customers").as_array().size(), 1u);
        EXPECT_EQ(batches[i].header("X-Store-Id"), QByteArray("1"));
    }
    EXPECT_EQ(requestsTo(kPush).size(), 3u);
    EXPECT_EQ(demo.syncedSales().size(), 1u);

    // "c-2" was queued second, so the position 0 in the text shows that the error kept is that of
    // its own single request and not that of the whole batch.
    const QString refusedChange = QStringLiteral("The created_customers.0.name field is required.");
    const QString refusedSale = QStringLiteral("The sales.0.total field must be a number.");
    for (const json::Value& v : storedRows(QStringLiteral("outbox_mutations.json"))) {
        const json::Object& row = v.as_object();
        const bool refused = row.at("external_id") == json::Value("c-2");
        EXPECT_EQ(OutboxMutation::statusOf(row), refused ? OutboxMutation::statusRejected : OutboxMutation::statusSynced);
        if (refused)
            EXPECT_EQ(json::readString(row, "last_error"), refusedChange);
    }
    // Refused items leave the unsynced count and are counted apart, so the bar does not promise to
    // send them.
    EXPECT_EQ(engine->unsyncedCount(), 0);
    EXPECT_EQ(engine->rejectedCount(), 2);
    EXPECT_EQ(engine->firstRejection(), refusedChange);
    EXPECT_EQ(engine->lastError(), SyncEngine::joinErrors({QStringLiteral("Offline changes: ") + refusedChange,
                                                           QStringLiteral("Sales: ") + refusedSale}));

    // Later runs leave them alone; "Retry failed" sends them again.
    server.clearRequests();
    run(engine->syncNow());
    EXPECT_TRUE(requestsTo(kBatch).empty());
    EXPECT_TRUE(requestsTo(kPush).empty());
    EXPECT_FALSE(engine->lastRunFailed());
    EXPECT_EQ(engine->rejectedCount(), 2);
    // Puts the refused items back in line. Each is alone in its group now, so a refusal settles it
    // and no second request follows.
    run(engine->retryFailed());
    EXPECT_EQ(requestsTo(kBatch).size(), 1u);
    EXPECT_EQ(requestsTo(kPush).size(), 1u);
    EXPECT_EQ(engine->rejectedCount(), 2); // refused again, still waiting for the user
    // One attempt in the first run and one in the retry; the run in between did not touch the row.
    EXPECT_EQ(json::readInt(storedRows(QStringLiteral("outbox_sync.json"))[1].as_object(), "attempt_count"), 2);
}

TEST_F(SyncEngineTest, ElementsOfTheSalesOutboxThatCannotBeReadCostNoGoodSaleAndAreShownFromTheStart)
{
    // The outbox as a crash or a hand edit may leave it, found at start: two good sales around a row without
    // a payload and an element that is no row.
    QDir().mkpath(db->directory());
    QFile outbox(db->directory() + QStringLiteral("/outbox_sync.json"));
    ASSERT_TRUE(outbox.open(QIODevice::WriteOnly));
    // Four elements: a good sale, a row whose payload is text, the bare number 42 and another good
    // sale.
    outbox.write(R"([{"id":"s-1","payload":{"id":"s-1","total":4.0,"items":[]},"created_at":"2025-03-01T09:00:00.000",)"
                 R"("is_synced":0,"synced_at":null,"attempt_count":0,"last_error":null},)"
                 R"({"id":"bad-row-1","payload":"x"},42,)"
                 R"({"id":"s-2","payload":{"id":"s-2","total":5.0,"items":[]},"created_at":"2025-03-01T09:05:00.000",)"
                 R"("is_synced":0,"synced_at":null,"attempt_count":0,"last_error":null}])");
    outbox.close();

    connectivity.kinds = {Connectivity::none};
    startEngine();
    EXPECT_EQ(engine->unsyncedCount(), 2);
    const SetAsideItems before = engine->setAside();
    EXPECT_TRUE(before.any());
    // The damaged row and the number are counted as set aside from the start, without a run.
    EXPECT_EQ(before.rejectedCount, 2);
    EXPECT_TRUE(before.keptFiles.isEmpty()); // no file was set aside: only the two elements

    connectivity.goOnline();
    waitIdle();
    ASSERT_EQ(demo.syncedSales().size(), 2u);
    EXPECT_EQ(demo.syncedSales()[0].as_object().at("id"), json::Value("s-1"));
    EXPECT_EQ(demo.syncedSales()[1].as_object().at("id"), json::Value("s-2"));
    EXPECT_EQ(engine->unsyncedCount(), 0);
    // Sending the good sales changes nothing about the two others.
    EXPECT_EQ(engine->setAside(), before);
    // Nothing was thrown away: the unreadable elements are still in the file next to the synced
    // sales.
    EXPECT_EQ(storedRows(QStringLiteral("outbox_sync.json")).size(), 4u);
}

TEST_F(SyncEngineTest, SessionsSendOnlyTheirOwnItemsAndNeverNameTheirCompanyToTheServer)
{
    startOffline();
    queueSale(QStringLiteral("s-mine"));
    queue(QStringLiteral("customer"), QStringLiteral("c-mine"), QStringLiteral("create"), json::Object{{"name", "Ada"}});
    // The stored payload names company and user, which is how the engine tells whose item it is.
    const json::Object stored = storedRows(QStringLiteral("outbox_sync.json"))[0].as_object().at("payload").as_object();
    EXPECT_EQ(stored.at("_company_id"), json::Value("1"));
    EXPECT_EQ(stored.at("_user_id"), json::Value("1"));

    api->userId = QStringLiteral("2"); // a colleague signs in on the same till
    // Setting the user on the client does not tell the engine, so the count has to be refreshed.
    run(engine->refreshUnsyncedCount());
    EXPECT_EQ(engine->unsyncedCount(), 0);
    run(engine->syncNow());
    EXPECT_TRUE(requestsTo(kBatch).empty());
    EXPECT_TRUE(requestsTo(kPush).empty());

    api->userId = QStringLiteral("1");
    run(engine->syncNow());
    ASSERT_EQ(requestsTo(kBatch).size(), 1u);
    ASSERT_EQ(requestsTo(kPush).size(), 1u);
    for (const RecordedRequest& r : {requestsTo(kBatch)[0], requestsTo(kPush)[0]}) {
        // The keys serve the till alone and are taken out before sending; the token already says
        // who is asking.
        EXPECT_FALSE(r.body.contains("_company_id")) << r.body.constData();
        EXPECT_FALSE(r.body.contains("_user_id")) << r.body.constData();
    }
    EXPECT_EQ(engine->unsyncedCount(), 0);
}

TEST_F(SyncEngineTest, ARunWhoseScopeChangesStopsAndTheNewScopeGetsARunOfItsOwn)
{
    startOffline();
    int pulls = 0;
    server.posRoute("GET", kPull, [&](RecordedRequest&) {
        ++pulls;
        // Changing the company while the request is being answered puts the change right between
        // sending the pull and storing its result.
        if (pulls == 1)
            api->companyId = QStringLiteral("2"); // another company signs in while the first pull is answered
        // Brand id and cursor carry the number of the pull, so what is stored tells which of the
        // two answers it came from.
        return ServerReply::json(json::Object{{"brands", json::Array{json::Object{{"id", pulls}, {"name", "Zen"}}}},
                                              {"server_time", json::str(QStringLiteral("t%1").arg(pulls))}});
    });
    // Bucket names depend on the current company, so those of the first one are noted before it
    // changes.
    const QString firstCursor = api->cacheBucket(QStringLiteral("pull_cursor"));
    const QString firstBrands = api->cacheBucket(QStringLiteral("brands"));
    const QString firstProducts = api->cacheBucket(QStringLiteral("products"));
    ASSERT_TRUE(run(db->readCacheBucket(firstProducts)).empty());

    connectivity.goOnline();
    waitIdle();
    // The first run stops after its pull and the new company gets a run of its own, without a
    // further event.
    ASSERT_EQ(pulls, 2);
    // The first company's answer reached neither its own scope (the run had stopped) nor the new one; the
    // catalog lists it read before the change still reached its own scope.
    EXPECT_EQ(run(db->getMeta(firstCursor)), std::nullopt);
    EXPECT_TRUE(run(db->readCacheBucket(firstBrands)).empty());
    EXPECT_EQ(run(db->readCacheBucket(firstProducts)).size(), demo.products().size());
    // The new company has no cursor, so its first pull asks for everything. A "since" here would
    // have leaked from the other scope.
    EXPECT_TRUE(requestsTo(kPull)[1].rawQuery.isEmpty());
    EXPECT_EQ(run(db->getMeta(api->cacheBucket(QStringLiteral("pull_cursor")))), QStringLiteral("t2"));
    const json::Array brands = run(db->readCacheBucket(api->cacheBucket(QStringLiteral("brands")))).toArray();
    ASSERT_EQ(brands.size(), 1u);
    EXPECT_EQ(brands[0].as_object().at("id"), json::Value(2));
}

TEST_F(SyncEngineTest, ADeleteQueuedWhileItsCreateIsInFlightFollowsTheCreate)
{
    startOffline();
    queue(QStringLiteral("customer"), QStringLiteral("c-1"), QStringLiteral("create"), json::Object{{"name", "Ada"}});
    // While the create's batch is at the server, the customer is deleted offline.
    int batches = 0;
    // Used as a hook and not as a fault: it returns nothing, so the request is handled as usual.
    // The counter is raised last in the condition and so counts batches alone, which queues the
    // delete during the first one.
    server.setFaultInjector([&](const RecordedRequest& r, MerkaTestServer::FaultPoint at)
                                -> std::optional<ServerReply::Kind> {
        if (at == MerkaTestServer::FaultPoint::BeforeHandling && r.path.endsWith(kBatch) && ++batches == 1)
            startDetached(engine->enqueueMutation(QStringLiteral("/customers/c-1"), QStringLiteral("customer"),
                                                  QStringLiteral("c-1"), QStringLiteral("DELETE"),
                                                  QStringLiteral("delete"), json::Object{}),
                          "test delete");
        return std::nullopt;
    });

    run(engine->syncNow());
    // The demo starts with two customers, so 3 means that the create has arrived.
    EXPECT_EQ(demo.syncRecords(QStringLiteral("customers")).size(), 3u); // the create landed
    // A create that is on its way can no longer be cancelled out by a delete, unlike one still
    // waiting. The delete is kept for the next run.
    EXPECT_EQ(engine->unsyncedCount(), 1);                                // and the delete waits

    run(engine->syncNow());
    EXPECT_EQ(demo.syncRecords(QStringLiteral("customers")).size(), 2u); // the server ends without it
    EXPECT_EQ(engine->unsyncedCount(), 0);
    EXPECT_EQ(requestsTo(kBatch).size(), 2u);
}

TEST_F(SyncEngineTest, ACreateWhoseBatchFailsWhileItsDeleteWaitsLeavesNothingToSend)
{
    startOffline();
    queue(QStringLiteral("customer"), QStringLiteral("c-1"), QStringLiteral("create"), json::Object{{"name", "Ada"}});
    server.setFaultInjector([&](const RecordedRequest& r, MerkaTestServer::FaultPoint at)
                                -> std::optional<ServerReply::Kind> {
        if (at != MerkaTestServer::FaultPoint::BeforeHandling || !r.path.endsWith(kBatch))
            return std::nullopt;
        // Queued while the create is in flight, so at this moment it is not known whether the
        // server will have the record.
        startDetached(engine->enqueueMutation(QStringLiteral("/customers/c-1"), QStringLiteral("customer"),
                                              QStringLiteral("c-1"), QStringLiteral("DELETE"),
                                              QStringLiteral("delete"), json::Object{}),
                      "test delete");
        return ServerReply::Kind::Drop; // the server never saw the create
    });

    run(engine->syncNow());
    // With the create failed and a delete waiting behind it, the two cancel each other and both
    // rows are removed.
    EXPECT_TRUE(storedRows(QStringLiteral("outbox_mutations.json")).empty());
    EXPECT_EQ(engine->unsyncedCount(), 0);
    server.setFaultInjector({});
    // The first run's requests are counted here, so that the second run can be shown to add none.
    const size_t batches = requestsTo(kBatch).size();
    run(engine->syncNow());
    EXPECT_EQ(requestsTo(kBatch).size(), batches); // nothing was sent for a record the server never had
    EXPECT_EQ(demo.syncRecords(QStringLiteral("customers")).size(), 2u);
}

TEST_F(SyncEngineTest, AnOptimisticCustomerSurvivesTheCatalogPullOfARunWhosePushFailed)
{
    startEngine();
    // The customer save gets a server error, so it is cached optimistically and queued; the run it starts
    // cannot push it either, and then reads the server's customer list.
    server.posRoute("POST", QStringLiteral("/customers"), ServerReply::json(json::Object{{"message", "Down"}}, 503));
    server.posRoute("POST", kBatch, ServerReply::json(json::Object{{"message", "Down"}}, 503));
    // The engine is online, so queueing the failed save starts a run; the test does not ask for
    // one.
    const CustomerModel saved = run(customers->saveCustomer(QStringLiteral("Linus"), QString(), QString(), std::nullopt,
                                                            std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                            std::nullopt));
    waitIdle();
    ASSERT_TRUE(engine->lastRunFailed());
    ASSERT_EQ(engine->unsyncedCount(), 1);
    ASSERT_GE(requestsTo(QStringLiteral("/customers")).size(), 2u); // the save, then the pull's list read

    // The server's list does not contain this customer. Replacing the bucket with it outright
    // would lose the row while its change still waits.
    const auto row = run(db->readCacheItem(api->cacheBucket(QStringLiteral("customers")), saved.id));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at("_pending_sync"), json::Value(true));
    const std::vector<CustomerModel> listed = run(customers->fetchCustomers());
    // The two customers of the demo and the waiting one, which is listed last.
    EXPECT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed.back().name, QStringLiteral("Linus"));
}

// A failure on the server's side that says no more than its status is told in the client's words, on the
// bar and on the waiting rows; a server that says more (or refuses) is quoted.
TEST_F(SyncEngineTest, AServerFailureWithoutAMessageIsToldInTheClientsWords)
{
    const QString down = QStringLiteral("The server is not available (HTTP %1). It will be tried again at the next sync.");
    // The first three replies say nothing beyond their status: a bare reason phrase, a page that
    // is not JSON and a blank error. The last one has something to tell and is passed on word for
    // word.
    const struct {
        const char* name;
        ServerReply reply;
        QString error;
    } cases[] = {
        {"a reason phrase", ServerReply::json(json::Object{{"message", "Service Unavailable"}}, 503), down.arg(503)},
        {"a page of a proxy", ServerReply::html("<html><h1>502 Bad Gateway</h1></html>", 502), down.arg(502)},
        {"an empty error", ServerReply::json(json::Object{{"error", " "}}, 500), down.arg(500)},
        {"a sentence", ServerReply::json(json::Object{{"message", "Closed for stocktaking until 22:00."}}, 503),
         QStringLiteral("Closed for stocktaking until 22:00.")},
    };
    startOffline();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Queued anew in each pass. The list still holds one change afterwards, so a repeated
        // create for the same record is merged into the one that waits.
        queue(QStringLiteral("brand"), QStringLiteral("b-1"), QStringLiteral("create"), json::Object{{"name", "Zen"}});
        server.posRoute("POST", kBatch, c.reply);
        run(engine->syncNow());
        EXPECT_EQ(engine->lastError(), QStringLiteral("Offline changes: ") + c.error);
        const std::vector<OutboxMutation> waiting = run(db->pendingMutations());
        ASSERT_EQ(waiting.size(), 1u);
        EXPECT_EQ(waiting[0].lastError, c.error);
    }
}

// A run whose push fails still pulls what the server changed since the last run: records whose own change
// waits keep their cached rows against the server's change and delete of them; the others follow the server.
TEST_F(SyncEngineTest, ThePullsChangesPassOverRecordsWhoseChangeWaits)
{
    startOffline();
    const QString brands = api->cacheBucket(QStringLiteral("brands"));
    // Three brands: "b1" and "b2" get a waiting change below, "b3" does not.
    run(db->replaceCacheBucket(brands, json::parse(std::string_view(R"([{"id": "b1", "name": "Edited here"},
        {"id": "b2", "name": "Also edited here"}, {"id": "b3", "name": "Untouched"}])")).as_array()));
    queue(QStringLiteral("brand"), QStringLiteral("b1"), QStringLiteral("update"), json::Object{{"name", "Edited here"}});
    queue(QStringLiteral("brand"), QStringLiteral("b2"), QStringLiteral("update"),
          json::Object{{"name", "Also edited here"}});
    // A cursor from an earlier run, so that the pull asks for changes and its answer is applied
    // row by row to the cache.
    run(db->setMeta(api->cacheBucket(QStringLiteral("pull_cursor")), QStringLiteral("t0")));
    server.posRoute("POST", kBatch, ServerReply::json(json::Object{{"message", "Down"}}, 503));
    // The server renames "b1" and "b3" and deletes "b2" and "b3". The first two are protected by
    // their waiting changes; "b3" is named in both lists and ends up deleted.
    server.posRoute("GET", kPull, ServerReply::json(json::parse(std::string_view(R"({"brands": [
        {"id": "b1", "name": "Server's"}, {"id": "b3", "name": "Server's too"}],
        "deleted_ids": {"brands": ["b2", "b3"]}, "server_time": "t1"})"))));

    connectivity.goOnline();
    waitIdle();
    ASSERT_EQ(requestsTo(kPull).size(), 1u);
    // Both changes are still queued after the failed push, which is what protects their rows.
    ASSERT_EQ(engine->unsyncedCount(), 2);
    EXPECT_EQ(json::write(run(db->readCacheBucket(brands)).toArray()),
              R"([{"id":"b1","name":"Edited here"},{"id":"b2","name":"Also edited here"}])");
}

// The engine can go (the window closes, the session ends) while its run waits for any of the server's answers;
// the run then ends without reading anything of the engine, and sends nothing more.
TEST_F(SyncEngineTest, AnEngineThatGoesWhileItsRunWaitsForTheServerIsNotReadAgain)
{
    const struct {
        QByteArray method;
        // The points at which a run waits, in the order it reaches them: changes, sales, the
        // catalog and the pull.
        QString path;
    } steps[] = {{"POST", kBatch}, {"POST", kPush}, {"GET", QStringLiteral("/inventory")}, {"GET", kPull}};
    QString asked;
    for (const auto& step : steps) {
        const QString path = step.path;
        // One answer with the fields that the four requests look for, held back by 200 ms. The
        // engine is destroyed within that time.
        server.posRoute(step.method, path, [&asked, path](RecordedRequest&) {
            asked = path;
            return ServerReply::json(json::Object{{"products", json::Array{}},
                                                  {"synced_ids", json::Array{}},
                                                  {"server_time", "t1"}})
                .after(200);
        });
    }
    for (const auto& step : steps) {
        SCOPED_TRACE(step.path.toStdString());
        // The engine of the pass before is gone, so each pass starts a new one.
        startOffline();
        // The path in the ids keeps the items of the four passes apart.
        queue(QStringLiteral("customer"), QStringLiteral("c-") + step.path, QStringLiteral("create"),
              json::Object{{"name", "Ada"}});
        queueSale(QStringLiteral("s-") + step.path);
        asked.clear();

        connectivity.goOnline();
        const QDeadlineTimer waiting(10000);
        // Turns the event loop until the run has reached the request in question; the ten seconds
        // end the wait if it never does.
        while (asked != step.path && !waiting.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        ASSERT_EQ(asked, step.path);
        // The run is suspended in this request now, and its answer is still on the way.
        engine.reset();
        const std::size_t sent = server.requests().size();
        // At 600 ms this outlasts the answer's delay of 200 ms, so the suspended run gets its
        // answer and would have time to send the next request.
        const QDeadlineTimer settle(600);
        while (!settle.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        EXPECT_EQ(server.requests().size(), sent);
    }
}

} // namespace
