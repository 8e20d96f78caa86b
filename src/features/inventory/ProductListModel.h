#pragma once
// The catalog's products as a table for the views, narrowed by a search text, a category and the low-stock
// rule. It keeps every product and, for the current filters, the positions of those that pass, in the
// catalog's own order; a change of filter touches no product, so a keystroke costs one pass over the
// pre-lowered search texts (and fewer when the new text only extends the last one).
//
// The product list and the product picker use it with different rules (see Rules).

#include "core/models/ProductModel.h"
#include "core/utils/CurrencyFormatter.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <optional>
#include <vector>

class ProductListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ProductColumn, SkuColumn, StockColumn, PriceColumn, ActionsColumn, ColumnCount };
    enum Role {
        // The product's position in products() (an int).
        ProductIndexRole = Qt::UserRole + 1,
    };

    struct Rules {
        // A product also stays when its category name equals the selected category.
        bool categoryMatchesName = false;
        // The search also looks at the category name.
        bool searchCategoryName = false;
        // Service products never pass (the spare-part picker).
        bool excludeServices = false;
    };

    explicit ProductListModel(QObject* parent = nullptr);
    explicit ProductListModel(Rules rules, QObject* parent = nullptr);

    void setProducts(std::vector<ProductModel> products);
    const std::vector<ProductModel>& products() const { return products_; }

    // Stored as given; the filter uses it trimmed and lower-cased.
    void setSearchQuery(const QString& query);
    const QString& searchQuery() const { return query_; }
    // None (or an empty id) means every category.
    void setCategory(const std::optional<QString>& categoryId);
    const std::optional<QString>& category() const { return category_; }
    void setLowStockOnly(bool on);
    bool lowStockOnly() const { return lowStockOnly_; }
    void setFormatter(const CurrencyFormatter& formatter);
    const CurrencyFormatter& formatter() const { return formatter_; }

    // The products that pass, in catalog order.
    int filteredCount() const { return int(rows_.size()); }
    const ProductModel& productAt(int row) const { return products_[std::size_t(rows_[std::size_t(row)])]; }
    std::vector<ProductModel> filteredProducts() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The low-stock rule of the filter: the server's flag, or a minimum above 0 that the stock does not pass.
    static bool isLowStock(const ProductModel& product);
    // "12 pcs": the stock rounded to a whole number, a space and the unit in the current language, in the
    // reading order of the application's direction (quantityText).
    static QString stockText(const ProductModel& product);
    // Red at 0 or below, orange for the server's low-stock flag (not the filter's rule), else none.
    static std::optional<QColor> stockColor(const ProductModel& product);
    static QColor outOfStockColor() { return QColor(0xEF, 0x53, 0x50); }
    static QColor lowStockColor() { return QColor(0xF5, 0x7C, 0x00); }

private:
    struct SearchKeys {
        QString name;
        QString sku;
        QString barcode;
        QString category;
        bool service = false;
    };

    bool passes(std::size_t at, const QString& needle) const;
    // `productsChanged`: the rows show other products even where the positions stay the same.
    void refilter(bool productsChanged = false);

    Rules rules_;
    std::vector<ProductModel> products_;
    std::vector<SearchKeys> keys_;
    std::vector<int> rows_;
    QString query_;
    QString needle_;     // the query as the last pass used it
    bool rowsFromNeedle_ = false; // rows_ came from a pass with needle_ and the current other filters
    std::optional<QString> category_;
    bool lowStockOnly_ = false;
    CurrencyFormatter formatter_{QStringLiteral("$")};
};
