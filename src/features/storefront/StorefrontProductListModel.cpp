/*
 * Serves the product rows to a Qt view and chooses the signal for a replaced list: the same ids in
 * the same order only repaint, anything else resets.
 */
#include "features/storefront/StorefrontProductListModel.h"

#include <algorithm>

QVariant StorefrontProductListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    return rows_[size_t(index.row())].name;
}

void StorefrontProductListModel::setProducts(std::vector<ProductModel> products)
{
    // With both end iterators given, std::equal also compares lengths, so a list that merely grew
    // counts as different.
    const bool sameRows = std::equal(rows_.begin(), rows_.end(), products.begin(), products.end(),
                                     [](const ProductModel& a, const ProductModel& b) { return a.id == b.id; });
    if (sameRows) {
        rows_ = std::move(products);
        // An empty list has no last row to name.
        if (!rows_.empty())
            Q_EMIT dataChanged(index(0), index(rowCount() - 1));
        return;
    }
    beginResetModel();
    rows_ = std::move(products);
    endResetModel();
}

int StorefrontProductListModel::rowOf(const QString& productId) const
{
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].id == productId)
            return int(i);
    }
    return -1;
}
