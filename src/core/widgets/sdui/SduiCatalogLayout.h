#pragma once
// The counter sale's catalog: the owner's products as a grid of tiles (SduiProductCard), or as a column of
// rows (SduiProductListTile) when the layout type is exactly "catalog_list". Both are one grid view over a
// model, placing and painting only the products on screen, so a catalog of any size costs what the window
// shows. The
// grid has gridColumnsFor(its width) columns, worked out again on every resize, tiles 12 px apart with a
// width-to-height ratio of 0.85. A tap on a product in stock calls the on-add callback with it; products
// without stock do not react. An empty list shows only the empty text.

#include "core/models/ProductModel.h"
#include "core/utils/CurrencyFormatter.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class CatalogGridView;
class QAbstractItemView;
class QStackedLayout;
class SduiCatalogModel;
class SduiProductCard;
class SduiProductListTile;

class SduiCatalogLayout : public QWidget {
    Q_OBJECT
public:
    using OnAdd = std::function<void(const ProductModel&)>;

    SduiCatalogLayout(std::optional<QString> layoutType, std::vector<ProductModel> products, CurrencyFormatter money,
                      std::optional<QString> imageBaseUrl, OnAdd onAdd, QString emptyText, QWidget* parent = nullptr);

    // Shows another list in place of the current one (a new search or category), from the top.
    void setProducts(std::vector<ProductModel> products);
    // The products at `rows` of a catalog the caller shares, in that order.
    void setProducts(std::shared_ptr<const std::vector<ProductModel>> catalog, std::vector<int> rows);

    // The cell of a wrapping grid `view` with `columns` columns: a tile of the width-to-height ratio and the
    // gap after it across and below, the cells filling the width the view lays them out in.
    static QSize gridCell(const QAbstractItemView* view, int columns, double aspectRatio, int gap);

    bool isListLayout() const { return list_; }
    bool isShowingEmptyText() const;
    int columns() const { return columns_; }
    CatalogGridView* view() const { return view_; }
    QLabel* emptyLabel() const { return empty_; }
    SduiCatalogModel* model() const { return model_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitGrid();

    bool list_;
    OnAdd onAdd_;
    int columns_ = 0;
    QStackedLayout* stack_ = nullptr;
    QLabel* empty_ = nullptr;
    QWidget* viewHost_ = nullptr;
    CatalogGridView* view_ = nullptr;
    SduiCatalogModel* model_ = nullptr;
    SduiProductCard* card_ = nullptr;
    SduiProductListTile* tile_ = nullptr;
};
