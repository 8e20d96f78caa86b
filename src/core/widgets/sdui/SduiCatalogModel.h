#pragma once
// The products a catalog layout shows, in the owner's order, for a list or grid view. The model is read
// only; the owner replaces the whole list when its filter or the cart changes. It can show some rows of a
// catalog it shares with its owner, so a large catalog is neither copied nor walked to be shown. A product
// with no stock is not enabled, so the view neither highlights nor reports it.

#include "core/models/ProductModel.h"

#include <QAbstractListModel>
#include <QColor>

#include <memory>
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
    // The products at `rows` of `catalog`, in that order.
    void setProducts(std::shared_ptr<const std::vector<ProductModel>> catalog, std::vector<int> rows);
    const ProductModel& productAt(int row) const
    {
        return catalog_->at(all_ ? std::size_t(row) : std::size_t(rows_.at(std::size_t(row))));
    }

    // Only a product with stock above 0 can be added.
    static bool isAddable(const ProductModel& product) { return product.currentStock > 0; }
    // "Out of stock" in red when there is none (whatever the low-stock flag says), else "Low stock" in
    // orange when flagged, else nothing.
    static std::optional<StockNote> stockNote(const ProductModel& product);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::shared_ptr<const std::vector<ProductModel>> catalog_ = std::make_shared<const std::vector<ProductModel>>();
    // Every product of the catalog, or only those at rows_.
    bool all_ = true;
    std::vector<int> rows_;
};
