/*
 * Exercises the rule that a write goes to the server first and falls back to the local store when
 * the server gives no answer or fails. A test hands writeThrough a Change with an online and an
 * offline coroutine, then checks which result came back, the cached rows and the outbox. Tested
 * 4xx refusals, a request refused before sending and exceptions of other types reach the caller
 * and leave cache and outbox as they were. The last test takes the same path with a sync engine
 * running, which adds scope keys to the payload and counts the change.
 */
#include "core/services/sync/OfflineWriteable.h"
#include "core/storage/StorageException.h"
#include "support/OfflineRepositoryFixture.h"

#include <gtest/gtest.h>

namespace {

using testserver::ServerReply;

// The smallest repository built on the rule.
class ProbeRepository : public OfflineWriteable {
public:
    // Holds the database by reference, so the store must outlive the probe.
    explicit ProbeRepository(AppDatabase& store) : store_(store) {}

    // Passes its arguments on to the inherited writeThrough with the result type chosen by the
    // test: QString for a save, void for a delete, int where the online call throws.
    template <typename T>
    QCoro::Task<T> write(Change change, std::function<QCoro::Task<T>()> online, std::function<QCoro::Task<T>()> offline)
    {
        return writeThrough<T>(std::move(change), std::move(online), std::move(offline));
    }

protected:
    AppDatabase& offlineStore() override { return store_; }

private:
    AppDatabase& store_;
};

// Stored with a queued change and compared after reading it back. It is the same instant as the
// "2025-03-01T10:00:00Z" on the cached row in the engine test at the end.
const QDateTime kBase = QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC);

class OfflineWriteableTest : public OfflineRepositoryFixture {
protected:
    // A new customer saved the way the customers repository saves one.
    QCoro::Task<QString> saveCustomer(AppDatabase& into)
    {
        const json::Object payload = obj(R"({"external_id": "c-1", "name": "Ada"})");
        OfflineWriteable::Change change(QStringLiteral("/customers"), QStringLiteral("customer"), QStringLiteral("c-1"),
                                        QStringLiteral("create"), payload);
        change.cacheBucket = QStringLiteral("customers");
        // The row's own id "local" does not survive: the tests find it cached under the change's
        // external id, as "c-1", with "_pending_sync" added.
        change.optimisticRow = obj(R"({"id": "local", "name": "Ada", "balance_due": 0.0})");
        change.baseUpdatedAt = kBase;
        // The coroutine captures a plain pointer, so the fixture's client has to stay alive until
        // the task is done.
        ApiClient* client = api.get();
        // The server's answer is dropped and a fixed word returned, so the result alone tells a
        // test which of the two branches ran.
        std::function<QCoro::Task<QString>()> online = [client, payload]() -> QCoro::Task<QString> {
            co_await client->post(QStringLiteral("/customers"), json::Value(payload));
            co_return QStringLiteral("online");
        };
        std::function<QCoro::Task<QString>()> offline = []() -> QCoro::Task<QString> {
            co_return QStringLiteral("offline");
        };
        return ProbeRepository(into).write<QString>(std::move(change), std::move(online), std::move(offline));
    }

    // Puts the id both into the path and into the external id. No optimistic row is set, as a
    // delete has nothing to show; its effect on the cache is the missing row.
    QCoro::Task<void> deleteCustomer(AppDatabase& into, const QString& id)
    {
        OfflineWriteable::Change change(QStringLiteral("/customers/") + id, QStringLiteral("customer"), id,
                                        QStringLiteral("delete"), json::Object{});
        change.method = QStringLiteral("DELETE");
        change.cacheBucket = QStringLiteral("customers");
        ApiClient* client = api.get();
        // Copied out before the change is moved into write; the online call still needs the path
        // afterwards.
        const QString path = change.endpoint;
        std::function<QCoro::Task<void>()> online = [client, path]() -> QCoro::Task<void> { co_await client->del(path); };
        std::function<QCoro::Task<void>()> offline = []() -> QCoro::Task<void> { co_return; };
        return ProbeRepository(into).write<void>(std::move(change), std::move(online), std::move(offline));
    }
};

TEST_F(OfflineWriteableTest, NoAnswerOrAServerFailureCachesAndQueuesOnce)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // "refused" has to stay last: it takes the server down, and the cases before it need one that
    // answers or at least accepts the request.
    const std::vector<Case> cases = {
        {"503", [&] { server.posRoute("POST", "/customers", ServerReply::json(obj(R"({"message": "Maintenance"})"), 503)); }},
        {"500", [&] { server.posRoute("POST", "/customers", ServerReply::text("boom", 500)); }},
        {"time-out", [&] { silentPos("POST", "/customers"); }},
        {"refused", [&] { takeServerDown(); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // A database per case, in directories "case0" to "case3". With a shared one, the row and
        // mutation of the first case would still be there and the checks for exactly one would
        // mean nothing.
        AppDatabase caseStore(dir.filePath(QStringLiteral("case%1").arg(n++)));

        EXPECT_EQ(run(saveCustomer(caseStore)), QStringLiteral("offline"));

        const json::Array rows = run(caseStore.readCacheBucket(QStringLiteral("customers"))).toArray();
        EXPECT_EQ(json::write(rows), R"([{"id":"c-1","name":"Ada","balance_due":0.0,"_pending_sync":true}])");
        const auto queued = run(caseStore.pendingMutations());
        ASSERT_EQ(queued.size(), 1u);
        const OutboxMutation& m = queued.front();
        EXPECT_FALSE(m.id.isEmpty());
        // The mutation has an identity of its own, apart from the record it is about.
        EXPECT_NE(m.id, QStringLiteral("c-1"));
        EXPECT_EQ(m.op, QStringLiteral("create"));
        EXPECT_EQ(m.entity, QStringLiteral("customer"));
        EXPECT_EQ(m.externalId, QStringLiteral("c-1"));
        EXPECT_EQ(m.endpoint, QStringLiteral("/customers"));
        // saveCustomer sets no method, so this is the default of a Change.
        EXPECT_EQ(m.method, QStringLiteral("POST"));
        // No sync engine: the payload is queued as it was sent, without a store.
        EXPECT_EQ(json::write(m.payload), R"({"external_id":"c-1","name":"Ada"})");
        EXPECT_EQ(m.status, OutboxMutation::statusPending);
        EXPECT_EQ(m.attemptCount, 0);
        ASSERT_TRUE(m.baseUpdatedAt);
        EXPECT_EQ(*m.baseUpdatedAt, kBase);
    }
}

TEST_F(OfflineWriteableTest, RefusalsReachTheCallerAndChangeNothing)
{
    seed(QStringLiteral("customers"), R"([{"id": "c-1", "name": "Before"}])");
    // Comparing serialized bytes also catches a changed field or a reordered row, which a row
    // count would miss.
    const QByteArray before = json::writeBytes(bucket(QStringLiteral("customers")));
    for (int status : {422, 404, 409}) {
        server.posRoute("POST", "/customers",
                        ServerReply::json(obj(R"({"message": "The name has already been taken."})"), status));
        // runFailing hands back the exception, so status and message can be checked as the caller
        // of the repository would see them.
        const ApiException e = runFailing(saveCustomer(*store));
        EXPECT_EQ(e.statusCode, status);
        EXPECT_EQ(e.message, QStringLiteral("The name has already been taken."));
        EXPECT_EQ(json::writeBytes(bucket(QStringLiteral("customers"))), before);
        EXPECT_TRUE(outbox().empty());
    }
}

TEST_F(OfflineWriteableTest, ARequestRefusedBeforeSendingIsNotQueued)
{
    // The client refuses a path that would be resolved to another one; the same change would be refused
    // by every sync run, so it must not wait in the outbox.
    seed(QStringLiteral("customers"), R"([{"id": "..", "name": "Odd"}])");
    const QByteArray before = json::writeBytes(bucket(QStringLiteral("customers")));
    const ApiException e = runFailing(deleteCustomer(*store, QStringLiteral("..")));
    EXPECT_TRUE(e.refusedBeforeSending);
    EXPECT_EQ(json::writeBytes(bucket(QStringLiteral("customers"))), before);
    EXPECT_TRUE(outbox().empty());
    // Nothing reached the server, so the exception came from the client and not from an answer.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(OfflineWriteableTest, AcceptedWriteGivesTheOnlineResultAndCachesNothing)
{
    server.posRoute("POST", "/customers", ServerReply::json(obj(R"({"customer": {"id": 9}})")));
    EXPECT_EQ(run(saveCustomer(*store)), QStringLiteral("online"));
    // An optimistic row was supplied, but it is used on the offline path alone; after an accepted
    // write the bucket stays empty.
    EXPECT_TRUE(bucket(QStringLiteral("customers")).empty());
    EXPECT_TRUE(outbox().empty());
}

TEST_F(OfflineWriteableTest, OtherErrorsOfTheOnlineCallPassUnchanged)
{
    ProbeRepository probe(*store);
    OfflineWriteable::Change change(QStringLiteral("/x"), QStringLiteral("product"), QStringLiteral("p"),
                                    QStringLiteral("update"), json::Object{});
    change.cacheBucket = QStringLiteral("products");
    // Gives the offline path something to cache, so that taking it by mistake would show in the
    // bucket.
    change.optimisticRow = json::Object{};
    std::function<QCoro::Task<int>()> online = []() -> QCoro::Task<int> {
        throw json::TypeError("bad answer");
        // Not reached, but it makes the lambda a coroutine: the exception is then kept in the task
        // and rethrown when awaited, instead of leaving the plain call.
        co_return 0;
    };
    std::function<QCoro::Task<int>()> offline = []() -> QCoro::Task<int> { co_return 1; };
    EXPECT_THROW(run(probe.write<int>(std::move(change), std::move(online), std::move(offline))), json::TypeError);
    EXPECT_TRUE(bucket(QStringLiteral("products")).empty());
    EXPECT_TRUE(outbox().empty());
}

TEST_F(OfflineWriteableTest, DeleteAnsweredWith503RemovesTheRowAndQueuesTheDelete)
{
    // The second row shows that the delete takes out the matching id and not the whole bucket.
    seed(QStringLiteral("customers"), R"([{"id": "7", "name": "Gone"}, {"id": "8", "name": "Stays"}])");
    server.posRoute("DELETE", "/customers/7", ServerReply::empty(503));
    run(deleteCustomer(*store, QStringLiteral("7")));
    EXPECT_EQ(json::write(bucket(QStringLiteral("customers"))), R"([{"id":"8","name":"Stays"}])");
    const auto queued = outbox();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].op, QStringLiteral("delete"));
    EXPECT_EQ(queued[0].method, QStringLiteral("DELETE"));
    EXPECT_EQ(queued[0].endpoint, QStringLiteral("/customers/7"));
    EXPECT_TRUE(queued[0].payload.empty());
}

TEST_F(OfflineWriteableTest, OfflineCreateThenDeleteLeavesNothing)
{
    takeServerDown();
    EXPECT_EQ(run(saveCustomer(*store)), QStringLiteral("offline"));
    ASSERT_EQ(outbox().size(), 1u);
    // The server has not heard of "c-1", so the delete cancels the waiting create instead of being
    // queued behind it; sending either would be pointless.
    run(deleteCustomer(*store, QStringLiteral("c-1")));
    EXPECT_TRUE(outbox().empty());
    EXPECT_TRUE(bucket(QStringLiteral("customers")).empty());
}

TEST_F(OfflineWriteableTest, AFailedQueueReachesTheCallerAfterTheCacheChange)
{
    takeServerDown();
    // Failing just the outbox file lets the cache change through, which shows the order of the two
    // steps: cache first, then queue.
    store->failingFile = QStringLiteral("outbox_mutations.json");
    EXPECT_THROW(run(saveCustomer(*store)), StorageException);
    store->failingFile.clear();
    // The cached row is not rolled back when queueing fails; the caller learns of the failure
    // through the exception.
    EXPECT_EQ(bucket(QStringLiteral("customers")).size(), 1u);
    EXPECT_TRUE(outbox().empty());
}

} // namespace

#include "support/SyncEngineFixture.h"

namespace {

// Uses the fixture with a sync engine, so that queueing goes through the engine and not straight
// to the database.
class OfflineWriteableWithEngineTest : public SyncEngineFixture {};

TEST_F(OfflineWriteableWithEngineTest, TheEngineQueuesTheChangeForTheCurrentStoreAndCountsIt)
{
    connectivity.kinds = {Connectivity::none}; // no run starts, so the change stays queued
    SyncEngine& e = startEngine();
    api->storeId = 3;
    json::Array rows;
    // The row's "updated_at" is what the queued change must carry as its base time.
    rows.emplace_back(json::parse(std::string_view(R"({"id": "7", "name": "Ada", "updated_at": "2025-03-01T10:00:00Z"})")));
    run(db->replaceCacheBucket(api->cacheBucket(QStringLiteral("customers")), std::move(rows)));
    server.posRoute("POST", "/customers", ServerReply::empty(503));

    // The last argument names the cached record, and no argument carries a time, so the base time
    // found below can only come from the cached row.
    run(customers->saveCustomer(QStringLiteral("Ada L."), QString(), QString(), std::nullopt, std::nullopt,
                                std::nullopt, std::nullopt, std::nullopt, QStringLiteral("7")));

    const auto queued = run(db->pendingMutations());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(json::write(queued[0].payload),
              R"({"id":"7","external_id":"7","name":"Ada L.","phone":"","email":"","_store_id":3,"_company_id":"1","_user_id":"1"})");
    ASSERT_TRUE(queued[0].baseUpdatedAt);
    EXPECT_EQ(*queued[0].baseUpdatedAt, kBase);
    EXPECT_EQ(e.unsyncedCount(), 1);
    EXPECT_EQ(run(db->readCacheItem(api->cacheBucket(QStringLiteral("customers")), QStringLiteral("7")))->at("_pending_sync"),
              json::Value(true));
}

} // namespace
