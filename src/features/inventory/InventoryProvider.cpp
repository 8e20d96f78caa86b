/*
 * Keeps the state of the product screen: load status, categories, the filtered list model, and the
 * busy flag and error of the last write. Reads go through loadCatalog. Writes are wrapped in a
 * closure and handed to runAction, which reloads the catalog after a success so that the list
 * shows what the repository now holds. Listeners learn of state changes through the changed
 * signal.
 */
#include "features/inventory/InventoryProvider.h"

#include <QDebug>
#include <QPointer>

const QString InventoryProvider::unexpectedWriteError = QStringLiteral("Something went wrong.");

InventoryProvider::InventoryProvider(std::unique_ptr<InventoryRepository> repository, QObject* parent)
    : QObject(parent), repository_(std::move(repository)), list_(new ProductListModel(this))
{
}

InventoryProvider::~InventoryProvider() = default;

QCoro::Task<void> InventoryProvider::loadCatalog()
{
    QPointer<InventoryProvider> self(this);
    // Announced before the wait, so that listeners can show the loading state meanwhile.
    status_ = CatalogStatus::loading;
    Q_EMIT changed();

    InventoryRepository& repository = *repository_;
    std::optional<InventoryCatalog> catalog;
    std::optional<QString> error;
    try {
        catalog = co_await repository.fetchCatalog();
    } catch (const ApiException& e) {
        error = e.message;
    } catch (const std::exception& e) {
        // A catalog of the wrong shape or a broken cache file: the screen shows its own text.
        qDebug() << "InventoryProvider.loadCatalog error:" << e.what();
    }
    // The provider may be gone after the wait; its members must not be touched then.
    if (!self)
        co_return;
    if (catalog) {
        categories_ = std::move(catalog->categories);
        list_->setProducts(std::move(catalog->products));
        status_ = CatalogStatus::loaded;
    } else {
        if (error)
            loadError_ = error;
        status_ = CatalogStatus::error;
    }
    Q_EMIT changed();
}

void InventoryProvider::setSearchQuery(const QString& query)
{
    list_->setSearchQuery(query);
    Q_EMIT changed();
}

void InventoryProvider::setCategory(const std::optional<QString>& categoryId)
{
    list_->setCategory(categoryId);
    Q_EMIT changed();
}

void InventoryProvider::setFilterLowStock(bool on)
{
    // Setting the same value again neither filters nor signals.
    if (list_->lowStockOnly() == on)
        return;
    list_->setLowStockOnly(on);
    Q_EMIT changed();
}

void InventoryProvider::setBusy(bool busy, std::optional<QString> error)
{
    // Both fields change under one signal, so starting a new action also clears the error of the
    // last.
    busy_ = busy;
    actionError_ = std::move(error);
    Q_EMIT changed();
}

// The closure is taken by value: what it captured must live until the write has finished, and this
// coroutine's frame keeps it. True means the write succeeded, even if the reload after it fails;
// that shows in status_ instead.
QCoro::Task<bool> InventoryProvider::runAction(std::function<QCoro::Task<void>()> write)
{
    QPointer<InventoryProvider> self(this);
    setBusy(true, std::nullopt);
    std::optional<QString> error;
    try {
        co_await write();
    } catch (const ApiException& e) {
        error = e.message;
    } catch (const std::exception& e) {
        qDebug() << "InventoryProvider write error:" << e.what();
        error = unexpectedWriteError;
    }
    if (!self)
        co_return !error;
    if (error) {
        setBusy(false, error);
        co_return false;
    }
    // Busy lasts through the reload, so it ends only after the list has been refreshed or the load
    // has failed.
    co_await loadCatalog();
    if (self)
        setBusy(false, std::nullopt);
    co_return true;
}

QCoro::Task<std::optional<QString>> InventoryProvider::saveProduct(
    std::optional<QString> id, QString name, QString description, QString barcode, QString sku, double salePrice,
    double costPrice, std::optional<double> currentStock, double minimumStock, QString unit, QString categoryName,
    QString brandName, double taxRate, std::optional<QString> imageUrl)
{
    // The closure returns nothing, so the id comes out through a shared string, which its copied
    // capture and this coroutine both hold.
    auto savedId = std::make_shared<QString>();
    InventoryRepository* repository = repository_.get();
    std::function<QCoro::Task<void>()> write = [=]() -> QCoro::Task<void> {
        *savedId = co_await repository->saveProduct(name, description, barcode, sku, unit, categoryName, brandName,
                                                    salePrice, costPrice, currentStock, minimumStock, taxRate,
                                                    imageUrl, id);
    };
    const bool saved = co_await runAction(std::move(write));
    // After a failed write the string was never filled, so no id is returned.
    if (!saved)
        co_return std::nullopt;
    co_return *savedId;
}

QCoro::Task<bool> InventoryProvider::adjustStock(QString productId, QString type, double quantity, QString reason)
{
    InventoryRepository* repository = repository_.get();
    std::function<QCoro::Task<void>()> write = [=]() -> QCoro::Task<void> {
        co_await repository->adjustStock(productId, type, quantity, reason);
    };
    co_return co_await runAction(std::move(write));
}

QCoro::Task<bool> InventoryProvider::deleteProduct(QString productId)
{
    InventoryRepository* repository = repository_.get();
    std::function<QCoro::Task<void>()> write = [=]() -> QCoro::Task<void> {
        co_await repository->deleteProduct(productId);
    };
    co_return co_await runAction(std::move(write));
}
