#include "features/inventory/InventoryRepository.h"

#include "core/api/ApiAnswer.h"
#include "core/api/ApiClient.h"
#include "core/api/ApiEndpoints.h"
#include "core/json/ElementChunks.h"
#include "core/models/ModelList.h"
#include "core/models/ProductModel.h"
#include "core/services/sync/CachedList.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/CacheBatch.h"
#include "core/storage/RowTexts.h"
#include "core/utils/AsyncBound.h"
#include "core/utils/IsoDateTime.h"
#include "core/utils/OffThread.h"

#include <QPointer>
#include <QUuid>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// The products of a catalog answer as records, and as the rows the cache keeps of them. Not file-local: the
// coroutine that waits for them is made in a header.
struct InventoryProductRecords {
    std::vector<ProductModel> records;
    RowTexts texts;
};

namespace {

const QString kCategories = QStringLiteral("categories");
const QString kPaymentMethods = QStringLiteral("payment_methods");

// Each chunk's rows as the cache keeps them, made on several threads and put together in the list's order:
// the same text, byte for byte, as one pass over the list.
template <typename MakeChunk>
RowTexts joinedProductRows(const json::ElementChunks& products, const QString& bucket, MakeChunk makeChunk)
{
    std::vector<std::optional<RowTexts>> pieces(products.chunkCount());
    OffThread::forEachChunk(products.chunkCount(), 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            pieces[i] = makeChunk(i);
    });
    RowTexts rows(bucket);
    std::size_t count = 0;
    std::size_t bytes = 0;
    for (const std::optional<RowTexts>& piece : pieces) {
        count += piece->size();
        bytes += piece->textSize() + 1;
    }
    rows.reserve(count, bytes);
    for (std::optional<RowTexts>& piece : pieces) {
        rows.append(std::move(*piece));
        piece.reset();
    }
    return rows;
}

// The answer's products, once made into rows and records: the memory they took (about twice the answer's
// text) goes back to the system, not only to the heap, where it would stay in the process's size.
void letGoOfProducts(json::ElementChunks& products)
{
    products.clear();
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

// A sync run's product rows: no record stays.
RowTexts productRowTexts(const json::ElementChunks& products, const QString& bucket)
{
    return joinedProductRows(products, bucket, [&](std::size_t i) {
        const std::vector<json::Value>& chunk = products.chunk(i);
        RowTexts rows(bucket);
        rows.reserve(chunk.size());
        for (const json::Value& product : chunk)
            rows.add(ProductModel::fromJson(product).toJson());
        return rows;
    });
}

// The sale screen's products: the records, and their rows to compare with the cached ones.
InventoryProductRecords productRecords(const json::ElementChunks& products, const QString& bucket)
{
    std::vector<std::vector<ProductModel>> made(products.chunkCount());
    RowTexts rows = joinedProductRows(products, bucket, [&](std::size_t i) {
        const std::vector<json::Value>& chunk = products.chunk(i);
        std::vector<ProductModel>& records = made[i];
        records.reserve(chunk.size());
        for (const json::Value& product : chunk)
            records.push_back(ProductModel::fromJson(product));
        return ModelList::rowTextsOf(bucket, records);
    });
    InventoryProductRecords out{{}, std::move(rows)};
    out.records.reserve(products.size());
    for (std::vector<ProductModel>& records : made)
        std::move(records.begin(), records.end(), std::back_inserter(out.records));
    return out;
}

} // namespace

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
    // The products are kept as the answer arrives, in chunks, decoded on the answer's reading thread; records
    // and rows are made of them beside the event loop, in parallel, once the whole answer is in, so that
    // reading 100k products costs the window no more than handing the answer's pieces on. Filled only by
    // the reading (one call at a time) until the answer is in; shared with it, as it goes on when the wait
    // ends first.
    struct Arrived {
        json::ElementChunks inAnswer;
        json::ElementChunks inData;
        bool readingData = false;
    };
    auto arrived = std::make_shared<Arrived>();
    std::optional<RowTexts> productTexts;
    std::optional<RowTexts> categoryTexts;
    std::optional<RowTexts> paymentMethodTexts;
    std::optional<ApiException> failure;
    try {
        // The limit stops the waiting only: a late answer is dropped and never reaches the cache.
        ApiClient::ListReading reading;
        // A list that begins again (the answer holds its key twice) starts afresh: the answer keeps the last
        // list, as get() does.
        reading.begin = [arrived](bool inData, std::size_t) {
            arrived->readingData = inData;
            (inData ? arrived->inData : arrived->inAnswer).clear();
        };
        // Built where it is kept: a product is decoded once, and neither copied nor let go.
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
        if (!listed && co_await store.hasCacheRows(productBucket))
            throw ApiException(noProductListMessage);
        // The elements of the list the answer's content holds (as ApiAnswer::body picks it); none when it
        // holds no list there. The work owns them: the reading of an answer is over once it is in.
        const bool inData = &body != &*answer;
        json::ElementChunks products = std::move(inData ? arrived->inData : arrived->inAnswer);
        arrived.reset();
        if (!listed)
            products.clear();
        if (batch) {
            // A sync run's lists go into the batch as text: the catalog never stands as 100k records beside it.
            // The work and its task are named, here and below: GCC 12 destroys a temporary made inside a
            // co_await expression a second time.
            auto makeRows = [products = std::move(products), productBucket]() mutable {
                RowTexts rows = productRowTexts(products, productBucket);
                letGoOfProducts(products);
                rows.findRepeatedKeys(); // here rather than in the replace, on the event loop
                return rows;
            };
            auto making = OffThread::run(std::move(makeRows));
            productTexts = co_await making;
            ensureClient();
            categoryTexts =
                ModelList::rowTextsOf<CategoryModel>(categoryBucket, ApiAnswer::objectsOnly(body, "categories"));
            paymentMethodTexts = ModelList::rowTextsOf<PaymentMethodModel>(
                paymentMethodBucket, ApiAnswer::objectsOnly(body, "payment_methods"));
        } else {
            auto makeRecords = [products = std::move(products), productBucket]() mutable {
                InventoryProductRecords made = productRecords(products, productBucket);
                letGoOfProducts(products);
                made.texts.findRepeatedKeys(); // here rather than in the replace, on the event loop
                return made;
            };
            auto making = OffThread::run(std::move(makeRecords));
            InventoryProductRecords made = co_await making;
            ensureClient();
            catalog.products = std::move(made.records);
            productTexts = std::move(made.texts);
            catalog.categories = ModelList::fromValues<CategoryModel>(ApiAnswer::objectsOnly(body, "categories"));
            catalog.paymentMethods =
                ModelList::fromValues<PaymentMethodModel>(ApiAnswer::objectsOnly(body, "payment_methods"));
        }
    } catch (const ApiException& e) {
        failure = e;
    }

    if (!failure) {
        // An answer for a scope the client has left is not cached: it belongs to the scope it was asked in.
        if (OutboxScope::of(api) == scope && batch) {
            batch->replace(std::move(*productTexts), WaitingChanges{QStringLiteral("product"), scope});
            batch->replace(std::move(*categoryTexts), WaitingChanges{QStringLiteral("category"), scope});
            batch->replace(std::move(*paymentMethodTexts));
        } else if (OutboxScope::of(api) == scope) {
            CacheBatch lists;
            // As text, compared with the bucket's text: a catalog that did not change since it was cached
            // costs neither a tree of its rows nor a decode of the cached bucket, and writes nothing.
            lists.replace(std::move(*productTexts), WaitingChanges{QStringLiteral("product"), scope});
            lists.replace(categoryBucket, ModelList::toRows(catalog.categories),
                          WaitingChanges{QStringLiteral("category"), scope});
            lists.replace(paymentMethodBucket, ModelList::toRows(catalog.paymentMethods));
            const std::vector<KeptRows> kept = co_await store.applyCacheBatch(std::move(lists));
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
    std::function<QCoro::Task<void>()> offline = [store = &store, productBucket, productId, type,
                                                   quantity]() -> QCoro::Task<void> {
        std::optional<json::Object> row = co_await store->readCacheItem(productBucket, productId);
        if (!row)
            co_return;
        double stock = 0.0;
        if (const json::Value* v = row->if_contains("current_stock"); v)
            stock = json::numberOf(*v).value_or(0.0);
        if (type == u"add")
            stock += quantity;
        else if (type == u"subtract")
            stock -= quantity;
        else if (type == u"set")
            stock = quantity;
        (*row)["current_stock"] = stock;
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
