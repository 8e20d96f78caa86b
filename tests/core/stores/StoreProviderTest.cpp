/*
 * Runs the store provider against a local test server together with the sync engine, the API
 * client and the saved preferences. The tests load the store list, switch, create and update
 * stores, then check three places that must agree: the provider's current store, the store ID the
 * API client sends, and the requests the server recorded. Store changes are also checked against
 * the engine, which is paused during a change and must be running again after a success, a refusal
 * or a time-out. The loading tests cover the accepted answer shapes and when the remembered list
 * stands in for the server's.
 */
#include "core/config/BootstrapCache.h"
#include "core/stores/StoreProvider.h"
#include "core/utils/Detached.h"
#include "support/SyncEngineFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using testserver::RecordedRequest;
using testserver::ServerReply;

const QString kStores = QStringLiteral("/api/v1/tenant/stores");

class StoreProviderTest : public SyncEngineFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the bootstrap cache and the provider are built from
        // its prefs and api.
        SyncEngineFixture::SetUp();
        bootstrap = std::make_unique<BootstrapCache>(*prefs);
        stores = std::make_unique<StoreProvider>(*api, *prefs);
        stores->setBootstrapCache(*bootstrap);
    }

    void TearDown() override
    {
        SyncEngineFixture::TearDown();
        // The provider is dropped here, ahead of the bootstrap cache it was given, which lives
        // until the fixture object itself is destroyed.
        stores.reset();
    }

    // The text a store operation fails with, or none when it succeeds.
    std::optional<QString> failureOf(QCoro::Task<void>&& task)
    {
        // ApiException is itself a std::exception, so it has to be caught first for its message
        // field to be used. A task that ends without throwing gives no text.
        try {
            run(std::move(task));
        } catch (const ApiException& e) {
            return e.message;
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return std::nullopt;
    }

    // Returns a reference into the provider's own list, which a later load can replace, so tests
    // that need a store for longer copy it. A missing name throws and ends the test at once.
    const StoreBranch& storeNamed(const QString& name)
    {
        for (const StoreBranch& s : stores->stores()) {
            if (s.name == name)
                return s;
        }
        throw std::runtime_error("no store " + name.toStdString());
    }

    static QByteArray storeHeader(const RecordedRequest& r) { return r.header("X-Store-Id"); }

    // Index of the first request at or after `from` to `path`, or -1.
    int indexOf(const QString& path, size_t from = 0) const
    {
        // The log is in order of arrival, so comparing two indexes tells which request came first.
        // Callers must rule out -1 before using the result as an index.
        const auto& log = server.requests();
        for (size_t i = from; i < log.size(); ++i) {
            if (log[i].path == path)
                return int(i);
        }
        return -1;
    }

    void answerList(const json::Object& answer, int status = 200)
    {
        // A later call for the same path replaces the earlier answer, which lets one test go
        // through several answers. Only GET is affected; creating a store posts to the same path.
        server.route("GET", kStores, ServerReply::json(answer, status));
    }

    std::unique_ptr<BootstrapCache> bootstrap;
    std::unique_ptr<StoreProvider> stores;
};

// ---- store changes -------------------------------------------------------------------------------------

TEST_F(StoreProviderTest, SwitchingRefusesWhileAChangeWaitsAndSwitchesHydratesAndSyncsOnceItIsSent)
{
    // The engine is told there is no network, while the test server still answers direct calls.
    // load() therefore works, and the change queued below is still unsent when it is counted.
    connectivity.kinds = {Connectivity::none};
    startEngine();
    run(stores->load());
    waitIdle(); // the load's run for the store it chose
    ASSERT_EQ(stores->currentStore()->name, u"Main Street");
    ASSERT_EQ(api->storeId, 1);
    run(engine->enqueueMutation(QStringLiteral("/customers"), QStringLiteral("customer"), QStringLiteral("c-1"),
                                QStringLiteral("POST"), QStringLiteral("create"),
                                json::Object{{"name", "Walk-in"}}));
    ASSERT_EQ(engine->unsyncedCount(), 1);

    const StoreBranch harbour = storeNamed(QStringLiteral("Harbour Branch"));
    // Remembers the length of the log, so that the searches below see only requests made after
    // this point.
    const size_t before = server.requests().size();
    // A refused switch must leave no trace: same store, same ID in the API client, no switch in
    // progress, engine not paused, and no switch request sent.
    EXPECT_EQ(failureOf(stores->switchTo(harbour)), StoreProvider::pendingChangesMessage);
    EXPECT_EQ(stores->currentStore()->name, u"Main Street");
    EXPECT_EQ(api->storeId, 1);
    EXPECT_FALSE(stores->isSwitching());
    EXPECT_FALSE(engine->paused());
    EXPECT_EQ(indexOf(kStores + QStringLiteral("/2/switch"), before), -1);

    // The engine runs again afterwards and sends the change for the store it was made in.
    waitIdle();
    const int batch = indexOf(QStringLiteral("/api/v1/pos/sync-batch"), before);
    ASSERT_GE(batch, 0);
    EXPECT_EQ(storeHeader(server.requests()[batch]), "1");
    EXPECT_EQ(engine->unsyncedCount(), 0);

    const size_t switchStart = server.requests().size();
    EXPECT_EQ(failureOf(stores->switchTo(harbour)), std::nullopt);
    EXPECT_EQ(stores->currentStore()->id, 2);
    EXPECT_EQ(api->storeId, 2);
    const int switched = indexOf(kStores + QStringLiteral("/2/switch"), switchStart);
    // Stops the test when nothing was found, since the next line uses the value as an index and -1
    // would read outside the log.
    ASSERT_GE(switched, 0);
    EXPECT_EQ(server.requests()[switched].method, "POST");
    // The workspace follows the new store: the bootstrap is fetched again under it, then a sync run.
    const int hydrated = indexOf(QStringLiteral("/api/v1/pos/app/bootstrap"), switched);
    ASSERT_GT(hydrated, switched);
    EXPECT_EQ(storeHeader(server.requests()[hydrated]), "2");
    waitIdle();
    const int pulled = indexOf(QStringLiteral("/api/v1/pos/sync-pull"), hydrated);
    ASSERT_GT(pulled, hydrated);
    EXPECT_EQ(storeHeader(server.requests()[pulled]), "2");

    // Later requests name the new store, the server agrees, and the remembered list says so.
    run(api->get(QStringLiteral("/inventory")));
    EXPECT_EQ(storeHeader(*server.lastRequest()), "2");
    run(stores->load());
    EXPECT_EQ(stores->currentStore()->id, 2);
    // The last part of the key follows the user ID, so each user has a remembered list of their
    // own.
    const json::Object remembered = json::parse(*prefs->readText(QStringLiteral("merka_pos.stores.1.1"))).as_object();
    EXPECT_EQ(remembered.at("current_store_id"), json::Value(2));
    EXPECT_EQ(remembered.at("can_manage"), json::Value(true));
}

TEST_F(StoreProviderTest, AChangeTheServerRefusedDoesNotHoldAStoreSwitchBack)
{
    connectivity.kinds = {Connectivity::none};
    startEngine();
    run(stores->load());
    waitIdle();
    run(engine->enqueueMutation(QStringLiteral("/customers"), QStringLiteral("customer"), QStringLiteral("c-1"),
                                QStringLiteral("POST"), QStringLiteral("create"), json::Object{{"name", ""}}));
    // The server refuses the customer with the empty name, which moves the change from the
    // unsynced count to the rejected one. Only the unsynced count blocks a switch.
    run(engine->syncNow());
    ASSERT_EQ(engine->rejectedCount(), 1);
    ASSERT_EQ(engine->unsyncedCount(), 0);

    EXPECT_EQ(failureOf(stores->switchTo(storeNamed(QStringLiteral("Harbour Branch")))), std::nullopt);
    EXPECT_EQ(api->storeId, 2);
    waitIdle();
    EXPECT_EQ(run(db->rejectedItems()).count, 1); // kept, for the user to see and retry
}

TEST_F(StoreProviderTest, SwitchingWaitsForARunningSyncAndGivesUpAfterItsBound)
{
    startEngine();
    run(stores->load());
    const StoreBranch harbour = storeNamed(QStringLiteral("Harbour Branch"));
    const StoreBranch main = storeNamed(QStringLiteral("Main Street"));

    // The 400 ms delay keeps the run going while the switch is requested, and is still short
    // enough for the provider's default waiting limit.
    server.posRoute("GET", QStringLiteral("/sync-pull"),
                    ServerReply::json(json::Object{{"server_time", "2026-01-01T00:00:00Z"}}).after(400));
    // The run is started without being awaited, so the test can carry on while it is under way;
    // the assertion below makes sure it has really begun.
    startDetached(engine->syncNow(), "test run");
    ASSERT_TRUE(engine->isSyncing());
    EXPECT_EQ(failureOf(stores->switchTo(harbour)), std::nullopt);
    // The switch went out only after the run had ended.
    const int pull = indexOf(QStringLiteral("/api/v1/pos/sync-pull"));
    EXPECT_GT(indexOf(kStores + QStringLiteral("/2/switch")), pull);
    EXPECT_EQ(api->storeId, 2);
    waitIdle();

    // With 100 ms allowed and the pull answering after 1500 ms, the limit is sure to be reached
    // before the run ends.
    stores->setBounds(StoreProvider::Bounds{.syncWaitMs = 100});
    server.posRoute("GET", QStringLiteral("/sync-pull"),
                    ServerReply::json(json::Object{{"server_time", "2026-01-01T00:00:01Z"}}).after(1500));
    startDetached(engine->syncNow(), "test run");
    // Caught by type here instead of through failureOf(), which would reduce it to text: callers
    // can tell a time-out from other failures by its class.
    try {
        run(stores->switchTo(main));
        ADD_FAILURE() << "switched during a run";
    } catch (const StoreProvider::TimeoutError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), StoreProvider::syncWaitTimeoutMessage);
    }
    EXPECT_EQ(api->storeId, 2);
    // Giving up has to undo the preparations as well. An engine left paused would send nothing
    // more.
    EXPECT_FALSE(stores->isSwitching());
    EXPECT_FALSE(engine->paused());
}

TEST_F(StoreProviderTest, OnlyOneStoreChangeRunsAtATimeAndServerRefusalsKeepTheStore)
{
    startEngine();
    run(stores->load());
    const StoreBranch harbour = storeNamed(QStringLiteral("Harbour Branch"));
    // The {id} part matches any store. The 300 ms delay holds the first change open long enough
    // for the second one to run into it.
    server.route("POST", kStores + QStringLiteral("/{id}/switch"),
                 ServerReply::json(json::Object{{"success", true}}).after(300));

    QSignalSpy spy(stores.get(), &StoreProvider::changed);
    // The task runs up to its first wait as soon as it is called, so both flags are already set
    // before anything awaits it.
    auto first = stores->switchTo(harbour);
    EXPECT_TRUE(stores->isSwitching());
    EXPECT_TRUE(engine->paused());
    EXPECT_EQ(failureOf(stores->create(QString(), QStringLiteral("Another"))), StoreProvider::changeInProgressMessage);
    EXPECT_EQ(failureOf(std::move(first)), std::nullopt);
    EXPECT_EQ(api->storeId, 2);
    EXPECT_FALSE(stores->isSwitching());
    // A lower limit, so extra notifications during the change do not fail the test.
    EXPECT_GE(spy.count(), 2);
    waitIdle();

    // Replaces the slow success above with a refusal. The server's message must reach the caller
    // word for word, and the store must stay at 2 with the engine running.
    server.route("POST", kStores + QStringLiteral("/{id}/switch"),
                 ServerReply::json(json::Object{{"success", false}, {"message", "This store is inactive."}}, 422));
    EXPECT_EQ(failureOf(stores->switchTo(storeNamed(QStringLiteral("Main Street")))), u"This store is inactive.");
    EXPECT_EQ(stores->currentStore()->id, 2);
    EXPECT_EQ(api->storeId, 2);
    EXPECT_FALSE(engine->paused());
}

TEST_F(StoreProviderTest, CreatingSendsTheFieldsAndMakesTheNewStoreCurrent)
{
    startEngine();
    run(stores->load());
    ASSERT_EQ(stores->stores().size(), 2u);

    // The code comes before the name in the arguments. An empty code is sent as null, as are the
    // fields not passed at all, as the body below shows.
    EXPECT_EQ(failureOf(stores->create(QString(), QStringLiteral("Harbour East"))), std::nullopt);
    const auto posts = server.requestsTo(kStores);
    // The list is read from the same path the new store is posted to, so the requests have to be
    // told apart by method.
    const auto created = std::find_if(posts.begin(), posts.end(), [](const RecordedRequest& r) { return r.method == "POST"; });
    ASSERT_NE(created, posts.end());
    EXPECT_EQ(created->body, R"({"name":"Harbour East","code":null,"phone":null,"address":null,"tax_id":null})");
    EXPECT_EQ(stores->currentStore()->name, u"Harbour East");
    EXPECT_EQ(stores->currentStore()->id, 3);
    EXPECT_EQ(api->storeId, 3);
    // The list is read again afterwards and holds the new store once.
    EXPECT_EQ(stores->stores().size(), 3u);
    // Counts the stores on the server's side as well, so the new store is not just an entry in the
    // provider's list.
    EXPECT_EQ(demo.stores().size(), 3u);

    // A refusal reaches the caller and changes nothing.
    EXPECT_EQ(failureOf(stores->create(QStringLiteral("X"), QStringLiteral(" "))), u"The name field is required.");
    EXPECT_EQ(api->storeId, 3);

    // An answer without the new store fails before anything changes.
    server.route("POST", kStores, ServerReply::json(json::Object{{"success", true}, {"data", json::Array{}}}));
    EXPECT_EQ(failureOf(stores->create(QString(), QStringLiteral("Ghost"))), StoreProvider::invalidCreatedStoreMessage);
    EXPECT_EQ(stores->currentStore()->id, 3);
    EXPECT_EQ(stores->stores().size(), 3u);
}

TEST_F(StoreProviderTest, SavingSendsTheFieldsInOrderAndDeactivatingTheCurrentStoreMovesOn)
{
    connectivity.kinds = {Connectivity::none};
    startEngine();
    run(stores->load());
    waitIdle();
    const StoreBranch main = storeNamed(QStringLiteral("Main Street"));
    const StoreBranch harbour = storeNamed(QStringLiteral("Harbour Branch"));

    // A save that keeps the current store is no store change: a waiting change does not hold it up.
    bool holdChanges = true;
    // Drops each batch before the server handles it, so the queued change stays unsynced however
    // often the engine tries. The flag is captured by reference, and clearing it further down lets
    // the batches through again.
    server.setFaultInjector([&](const RecordedRequest& r, testserver::MerkaTestServer::FaultPoint point)
                                -> std::optional<ServerReply::Kind> {
        if (holdChanges && point == testserver::MerkaTestServer::FaultPoint::BeforeHandling &&
            r.path.endsWith(QStringLiteral("/sync-batch")))
            return ServerReply::Kind::Drop;
        return std::nullopt;
    });
    run(engine->enqueueMutation(QStringLiteral("/customers"), QStringLiteral("customer"), QStringLiteral("c-1"),
                                QStringLiteral("POST"), QStringLiteral("create"), json::Object{{"name", "A"}}));
    EXPECT_EQ(failureOf(stores->update(harbour, QStringLiteral("Harbour"), QStringLiteral("HB-01"),
                                       QStringLiteral("+1555"), QStringLiteral("1 Quay"), QStringLiteral("T-9"), true)),
              std::nullopt);
    // Takes the latest request to this path. Comparing the whole body fixes the order of the
    // fields, not only their values.
    EXPECT_EQ(server.requestsTo(kStores + QStringLiteral("/2")).back().body,
              R"({"name":"Harbour","code":"HB-01","phone":"+1555","address":"1 Quay","tax_id":"T-9","is_active":true})");
    EXPECT_EQ(storeNamed(QStringLiteral("Harbour")).code, u"HB-01");

    // Deactivating the current store is one, and is refused while the change waits.
    EXPECT_EQ(failureOf(stores->update(main, main.name, main.code, main.phone, main.address, main.taxId, false)),
              StoreProvider::pendingChangesMessage);
    EXPECT_EQ(api->storeId, 1);
    // Lets a run that is still going finish while batches are dropped, so that the syncNow() below
    // is a run of its own and can deliver the change.
    waitIdle();
    holdChanges = false;
    run(engine->syncNow());
    ASSERT_EQ(engine->unsyncedCount(), 0);

    // The same call that was refused above now goes through, as nothing is waiting. With Main
    // Street inactive, Harbour is the only active store left and becomes the current one.
    EXPECT_EQ(failureOf(stores->update(main, main.name, main.code, main.phone, main.address, main.taxId, false)),
              std::nullopt);
    EXPECT_EQ(stores->currentStore()->name, u"Harbour");
    EXPECT_EQ(api->storeId, 2);
    ASSERT_EQ(stores->activeStores().size(), 1u);
    EXPECT_EQ(stores->stores().size(), 2u); // inactive stores are listed too
}

// ---- loading -------------------------------------------------------------------------------------------

TEST_F(StoreProviderTest, ListAnswersOfEveryShapeLoadAndPickTheCurrentStore)
{
    // The rows mix an inactive store, an ID given as a string, a store marked current and an entry
    // that is no object. The last is skipped without failing the load, which leaves three stores.
    const json::Array rows{
        json::Object{{"id", 1}, {"name", "One"}, {"is_active", "0"}},
        json::Object{{"id", "2"}, {"name", "Two"}},
        json::Object{{"id", 3}, {"name", "Three"}, {"is_current", true}},
        json::Value("not a store"),
    };
    struct Case {
        const char* what;
        json::Object answer;
        std::optional<int> current;
        bool canManage;
    };
    // The store named by current_store_id wins if it is active: "2" beats the mark on store 3.
    // Naming the inactive store 1 falls back to the marked store 3. In the last case the mark is
    // on an inactive store, so no store is chosen.
    const Case cases[] = {
        {"data.stores, meta naming an active store",
         json::Object{{"data", json::Object{{"stores", rows}}},
                      {"meta", json::Object{{"current_store_id", "2"}, {"can_manage", 1}, {"default_dial_code", 44}}}},
         2, true},
        {"top-level stores naming an inactive store", json::Object{{"stores", rows}, {"current_store_id", 1}}, 3, false},
        {"data list without a wanted id", json::Object{{"data", rows}, {"can_manage", "true"}}, 3, true},
        {"all inactive",
         json::Object{{"stores", json::Array{json::Object{{"id", 4}, {"is_active", false}, {"is_current", true}}}}},
         std::nullopt, false},
    };
    // One provider goes through all the rows, so every load must replace what the one before it
    // left. The last row, for example, has to clear store 3 from the API client and take canManage
    // back to false.
    for (const Case& c : cases) {
        answerList(c.answer);
        run(stores->load());
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stores->error(), std::nullopt);
        EXPECT_EQ(stores->currentStore() ? std::optional<int>(stores->currentStore()->id) : std::nullopt, c.current);
        EXPECT_EQ(api->storeId, c.current);
        EXPECT_EQ(stores->canManage(), c.canManage);
    }
    // Loads the first answer again, because the last row left the provider without an active
    // store. Of the three stores one is inactive, which gives two active ones, and the dial code
    // 44 arrives as a number but is kept as text.
    answerList(cases[0].answer);
    run(stores->load());
    EXPECT_EQ(stores->stores().size(), 3u);
    EXPECT_EQ(stores->activeStores().size(), 2u);
    EXPECT_EQ(stores->defaultDialCode(), u"44");
    EXPECT_EQ(server.lastRequest()->rawQuery, "include_inactive=1");
}

TEST_F(StoreProviderTest, FailedLoadsFallBackToTheRememberedListExceptWhenRefused)
{
    // This successful load also saves the list that the next step falls back to.
    run(stores->load());
    ASSERT_EQ(stores->stores().size(), 2u);

    // An unreadable answer ends the load like a server failure; the remembered copy stands in.
    answerList(json::Object{{"data", json::Object{{"items", json::Array{}}}}});
    run(stores->load());
    EXPECT_TRUE(stores->fromCache());
    EXPECT_EQ(stores->error(), std::nullopt);
    EXPECT_EQ(stores->stores().size(), 2u);
    EXPECT_EQ(api->storeId, 1);

    // Without a readable copy the state stays as it was, with the error.
    prefs->writeText(stores->cacheKey(), QStringLiteral("{broken"));
    answerList(json::Object{{"stores", json::Array{json::Object{{"id", "x"}}}}});
    run(stores->load());
    EXPECT_FALSE(stores->fromCache());
    EXPECT_EQ(stores->error(), StoreBranch::invalidIdMessage);
    EXPECT_EQ(stores->stores().size(), 2u);
    EXPECT_EQ(api->storeId, 1);

    // Refused: the list is emptied and the remembered copy is not used.
    prefs->writeText(stores->cacheKey(), QStringLiteral(R"({"stores":[{"id":5}],"current_store_id":5})"));
    answerList(json::Object{{"success", false}, {"message", "Forbidden."}}, 403);
    run(stores->load());
    EXPECT_EQ(stores->error(), u"Forbidden.");
    EXPECT_TRUE(stores->stores().empty());
    EXPECT_FALSE(stores->currentStore());
    EXPECT_EQ(api->storeId, std::nullopt);
    EXPECT_FALSE(stores->fromCache());

    // The server cannot be reached: the remembered copy, with no error.
    server.route("GET", kStores, ServerReply::dropped());
    run(stores->load());
    EXPECT_TRUE(stores->fromCache());
    EXPECT_EQ(stores->error(), std::nullopt);
    ASSERT_TRUE(stores->currentStore());
    EXPECT_EQ(stores->currentStore()->id, 5);
    EXPECT_EQ(api->storeId, 5);
}

TEST_F(StoreProviderTest, TheDemoRefusesSessionsItDidNotIssueAndTheListIsEmptied)
{
    run(stores->load());
    ASSERT_EQ(api->storeId, 1);
    // The session changes while a list is already loaded, so the next load has to remove stores
    // that were on display, not merely fail to add some.
    setToken(QStringLiteral("not-issued"));
    run(stores->load());
    EXPECT_EQ(stores->error(), u"Unauthenticated.");
    EXPECT_TRUE(stores->stores().empty());
    EXPECT_EQ(api->storeId, std::nullopt);
    EXPECT_NE(failureOf(stores->create(QString(), QStringLiteral("Sneaky"))), std::nullopt);
    EXPECT_EQ(demo.stores().size(), 2u);
}

TEST_F(StoreProviderTest, ConcurrentLoadsShareOneRequestAndAnotherUserStartsEmpty)
{
    server.route("GET", kStores,
                 ServerReply::json(json::Object{{"stores", json::Array{json::Object{{"id", 9}, {"name", "Nine"}}}}})
                     .after(200));
    // Both loads are started before either is awaited, and the 200 ms delay makes them overlap.
    // The second is awaited first, so it must finish without anyone waiting on the first.
    auto first = stores->load();
    auto second = stores->load();
    EXPECT_TRUE(stores->isLoading());
    run(std::move(second));
    run(std::move(first));
    EXPECT_EQ(server.requestsTo(kStores).size(), 1u);
    EXPECT_EQ(stores->loadedScope(), u"merka_pos.stores.1.1");
    EXPECT_EQ(api->storeId, 9);

    // Another user of the company: the previous list is gone before the server answers.
    api->userId = QStringLiteral("2");
    server.route("GET", kStores, ServerReply::json(json::Object{{"stores", json::Array{}}}).after(200));
    auto other = stores->load();
    // Nothing has run the event loop since load() was called, so the old list must be cleared
    // inside the call itself, before its first wait.
    EXPECT_TRUE(stores->stores().empty());
    EXPECT_EQ(api->storeId, std::nullopt);
    run(std::move(other));
    EXPECT_EQ(stores->loadedScope(), u"merka_pos.stores.1.2");
    // An empty list is remembered too, so a saved copy exists even for a user without stores.
    EXPECT_TRUE(prefs->readText(QStringLiteral("merka_pos.stores.1.2")).has_value());
}

} // namespace
