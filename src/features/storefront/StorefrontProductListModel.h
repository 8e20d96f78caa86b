#pragma once
#include "core/models/ProductModel.h"

#include <QAbstractListModel>

#include <vector>

// The products the storefront grid shows, in the catalog's order. A new list with the same products only
// repaints (a cart or wishlist change); another list resets the view.
class StorefrontProductListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    QVariant data(const QModelIndex& index, int role) const override;

    void setProducts(std::vector<ProductModel> products);
    const ProductModel& at(int row) const { return rows_[size_t(row)]; }
    // The row of a product id, -1 when it is not shown.
    int rowOf(const QString& productId) const;

private:
    std::vector<ProductModel> rows_;
};
