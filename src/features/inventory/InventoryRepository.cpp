#include "features/inventory/InventoryRepository.h"

#include "core/api/ApiAnswer.h"
#include "core/api/ApiClient.h"
#include "core/api/ApiEndpoints.h"
#include "core/models/ModelList.h"
#include "core/storage/AppDatabase.h"
#include "core/utils/AsyncBound.h"

namespace {

const QString kCategories = QStringLiteral("categories");
const QString kPaymentMethods = QStringLiteral("payment_methods");

} // namespace

const QString InventoryRepository::catalogTimeoutMessage =
    QStringLiteral("Loading products timed out. Check your connection and try again.");

InventoryRepository::InventoryRepository(ApiClient& api, AppDatabase& store) : api_(api), store_(store) {}

QCoro::Task<InventoryCatalog> InventoryRepository::fetchCatalog()
{
    // Only locals after the first suspension: the repository may be gone by then.
    ApiClient& api = api_;
    AppDatabase& store = store_;
    const QString productBucket = api.cacheBucket(QStringLiteral("products"));
    const std::chrono::milliseconds limit = catalogLimit_;

    InventoryCatalog catalog;
    std::optional<ApiException> failure;
    try {
        // The limit stops the waiting only: a late answer is dropped and never reaches the cache.
        const std::optional<json::Object> answer = co_await awaitWithin(api.get(QStringLiteral("/inventory")), limit);
        if (!answer)
            throw ApiException(catalogTimeoutMessage);
        const json::Object& body = ApiAnswer::body(*answer);
        catalog.products = ModelList::fromValues<ProductModel>(ApiAnswer::objectsOnly(body, "products"));
        catalog.categories = ModelList::fromValues<CategoryModel>(ApiAnswer::objectsOnly(body, "categories"));
        catalog.paymentMethods = ModelList::fromValues<PaymentMethodModel>(ApiAnswer::objectsOnly(body, "payment_methods"));
    } catch (const ApiException& e) {
        failure = e;
    }

    if (!failure) {
        co_await store.replaceCacheBucket(productBucket, ModelList::toRows(catalog.products));
        co_await store.replaceCacheBucket(kCategories, ModelList::toRows(catalog.categories));
        co_await store.replaceCacheBucket(kPaymentMethods, ModelList::toRows(catalog.paymentMethods));
        co_return catalog;
    }

    const CacheRows products = co_await store.readCacheBucket(productBucket);
    if (products.empty())
        throw *failure;
    const CacheRows categories = co_await store.readCacheBucket(kCategories);
    const CacheRows paymentMethods = co_await store.readCacheBucket(kPaymentMethods);
    catalog.products = ModelList::fromRows<ProductModel>(products);
    catalog.categories = ModelList::fromRows<CategoryModel>(categories);
    catalog.paymentMethods = ModelList::fromRows<PaymentMethodModel>(paymentMethods);
    co_return catalog;
}
