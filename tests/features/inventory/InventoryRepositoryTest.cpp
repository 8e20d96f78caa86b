#include "core/api/ApiClient.h"
#include "core/storage/CacheBatch.h"
#include "core/utils/Detached.h"
#include "features/inventory/InventoryRepository.h"
#include "support/HeapInUse.h"
#include "support/OfflineRepositoryFixture.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using testserver::ServerReply;

class InventoryRepositoryTest : public OfflineRepositoryFixture {
protected:
    void SetUp() override
    {
        OfflineRepositoryFixture::SetUp();
        repo = std::make_unique<InventoryRepository>(*api, *store);
    }

    void answerCatalog(std::string_view body, int status = 200)
    {
        server.posRoute("GET", "/inventory", ServerReply::json(json::parse(body), status));
    }

    QCoro::Task<QString> saveNew(std::optional<QString> id = std::nullopt)
    {
        return repo->saveProduct(QStringLiteral("Tea"), QString(), QString(), QString(), QStringLiteral("pcs"),
                                 QStringLiteral("Drinks"), QString(), 2.5, 1.0, 10.0, 2.0, 5.0, std::nullopt,
                                 std::move(id));
    }

    void expectWaitingAdjustmentsShown(const json::Array& products);

    std::unique_ptr<InventoryRepository> repo;
};

TEST_F(InventoryRepositoryTest, CatalogAnswerReplacesTheThreeBuckets)
{
    seed(productBucket(), R"([{"id": "old", "name": "Old"}])");
    seed(scoped("categories"), R"([{"id": "old", "name": "Old"}])");
    answerCatalog(R"({"success": true, "data": {
        "products": [{"id": 12, "name": "Tea", "sale_price": 2.5}, "not an object"],
        "payment_methods": [{"id": 1, "name": "Cash", "code": "cash"}]}})");

    const InventoryCatalog catalog = run(repo->fetchCatalog());
    ASSERT_EQ(catalog.products.size(), 1u);
    EXPECT_EQ(catalog.products[0].id, QStringLiteral("12"));
    EXPECT_TRUE(catalog.categories.empty());
    ASSERT_EQ(catalog.paymentMethods.size(), 1u);

    EXPECT_EQ(productBucket(), QStringLiteral("products@unknown:unknown:primary"));
    const json::Array products = bucket(productBucket());
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(json::write(products[0]), json::write(catalog.products[0].toJson()));
    // No "categories" in the answer: the bucket is emptied.
    EXPECT_TRUE(bucket(scoped("categories")).empty());
    EXPECT_EQ(bucket(scoped("payment_methods")).size(), 1u);
}

// Products are read one by one as the answer arrives; the option lists each keeps must still hold what
// was sent once the reader has gone on to the next products (and to the cache).
TEST_F(InventoryRepositoryTest, ProductOptionListsOutliveTheReadingOfTheAnswer)
{
    json::Array products;
    for (int i = 0; i < 200; ++i) {
        const std::string n = std::to_string(i);
        products.push_back(json::Object{
            {"id", i + 1},
            {"name", "Bagel " + n},
            {"variants", json::Array{json::Object{{"name", "Plain " + n}, {"price", 1.5}}}},
            {"modifiers", json::Array{json::Object{{"name", "Butter " + n}, {"price", 0.3}}}},
            {"spice_levels", json::Array{json::Object{{"name", "Mild " + n}}}},
        });
    }
    server.posRoute("GET", "/inventory", ServerReply::json(json::Object{{"success", true}, {"products", products}}));

    const InventoryCatalog catalog = run(repo->fetchCatalog());
    ASSERT_EQ(catalog.products.size(), 200u);
    for (const int i : {0, 1, 99, 199}) {
        const ProductModel& p = catalog.products[std::size_t(i)];
        const std::string n = std::to_string(i);
        ASSERT_EQ(p.variants.size(), 1u);
        EXPECT_EQ(json::write(p.variants[0]), json::write(json::Object{{"name", "Plain " + n}, {"price", 1.5}}));
        EXPECT_EQ(json::write(p.modifiers[0]), json::write(json::Object{{"name", "Butter " + n}, {"price", 0.3}}));
        EXPECT_EQ(json::write(p.spiceLevels[0]), json::write(json::Object{{"name", "Mild " + n}}));
    }
    const json::Array cached = bucket(productBucket());
    ASSERT_EQ(cached.size(), 200u);
    EXPECT_EQ(json::write(cached[199]), json::write(catalog.products[199].toJson()));
}

// The demo server writes its catalog list product by product: the answer must still be exactly the text of
// writing it whole, keys in order.
TEST_F(InventoryRepositoryTest, TheDemoCatalogAnswerIsTheWritersTextOfTheWholeAnswer)
{
    testserver::DemoTenant& demo = useDemoTenant();
    const QByteArray body = run(api->getBytes(QStringLiteral("/inventory")));
    const json::Value answer = json::parse(body);
    EXPECT_EQ(json::writeBytes(answer), body);
    const json::Object& o = answer.as_object();
    QStringList keys;
    for (const auto& kv : o)
        keys << QString::fromUtf8(kv.key().data(), qsizetype(kv.key().size()));
    EXPECT_EQ(keys, QStringList({QStringLiteral("success"), QStringLiteral("products"), QStringLiteral("categories"),
                                 QStringLiteral("payment_methods")}));
    const json::Array& products = o.at("products").as_array();
    ASSERT_EQ(products.size(), demo.products().size());
    EXPECT_EQ(json::write(products[0].as_object().at("id")), json::write(demo.products()[0].as_object().at("id")));
    EXPECT_TRUE(products[2].as_object().contains("variants")); // the menu options of the seeded item
}

// The demo server keeps its last catalog answer and makes anew only the products that changed since: every
// later answer must still be the text of writing the whole answer from the tenant's lists as they are now.
TEST_F(InventoryRepositoryTest, TheDemoCatalogAnswerFollowsEveryChangeOfTheLists)
{
    testserver::DemoTenant& demo = useDemoTenant();
    const auto answer = [this] { return run(api->getBytes(QStringLiteral("/inventory"))); };
    const auto names = [](const QByteArray& body) {
        const json::Value answer = json::parse(body);
        QStringList out;
        for (const json::Value& p : answer.as_object().at("products").as_array())
            out << json::readString(p.as_object(), "name");
        return out;
    };
    const QByteArray first = answer();
    EXPECT_EQ(answer(), first);

    json::Array& products = demo.products();
    products[1].as_object()["name"] = "Flat White";
    products.emplace_back(json::Object{{"id", 900}, {"name", "Chai"}, {"price", 3.0}, {"tax_rule_id", 2}});
    QByteArray body = answer();
    EXPECT_EQ(json::writeBytes(json::parse(body)), body);
    QStringList expected = names(first);
    expected[1] = QStringLiteral("Flat White");
    expected << QStringLiteral("Chai");
    EXPECT_EQ(names(body), expected);
    EXPECT_EQ(json::readDouble(json::parse(body).as_object().at("products").as_array().back().as_object(), "tax_rate"),
              0.0); // the second tax rule's rate

    // A product gone from the front moves every other one; a tax rule's new rate changes every view using it.
    products.erase(products.begin());
    expected.removeFirst();
    demo.syncRecords(QStringLiteral("tax_rules"))[1].as_object()["rate"] = 5.5;
    body = answer();
    EXPECT_EQ(json::writeBytes(json::parse(body)), body);
    EXPECT_EQ(names(body), expected);
    EXPECT_EQ(json::readDouble(json::parse(body).as_object().at("products").as_array().back().as_object(), "tax_rate"),
              5.5);
}

// A catalog of several thousand products, made into records and rows in chunks on several threads: the
// records, their order and the cached rows must be those of reading the products one at a time, whatever
// the ids (numbers, texts, none, one given twice across chunks) and the elements that are not products.
TEST_F(InventoryRepositoryTest, ALargeVariedCatalogGivesTheRecordsAndRowsOfOneProductAtATime)
{
    json::Array products;
    for (int i = 0; i < 5000; ++i) {
        const std::string n = std::to_string(i);
        json::Object p{{"name", (i % 11 == 0 ? "Çay ☕ " : "Item ") + n}, {"sale_price", 0.1 * i}, {"tax_rate", i % 3 * 9}};
        if (i % 97 != 5) // some without an id: left out of the cache, kept as records
            p["id"] = i % 2 ? json::Value(i + 1) : json::Value("p-" + n);
        if (i % 7 == 0)
            p["variants"] = json::Array{json::Object{{"name", "Large " + n}, {"price", 2.5}}};
        if (i % 13 == 0)
            p["active"] = false;
        products.push_back(std::move(p));
        if (i % 1000 == 999)
            products.push_back(json::Value("not a product"));
    }
    // The same id twice, on both sides of a chunk's end and far apart: the later row wins, at the first's place.
    products[2047].as_object()["id"] = "twice";
    products[2049].as_object()["id"] = "twice";
    products[10].as_object()["id"] = 4321;
    products[4500].as_object()["id"] = "4321";
    server.posRoute("GET", "/inventory", ServerReply::json(json::Object{{"success", true}, {"data", json::Object{{"products", products}}}}));

    std::vector<ProductModel> expected;
    json::Array expectedRows;
    for (const json::Value& p : products) {
        if (!p.is_object())
            continue;
        expected.push_back(ProductModel::fromJson(p));
        expectedRows.push_back(expected.back().toJson());
    }
    const QString reference = scoped("reference");
    run(store->replaceCacheBucket(reference, expectedRows));
    const json::Array referenceRows = bucket(reference);
    ASSERT_EQ(referenceRows.size(), expected.size() - 2 - 51); // two ids given twice, 51 without one
    auto expectCachedAsReference = [&] {
        const json::Array cached = bucket(productBucket());
        ASSERT_EQ(cached.size(), referenceRows.size());
        for (std::size_t i = 0; i < cached.size(); ++i)
            ASSERT_EQ(json::write(cached[i]), json::write(referenceRows[i])) << i;
    };

    // A sync run: rows only, into its batch.
    seed(productBucket(), R"([{"id": "old", "name": "Old"}])");
    CacheBatch lists;
    EXPECT_TRUE(run(repo->fetchCatalog(&lists)).products.empty());
    run(store->applyCacheBatch(std::move(lists)));
    expectCachedAsReference();

    // The sale screen: the records as well.
    seed(productBucket(), R"([{"id": "old", "name": "Old"}])");
    const InventoryCatalog catalog = run(repo->fetchCatalog());
    ASSERT_EQ(catalog.products.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(json::write(catalog.products[i].toJson()), json::write(expectedRows[i])) << i;
    expectCachedAsReference();
}

// The records are made after the repository's caller may have let it go: the catalog still comes back and
// is cached, and nothing of the repository is touched.
TEST_F(InventoryRepositoryTest, TheCatalogIsMadeAndCachedAfterTheRepositoryIsGone)
{
    json::Array products;
    for (int i = 0; i < 3000; ++i)
        products.push_back(json::Object{{"id", i + 1}, {"name", "Item " + std::to_string(i)}});
    server.posRoute("GET", "/inventory", ServerReply::json(json::Object{{"products", products}}));

    QCoro::Task<InventoryCatalog> loading = repo->fetchCatalog();
    repo.reset();
    EXPECT_EQ(run(std::move(loading)).products.size(), 3000u);
    EXPECT_EQ(bucket(productBucket()).size(), 3000u);
}

TEST_F(InventoryRepositoryTest, AnyServerFailureFallsBackToTheCachedCatalog)
{
    seed(productBucket(), R"([{"id": "1", "name": "Tea", "_pending_sync": true}, {"id": "2", "name": "Cake"}])");
    for (int status : {404, 500, 0}) {
        SCOPED_TRACE(status);
        if (status)
            answerCatalog(R"({"message": "nope"})", status);
        else
            takeServerDown();
        const InventoryCatalog catalog = run(repo->fetchCatalog());
        ASSERT_EQ(catalog.products.size(), 2u);
        EXPECT_EQ(catalog.products[1].name, QStringLiteral("Cake"));
        // Products cached, categories and payment methods not: empty lists.
        EXPECT_TRUE(catalog.categories.empty());
        EXPECT_TRUE(catalog.paymentMethods.empty());
    }
}

TEST_F(InventoryRepositoryTest, NoCachedProductsGivesTheServerError)
{
    seed(scoped("categories"), R"([{"id": "1", "name": "Drinks"}])");
    answerCatalog(R"({"message": "Server Error"})", 500);
    const ApiException e = runFailing(repo->fetchCatalog());
    EXPECT_EQ(e.statusCode, 500);
    EXPECT_EQ(e.message, QStringLiteral("Server Error"));
}

TEST_F(InventoryRepositoryTest, ABadRecordFailsWithoutFallback)
{
    seed(productBucket(), R"([{"id": "1", "name": "Tea"}])");
    answerCatalog(R"({"products": [{"id": 1, "sale_price": "2.50"}]})");
    EXPECT_THROW(run(repo->fetchCatalog()), json::TypeError);
    EXPECT_EQ(bucket(productBucket()).size(), 1u);
}

TEST_F(InventoryRepositoryTest, ASlowCatalogTimesOutAndItsLateAnswerIsDropped)
{
    repo->setCatalogLimitForTesting(std::chrono::milliseconds(150));
    answerCatalog(R"({"products": []})");
    server.posRoute("GET", "/inventory", ServerReply::json(json::parse(std::string_view(R"({"products": []})"))).after(600));

    const ApiException e = runFailing(repo->fetchCatalog());
    EXPECT_FALSE(e.statusCode);
    EXPECT_EQ(e.message, QStringLiteral("Loading products timed out. Check your connection and try again."));

    seed(productBucket(), R"([{"id": "1", "name": "Tea"}])");
    EXPECT_EQ(run(repo->fetchCatalog()).products.size(), 1u); // cached, after the limit again
    QTest::qWait(800);
    EXPECT_EQ(bucket(productBucket()).size(), 1u);
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/inventory")).size(), 2u);
}

// The wait for the catalog ends while its answer is still being decoded (a body that comes in pieces over about
// half a second, read through a queue of one byte, so that it takes many turns however fast the machine), and
// the repository goes: the reading goes on beside the event loop and ends, and nothing of it reaches the cache
// or the repository.
TEST_F(InventoryRepositoryTest, AWaitGivenUpMidReadLeavesNothingBehind)
{
    ApiClient::Bounds bounds;
    bounds.listQueueBytes = 1;
    api->setBounds(bounds);
    repo->setCatalogLimitForTesting(std::chrono::milliseconds(200));
    json::Array products;
    for (int i = 0; i < 5000; ++i)
        products.push_back(json::Object{{"id", i + 1}, {"name", "Item " + std::to_string(i)}, {"sale_price", 1.5}});
    server.posRoute("GET", "/inventory",
                    ServerReply::json(json::Object{{"products", products}}).after(100).paced(16 * 1024, 25));
    seed(productBucket(), R"([{"id": "1", "name": "Tea"}])");

    const InventoryCatalog cached = run(repo->fetchCatalog());
    ASSERT_EQ(cached.products.size(), 1u);
    repo.reset();
    QTest::qWait(1500);
    ASSERT_EQ(bucket(productBucket()).size(), 1u);
}

TEST_F(InventoryRepositoryTest, NewProductOfflineGetsAUuidAPendingRowAndOneQueuedCreate)
{
    takeServerDown();
    const QString id = run(repo->saveProduct(QStringLiteral("Tea"), QString(), QString(), QString(),
                                             QStringLiteral("pcs"), QStringLiteral("Drinks"), QString(), 2.5, 1.0, 10.0,
                                             2.0, 5.0, QString(), std::nullopt));
    const QUuid uuid(id);
    ASSERT_FALSE(uuid.isNull());
    EXPECT_EQ(uuid.version(), QUuid::Random);

    const json::Array rows = bucket(productBucket());
    ASSERT_EQ(rows.size(), 1u);
    json::Object row = rows[0].as_object();
    ASSERT_TRUE(row.contains("updated_at"));
    EXPECT_TRUE(row.at("updated_at").as_string().ends_with("Z"));
    json::eraseKey(row, "updated_at");
    // Empty texts stay in the row (an empty image address too), but leave the payload.
    EXPECT_EQ(json::write(row),
              R"({"id":")" + id.toStdString() +
                  R"(","name":"Tea","description":"","barcode":"","sku":"","sale_price":2.5,"cost_price":1.0,)"
                  R"("current_stock":10.0,"minimum_stock":2.0,"unit":"pcs","category_name":"Drinks","brand_name":"",)"
                  R"("image_url":"","tax_rate":5.0,"active":true,"_pending_sync":true})");

    const auto queued = outbox();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].op, QStringLiteral("create"));
    EXPECT_EQ(queued[0].entity, QStringLiteral("product"));
    EXPECT_EQ(queued[0].externalId, id);
    EXPECT_EQ(queued[0].endpoint, QStringLiteral("/inventory/product"));
    EXPECT_FALSE(queued[0].baseUpdatedAt);
    EXPECT_EQ(json::write(queued[0].payload),
              R"({"external_id":")" + id.toStdString() +
                  R"(","name":"Tea","sale_price":2.5,"cost_price":1.0,"current_stock":10.0,"minimum_stock":2.0,)"
                  R"("unit":"pcs","category_name":"Drinks","tax_rate":5.0})");
}

TEST_F(InventoryRepositoryTest, EditSendsTheIdAndIsBasedOnTheCachedCopy)
{
    seed(productBucket(), R"([{"id": "12", "name": "Tea", "updated_at": "2025-03-01T10:00:00Z"}])");
    server.posRoute("POST", "/inventory/product", ServerReply::empty(502));
    EXPECT_EQ(run(saveNew(QStringLiteral("12"))), QStringLiteral("12"));

    const auto queued = outbox();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].op, QStringLiteral("update"));
    EXPECT_EQ(json::readString(queued[0].payload, "id"), QStringLiteral("12"));
    ASSERT_TRUE(queued[0].baseUpdatedAt);
    EXPECT_EQ(*queued[0].baseUpdatedAt, QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(bucket(productBucket()).size(), 1u);
}

TEST_F(InventoryRepositoryTest, OnlineSaveGivesTheServerIdOrElseTheLocalOne)
{
    server.posRoute("POST", "/inventory/product", ServerReply::json(obj(R"({"product": {"id": 42}})")));
    EXPECT_EQ(run(saveNew()), QStringLiteral("42"));

    server.posRoute("POST", "/inventory/product", ServerReply::json(obj(R"({"success": true})")));
    const QString local = run(saveNew());
    EXPECT_FALSE(QUuid(local).isNull());
    const json::Value sent = server.lastRequest()->jsonBody();
    EXPECT_EQ(json::readString(sent.as_object(), "external_id"), local);
    EXPECT_FALSE(sent.as_object().contains("id"));
    EXPECT_TRUE(outbox().empty());
    EXPECT_TRUE(bucket(productBucket()).empty());
}

TEST_F(InventoryRepositoryTest, OfflineStockAdjustmentsShowInTheCacheAndAreNeverMerged)
{
    seed(productBucket(), R"([{"id": "5", "name": "Tea", "current_stock": 3, "unit": "pcs"}])");
    takeServerDown();
    run(repo->adjustStock(QStringLiteral("5"), QStringLiteral("subtract"), 5, QString()));
    EXPECT_EQ(json::write(bucket(productBucket())), R"([{"id":"5","name":"Tea","current_stock":-2.0,"unit":"pcs"}])");
    run(repo->adjustStock(QStringLiteral("5"), QStringLiteral("set"), 7, QStringLiteral("count")));
    EXPECT_EQ(bucket(productBucket())[0].at("current_stock"), json::Value(7.0));
    run(repo->adjustStock(QStringLiteral("missing"), QStringLiteral("add"), 1, QString()));

    const auto queued = outbox();
    ASSERT_EQ(queued.size(), 3u);
    for (const OutboxMutation& m : queued) {
        EXPECT_EQ(m.entity, QStringLiteral("adjustment"));
        EXPECT_EQ(m.op, QStringLiteral("create"));
        EXPECT_EQ(m.endpoint, QStringLiteral("/inventory/adjust"));
    }
    EXPECT_NE(queued[0].externalId, queued[1].externalId);
    // Each adjustment carries its own id, so that one sent twice is applied once.
    EXPECT_EQ(json::write(queued[0].payload), R"({"product_id":"5","type":"subtract","quantity":5.0,"external_id":")"
                                                  + queued[0].externalId.toStdString() + R"("})");
    EXPECT_EQ(json::write(queued[1].payload), R"({"product_id":"5","type":"set","quantity":7.0,"reason":"count",)"
                                              R"("external_id":")" + queued[1].externalId.toStdString() + R"("})");
    EXPECT_EQ(bucket(productBucket()).size(), 1u);
}

TEST_F(InventoryRepositoryTest, OfflineDeleteRemovesTheRowAndQueuesAnEmptyDelete)
{
    seed(productBucket(), R"([{"id": "a/b", "name": "Odd id"}])");
    takeServerDown();
    run(repo->deleteProduct(QStringLiteral("a/b")));
    EXPECT_TRUE(bucket(productBucket()).empty());
    const auto queued = outbox();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].method, QStringLiteral("DELETE"));
    EXPECT_EQ(queued[0].op, QStringLiteral("delete"));
    EXPECT_EQ(queued[0].endpoint, QStringLiteral("/inventory/product/a%2Fb"));
    EXPECT_TRUE(queued[0].payload.empty());
}

TEST_F(InventoryRepositoryTest, UploadAndImportReadTheirAnswersStrictly)
{
    server.posRoute("POST", "/inventory/product/7/image", ServerReply::json(obj(R"({"image_url": null})")));
    EXPECT_FALSE(run(repo->uploadProductImage(QStringLiteral("7"), "png", QStringLiteral("a.png"))));
    server.posRoute("POST", "/inventory/product/7/image", ServerReply::json(obj(R"({"image_url": 5})")));
    EXPECT_THROW(run(repo->uploadProductImage(QStringLiteral("7"), "png", QStringLiteral("a.png"))), json::TypeError);

    server.posRoute("POST", "/inventory/import", ServerReply::json(obj(R"({"imported": 3.9})")));
    EXPECT_EQ(run(repo->bulkImport("csv", QStringLiteral("p.csv"))), 3);
    server.posRoute("POST", "/inventory/import", ServerReply::json(obj(R"({"success": true})")));
    EXPECT_EQ(run(repo->bulkImport("csv", QStringLiteral("p.csv"))), 0);
    server.posRoute("POST", "/inventory/import", ServerReply::json(obj(R"({"imported": "3"})")));
    EXPECT_THROW(run(repo->bulkImport("csv", QStringLiteral("p.csv"))), json::TypeError);

    // No offline path: a failure is raised and nothing is queued.
    server.posRoute("POST", "/inventory/import", ServerReply::empty(503));
    EXPECT_EQ(runFailing(repo->bulkImport("csv", QStringLiteral("p.csv"))).statusCode, 503);
    EXPECT_TRUE(outbox().empty());
}

TEST_F(InventoryRepositoryTest, DemoTenantEndToEnd)
{
    useDemoTenant();
    InventoryCatalog catalog = run(repo->fetchCatalog());
    ASSERT_EQ(catalog.products.size(), 8u);
    EXPECT_EQ(catalog.products[0].salePrice, 18.5);
    EXPECT_EQ(catalog.products[0].currentStock, 20.0);
    EXPECT_EQ(catalog.products[0].categoryName, QStringLiteral("Coffee & Tea"));
    EXPECT_EQ(catalog.products[0].taxRate, 8.875);
    EXPECT_EQ(catalog.categories.size(), 3u);
    EXPECT_EQ(catalog.paymentMethods.size(), 5u);

    const QString id = run(saveNew());
    EXPECT_EQ(id, QStringLiteral("9"));
    run(repo->adjustStock(id, QStringLiteral("add"), 5, QStringLiteral("delivery")));
    EXPECT_EQ(run(repo->uploadProductImage(id, "\x89PNG", QStringLiteral("tea cup.png"))),
              QStringLiteral("/storage/products/9/tea_cup.png"));
    EXPECT_EQ(run(repo->bulkImport("name,price,stock\n\"Mint, fresh\",1.5,4\n,2,2\nLime,0.4,9\n",
                                   QStringLiteral("import.csv"))),
              2);
    run(repo->deleteProduct(QStringLiteral("1")));

    catalog = run(repo->fetchCatalog());
    ASSERT_EQ(catalog.products.size(), 10u);
    EXPECT_EQ(catalog.products[0].name, QStringLiteral("Oat Milk 1L"));
    const ProductModel& tea = catalog.products[7];
    EXPECT_EQ(tea.name, QStringLiteral("Tea"));
    EXPECT_EQ(tea.currentStock, 15.0);
    EXPECT_EQ(tea.imageUrl, QStringLiteral("/storage/products/9/tea_cup.png"));
    EXPECT_EQ(catalog.products[8].name, QStringLiteral("Mint, fresh"));

    // An edit through the same id, then a refused one.
    EXPECT_EQ(run(saveNew(id)), id);
    const ApiException refused = runFailing(repo->saveProduct(QString(), QString(), QString(), QString(),
                                                              QStringLiteral("pcs"), QString(), QString(), 1, 1, 1, 1,
                                                              0, std::nullopt, id));
    EXPECT_EQ(refused.statusCode, 422);
    EXPECT_EQ(refused.message, QStringLiteral("The name field is required."));
    EXPECT_TRUE(outbox().empty());

    // Without a session the tenant's data stays closed, and the list comes from the cache.
    setToken(QStringLiteral("stale"));
    EXPECT_EQ(run(repo->fetchCatalog()).products.size(), 10u);
    EXPECT_EQ(server.lastRequest()->path, QStringLiteral("/api/v1/pos/inventory"));
}

// The product editor sends no stock with an edit: the demo keeps the stock the product had, and takes one that
// is sent.
TEST_F(InventoryRepositoryTest, TheDemoKeepsTheStockOfAProductWhosePriceIsEdited)
{
    useDemoTenant();
    const ProductModel before = run(repo->fetchCatalog()).products[0];
    ASSERT_EQ(before.currentStock, 20.0);
    const auto edit = [&](double price, std::optional<double> stock) {
        return repo->saveProduct(before.name, QString(), before.barcode, before.sku, before.unit, before.categoryName,
                                 QString(), price, before.costPrice, stock, before.minimumStock, before.taxRate,
                                 std::nullopt, before.id);
    };
    run(edit(19.75, std::nullopt));
    ProductModel after = run(repo->fetchCatalog()).products[0];
    EXPECT_EQ(after.salePrice, 19.75);
    EXPECT_EQ(after.currentStock, 20.0);

    run(edit(19.75, 7.0));
    after = run(repo->fetchCatalog()).products[0];
    EXPECT_EQ(after.currentStock, 7.0);
}

// A catalog large enough that the store leaves its text in the file once written (as a shop's is), in more
// than one of the chunks the answer is made in.
json::Array bigCatalog(int count = 5000)
{
    json::Array products;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        products.push_back(json::Object{{"id", "p-" + n}, {"name", "Product number " + n}, {"barcode", "400" + n},
                                        {"sku", "SKU-" + n}, {"sale_price", 1.25 + i % 7}, {"current_stock", i % 40},
                                        {"category_name", i % 2 ? "Drinks" : "Bakery"}});
    }
    return products;
}

void answerProducts(testserver::MerkaTestServer& server, const json::Array& products)
{
    server.posRoute("GET", "/inventory", ServerReply::json(json::Object{{"success", true}, {"products", products}}));
}

// What the bucket holds is the catalog the screen got, row for row.
void expectCached(const json::Array& cached, const InventoryCatalog& catalog)
{
    ASSERT_EQ(cached.size(), catalog.products.size());
    for (std::size_t i = 0; i < cached.size(); ++i)
        ASSERT_EQ(json::write(cached[i]), json::write(catalog.products[i].toJson())) << "row " << i;
}

TEST_F(InventoryRepositoryTest, AnAnswerTheSameAsTheCachedCatalogWritesNothing)
{
    const json::Array products = bigCatalog();
    answerProducts(server, products);
    const InventoryCatalog first = run(repo->fetchCatalog());
    ASSERT_EQ(first.products.size(), products.size());
    // Left in the file, where the next opening compares its answer with it instead of holding its rows.
    ASSERT_TRUE(run(store->cacheBucketTextInFile(productBucket())).has_value());

    store->failingFile = QStringLiteral("cache_items"); // any write of the cache (file or journal) fails
    const InventoryCatalog again = run(repo->fetchCatalog());
    store->failingFile.clear();
    EXPECT_EQ(again.products, first.products);
    expectCached(bucket(productBucket()), again);
}

TEST_F(InventoryRepositoryTest, AnAnswerThatDiffersFromTheCachedCatalogAnywhereReplacesIt)
{
    const json::Array base = bigCatalog();
    const std::vector<std::pair<const char*, std::function<void(json::Array&)>>> changes = {
        {"the first product", [](json::Array& p) { p[0].as_object()["name"] = "Renamed"; }},
        {"one in a later chunk", [](json::Array& p) { p[2500].as_object()["sale_price"] = 9.75; }},
        {"the last product", [](json::Array& p) { p.back().as_object()["current_stock"] = 1; }},
        {"one more at the end", [](json::Array& p) { p.push_back(json::Object{{"id", "new"}, {"name", "New"}}); }},
        {"one fewer at the end", [](json::Array& p) { p.pop_back(); }},
        {"one fewer in between", [](json::Array& p) { p.erase(p.begin() + 3000); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        answerProducts(server, base);
        run(repo->fetchCatalog());
        ASSERT_TRUE(run(store->cacheBucketTextInFile(productBucket())).has_value());

        json::Array changed = base;
        change(changed);
        answerProducts(server, changed);
        const InventoryCatalog catalog = run(repo->fetchCatalog());
        ASSERT_EQ(catalog.products.size(), changed.size());
        for (std::size_t i = 0; i < changed.size(); ++i)
            ASSERT_EQ(catalog.products[i], ProductModel::fromJson(changed[i])) << "product " << i;
        expectCached(bucket(productBucket()), catalog);
    }
}

// An answer that differs from the cached catalog in a few products (a sale made on another till, a product
// gone, one added) costs those products: their upserts and deletes go to the cache journal, and the file the
// catalog fills is not written, nor are the other rows held.
TEST_F(InventoryRepositoryTest, AnAnswerThatDiffersInAFewProductsWritesThoseAlone)
{
    const json::Array products = bigCatalog();
    answerProducts(server, products);
    run(repo->fetchCatalog());
    ASSERT_TRUE(run(store->cacheBucketTextInFile(productBucket())).has_value());
    const QString folder = dir.filePath(QStringLiteral("merka_pos_offline"));
    const auto bytesOf = [&folder](const char* name) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray file = bytesOf("cache_items.json");

    json::Array changed = products;
    changed[0].as_object()["current_stock"] = 3;
    changed.erase(changed.begin() + 2600);
    changed.push_back(json::Object{{"id", "new"}, {"name", "New"}});
    answerProducts(server, changed);
    store->failingFile = QStringLiteral("cache_items.json"); // a write of the file fails; the journal's do not
    const InventoryCatalog catalog = run(repo->fetchCatalog());
    store->failingFile.clear();
    ASSERT_EQ(catalog.products.size(), changed.size());
    EXPECT_EQ(catalog.products[0].currentStock, 3.0);
    EXPECT_EQ(bytesOf("cache_items.json"), file);
    EXPECT_EQ(bytesOf("cache_items.journal").count('\n'), 3); // the file it builds on, the upserts, the delete
    expectCached(bucket(productBucket()), catalog);
    AppDatabase fresh(folder);
    expectCached(run(fresh.readCacheBucket(productBucket())).toArray(), catalog);
}

// The 8 s limit stops the waiting, not the request: the reading goes on as the answer comes. What it made of
// the products until then (their records and rows) is for nobody, and must not stay with the reading until
// the answer ends, which for a catalog that never ends is when the answer's bound is reached.
TEST_F(InventoryRepositoryTest, ACatalogTheScreenStoppedWaitingForLetsGoOfWhatWasMadeOfIt)
{
    answerProducts(server, bigCatalog(10)); // the connection and the cache as a screen finds them
    run(repo->fetchCatalog());

    json::Array products;
    for (int i = 0; i < 24000; ++i)
        products.push_back(json::Object{{"id", "p-" + std::to_string(i)}, {"name", "Product " + std::to_string(i)},
                                        {"description", std::string(900, 'd')}, {"sale_price", 2.5}});
    ServerReply answer = ServerReply::json(json::Object{{"success", true}, {"products", products}});
    // All but the answer's last bytes at once; those never come while the test runs.
    answer.paced(int(answer.body.size()) - 100, 60000);
    const qsizetype bodyBytes = answer.body.size();
    server.posRoute("GET", "/inventory", answer);
    products.clear();

    repo->setCatalogLimitForTesting(std::chrono::seconds(4));
    const std::size_t before = heapInUse();
    EXPECT_EQ(run(repo->fetchCatalog()).products.size(), 10u); // the cached catalog, once the wait ended
    // What the records and rows of the products took is several times the answer's text; the text in flight
    // (the network's buffers, the reading's queue) is at most the answer. They are let go beside the event
    // loop, as is a chunk the reading was making as the wait ended: given the time for it, though the answer
    // never ends while the test runs.
    std::size_t after = heapInUse();
    for (QDeadlineTimer deadline(15000); after >= before + std::size_t(bodyBytes) && !deadline.hasExpired();
         after = heapInUse())
        QTest::qWait(50);
    EXPECT_LT(after, before + std::size_t(bodyBytes))
        << "held " << (after - before) / 1024 << " KB after the wait for an answer of " << bodyBytes / 1024 << " KB";
}

// The answer is found the same as the cached catalog, which then changes before the answer replaces it (a
// row upserted meanwhile): the rows are written after all, and the answer replaces the catalog as it stands.
TEST_F(InventoryRepositoryTest, ACachedCatalogThatChangesWhileTheAnswerIsComparedIsStillReplaced)
{
    const json::Array products = bigCatalog();
    answerProducts(server, products);
    run(repo->fetchCatalog());
    ASSERT_TRUE(run(store->cacheBucketTextInFile(productBucket())).has_value());

    server.posRoute("GET", "/inventory", [&](testserver::RecordedRequest&) {
        startDetached(store->upsertCacheItems(productBucket(), arr(R"([{"id": "p-7", "name": "Changed here"},
                                                                        {"id": "extra", "name": "Extra"}])")),
                      "upsert while the answer comes");
        return ServerReply::json(json::Object{{"success", true}, {"products", products}});
    });
    const InventoryCatalog catalog = run(repo->fetchCatalog());
    ASSERT_EQ(catalog.products.size(), products.size());
    EXPECT_EQ(catalog.products[7].name, QStringLiteral("Product number 7"));
    expectCached(bucket(productBucket()), catalog);
}

// Reads answer and writes fail: the adjustments wait in the outbox, and every later read of the catalog (the
// screen's, and a sync run's) shows them made on the stock the server answers, until each is sent or refused.
void InventoryRepositoryTest::expectWaitingAdjustmentsShown(const json::Array& products)
{
    api->companyId = QStringLiteral("7"); // queued changes belong to a signed-in company
    const auto withStock = [&products](double stock) {
        json::Array changed = products;
        changed[2].as_object()["current_stock"] = stock;
        return changed;
    };
    const auto cachedStock = [this] {
        const json::Array cached = bucket(productBucket());
        return cached.size() > 2 ? json::readDouble(cached[2].as_object(), "current_stock") : -99.0;
    };
    // The stock the screen's read shows, which the cache must hold too.
    const auto shown = [&] {
        const InventoryCatalog catalog = run(repo->fetchCatalog());
        EXPECT_EQ(catalog.products.size(), products.size());
        const double stock = catalog.products.size() > 2 ? catalog.products[2].currentStock : -99.0;
        EXPECT_EQ(cachedStock(), stock);
        return stock;
    };
    // The stock the cache holds after a sync run's read.
    const auto synced = [&] {
        CacheBatch batch;
        run(repo->fetchCatalog(&batch));
        run(store->applyCacheBatch(std::move(batch)));
        return cachedStock();
    };
    answerProducts(server, withStock(10));
    ASSERT_EQ(shown(), 10.0);

    server.posRoute("POST", "*", ServerReply::json(obj(R"({"message": "Service Unavailable"})"), 503));
    run(repo->adjustStock(QStringLiteral("p-2"), QStringLiteral("subtract"), 15, QString()));
    EXPECT_EQ(cachedStock(), -5.0);
    EXPECT_EQ(shown(), -5.0);
    EXPECT_EQ(synced(), -5.0);
    run(repo->adjustStock(QStringLiteral("p-2"), QStringLiteral("add"), 2, QString()));
    EXPECT_EQ(shown(), -3.0);

    // The server's own stock moves meanwhile (a sale at another till): the waiting changes count from it.
    answerProducts(server, withStock(12));
    EXPECT_EQ(shown(), -1.0);
    EXPECT_EQ(synced(), -1.0);

    // The first is refused, the second sent: the row follows the server again.
    const std::vector<OutboxMutation> queued = outbox();
    ASSERT_EQ(queued.size(), 2u);
    run(store->rejectMutations({queued[0].id}, QStringLiteral("Refused")));
    EXPECT_EQ(shown(), 14.0);
    run(store->markMutationsSynced({queued[1].id}, {}));
    answerProducts(server, withStock(14));
    EXPECT_EQ(synced(), 14.0);
    EXPECT_EQ(shown(), 14.0);
}

TEST_F(InventoryRepositoryTest, StockAdjustmentsThatWaitStayShownOverTheServersStock)
{
    expectWaitingAdjustmentsShown(bigCatalog(3));
}

TEST_F(InventoryRepositoryTest, StockAdjustmentsThatWaitStayShownOverALargeCatalogLeftInTheFile)
{
    expectWaitingAdjustmentsShown(bigCatalog());
}

} // namespace
