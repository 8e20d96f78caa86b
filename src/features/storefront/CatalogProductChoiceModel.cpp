/*
 * Serves a fixed list of products as checkable rows, where the tick belongs to the product id and
 * not to the row. Views read through data(), while toggle() edits the list of ticked ids and then
 * signals the rows first and the selection second.
 */
#include "features/storefront/CatalogProductChoiceModel.h"

CatalogProductChoiceModel::CatalogProductChoiceModel(std::vector<CatalogProductOption> products, QObject* parent)
    : QAbstractListModel(parent), products_(std::move(products))
{
}

int CatalogProductChoiceModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(products_.size());
}

QVariant CatalogProductChoiceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const CatalogProductOption& product = products_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return product.name + u'\n' + QString::number(product.salePrice, 'f', 2);
    case Qt::CheckStateRole:
        return selected_.contains(product.id) ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

void CatalogProductChoiceModel::toggle(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const QString& id = products_[size_t(row)].id;
    // removeOne() reports whether the id was there, so one call both tests and unticks; with A, B
    // ticked, toggling A twice leaves B, A.
    if (!selected_.removeOne(id))
        selected_.append(id);
    // Rows sharing the id change with it.
    Q_EMIT dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
    Q_EMIT selectionChanged();
}
