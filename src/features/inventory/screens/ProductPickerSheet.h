#pragma once
#include "core/models/CategoryModel.h"
#include "core/models/ProductModel.h"
#include "features/inventory/InventoryCatalog.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class InventoryRepository;
class ListStates;
class ProductListModel;
class ProductPickerDelegate;
class QHBoxLayout;
class QLineEdit;
class QListView;
class QScrollArea;

// The one sheet with which other screens choose a single product of the catalog: a search over name, SKU,
// barcode and category, category chips, and a list whose tapped row closes the sheet with that product.
// In spare-part mode service products and service categories are left out. Writes nothing.
class ProductPickerSheet : public QWidget {
    Q_OBJECT
public:
    static const QString sparePartsEmptyText;

    // `repository`: a new one on the shared client and store, which the sheet keeps. `title` none: "Select
    // Spare Part" in spare-part mode, "Select Product" otherwise.
    ProductPickerSheet(std::unique_ptr<InventoryRepository> repository, bool sparePartsOnly = false,
                       std::optional<QString> title = std::nullopt, QWidget* parent = nullptr);
    ~ProductPickerSheet() override;

    // Opens the picker as an adaptive sheet over `context` and gives the tapped product, none when the
    // sheet was dismissed.
    static QCoro::Task<std::optional<ProductModel>> pick(QWidget* context, std::unique_ptr<InventoryRepository> repository,
                                                         bool sparePartsOnly = false,
                                                         std::optional<QString> title = std::nullopt);
    // The same on a repository of the shared client and store (none without a client).
    static QCoro::Task<std::optional<ProductModel>> pick(QWidget* context, bool sparePartsOnly,
                                                         std::optional<QString> title = std::nullopt);

    // The products and categories shown for the current search and category.
    std::vector<ProductModel> shownProducts() const;
    std::vector<CategoryModel> shownCategories() const;
    // The line under the name of a shown row: "$12.50 · Stock 7 · General", in the company's currency.
    QString rowSubtitle(int row) const;
    void setSearchText(const QString& text);
    void selectCategory(const std::optional<QString>& categoryId);
    // Closes the sheet with the product of the shown row.
    void choose(int row);
    // Reads the catalog again (the retry of the error view).
    void reload();

    // Called with the product a tap chose, before the sheet closes.
    std::function<void(const ProductModel&)> onChosen;

Q_SIGNALS:
    void loaded();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> refreshBaseUrl();
    void render();
    void rebuildChips();

    std::unique_ptr<InventoryRepository> repository_;
    bool spare_;
    std::optional<InventoryCatalog> catalog_;
    bool failed_ = false;
    std::optional<QString> category_;
    ProductListModel* model_ = nullptr;
    ProductPickerDelegate* delegate_ = nullptr;
    QLineEdit* search_ = nullptr;
    QScrollArea* chipStrip_ = nullptr;
    QHBoxLayout* chipRow_ = nullptr;
    ListStates* states_ = nullptr;
    QListView* list_ = nullptr;
    QString baseUrl_;
};
