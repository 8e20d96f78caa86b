/*
 * Feeds a view from one shared, immutable catalog, read either whole or through a list of catalog
 * positions. Both setProducts calls swap the data inside a model reset, so an attached view drops
 * its old indexes before it asks again. Row count, texts, flags and productAt follow the mode that
 * the last call chose.
 */
#include "core/widgets/sdui/SduiCatalogModel.h"

#include "core/utils/PlainToolTip.h"

SduiCatalogModel::SduiCatalogModel(QObject* parent) : QAbstractListModel(parent) {}

void SduiCatalogModel::setProducts(std::vector<ProductModel> products)
{
    beginResetModel();
    catalog_ = std::make_shared<const std::vector<ProductModel>>(std::move(products));
    all_ = true;
    rows_.clear();
    endResetModel();
}

void SduiCatalogModel::setProducts(std::shared_ptr<const std::vector<ProductModel>> catalog, std::vector<int> rows)
{
    beginResetModel();
    // A null catalog becomes an empty one, because rowCount and productAt dereference catalog_
    // unchecked. Each entry of rows must be a position in the catalog: with rows {4, 0}, row 0
    // shows product 4, and at() throws for a position past the end.
    catalog_ = catalog ? std::move(catalog) : std::make_shared<const std::vector<ProductModel>>();
    all_ = false;
    rows_ = std::move(rows);
    endResetModel();
}

std::optional<SduiCatalogModel::StockNote> SduiCatalogModel::stockNote(const ProductModel& product)
{
    if (product.currentStock <= 0)
        return StockNote{QStringLiteral("Out of stock"), QColor(0xF4, 0x43, 0x36)};
    if (product.isLowStock)
        return StockNote{QStringLiteral("Low stock"), QColor(0xFF, 0x98, 0x00)};
    return std::nullopt;
}

int SduiCatalogModel::rowCount(const QModelIndex& parent) const
{
    // A flat list has no children, so a valid parent has 0 rows.
    return parent.isValid() ? 0 : int(all_ ? catalog_->size() : rows_.size());
}

QVariant SduiCatalogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ProductModel& product = productAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return product.name;
    case Qt::ToolTipRole:
        return plainToolTip(product.name);
    default:
        return {};
    }
}

Qt::ItemFlags SduiCatalogModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return Qt::NoItemFlags;
    return isAddable(productAt(index.row())) ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}
