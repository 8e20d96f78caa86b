/*
 * Runs the sync engine against the demo server and checks that queued work arrives once, whatever
 * happens to the connection or the session on the way. Tests queue sales and changes while the
 * till is offline, bring the server or the connection back, wait for the engine to go idle, and
 * then count records on the server and rows left in the outboxes. Two tests add sign-in and
 * sign-out, to show that queued items stay with the session that made them. The last one swaps in
 * a store that counts file writes, to hold a run to a single write of the cache file.
 */
#include "core/services/sync/SyncSummary.h"
#include "core/storage/SessionCache.h"
#include "features/auth/AuthProvider.h"
#include "support/Eventually.h"
#include "support/SyncEngineFixture.h"
#include "support/WriteCountingStore.h"

#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using testserver::MerkaTestServer;
using testserver::RecordedRequest;
using testserver::ServerReply;

// How often a record created under `externalId` exists on the server.
int copiesOf(json::Array& records, const QString& externalId)
{
    int n = 0;
    for (const json::Value& v : records) {
        // Records without an "external_id" were not created from a till's change and are passed
        // over. The id is compared in text form, so a number and its digits count as equal.
        const json::Value* external = v.as_object().if_contains("external_id");
        if (external && json::textForm(*external) == externalId)
            ++n;
    }
    return n;
}

// Accepts the stock under either of two field names.
double stockOf(const json::Object& product)
{
    return json::readDouble(product, {"current_stock", "stock_quantity"});
}

QMap<QString, int> saleCopies(const json::Array& sales)
{
    QMap<QString, int> copies;
    // A missing key starts at 0, so a sale stored twice shows up as 2 instead of vanishing into
    // the same map entry.
    for (const json::Value& v : sales)
        copies[json::textForm(v.as_object().at("id"))] += 1;
    return copies;
}

// Both helpers go through the engine, so startEngine has to come first.
class SyncEndToEndTest : public SyncEngineFixture {
protected:
    // Queues a sale of two croissants at 1.9 each, 3.8 in total without tax, under the id
    // "sale-n".
    void queueSale(int n, std::optional<int> store)
    {
        // The store belongs to the sale from the moment it is queued, so it has to be set before
        // the payload is built. It stays set afterwards, which is why tests assign storeId again
        // before queueing something else.
        api->storeId = store;
        const QString id = QStringLiteral("sale-%1").arg(n);
        SaleValues values;
        values.id = id;
        values.total = 3.8;
        values.paymentMethod = QStringLiteral("cash");
        values.items = json::Array{json::Object{{"id", 3}, {"product_id", 3}, {"name", "Croissant"}, {"price", 1.9},
                                                {"quantity", 2}, {"tax_rate", 0.0}}};
        // One time for both the outbox row and the payload, so that the two cannot differ.
        const QDateTime at = QDateTime::currentDateTime();
        run(engine->queueOfflineSale(at, id, sales->buildOfflineSalePayload(values, at)));
    }

    // Queues a create for whatever store the client has at that moment. The endpoint is just the
    // entity with a slash in front, such as "/product".
    void queueChange(const QString& entity, const QString& externalId, json::Object payload)
    {
        run(engine->enqueueMutation(QStringLiteral("/") + entity, entity, externalId, QStringLiteral("POST"),
                                    QStringLiteral("create"), std::move(payload)));
    }
};

TEST_F(SyncEndToEndTest, OneRunAfterTheServerComesBackEmptiesBothOutboxes)
{
    // Kept so that the server can come back on the port the client is already set up for.
    const quint16 port = server.port();
    server.stop();
    // Has to be set before the engine starts, as an engine that starts online with a company
    // begins a run at once.
    connectivity.kinds = {Connectivity::none};
    startEngine();

    for (int i = 1; i <= 3; ++i)
        queueSale(i, i == 3 ? std::optional<int>(2) : std::optional<int>(1));
    api->storeId = 1;
    queueChange(QStringLiteral("product"), QStringLiteral("p-a"), json::Object{{"name", "Scone"}, {"price", 2.5}});
    queueChange(QStringLiteral("product"), QStringLiteral("p-b"), json::Object{{"name", "Muffin"}, {"price", 2.0}});
    queueChange(QStringLiteral("customer"), QStringLiteral("c-a"), json::Object{{"name", "Alan Turing"}});
    queueChange(QStringLiteral("category"), QStringLiteral("k-a"), json::Object{{"name", "Bakery"}});
    queueChange(QStringLiteral("brand"), QStringLiteral("b-a"), json::Object{{"name", "Home Made"}});
    EXPECT_EQ(engine->unsyncedCount(), 8);

    // Offline, a sync attempt reaches nobody and changes nothing on the server.
    run(engine->syncNow());
    EXPECT_EQ(engine->unsyncedCount(), 8);

    ASSERT_EQ(server.start(port), port);
    // Forgets what was asked before, so that the single pull counted below stands for the run
    // after the return.
    server.clearRequests();
    connectivity.goOnline();
    waitIdle();

    EXPECT_EQ(run(db->unsyncedOutboxCount()), 0);
    EXPECT_EQ(run(db->pendingMutationCount()), 0);
    EXPECT_EQ(engine->unsyncedCount(), 0);
    EXPECT_EQ(requestsTo(QStringLiteral("/sync-pull")).size(), 1u); // one run

    const QMap<QString, int> sold = saleCopies(demo.syncedSales());
    EXPECT_EQ(sold, (QMap<QString, int>{{"sale-1", 1}, {"sale-2", 1}, {"sale-3", 1}}));
    EXPECT_EQ(copiesOf(demo.syncRecords(QStringLiteral("products")), QStringLiteral("p-a")), 1);
    EXPECT_EQ(copiesOf(demo.syncRecords(QStringLiteral("products")), QStringLiteral("p-b")), 1);
    EXPECT_EQ(copiesOf(demo.syncRecords(QStringLiteral("customers")), QStringLiteral("c-a")), 1);
    EXPECT_EQ(copiesOf(demo.syncRecords(QStringLiteral("categories")), QStringLiteral("k-a")), 1);
    EXPECT_EQ(copiesOf(demo.syncRecords(QStringLiteral("brands")), QStringLiteral("b-a")), 1);

    // The server's ids came back and are kept on the change rows.
    QString brandId;
    // Synced rows stay in the file with the id the server gave. The brand's id is picked up here,
    // as the delete below has to address the record by it.
    for (const json::Value& row : storedRows(QStringLiteral("outbox_mutations.json"))) {
        EXPECT_TRUE(row.as_object().at("server_id").is_string()) << json::write(row);
        if (row.as_object().at("external_id") == json::Value("b-a"))
            brandId = json::toQString(row.as_object().at("server_id").as_string());
    }

    // The pull of the same run brought the brand back under its server id; deleting it removes it from the
    // server and, through the next pull's deleted ids, from the cache.
    ASSERT_TRUE(run(db->readCacheItem(api->cacheBucket(QStringLiteral("brands")), brandId)));
    api->storeId = 1;
    // The till is online now, so queueing the delete starts a run by itself; waiting for idle is
    // enough.
    run(engine->enqueueMutation(QStringLiteral("/brands/") + brandId, QStringLiteral("brand"), brandId,
                                QStringLiteral("DELETE"), QStringLiteral("delete"), json::Object{}));
    waitIdle();
    EXPECT_EQ(copiesOf(demo.syncRecords(QStringLiteral("brands")), QStringLiteral("b-a")), 0);
    EXPECT_FALSE(run(db->readCacheItem(api->cacheBucket(QStringLiteral("brands")), brandId)));
    // The last pull carried a cursor, so it asked for changes since the earlier one and learnt of
    // the delete that way.
    EXPECT_FALSE(requestsTo(QStringLiteral("/sync-pull")).back().queryValue(QStringLiteral("since")).isEmpty());
}

TEST_F(SyncEndToEndTest, EverythingArrivesExactlyOnceThroughDroppedConnections)
{
    connectivity.kinds = {Connectivity::none};
    startEngine();
    constexpr int kSales = 200;
    // Odd sales go to store 1 and even ones to store 2, so that a run has a group for each store
    // to send.
    for (int i = 1; i <= kSales; ++i)
        queueSale(i, i % 2 ? std::optional<int>(1) : std::optional<int>(2));
    QStringList expected;
    for (int i = 1; i <= 100; ++i) {
        api->storeId = i % 2 ? 1 : 2;
        if (i <= 90) {
            // The remainder picks the kind: 1 is a product, 2 a brand, 3 a customer. Up to 90 that
            // gives 30 of each.
            const QString entity = i % 3 == 0 ? QStringLiteral("customer")
                                 : i % 3 == 1 ? QStringLiteral("product")
                                              : QStringLiteral("brand");
            const QString id = QStringLiteral("%1-%2").arg(entity).arg(i);
            queueChange(entity, id, json::Object{{"name", json::str(id)}});
            // Kind and id are joined with a bar and split again in the check below.
            expected << entity + u'|' + id;
        } else {
            // Ten stock additions of 1 to the same product: each must count once.
            queueChange(QStringLiteral("adjustment"), QStringLiteral("adj-%1").arg(i),
                        json::Object{{"product_id", "1"}, {"type", "add"}, {"quantity", 1.0}});
        }
    }
    ASSERT_EQ(engine->unsyncedCount(), kSales + 100);
    // Product 1 is touched by the ten additions but not by the sales, which take product 3, so its
    // stock isolates the additions.
    const double stockBefore = stockOf(demo.products()[0].as_object());

    // Three in ten connections are dropped, before the server handles the request or after (the answer is
    // lost), with a fixed seed so a failure can be replayed. The first batch and the first push of each store
    // always lose their answer, so every kind of record is sent again after the server has applied it.
    struct Faults {
        QRandomGenerator random{20250301u};
        bool dropAnswer = false;
        QSet<QByteArray> answered;
    };
    // Shared ownership keeps the state alive for as long as the server holds a copy of the
    // injector.
    auto faults = std::make_shared<Faults>();
    // The injector is asked twice per handled request. What happens to the answer is decided
    // before handling and remembered in dropAnswer, because by the second call the roll is gone.
    server.setFaultInjector([faults](const RecordedRequest& r, MerkaTestServer::FaultPoint point)
                                -> std::optional<ServerReply::Kind> {
        if (point == MerkaTestServer::FaultPoint::BeforeHandling) {
            // Path and store together make the key. With batch and push for stores 1 and 2 that
            // forces four lost answers, whatever the dice say.
            const QByteArray first = r.path.toUtf8() + ' ' + r.header("X-Store-Id");
            if ((r.path.endsWith(u"/sync-batch") || r.path.endsWith(u"/sync-push")) && !faults->answered.contains(first)) {
                faults->answered.insert(first);
                faults->dropAnswer = true;
                return std::nullopt;
            }
            const quint32 roll = faults->random.bounded(100u);
            // Of the rolls 0 to 99, 0 to 14 drop the request before the server sees it, 15 to 29
            // drop the answer after it was applied, and the rest pass.
            faults->dropAnswer = roll >= 15 && roll < 30;
            if (roll < 15)
                return ServerReply::Kind::Drop;
            return std::nullopt;
        }
        // Reads and resets the flag in one step, so one decision costs one answer.
        if (std::exchange(faults->dropAnswer, false))
            return ServerReply::Kind::Drop;
        return std::nullopt;
    });
    int runs = 0;
    // The cap ends the loop should items never get through; the assertion below then reports how
    // many runs were tried.
    for (; runs < 40 && engine->unsyncedCount() > 0; ++runs)
        run(engine->retryFailed());
    // Taken away before the checks, so that nothing is dropped any more.
    server.setFaultInjector({});
    ASSERT_EQ(engine->unsyncedCount(), 0) << "after " << runs << " runs";

    const QMap<QString, int> sold = saleCopies(demo.syncedSales());
    // The number of distinct ids shows that no sale is missing, the loop after it that none was
    // stored twice.
    EXPECT_EQ(sold.size(), kSales);
    for (auto it = sold.begin(); it != sold.end(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    for (const QString& entry : expected) {
        const QString entity = entry.section(u'|', 0, 0);
        const QString kind = entity == u"brand" ? QStringLiteral("brands") : entity + u's';
        EXPECT_EQ(copiesOf(demo.syncRecords(kind), entry.section(u'|', 1)), 1) << entry.toStdString();
    }
    // Every sale took two croissants (product 3); the additions went to product 1.
    EXPECT_EQ(stockOf(demo.products()[0].as_object()), stockBefore + 10);
}

TEST_F(SyncEndToEndTest, ItemsQueuedUnderOneCompanyGoOnlyWithThatCompanysSession)
{
    SessionCache cache(*prefs);
    AuthRepository repository(*api);
    AuthProvider auth(*api, repository, *secure, cache);
    // Reads the stored token at the time of the call, since another sign-in replaces it.
    const auto token = [this] { return credentials->entries.value(SecureStorageService::tokenKey); };
    // Company B exists on the platform; company A signs in on this till.
    AuthRepository::Registration shop;
    shop.country = QStringLiteral("GB");
    shop.currency = QStringLiteral("GBP");
    shop.email = QStringLiteral("bea@bakery.example");
    shop.name = QStringLiteral("Bea Baker");
    shop.password = QStringLiteral("crusty loaf 9");
    shop.businessMode = QStringLiteral("retail");
    shop.storeName = QStringLiteral("Bea's Bakery");
    shop.subdomain = QStringLiteral("beas-bakery");
    shop.timezone = QStringLiteral("Europe/London");
    ASSERT_TRUE(run(auth.registerStore(shop)));
    // Registering leaves company B signed in, so it has to sign out before A can use the till.
    run(auth.logout());
    ASSERT_TRUE(run(auth.login(QString(), demo.ownerLogin(), demo.ownerPassword())));
    // Noted now, because the client's company id changes with B's sign-in.
    const QString companyA = *api->companyId;
    connectivity.kinds = {Connectivity::none};
    startEngine();
    // From here on signing in and out changes whose items the engine counts and sends.
    engine->followSession(auth);

    // Without a connection, A sells twice and adds a customer, then signs out.
    const quint16 port = server.port();
    server.stop();
    // Drops connections kept open from the sign-in, so that the next request has to connect to the
    // stopped server and fails.
    api->network().clearConnectionCache();
    queueSale(1, std::nullopt);
    queueSale(2, std::nullopt);
    // The save cannot reach the server, so the customer is queued, and together with the two sales
    // makes 3. Its local id serves below to spot A's data in a request body.
    const CustomerModel walkIn = run(customers->saveCustomer(QStringLiteral("Walk-in"), QString(), QString(),
                                                             std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                             std::nullopt, std::nullopt));
    ASSERT_EQ(engine->unsyncedCount(), 3);
    run(auth.logout());
    // The count covers what the current session may send. With nobody signed in that is nothing,
    // although the rows are still in the database.
    EXPECT_EQ(engine->unsyncedCount(), 0);
    ASSERT_EQ(server.start(port), port);
    // Coming online without a session must not send anything either.
    connectivity.goOnline();
    waitIdle();

    // B signs in and syncs: nothing of A's goes with B's token.
    ASSERT_TRUE(run(auth.login(QString(), shop.email, shop.password)));
    ASSERT_NE(*api->companyId, companyA);
    const QByteArray bearerB = "Bearer " + token().toLatin1();
    waitIdle();
    const QList<QByteArray> itemsOfA{"sale-1", "sale-2", walkIn.id.toLatin1()};
    int requestsOfB = 0;
    // Goes by the token on the recorded request, which tells whose session sent it, and not by who
    // is signed in now.
    for (const RecordedRequest& r : server.requests()) {
        if (r.header("Authorization") != bearerB)
            continue;
        ++requestsOfB;
        for (const QByteArray& item : itemsOfA)
            EXPECT_FALSE(r.body.contains(item)) << r.path.toStdString() << " carried " << item.constData();
    }
    // Without a single request of B's the loop above would pass having checked nothing.
    EXPECT_GT(requestsOfB, 0);
    EXPECT_TRUE(demo.syncedSales().empty());
    EXPECT_EQ(engine->unsyncedCount(), 0);
    EXPECT_EQ(run(db->unsyncedOutboxCount()), 2); // still A's, untouched
    EXPECT_EQ(run(db->pendingMutationCount()), 1);

    // A signs in again: its items go, once each, under its own session.
    run(auth.logout());
    ASSERT_TRUE(run(auth.login(QString(), demo.ownerLogin(), demo.ownerPassword())));
    // Read after the new sign-in, as the items have to travel with this token.
    const QByteArray bearerA = "Bearer " + token().toLatin1();
    waitIdle();
    EXPECT_EQ(engine->unsyncedCount(), 0);
    EXPECT_EQ(saleCopies(demo.syncedSales()), (QMap<QString, int>{{"sale-1", 1}, {"sale-2", 1}}));
    for (const json::Value& sale : demo.syncedSales())
        EXPECT_EQ(json::textForm(sale.as_object().at("company_id")), companyA);
    EXPECT_EQ(copiesOf(demo.syncRecords(QStringLiteral("customers")), walkIn.id), 1);
    for (const RecordedRequest& r : server.requests()) {
        for (const QByteArray& item : itemsOfA) {
            // Looks at the sync calls that carry one of A's items and ties them to A's token.
            if (r.body.contains(item) && r.path.contains(u"/sync-"))
                EXPECT_EQ(r.header("Authorization"), bearerA) << r.path.toStdString();
        }
    }
}

TEST_F(SyncEndToEndTest, ASessionTheServerForgotEndsAndItsSalesWaitForTheSameUsersNextSignIn)
{
    SessionCache cache(*prefs);
    AuthRepository repository(*api);
    AuthProvider auth(*api, repository, *secure, cache);
    ASSERT_TRUE(run(auth.login(QString(), demo.ownerLogin(), demo.ownerPassword())));
    connectivity.kinds = {Connectivity::none};
    startEngine();
    engine->followSession(auth);
    queueSale(1, std::nullopt);

    // The server restarted meanwhile: every request of the session is refused.
    demo.forgetSessions();
    connectivity.goOnline();
    waitIdle();
    // Polled, as the sign-out follows from the refused requests and need not be finished when the
    // run is.
    ASSERT_TRUE(eventually([&] { return auth.status() == AuthStatus::unauthenticated; }));
    EXPECT_FALSE(credentials->entries.contains(QString::fromLatin1(SecureStorageService::tokenKey)));
    EXPECT_FALSE(run(cache.load()));
    // The sign-in page shows nothing of the session that ended; its sale is kept.
    const SyncSummary shown = SyncSummary::of(*engine);
    EXPECT_EQ(shown.state, SyncState::online);
    EXPECT_EQ(shown.pendingCount, 0);
    EXPECT_FALSE(shown.lastError);
    EXPECT_FALSE(shown.lastRunFailed);
    EXPECT_FALSE(shown.lastSyncedAt);
    EXPECT_EQ(run(db->unsyncedOutboxCount()), 1);
    EXPECT_TRUE(demo.syncedSales().empty());
    // Taken before the sign-in, so that the difference of 1 below shows that the retry needed no
    // further session check.
    const size_t sessionChecks = requestsTo(QStringLiteral("/auth/session")).size();

    // The same user signs in again: the sale goes, once.
    ASSERT_TRUE(run(auth.login(QString(), demo.ownerLogin(), demo.ownerPassword())));
    waitIdle();
    EXPECT_EQ(saleCopies(demo.syncedSales()), (QMap<QString, int>{{"sale-1", 1}}));
    EXPECT_EQ(engine->unsyncedCount(), 0);
    EXPECT_FALSE(engine->lastRunFailed());
    EXPECT_EQ(auth.status(), AuthStatus::authenticated);
    EXPECT_EQ(requestsTo(QStringLiteral("/auth/session")).size(), sessionChecks + 1) << "the sign-in's own check only";
}

class SyncWritesTest : public SyncEndToEndTest {
protected:
    // Replaces the fixture's database before an engine exists, so the engine started by the test
    // works on the counting one. The three repositories are rebuilt because they were made for the
    // database that the assignment to db destroys.
    void SetUp() override
    {
        SyncEndToEndTest::SetUp();
        auto store = std::make_unique<WriteCountingStore>(dir.filePath(QStringLiteral("offline")));
        // Taken before the store is moved into db, which owns it from then on.
        counting = store.get();
        db = std::move(store);
        inventory = std::make_unique<InventoryRepository>(*api, *db);
        customers = std::make_unique<CustomersRepository>(*api, *db);
        taxes = std::make_unique<TaxesRepository>(*api, *db);
    }

    // Does not own the store; valid while db holds it.
    WriteCountingStore* counting = nullptr;
};

TEST_F(SyncWritesTest, ARunWritesTheCatalogAndThePullToTheCacheInOneWrite)
{
    connectivity.kinds = {Connectivity::none};
    startEngine();
    for (int i = 1; i <= 3; ++i)
        queueSale(i, 1);
    api->storeId = 1;
    queueChange(QStringLiteral("brand"), QStringLiteral("b-a"), json::Object{{"name", "Home Made"}});
    // The baseline comes after queueing, so the differences below belong to the runs alone.
    const int before = counting->writesOf("cache_items.json");

    run(engine->syncNow());
    EXPECT_FALSE(engine->lastError()) << engine->lastError()->toStdString();
    // Two writes would mean that the catalog and the pull were saved separately, and a stop
    // between them would leave a cache with half of the run.
    EXPECT_EQ(counting->writesOf("cache_items.json") - before, 1);
    // Both phases reached the cache: the catalog lists, then what the pull brought (the pushed sales, the
    // brand under its server id).
    EXPECT_EQ(run(db->readCacheBucket(api->cacheBucket(QStringLiteral("products")))).size(), demo.products().size());
    EXPECT_EQ(run(db->readCacheBucket(api->cacheBucket(QStringLiteral("customers")))).size(), demo.customers().size());
    EXPECT_EQ(run(db->readCacheBucket(api->cacheBucket(QStringLiteral("taxes")))).size(), demo.taxRules().size());
    // No catalog list brings these: the three sales were pushed in this run and came back with its
    // pull.
    EXPECT_EQ(run(db->readCacheBucket(api->cacheBucket(QStringLiteral("sales")))).size(), 3u);
    EXPECT_FALSE(run(db->readCacheBucket(api->cacheBucket(QStringLiteral("brands")))).empty());

    // Nothing changed on the server since: the next run leaves the file alone.
    run(engine->syncNow());
    EXPECT_FALSE(engine->lastError());
    EXPECT_EQ(counting->writesOf("cache_items.json") - before, 1);
}

} // namespace
