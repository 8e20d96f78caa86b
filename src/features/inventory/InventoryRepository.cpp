#include "features/inventory/InventoryRepository.h"

#include "core/api/ApiAnswer.h"
#include "core/api/ApiClient.h"
#include "core/api/ApiEndpoints.h"
#include "core/json/ElementChunkWork.h"
#include "core/models/ModelList.h"
#include "core/models/ProductModel.h"
#include "core/services/sync/CachedList.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/CacheBatch.h"
#include "core/storage/FileTextCompare.h"
#include "core/storage/RowTexts.h"
#include "core/utils/AsyncBound.h"
#include "core/utils/Detached.h"
#include "core/utils/IsoDateTime.h"
#include "core/utils/LargePages.h"
#include "core/utils/OffThread.h"

#include <QPointer>
#include <QUuid>

#include <atomic>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// What a chunk of the answer's products is made into: the rows the cache keeps of them, and for the sale
// screen their records. Not file-local: the coroutine that waits for them is made in a header.
struct InventoryProductChunk {
    std::vector<ProductModel> records;
    RowTexts rows;
    // Once joined, for the sale screen: the rows joined so far against the cached catalog's rows in the
    // file. While they are the same, or differ only as upserts and deletes can say, they are not held (see
    // joinProducts).
    std::shared_ptr<FileTextCompare> cached;
};

namespace {

const QString kCategories = QStringLiteral("categories");
const QString kPaymentMethods = QStringLiteral("payment_methods");

// The product's cache row, written from its record. A product with options writes them through its row
// object: their depth is checked as every stored row's is, and they are rare.
void addProductRow(RowTexts& rows, const ProductModel& product)
{
    if (product.hasCustomizations()) {
        rows.add(product.toJson());
        return;
    }
    // The key as the row's "id" gives it (toJson writes the id as a string).
    const boost::json::string key = json::toJsonString(product.id);
    rows.addWritten(std::string_view(key), [&product](std::string& text) { product.writeRowTo(text); });
}

// The rows of the first `count` records, as the chunks made them.
void addProductRows(RowTexts& rows, const std::vector<ProductModel>& records, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        addProductRow(rows, records[i]);
}

// Puts a chunk's rows and records after those before it. The first one sizes what they are joined in, for
// the whole answer at about that chunk's size per product, from the length the answer announced (its rows'
// text runs a little longer than the answer's own, so this leans to too much room, which is never touched),
// in large pages: joined as they come, regrown they would be copied whole, and the last of them once the
// answer is in; taken a small page at a time, the joining lagged behind the answer.
void joinProducts(InventoryProductChunk& joined, InventoryProductChunk&& next, std::size_t answerBytes,
                  const std::optional<FileTextCompare::Span>& cachedText)
{
    const std::size_t rowBytes = next.rows.size() > 0 ? next.rows.textSize() / next.rows.size() + 1 : 0;
    const std::size_t expected = rowBytes > 0 ? answerBytes / (rowBytes * 3 / 4 + 1) + next.rows.size() : 0;
    if (joined.rows.size() == 0 && joined.records.empty() && next.rows.size() > 0) {
        // The first chunk of the list (again, when it began again).
        if (cachedText && !next.records.empty())
            joined.cached = std::make_shared<FileTextCompare>(*cachedText);
        if (answerBytes > 0) {
            if (!joined.cached)
                joined.rows.reserve(expected, expected * rowBytes);
            if (!next.records.empty()) {
                joined.records.reserve(expected);
                preferLargePages(joined.records.data(), joined.records.capacity() * sizeof(ProductModel));
            }
        }
    }
    const std::size_t recordsBefore = joined.records.size();
    std::move(next.records.begin(), next.records.end(), std::back_inserter(joined.records));
    if (joined.cached && joined.cached->same() && next.rows.size() > 0) {
        if (joined.cached->next(next.rows))
            return; // the chunk's rows go with it: the file holds them, or the comparison kept those that differ
        // Not to be said as changes of the cached catalog: the rows let go until now are written again from
        // their records.
        if (answerBytes > 0)
            joined.rows.reserve(expected, expected * rowBytes);
        addProductRows(joined.rows, joined.records, recordsBefore);
    }
    joined.rows.append(std::move(next.rows));
}

// A stock adjustment's effect on a product's row: "add" and "subtract" move the stock (below 0 too), "set"
// replaces it, any other type leaves it.
void adjustRow(json::Object& row, const json::Object& adjustment)
{
    double stock = 0.0;
    if (const json::Value* v = row.if_contains("current_stock"); v)
        stock = json::numberOf(*v).value_or(0.0);
    const QString type = json::readString(adjustment, "type");
    const double quantity = json::readDouble(adjustment, "quantity");
    if (type == u"add")
        stock += quantity;
    else if (type == u"subtract")
        stock -= quantity;
    else if (type == u"set")
        stock = quantity;
    row["current_stock"] = stock;
}

} // namespace

WaitingChanges InventoryRepository::waitingProducts(const OutboxScope& scope)
{
    return WaitingChanges{QStringLiteral("product"), scope, {{QStringLiteral("adjustment"), "product_id", adjustRow}}};
}

const QString InventoryRepository::catalogTimeoutMessage =
    QStringLiteral("Loading products timed out. Check your connection and try again.");
const QString InventoryRepository::noProductListMessage =
    QStringLiteral("The server's answer holds no product list.");

InventoryRepository::InventoryRepository(ApiClient& api, AppDatabase& store) : api_(api), store_(store) {}

QCoro::Task<InventoryCatalog> InventoryRepository::fetchCatalog(CacheBatch* batch)
{
    // Only locals after the first suspension: the repository may be gone by then.
    ApiClient& api = api_;
    AppDatabase& store = store_;
    const QString productBucket = api.cacheBucket(QStringLiteral("products"));
    const QString categoryBucket = api.cacheBucket(kCategories);
    const QString paymentMethodBucket = api.cacheBucket(kPaymentMethods);
    const OutboxScope scope = OutboxScope::of(api);
    const std::chrono::milliseconds limit = catalogLimit_;
    // Work beside the event loop goes on when the client is closed meanwhile (an application ending, a test's
    // fixture torn down): what resumes after it must not reach a client that is gone.
    const QPointer<ApiClient> client(&api);
    const auto ensureClient = [&client] {
        if (!client)
            throw std::runtime_error("The connection to the server was closed.");
    };

    InventoryCatalog catalog;
    // The products are made into rows (and, for the sale screen, records) a chunk at a time as the answer
    // arrives, on threads beside the reading: by the answer's last byte only its last chunk is left to make,
    // and the answer never stands decoded whole beside what is made of it. A sync run (given a batch) needs
    // the rows only: its records are made one at a time and let go. The chunks are filled only by the
    // reading (one call at a time) until the answer is in; shared with it, as it goes on when the wait ends
    // first.
    using ChunkWork = json::ElementChunkWork<InventoryProductChunk>;
    const bool keepRecords = batch == nullptr;
    // The length the answer announced, for the room the products are joined in.
    auto answerBytes = std::make_shared<std::atomic<std::size_t>>(0);
    const ChunkWork::Make make = [productBucket, keepRecords](const std::vector<json::Value>& chunk) {
        InventoryProductChunk made{{}, RowTexts(productBucket)};
        made.rows.reserve(chunk.size());
        if (keepRecords)
            made.records.reserve(chunk.size());
        for (const json::Value& product : chunk) {
            ProductModel record = ProductModel::fromJson(product);
            addProductRow(made.rows, record);
            if (keepRecords)
                made.records.push_back(std::move(record));
            // Room for the chunk's text at about its first row's size, instead of regrowing it.
            if (made.rows.size() == 1)
                made.rows.reserve(chunk.size(), (made.rows.textSize() + 16) * chunk.size());
        }
        return made;
    };
    // The sale screen's catalog usually is the cached one, or differs in a few products: compared with the
    // cached rows as the rows are joined, they are not held while they agree (at 300k products the largest
    // thing the opening holds), and only those that differ are written.
    std::optional<FileTextCompare::Span> cachedText;
    if (keepRecords) {
        try {
            cachedText = co_await store.cacheBucketTextInFile(productBucket);
        } catch (const std::exception&) {
            // The rows are held and compared as the store does it.
        }
        ensureClient();
    }
    const ChunkWork::Join join = [answerBytes, cachedText](InventoryProductChunk& joined, InventoryProductChunk&& next) {
        joinProducts(joined, std::move(next), answerBytes->load(), cachedText);
    };
    const InventoryProductChunk none{{}, RowTexts(productBucket), nullptr};
    struct Arrived {
        Arrived(const ChunkWork::Make& make, const ChunkWork::Join& join, const InventoryProductChunk& none)
            : inAnswer(make, join, none), inData(make, join, none)
        {
        }
        ChunkWork inAnswer;
        ChunkWork inData;
        bool readingData = false;
    };
    auto arrived = std::make_shared<Arrived>(make, join, none);
    std::optional<RowTexts> productTexts;
    std::optional<RowTexts> categoryTexts;
    std::optional<RowTexts> paymentMethodTexts;
    std::optional<ApiException> failure;
    try {
        // The limit stops the waiting only: a late answer is dropped and never reaches the cache.
        ApiClient::ListReading reading;
        // A list that begins again (the answer holds its key twice) starts afresh: the answer keeps the last
        // list, as get() does.
        reading.begin = [arrived, answerBytes](bool inData, std::size_t announced) {
            answerBytes->store(announced);
            arrived->readingData = inData;
            (inData ? arrived->inData : arrived->inAnswer).clear();
        };
        // Built where it is kept: a product is decoded once, and neither copied nor let go until it is made.
        reading.storage = [arrived] {
            return (arrived->readingData ? arrived->inData : arrived->inAnswer).storage();
        };
        reading.each = [arrived](json::Value& element, bool inData) {
            if (element.is_object())
                (inData ? arrived->inData : arrived->inAnswer).add(std::move(element));
        };
        std::optional<json::Object> answer =
            co_await awaitWithin(api.getEach(QStringLiteral("/inventory"), "products", std::move(reading)), limit);
        if (!answer)
            throw ApiException(catalogTimeoutMessage);
        const json::Object& body = ApiAnswer::body(*answer);
        // An answer without its product list (an empty body, "{}", a "data" without it) is no catalog: it
        // must not empty the cached one. Only where nothing is cached does it stand for an empty catalog.
        const bool listed = json::asArray(body.if_contains("products")) != nullptr;
        // The list the answer's content holds (as ApiAnswer::body picks it); none when it holds no list there.
        // The other one, should the answer hold both, is let go.
        const bool inData = &body != &*answer;
        (inData ? arrived->inAnswer : arrived->inData).abandon();
        if (!listed)
            (inData ? arrived->inData : arrived->inAnswer).abandon();
        if (!listed && co_await store.hasCacheRows(productBucket))
            throw ApiException(noProductListMessage);
        // The work and its task are named, here and below: GCC 12 destroys a temporary made inside a
        // co_await expression a second time.
        auto finishProducts = [arrived = std::move(arrived), inData, listed, productBucket]() mutable {
            InventoryProductChunk made{{}, RowTexts(productBucket), nullptr};
            if (listed)
                made = (inData ? arrived->inData : arrived->inAnswer).finish();
            arrived.reset();
            if (made.cached && made.cached->same()) {
                // Every row was the cached one's, or a change of it that the store can make alone.
                if (std::optional<RowTexts> changes = made.cached->finish(productBucket)) {
                    made.rows = std::move(*changes);
                    made.cached.reset();
                    return made;
                }
                made.rows.reserve(made.records.size(), made.cached->compared() + 1);
                addProductRows(made.rows, made.records, made.records.size());
            }
            made.cached.reset();
            made.rows.findRepeatedKeys(); // here rather than in the replace, on the event loop
            return made;
        };
        auto finishing = OffThread::run(std::move(finishProducts));
        InventoryProductChunk made = co_await finishing;
        ensureClient();
        productTexts = std::move(made.rows);
        if (batch) {
            // A sync run's lists go into the batch as text: the catalog never stands as 100k records beside it.
            categoryTexts =
                ModelList::rowTextsOf<CategoryModel>(categoryBucket, ApiAnswer::objectsOnly(body, "categories"));
            paymentMethodTexts = ModelList::rowTextsOf<PaymentMethodModel>(
                paymentMethodBucket, ApiAnswer::objectsOnly(body, "payment_methods"));
        } else {
            catalog.products = std::move(made.records);
            catalog.categories = ModelList::fromValues<CategoryModel>(ApiAnswer::objectsOnly(body, "categories"));
            catalog.paymentMethods =
                ModelList::fromValues<PaymentMethodModel>(ApiAnswer::objectsOnly(body, "payment_methods"));
        }
    } catch (const ApiException& e) {
        failure = e;
    }
    if (arrived) {
        // What the reading still makes of a failed or late answer is for nobody. What it made until then is let
        // go beside the event loop: at the limit, a catalog that never ends has had its records and rows made
        // for the products read by then, a gigabyte whose freeing held the window still most of a second. The
        // heap's pages freed with it go back to the system, or they stay resident though nothing uses them.
        auto lettingGo = OffThread::run([arrived = std::move(arrived)]() mutable {
            arrived->inAnswer.abandon();
            arrived->inData.abandon();
            arrived.reset();
            returnFreedHeapPages();
        });
        startDetached(std::move(lettingGo), "InventoryRepository.letGoOfCatalogReading");
    }

    if (!failure) {
        // An answer for a scope the client has left is not cached: it belongs to the scope it was asked in.
        if (OutboxScope::of(api) == scope && batch) {
            batch->replace(std::move(*productTexts), waitingProducts(scope));
            batch->replace(std::move(*categoryTexts), WaitingChanges{QStringLiteral("category"), scope});
            batch->replace(std::move(*paymentMethodTexts));
        } else if (OutboxScope::of(api) == scope) {
            const auto listsWith = [&](RowTexts products) {
                CacheBatch lists;
                // As text, compared with the bucket's text: a catalog that did not change since it was cached
                // costs neither a tree of its rows nor a decode of the cached bucket, and writes nothing.
                lists.replace(std::move(products), waitingProducts(scope));
                lists.replace(categoryBucket, ModelList::toRows(catalog.categories),
                              WaitingChanges{QStringLiteral("category"), scope});
                lists.replace(paymentMethodBucket, ModelList::toRows(catalog.paymentMethods));
                return lists;
            };
            std::vector<KeptRows> kept;
            bool moved = false;
            try {
                CacheBatch lists = listsWith(std::move(*productTexts));
                auto applying = store.applyCacheBatch(std::move(lists));
                kept = co_await applying;
            } catch (const CacheBatch::TextMoved&) {
                moved = true;
            }
            if (moved) {
                // The cached catalog changed after the answer was compared with it, or a change waits for it: the
                // rows are written from the records after all (beside the event loop) and replace it as any
                // answer's do.
                auto records = std::make_shared<std::vector<ProductModel>>(std::move(catalog.products));
                auto writing = OffThread::run([records, productBucket] {
                    RowTexts rows(productBucket);
                    rows.reserve(records->size());
                    addProductRows(rows, *records, records->size());
                    rows.findRepeatedKeys();
                    return rows;
                });
                RowTexts rows = co_await writing;
                catalog.products = std::move(*records);
                ensureClient();
                CacheBatch lists = listsWith(std::move(rows));
                auto applying = store.applyCacheBatch(std::move(lists));
                kept = co_await applying;
            }
            kept[0].applyTo(catalog.products);
            kept[1].applyTo(catalog.categories);
        }
        co_return catalog;
    }

    // A sync run keeps the cached lists as they are, and reports that they could not be refreshed.
    if (batch)
        throw *failure;
    catalog.products = co_await CachedList::records<ProductModel>(store, productBucket);
    if (catalog.products.empty())
        throw *failure;
    catalog.categories = co_await CachedList::records<CategoryModel>(store, categoryBucket);
    catalog.paymentMethods = co_await CachedList::records<PaymentMethodModel>(store, paymentMethodBucket);
    co_return catalog;
}

QCoro::Task<QString> InventoryRepository::saveProduct(QString name, QString description, QString barcode, QString sku,
                                                      QString unit, QString categoryName, QString brandName,
                                                      double salePrice, double costPrice,
                                                      std::optional<double> currentStock,
                                                      double minimumStock, double taxRate,
                                                      std::optional<QString> imageUrl,
                                                      std::optional<QString> externalId)
{
    ApiClient& api = api_;
    AppDatabase& store = store_;
    const QString productBucket = api.cacheBucket(QStringLiteral("products"));
    const bool create = !externalId;
    const QString productId = create ? QUuid::createUuid().toString(QUuid::WithoutBraces) : *externalId;
    const bool hasImage = imageUrl && !imageUrl->isEmpty();

    json::Object payload;
    if (!create)
        payload["id"] = json::str(productId);
    payload["external_id"] = json::str(productId);
    payload["name"] = json::str(name);
    // A create leaves out empty texts; an edit sends them, so the server clears what the user cleared.
    if (!create || !description.isEmpty())
        payload["description"] = json::str(description);
    payload["sale_price"] = salePrice;
    payload["cost_price"] = costPrice;
    // Without a stock the server keeps its own count: an edit must not undo sales made meanwhile.
    if (currentStock)
        payload["current_stock"] = *currentStock;
    payload["minimum_stock"] = minimumStock;
    if (!create || !barcode.isEmpty())
        payload["barcode"] = json::str(barcode);
    if (!create || !sku.isEmpty())
        payload["sku"] = json::str(sku);
    payload["unit"] = json::str(unit);
    payload["category_name"] = json::str(categoryName);
    if (!create || !brandName.isEmpty())
        payload["brand_name"] = json::str(brandName);
    payload["tax_rate"] = taxRate;
    if (hasImage)
        payload["image_url"] = json::str(*imageUrl);

    // The edit is based on the copy the user saw; the server compares it with its own.
    std::optional<QDateTime> base;
    double shownStock = currentStock.value_or(0.0);
    if (!create) {
        const std::optional<json::Object> cached = co_await store.readCacheItem(productBucket, productId);
        if (cached) {
            if (const json::Value* v = cached->if_contains("updated_at"); v && v->is_string())
                base = IsoDateTime::parse(json::toQString(v->get_string()));
            if (const json::Value* v = cached->if_contains("current_stock"); v && !currentStock)
                shownStock = json::numberOf(*v).value_or(0.0);
        }
    }

    json::Object row;
    row["id"] = json::str(productId);
    row["name"] = json::str(name);
    row["description"] = json::str(description);
    row["barcode"] = json::str(barcode);
    row["sku"] = json::str(sku);
    row["sale_price"] = salePrice;
    row["cost_price"] = costPrice;
    row["current_stock"] = shownStock;
    row["minimum_stock"] = minimumStock;
    row["unit"] = json::str(unit);
    row["category_name"] = json::str(categoryName);
    row["brand_name"] = json::str(brandName);
    if (imageUrl)
        row["image_url"] = json::str(*imageUrl);
    row["tax_rate"] = taxRate;
    row["active"] = true;
    row["updated_at"] = json::str(store.now().toUTC().toString(Qt::ISODateWithMs));

    OfflineWriteable::Change change(QStringLiteral("/inventory/product"), QStringLiteral("product"), productId,
                                    create ? QStringLiteral("create") : QStringLiteral("update"), payload);
    change.method = QStringLiteral("POST");
    change.cacheBucket = productBucket;
    change.optimisticRow = std::move(row);
    change.baseUpdatedAt = base;

    std::function<QCoro::Task<QString>()> online = [api = &api, payload, productId]() -> QCoro::Task<QString> {
        const json::Object answer = co_await api->post(QStringLiteral("/inventory/product"), json::Value(payload));
        const json::Object* product = json::asObject(ApiAnswer::body(answer).if_contains("product"));
        const json::Value* id = product ? product->if_contains("id") : nullptr;
        if (id && !id->is_null())
            co_return json::textForm(*id);
        co_return productId;
    };
    std::function<QCoro::Task<QString>()> offline = [productId]() -> QCoro::Task<QString> { co_return productId; };
    // The store taken above, not this repository's: it may be gone after the cache read.
    co_return co_await writeThroughTo<QString>(store, std::move(change), std::move(online), std::move(offline));
}

QCoro::Task<void> InventoryRepository::adjustStock(QString productId, QString type, double quantity, QString reason)
{
    ApiClient& api = api_;
    AppDatabase& store = store_;
    const QString productBucket = api.cacheBucket(QStringLiteral("products"));

    // The adjustment's own id goes with it, so that a retry after a lost answer is applied only once.
    const QString adjustmentId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    json::Object payload;
    payload["product_id"] = json::str(productId);
    payload["type"] = json::str(type);
    payload["quantity"] = quantity;
    if (!reason.isEmpty())
        payload["reason"] = json::str(reason);
    payload["external_id"] = json::str(adjustmentId);

    OfflineWriteable::Change change(QStringLiteral("/inventory/adjust"), QStringLiteral("adjustment"), adjustmentId,
                                    QStringLiteral("create"), payload);

    std::function<QCoro::Task<void>()> online = [api = &api, payload]() -> QCoro::Task<void> {
        co_await api->post(QStringLiteral("/inventory/adjust"), json::Value(payload));
    };
    // While the adjustment waits, the cached stock shows its effect.
    std::function<QCoro::Task<void>()> offline = [store = &store, productBucket, productId,
                                                   payload]() -> QCoro::Task<void> {
        std::optional<json::Object> row = co_await store->readCacheItem(productBucket, productId);
        if (!row)
            co_return;
        adjustRow(*row, payload);
        json::Array rows;
        rows.emplace_back(std::move(*row));
        co_await store->upsertCacheItems(productBucket, std::move(rows));
    };
    co_await writeThrough<void>(std::move(change), std::move(online), std::move(offline));
}

QCoro::Task<void> InventoryRepository::deleteProduct(QString productId)
{
    ApiClient& api = api_;
    const QString path = ApiEndpoints::inventoryDeleteProduct(productId);

    OfflineWriteable::Change change(path, QStringLiteral("product"), productId, QStringLiteral("delete"),
                                    json::Object{});
    change.method = QStringLiteral("DELETE");
    change.cacheBucket = api.cacheBucket(QStringLiteral("products"));

    std::function<QCoro::Task<void>()> online = [api = &api, path]() -> QCoro::Task<void> { co_await api->del(path); };
    std::function<QCoro::Task<void>()> offline = []() -> QCoro::Task<void> { co_return; };
    co_await writeThrough<void>(std::move(change), std::move(online), std::move(offline));
}

QCoro::Task<std::optional<QString>> InventoryRepository::uploadProductImage(QString productId, QByteArray bytes,
                                                                              QString filename)
{
    ApiClient& api = api_;
    const json::Object answer = co_await api.postMultipart(ApiEndpoints::inventoryProductImage(productId),
                                                           std::move(bytes), QStringLiteral("image"), filename);
    co_return json::strictOptString(ApiAnswer::body(answer), "image_url");
}

QCoro::Task<qint64> InventoryRepository::bulkImport(QByteArray bytes, QString filename)
{
    ApiClient& api = api_;
    const json::Object answer =
        co_await api.postMultipart(QStringLiteral("/inventory/import"), std::move(bytes), QStringLiteral("file"), filename);
    co_return json::strictWhole(ApiAnswer::body(answer), "imported");
}
