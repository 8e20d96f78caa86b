#pragma once
// The state of the products screen: the catalog as last loaded, the search and filters over it, and every
// write of the catalog screens (save, stock adjustment, delete), each followed by a reload. The product
// editor and the stock adjustment work on the list's own instance, so their buttons follow its busy flag.

#include "core/models/CategoryModel.h"
#include "core/models/ProductModel.h"
#include "features/inventory/CatalogStatus.h"
#include "features/inventory/InventoryRepository.h"
#include "features/inventory/ProductListModel.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class InventoryProvider : public QObject {
    Q_OBJECT
public:
    explicit InventoryProvider(std::unique_ptr<InventoryRepository> repository, QObject* parent = nullptr);
    ~InventoryProvider() override;

    InventoryRepository& repository() const { return *repository_; }

    CatalogStatus status() const { return status_; }
    // The message of the last failed load (kept after a later success; shown only while status is error).
    const std::optional<QString>& loadError() const { return loadError_; }
    const std::vector<ProductModel>& products() const { return list_->products(); }
    const std::vector<CategoryModel>& categories() const { return categories_; }
    const QString& searchQuery() const { return list_->searchQuery(); }
    const std::optional<QString>& selectedCategory() const { return list_->category(); }
    bool filterLowStock() const { return list_->lowStockOnly(); }
    bool busy() const { return busy_; }
    // The message of the last failed write, cleared when a write starts.
    const std::optional<QString>& actionError() const { return actionError_; }

    // The filtered products as a table model, for the views.
    ProductListModel* listModel() const { return list_; }
    std::vector<ProductModel> filteredProducts() const { return list_->filteredProducts(); }

    // Reports failures only through status() and loadError().
    QCoro::Task<void> loadCatalog();
    void setSearchQuery(const QString& query);
    void setCategory(const std::optional<QString>& categoryId);
    void setFilterLowStock(bool on);

    // The product's id (the server's, or the local one when the save was queued), or none on failure.
    // No `currentStock`: the stock is not sent.
    QCoro::Task<std::optional<QString>> saveProduct(std::optional<QString> id, QString name, QString description,
                                                    QString barcode, QString sku, double salePrice, double costPrice,
                                                    std::optional<double> currentStock, double minimumStock,
                                                    QString unit, QString categoryName, QString brandName,
                                                    double taxRate, std::optional<QString> imageUrl);
    // `type`: "add", "subtract" or "set"; `reason` "" for none.
    QCoro::Task<bool> adjustStock(QString productId, QString type, double quantity, QString reason);
    QCoro::Task<bool> deleteProduct(QString productId);

    // Shown for a failed write that is not a server failure (the device's own store, for one).
    static const QString unexpectedWriteError;

Q_SIGNALS:
    void changed();

private:
    // Busy on, the write, then the reload; false (with the action error) when the write fails.
    QCoro::Task<bool> runAction(std::function<QCoro::Task<void>()> write);
    void setBusy(bool busy, std::optional<QString> error);

    std::unique_ptr<InventoryRepository> repository_;
    ProductListModel* list_ = nullptr;
    CatalogStatus status_ = CatalogStatus::loading;
    std::optional<QString> loadError_;
    std::vector<CategoryModel> categories_;
    bool busy_ = false;
    std::optional<QString> actionError_;
};
