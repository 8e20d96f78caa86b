/*
 * Serves a list of catalog items to a Qt view, with the title as text and the subtitle added in
 * the tooltip. Replacing the list resets the whole model, and stock decides both the note and
 * whether a row is enabled.
 */
#include "features/pos_universal/UniversalCatalogModel.h"

#include "core/utils/PlainToolTip.h"

UniversalCatalogModel::UniversalCatalogModel(QObject* parent) : QAbstractListModel(parent) {}

void UniversalCatalogModel::setItems(std::vector<PosCatalogItem> items)
{
    // The swap has to sit between the two reset calls, so that views drop their old indexes before
    // rows disappear.
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

std::optional<UniversalCatalogModel::StockNote> UniversalCatalogModel::stockNote(const PosCatalogItem& item)
{
    if (!item.stock)
        return std::nullopt;
    // The test for 0 comes first because such a stock would also pass the test for 5. A stock of 5
    // is low, 6 has no note.
    if (*item.stock <= 0)
        return StockNote{QStringLiteral("Out of stock"), QColor(QRgb(0xFFF44336))};
    if (*item.stock <= 5)
        return StockNote{QStringLiteral("Low stock"), QColor(QRgb(0xFFFF9800))};
    return std::nullopt;
}

int UniversalCatalogModel::rowCount(const QModelIndex& parent) const
{
    // A flat list has no rows below an item, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant UniversalCatalogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PosCatalogItem& item = itemAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item.title;
    case Qt::ToolTipRole:
        return plainToolTip(item.subtitle ? item.title + u'\n' + *item.subtitle : item.title);
    default:
        return {};
    }
}

Qt::ItemFlags UniversalCatalogModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return Qt::NoItemFlags;
    return itemAt(index.row()).isTappable() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}
