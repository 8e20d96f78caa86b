#include "core/widgets/sdui/SduiCatalogModel.h"

#include "core/utils/PlainToolTip.h"

SduiCatalogModel::SduiCatalogModel(QObject* parent) : QAbstractListModel(parent) {}

void SduiCatalogModel::setProducts(std::vector<ProductModel> products)
{
    beginResetModel();
    products_ = std::move(products);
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
    return parent.isValid() ? 0 : int(products_.size());
}

QVariant SduiCatalogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(products_.size()))
        return {};
    const ProductModel& product = products_[std::size_t(index.row())];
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
    if (!index.isValid() || index.row() >= int(products_.size()))
        return Qt::NoItemFlags;
    return isAddable(products_[std::size_t(index.row())]) ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}
