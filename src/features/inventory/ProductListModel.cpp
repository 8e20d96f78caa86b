/*
 * Filters products for table views by holding row positions instead of copies. setProducts stores
 * the list and builds lower-cased search keys beside it, index for index; each filter setter that
 * sees a change runs refilter, which tests candidates with passes and resets the model only when
 * the outcome differs. rowsFromNeedle_ tells refilter whether the current rows may be the starting
 * set for a longer text, so a setter that changes another filter clears it first. data reads a
 * product through its position, and so depends on rows_ being rebuilt whenever products_ is
 * replaced.
 */
#include "features/inventory/ProductListModel.h"

#include "core/utils/QuantityText.h"
#include "core/utils/Rounding.h"
#include "l10n/AppLocalizations.h"

#include <QGuiApplication>

ProductListModel::ProductListModel(QObject* parent) : ProductListModel(Rules{}, parent) {}

ProductListModel::ProductListModel(Rules rules, QObject* parent) : QAbstractTableModel(parent), rules_(rules) {}

void ProductListModel::setProducts(std::vector<ProductModel> products)
{
    products_ = std::move(products);
    keys_.clear();
    keys_.reserve(products_.size());
    for (const ProductModel& p : products_) {
        SearchKeys k;
        k.name = p.name.toLower();
        k.sku = p.sku.toLower();
        k.barcode = p.barcode.toLower();
        // This key and the service flag are filled only under their rule, and passes reads them
        // under the same rule; a change to one condition needs the same change in the other.
        if (rules_.searchCategoryName)
            k.category = p.categoryName.toLower();
        if (rules_.excludeServices)
            k.service = p.isService();
        keys_.push_back(std::move(k));
    }
    // The old positions say nothing about the new list, so the next pass has to test every
    // product.
    rowsFromNeedle_ = false;
    refilter(true);
}

void ProductListModel::setSearchQuery(const QString& query)
{
    query_ = query;
    // rowsFromNeedle_ stays as it is here, which is what lets refilter narrow the previous rows
    // while the user types.
    refilter();
}

void ProductListModel::setCategory(const std::optional<QString>& categoryId)
{
    if (category_ == categoryId)
        return;
    category_ = categoryId;
    // Another category can admit products the last pass dropped, so narrowing the current rows
    // would miss them.
    rowsFromNeedle_ = false;
    refilter();
}

void ProductListModel::setLowStockOnly(bool on)
{
    if (lowStockOnly_ == on)
        return;
    lowStockOnly_ = on;
    rowsFromNeedle_ = false;
    refilter();
}

void ProductListModel::setFormatter(const CurrencyFormatter& formatter)
{
    formatter_ = formatter;
    // With no rows the last index would be row -1, so nothing is announced.
    if (!rows_.empty())
        Q_EMIT dataChanged(index(0, PriceColumn), index(rowCount() - 1, PriceColumn), {Qt::DisplayRole});
}

bool ProductListModel::isLowStock(const ProductModel& product)
{
    return product.isLowStock || (product.minimumStock > 0 && product.currentStock <= product.minimumStock);
}

QString ProductListModel::stockText(const ProductModel& product)
{
    return quantityText(formatFixed(product.currentStock, 0), AppLocalizations::current().unitName(product.unit),
                        QGuiApplication::layoutDirection());
}

std::optional<QColor> ProductListModel::stockColor(const ProductModel& product)
{
    // Tested before the flag, so a flagged product with no stock is red and not orange.
    if (product.currentStock <= 0)
        return outOfStockColor();
    if (product.isLowStock)
        return lowStockColor();
    return std::nullopt;
}

bool ProductListModel::passes(std::size_t at, const QString& needle) const
{
    const ProductModel& p = products_[at];
    const SearchKeys& k = keys_[at];
    if (rules_.excludeServices && k.service)
        return false;
    if (lowStockOnly_ && !isLowStock(p))
        return false;
    if (category_ && !category_->isEmpty()) {
        // A product without a category id can pass only by its name, and only under
        // categoryMatchesName.
        const bool byId = p.categoryId && *p.categoryId == *category_;
        if (!byId && !(rules_.categoryMatchesName && p.categoryName == *category_))
            return false;
    }
    if (needle.isEmpty())
        return true;
    return k.name.contains(needle) || k.sku.contains(needle) || k.barcode.contains(needle)
        || (rules_.searchCategoryName && k.category.contains(needle));
}

void ProductListModel::refilter(bool productsChanged)
{
    const QString needle = query_.trimmed().toLower();
    std::vector<int> rows;
    // A text that contains the last one can only narrow its result: test only the rows that passed.
    if (rowsFromNeedle_ && needle.contains(needle_)) {
        // Trimming and lower-casing can leave the needle unchanged, as when "cha" becomes "Cha ",
        // and then no row needs a test.
        if (needle == needle_ && !productsChanged)
            return;
        rows.reserve(rows_.size());
        // Going from "ch" to "cha" tests only the rows that matched "ch"; going back to "ch" fails
        // the contains test above and scans the whole catalog. An empty last needle is contained
        // in every text, so the first typed letter narrows too.
        for (int at : rows_) {
            if (passes(std::size_t(at), needle))
                rows.push_back(at);
        }
    } else {
        rows.reserve(products_.size());
        for (std::size_t at = 0; at < products_.size(); ++at) {
            if (passes(at, needle))
                rows.push_back(int(at));
        }
    }
    // Recorded before the early return below: even when the rows come out equal, the next call
    // must compare with the text used now.
    needle_ = needle;
    rowsFromNeedle_ = true;
    // Skipping the reset lets views keep their selection and scroll position when a keystroke
    // changes nothing.
    if (rows == rows_ && !productsChanged)
        return;
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

std::vector<ProductModel> ProductListModel::filteredProducts() const
{
    std::vector<ProductModel> out;
    out.reserve(rows_.size());
    for (int at : rows_)
        out.push_back(products_[std::size_t(at)]);
    return out;
}

int ProductListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int ProductListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ProductListModel::data(const QModelIndex& index, int role) const
{
    // productAt does no range check, so a row beyond the current rows has to be stopped here.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ProductModel& p = productAt(index.row());
    switch (role) {
    case ProductIndexRole:
        // Gives the position in products(), not the table row; with rows_ = {2, 5}, row 1 gives 5.
        return rows_[std::size_t(index.row())];
    case Qt::DisplayRole:
        switch (index.column()) {
        case ProductColumn: return p.name;
        case SkuColumn: return p.sku.isEmpty() ? QStringLiteral("—") : p.sku;
        case StockColumn: return stockText(p);
        case PriceColumn: return formatter_.format(p.salePrice);
        // The menu's mark: without it the column looks empty and its menu is found only by chance.
        case ActionsColumn: return QStringLiteral("\u22EE");
        default: return {};
        }
    case Qt::ToolTipRole:
        return index.column() == ActionsColumn ? QVariant(QStringLiteral("Actions")) : QVariant();
    case Qt::ForegroundRole:
        if (index.column() == StockColumn) {
            if (const std::optional<QColor> c = stockColor(p))
                return *c;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == PriceColumn)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (index.column() == ActionsColumn)
            return QVariant::fromValue(Qt::AlignCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ProductListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue((section == PriceColumn ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ProductColumn: return QStringLiteral("PRODUCT");
    case SkuColumn: return QStringLiteral("SKU");
    case StockColumn: return QStringLiteral("STOCK");
    case PriceColumn: return QStringLiteral("PRICE");
    default: return QString();
    }
}
