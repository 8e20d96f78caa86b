#pragma once
// The products a catalog layout shows, in the owner's order, for a list or grid view. The model is read
// only; the owner replaces the whole list when its filter or the cart changes. A product with no stock is
// not enabled, so the view neither highlights nor reports it.

#include "core/models/ProductModel.h"

#include <QAbstractListModel>
#include <QColor>

#include <vector>

class SduiCatalogModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct StockNote {
        QString text;
        QColor colour;
    };

    explicit SduiCatalogModel(QObject* parent = nullptr);

    void setProducts(std::vector<ProductModel> products);
    const std::vector<ProductModel>& products() const { return products_; }
    const ProductModel& productAt(int row) const { return products_.at(std::size_t(row)); }

    // Only a product with stock above 0 can be added.
    static bool isAddable(const ProductModel& product) { return product.currentStock > 0; }
    // "Out of stock" in red when there is none (whatever the low-stock flag says), else "Low stock" in
    // orange when flagged, else nothing.
    static std::optional<StockNote> stockNote(const ProductModel& product);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<ProductModel> products_;
};
