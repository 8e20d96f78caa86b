#pragma once
#include "core/services/sync/OfflineWriteable.h"
#include "core/storage/WaitingChanges.h"
#include "features/inventory/InventoryCatalog.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

class ApiClient;
class AppDatabase;
class CacheBatch;

// The catalog (products, categories, payment methods) from the server, or from the cache when the server
// cannot be reached, and the product writes. Saves, stock adjustments and deletions go through the
// write-through rule; image upload and import need the server. Holds no state of its own.
class InventoryRepository : public OfflineWriteable {
public:
    InventoryRepository(ApiClient& api, AppDatabase& store);

    // The longest wait for the catalog answer before falling back to the cache.
    static constexpr std::chrono::milliseconds catalogTimeLimit{8000};
    static const QString catalogTimeoutMessage;
    // A catalog answer without its product list, while products are cached.
    static const QString noProductListMessage;

    // The three lists are cached in one write. Given a batch (a sync run, which reads the buckets, not the
    // records), the lists go into it and the catalog comes back empty: 100k products are read into rows
    // without a list of records beside them. A batch gets nothing when the server could not give the
    // catalog, and the failure reaches the caller even when products are cached, so that the run can say
    // the catalog was not refreshed.
    QCoro::Task<InventoryCatalog> fetchCatalog(CacheBatch* batch = nullptr);

    // Creates a product when `externalId` is none, else edits that product. Gives the product's id: the
    // server's when it names one, else the local one. No `currentStock` leaves the stock out of the request
    // (an edit that did not change it); an edit sends empty texts so the server clears them.
    QCoro::Task<QString> saveProduct(QString name, QString description, QString barcode, QString sku, QString unit,
                                     QString categoryName, QString brandName, double salePrice, double costPrice,
                                     std::optional<double> currentStock, double minimumStock, double taxRate,
                                     std::optional<QString> imageUrl, std::optional<QString> externalId);
    // `type` is "add", "subtract" or "set".
    QCoro::Task<void> adjustStock(QString productId, QString type, double quantity, QString reason);
    // The products' waiting changes a catalog answer must not undo in `scope`: their own, and the stock
    // adjustments, made again on the server's stock until they are sent or refused.
    static WaitingChanges waitingProducts(const OutboxScope& scope);
    QCoro::Task<void> deleteProduct(QString productId);

    QCoro::Task<std::optional<QString>> uploadProductImage(QString productId, QByteArray bytes, QString filename);
    // The number of products the server imported.
    QCoro::Task<qint64> bulkImport(QByteArray bytes, QString filename);

    // Tests shorten the catalog limit rather than wait for it.
    void setCatalogLimitForTesting(std::chrono::milliseconds limit) { catalogLimit_ = limit; }
    // The limit repositories start with. The test program lengthens it: on a loaded two-core machine a
    // sanitizer build can take longer than the real limit to answer, which would test the machine, not the
    // client (tests of the time-out set their own limit above).
    static void setDefaultCatalogLimitForTesting(std::chrono::milliseconds limit) { defaultCatalogLimit_ = limit; }

protected:
    AppDatabase& offlineStore() override { return store_; }

private:
    ApiClient& api_;
    AppDatabase& store_;
    static inline std::chrono::milliseconds defaultCatalogLimit_ = catalogTimeLimit;
    std::chrono::milliseconds catalogLimit_ = defaultCatalogLimit_;
};
