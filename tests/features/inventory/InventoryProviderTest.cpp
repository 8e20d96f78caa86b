#include "features/inventory/InventoryProvider.h"
#include "support/OfflineRepositoryFixture.h"
#include "support/SyncEngineFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using testserver::RecordedRequest;
using testserver::ServerReply;

class InventoryProviderTest : public OfflineRepositoryFixture {
protected:
    void SetUp() override
    {
        OfflineRepositoryFixture::SetUp();
        provider = std::make_unique<InventoryProvider>(std::make_unique<InventoryRepository>(*api, *store));
    }
    std::unique_ptr<InventoryProvider> provider;
};

TEST_F(InventoryProviderTest, LoadPassesThroughLoadingAndKeepsTheLastErrorText)
{
    useDemoTenant();
    QList<CatalogStatus> seen;
    QObject watching; // the provider outlives this body; the connection must not
    QObject::connect(provider.get(), &InventoryProvider::changed, &watching, [&] { seen << provider->status(); });
    run(provider->loadCatalog());
    EXPECT_EQ(seen, QList<CatalogStatus>({CatalogStatus::loading, CatalogStatus::loaded}));
    EXPECT_EQ(provider->products().size(), 8u);
    EXPECT_EQ(provider->categories().size(), 3u);

    // A refusal with nothing cached is an error with the server's message...
    seed(productBucket(), "[]");
    server.posRoute("GET", "/inventory", ServerReply::json(obj(R"({"message": "No access."})"), 403));
    run(provider->loadCatalog());
    EXPECT_EQ(provider->status(), CatalogStatus::error);
    EXPECT_EQ(provider->loadError(), QStringLiteral("No access."));
    // ...that a later success keeps (it is only shown while the status is error).
    server.posRoute("GET", "/inventory", ServerReply::json(obj(R"({"products": []})")));
    run(provider->loadCatalog());
    EXPECT_EQ(provider->status(), CatalogStatus::loaded);
    EXPECT_EQ(provider->loadError(), QStringLiteral("No access."));
}

TEST_F(InventoryProviderTest, FilterSettersNotifyAsTheListExpects)
{
    QSignalSpy changed(provider.get(), &InventoryProvider::changed);
    provider->setCategory(std::nullopt);
    provider->setCategory(std::nullopt); // unchanged, still notified
    provider->setFilterLowStock(false);  // unchanged: not notified
    provider->setFilterLowStock(true);
    provider->setSearchQuery(QStringLiteral(" Tea "));
    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(provider->searchQuery(), QStringLiteral(" Tea ")); // stored exactly as typed
}

TEST_F(InventoryProviderTest, AFailedWriteKeepsItsMessageAndIsNotBusy)
{
    useDemoTenant();
    server.posRoute("POST", "/inventory/adjust", ServerReply::json(obj(R"({"message": "Quantity is too large."})"), 422));
    const bool ok = run(provider->adjustStock(QStringLiteral("1"), QStringLiteral("add"), 5, QString()));
    EXPECT_FALSE(ok);
    EXPECT_EQ(provider->actionError(), QStringLiteral("Quantity is too large."));
    EXPECT_FALSE(provider->busy());
    EXPECT_TRUE(outbox().empty());

    // The next write clears the message and reloads after it.
    server.clearRequests();
    EXPECT_TRUE(run(provider->deleteProduct(QStringLiteral("2"))));
    EXPECT_FALSE(provider->actionError());
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/inventory")).size(), 1u);
    EXPECT_EQ(provider->products().size(), 7u);
}

// Against a server that answers 503 for everything under "/inventory": the writes are queued and count as done, and
// the engine sends them once when the server is back.
class InventoryProviderOfflineTest : public SyncEngineFixture {
protected:
    void serverFailsProductWrites()
    {
        const testserver::Handler down = [](RecordedRequest&) {
            return ServerReply::json(json::Object{{"message", "Down for maintenance."}}, 503);
        };
        server.route("*", QStringLiteral("/api/v1/pos/inventory"), down);
        server.route("*", QStringLiteral("/api/v1/pos/inventory/*"), down);
    }
    // The demo's own routes again, without the failing ones.
    void serverReturns()
    {
        server.clearRoutes();
        demo.install(server);
    }
};

TEST_F(InventoryProviderOfflineTest, WritesAreQueuedThenSyncedOnce)
{
    connectivity.kinds = {Connectivity::none};
    makeEngine();
    run(engine->init());
    InventoryProvider provider(std::make_unique<InventoryRepository>(*api, *db));
    run(provider.loadCatalog());
    ASSERT_EQ(provider.products().size(), 8u);
    serverFailsProductWrites();

    const std::optional<QString> created = run(provider.saveProduct(
        std::nullopt, QStringLiteral("Masala Chai"), QString(), QStringLiteral("8901234567890"), QStringLiteral("COF-123456"),
        3.5, 1.2, 10.0, 2.0, QStringLiteral("pcs"), QStringLiteral("Coffee & Tea"), QString(), 5.0, std::nullopt));
    ASSERT_TRUE(created);
    const std::optional<QString> edited = run(provider.saveProduct(
        QStringLiteral("1"), QStringLiteral("Espresso Beans 1kg"), QString(), QString(), QString(), 19.0, 9.0,
        std::nullopt, 0.0, QStringLiteral("pcs"), QStringLiteral("Coffee & Tea"), QString(), 8.875, std::nullopt));
    EXPECT_EQ(edited, QStringLiteral("1"));
    EXPECT_TRUE(run(provider.adjustStock(*created, QStringLiteral("subtract"), 15, QStringLiteral("breakage"))));
    EXPECT_TRUE(run(provider.deleteProduct(QStringLiteral("2"))));

    // The list already shows what waits: the new product at -5, the edit, and no deleted product.
    auto find = [&](const QString& id) -> const ProductModel* {
        for (const ProductModel& p : provider.products())
            if (p.id == id)
                return &p;
        return nullptr;
    };
    ASSERT_TRUE(find(*created));
    EXPECT_EQ(find(*created)->currentStock, -5.0);
    EXPECT_EQ(find(QStringLiteral("1"))->salePrice, 19.0);
    EXPECT_FALSE(find(QStringLiteral("2")));

    const std::vector<OutboxMutation> queued = run(db->pendingMutations());
    ASSERT_EQ(queued.size(), 4u);
    EXPECT_EQ(queued[0].entity + u' ' + queued[0].op, QStringLiteral("product create"));
    EXPECT_EQ(queued[1].entity + u' ' + queued[1].op, QStringLiteral("product update"));
    EXPECT_EQ(queued[2].entity + u' ' + queued[2].op, QStringLiteral("adjustment create"));
    EXPECT_EQ(queued[3].entity + u' ' + queued[3].op, QStringLiteral("product delete"));
    EXPECT_EQ(queued[3].method, QStringLiteral("DELETE"));
    EXPECT_EQ(queued[3].endpoint, QStringLiteral("/inventory/product/2"));
    // An edit leaves the stock out and sends its emptied texts, so the server clears them.
    const json::Object& edit = queued[1].payload;
    EXPECT_FALSE(edit.contains("current_stock"));
    EXPECT_EQ(json::readString(edit, "barcode", QStringLiteral("absent")), QString());
    EXPECT_EQ(json::readString(edit, "sku", QStringLiteral("absent")), QString());
    // As sent: the owner marks the outbox keeps beside it stay on this machine.
    EXPECT_EQ(json::write(OutboxScope::forServer(queued[2].payload)),
              R"({"product_id":")" + created->toStdString() + R"(","type":"subtract","quantity":15.0,"reason":"breakage",)"
              R"("external_id":")" + queued[2].externalId.toStdString() + R"("})");

    serverReturns();
    connectivity.goOnline();
    waitIdle();
    run(engine->syncNow());
    waitIdle();
    EXPECT_EQ(run(db->pendingMutationCount()), 0);

    // The server holds each change once: the new product at -5, the edit, and no product 2.
    const json::Array& products = demo.products();
    int chai = 0;
    for (const json::Value& v : products) {
        const json::Object& p = v.as_object();
        if (json::readString(p, "name") == u"Masala Chai") {
            ++chai;
            EXPECT_EQ(json::readDouble(p, "current_stock"), -5.0);
        }
        EXPECT_NE(json::readString(p, "id"), QStringLiteral("2"));
        if (json::readString(p, "id") == u"1")
            EXPECT_EQ(json::readDouble(p, "sale_price"), 19.0);
    }
    EXPECT_EQ(chai, 1);
    EXPECT_EQ(requestsTo(QStringLiteral("/sync-batch")).size(), 1u);
}

TEST_F(InventoryProviderOfflineTest, AnAdjustmentSentAgainAfterALostAnswerCountsOnce)
{
    InventoryRepository repository(*api, *db);
    // The first answer is lost after the server applied the change; the write goes to the outbox.
    server.setFaultInjector([](const RecordedRequest& r, testserver::MerkaTestServer::FaultPoint point)
                                -> std::optional<ServerReply::Kind> {
        if (r.path.endsWith(QStringLiteral("/inventory/adjust")) && point == testserver::MerkaTestServer::FaultPoint::AfterHandling)
            return ServerReply::Kind::Drop;
        return std::nullopt;
    });
    run(repository.adjustStock(QStringLiteral("3"), QStringLiteral("add"), 4, QString()));
    server.setFaultInjector({});
    const std::vector<OutboxMutation> queued = run(db->pendingMutations());
    ASSERT_EQ(queued.size(), 1u);
    const double before = json::readDouble(demo.products()[2].as_object(), {"current_stock", "stock_quantity"});

    startEngine();
    EXPECT_EQ(run(db->pendingMutationCount()), 0);
    EXPECT_EQ(json::readDouble(demo.products()[2].as_object(), {"current_stock", "stock_quantity"}), before);
}

} // namespace
