#pragma once
#include "core/models/ProductModel.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <optional>

class ErrorView;
class InventoryProvider;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTableView;
class QWidget;

// The products of the current store: search, category and low-stock filters, a table on windows from
// 1024 px wide and tiles below, and per product edit, stock adjustment and delete. The app bar opens the
// product import; the add button opens the editor for a new product.
class InventoryScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int tableFromWidth = 1024;
    static const QString deleteMessage;

    // `filter` "low_stock" starts with the low-stock filter on; any other value is ignored.
    explicit InventoryScreen(std::optional<QString> filter = std::nullopt, QWidget* parent = nullptr);
    // The filter a route opens the screen with: the arguments' "filter" as text when they are a map.
    static std::optional<QString> filterOf(const QVariant& routeArguments);
    ~InventoryScreen() override;

    InventoryProvider* provider() const { return provider_; }
    // True while the products show as a table (else as tiles).
    bool showsTable() const;

    // The actions a product's menu and taps run.
    void openProductForm(const std::optional<ProductModel>& product);
    void openAdjustStock(const ProductModel& product);
    void openBulkImport();
    QCoro::Task<void> deleteProduct(ProductModel product);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void rebuildCategoryChips();
    void showProductMenu(const ProductModel& product, const QPoint& globalPos);
    void layoutTableColumns();
    const ProductModel* productOfRow(int row) const;

    InventoryProvider* provider_ = nullptr;
    QLineEdit* search_ = nullptr;
    QWidget* chipStrip_ = nullptr;
    QHBoxLayout* chipRow_ = nullptr;
    QPushButton* lowStockChip_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* loading_ = nullptr;
    ErrorView* error_ = nullptr;
    QLabel* empty_ = nullptr;
    QTableView* table_ = nullptr;
    QListView* tiles_ = nullptr;
    QStringList chipIds_; // the category ids the chips were built for
    QPointer<QWidget> watchedWindow_;
};
