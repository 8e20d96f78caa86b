/*
 * Shows the product catalog held by one InventoryProvider and keeps the widgets in step with it.
 * Search text and filter chips only change the provider; its changed signal runs render(), which
 * picks the visible page, the chips and the column widths from the provider's state. The table and
 * the tiles share the provider's list model, so a row number means the same product in both.
 * Sheets, import and deletion run as detached coroutines that hold guarded pointers, because the
 * screen can be gone by the time a wait ends.
 */
#include "features/inventory/screens/InventoryScreen.h"

#include "core/api/ApiClient.h"
#include "core/providers/AppProviders.h"
#include "core/utils/CurrencyFormatter.h"
#include "core/utils/Detached.h"
#include "core/utils/MnemonicText.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/DeleteConfirmation.h"
#include "core/widgets/DesktopBoundedField.h"
#include "core/widgets/DesktopContentArea.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/FloatingActionButton.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/auth/AuthProvider.h"
#include "features/inventory/InventoryProvider.h"
#include "features/inventory/screens/AdjustStockSheet.h"
#include "features/inventory/screens/BulkImportScreen.h"
#include "features/inventory/screens/ProductFormSheet.h"
#include "features/inventory/widgets/ProductTileDelegate.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QCursor>
#include <QVBoxLayout>

const QString InventoryScreen::deleteMessage = QStringLiteral(
    "This will archive/remove the item from the active POS catalog. Past sales references will not be affected.");

namespace {
constexpr char16_t kUploadFile = 0xe9fc;
constexpr char16_t kAdd = 0xe145;
constexpr char16_t kWarning = 0xe002;
constexpr char16_t kEdit = 0xe3c9;
constexpr char16_t kTune = 0xe429;
// Pixels kept for the actions column; layoutTableColumns() takes them off before it shares out the
// rest of the width.
constexpr int kActionsWidth = 40;

// Returns the complete style sheet for one state, so a chip changes its look by having the sheet
// set again. The 32 px content and the 1 px borders make 34 px, which fits the 40 px strip.
QString chipStyle(bool selected)
{
    const AppTheme theme = currentTheme();
    const ColorScheme& c = theme.colorScheme();
    return QStringLiteral("QPushButton { min-height: 32px; max-height: 32px; padding: 0px 12px; border-radius: 8px; "
                          "font-size: 13px; font-weight: 500; background-color: %1; color: %2; border: 1px solid %3; }")
        .arg(selected ? c.secondaryContainer.name() : QStringLiteral("transparent"),
             selected ? c.onSecondaryContainer.name() : theme.bodyText().name(),
             selected ? c.secondaryContainer.name() : theme.border().name());
}
// The stock cell in the model's colour (red, orange): the window's style rules would paint every cell
// in the body text colour.
class StockCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints in two steps: the style draws the cell without its text, then the text is drawn on
    // top with a pen the style sheet cannot override.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant colour = index.data(Qt::ForegroundRole);
        // Rows for which the model gives no colour keep the normal painting.
        if (!colour.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // The text is kept aside and cleared here, otherwise the style would draw it too, under
        // the coloured one.
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        painter->save();
        painter->setPen(colour.value<QColor>());
        // The 12 px insets equal the item padding in the table's style sheet, so the text lines up
        // with the other columns.
        painter->drawText(opt.rect.adjusted(12, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->restore();
    }
};
} // namespace

// The order matters: the provider comes first because both views take its model, and the widgets
// come before the first render(), which touches nearly all of them. Loading starts last.
InventoryScreen::InventoryScreen(std::optional<QString> filter, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("inventoryScreen"));
    AppProviders* providers = AppProviders::current();
    auto repository = std::make_unique<InventoryRepository>(*providers->api(), providers->database());
    // The provider takes over the repository and is a child of the screen, so it lives no longer
    // than the screen does.
    provider_ = new InventoryProvider(std::move(repository), this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new PageTitleBar(QStringLiteral("Inventory"), this);
    QToolButton* importButton = bar->addAction(kUploadFile, QStringLiteral("Bulk import"), QStringLiteral("bulkImportButton"));
    connect(importButton, &QToolButton::clicked, this, &InventoryScreen::openBulkImport);
    column->addWidget(bar);

    auto* body = new QWidget;
    auto* content = new QVBoxLayout(body);
    content->setContentsMargins(0, 16, 0, 0);
    content->setSpacing(12);

    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("inventorySearch"));
    search_->setPlaceholderText(QStringLiteral("Search products, SKU, or barcode"));
    search_->addAction(MaterialIcon::themed(glyph::search, ThemeInk::secondaryText, 20), QLineEdit::LeadingPosition);
    search_->setClearButtonEnabled(true);
    // textChanged also fires when the clear button empties the field, so the search is reset by
    // the same path that sets it.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { provider_->setSearchQuery(text); });
    content->addWidget(new DesktopBoundedField(search_, 420));

    auto* chipScroll = new QScrollArea;
    chipScroll->setObjectName(QStringLiteral("categoryChips"));
    chipScroll->setFixedHeight(40);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipScroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* chipHolder = new QWidget;
    chipRow_ = new QHBoxLayout(chipHolder);
    chipRow_->setContentsMargins(0, 0, 0, 0);
    chipRow_->setSpacing(8);
    chipScroll->setWidget(chipHolder);
    chipStrip_ = chipScroll;
    // Stays hidden until rebuildCategoryChips() finds categories to offer.
    chipStrip_->hide();
    content->addWidget(chipStrip_);

    lowStockChip_ = new QPushButton(QStringLiteral("Filtered by Low Stock  ×"));
    lowStockChip_->setObjectName(QStringLiteral("lowStockChip"));
    lowStockChip_->setIcon(MaterialIcon::icon(kWarning, QColor(0xF5, 0x9E, 0x0B), 18));
    lowStockChip_->setToolTip(QStringLiteral("Show all products"));
    lowStockChip_->setCursor(Qt::PointingHandCursor);
    lowStockChip_->setStyleSheet(chipStyle(false));
    lowStockChip_->hide();
    // The chip does not hide itself: render() sets its visibility from the provider's filter flag.
    connect(lowStockChip_, &QPushButton::clicked, this, [this] { provider_->setFilterLowStock(false); });
    auto* lowStockRow = new QHBoxLayout;
    lowStockRow->addWidget(lowStockChip_);
    lowStockRow->addStretch(1);
    content->addLayout(lowStockRow);

    stack_ = new QStackedWidget;
    loading_ = new LoadingIndicator;
    loading_->setObjectName(QStringLiteral("productsLoading"));
    // The retry of the error page runs the same load that the constructor starts.
    error_ = new ErrorView(QString(), [this] { startDetached(provider_->loadCatalog(), "InventoryProvider.loadCatalog"); });
    error_->setObjectName(QStringLiteral("productsError"));
    empty_ = new PlainLabel(QStringLiteral("No products found."));
    empty_->setObjectName(QStringLiteral("productsEmpty"));
    empty_->setAlignment(Qt::AlignCenter);

    table_ = new QTableView;
    table_->setObjectName(QStringLiteral("productsTable"));
    table_->setModel(provider_->listModel());
    // The view does not take ownership of a delegate, so the table is given as its parent to have
    // it deleted along with it.
    table_->setItemDelegateForColumn(ProductListModel::StockColumn, new StockCellDelegate(table_));
    table_->setShowGrid(false);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setMouseTracking(true);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(52);
    // Fixed stops the user from dragging the columns, while resizeSection() still works, so
    // layoutTableColumns() alone decides the widths.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setHighlightSections(false);
    table_->horizontalHeader()->setFixedHeight(40);
    table_->setCursor(Qt::PointingHandCursor);
    {
        const AppTheme theme = currentTheme();
        table_->setStyleSheet(
            QStringLiteral("QTableView { background-color: %1; border: 1px solid %2; border-radius: 12px; }"
                           "QTableView::item { border-bottom: 1px solid %2; padding: 0px 12px; }"
                           "QHeaderView::section { background-color: %1; color: %3; border: none; "
                           "border-bottom: 1px solid %2; padding: 0px 12px; font-size: 11px; font-weight: 600; }")
                .arg(theme.surface().name(), theme.border().name(), theme.secondaryText().name()));
    }
    // A click acts by column: stock opens the adjustment, actions opens the menu, and the
    // remaining columns open the editor.
    connect(table_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        const ProductModel* product = productOfRow(index.row());
        if (!product)
            return;
        // Copied because the pointer leads into the model, whose rows may change while the menu or
        // sheet is open.
        const ProductModel copy = *product;
        if (index.column() == ProductListModel::StockColumn)
            openAdjustStock(copy);
        else if (index.column() == ProductListModel::ActionsColumn)
            showProductMenu(copy, table_->viewport()->mapToGlobal(table_->visualRect(index).bottomLeft()));
        else
            openProductForm(copy);
    });

    tiles_ = new QListView;
    tiles_->setObjectName(QStringLiteral("productTiles"));
    tiles_->setModel(provider_->listModel());
    tiles_->setItemDelegate(new ProductTileDelegate(tiles_));
    tiles_->setSelectionMode(QAbstractItemView::NoSelection);
    tiles_->setFocusPolicy(Qt::NoFocus);
    tiles_->setMouseTracking(true);
    tiles_->setUniformItemSizes(true);
    tiles_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tiles_->setCursor(Qt::PointingHandCursor);
    tiles_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    tiles_->viewport()->setAutoFillBackground(false);
    connect(tiles_, &QListView::clicked, this, [this](const QModelIndex& index) {
        const ProductModel* product = productOfRow(index.row());
        if (!product)
            return;
        const ProductModel copy = *product;
        const QRect rect = tiles_->visualRect(index);
        // A tile is one cell with no columns, and clicked carries only the index. The cursor
        // position therefore decides which part was hit, in viewport coordinates like those of
        // visualRect().
        const QPoint pos = tiles_->viewport()->mapFromGlobal(QCursor::pos());
        switch (ProductTileDelegate::partAt(rect, pos)) {
        case ProductTileDelegate::Part::stock: openAdjustStock(copy); break;
        case ProductTileDelegate::Part::menu:
            showProductMenu(copy, tiles_->viewport()->mapToGlobal(ProductTileDelegate::menuRect(rect).bottomLeft()));
            break;
        case ProductTileDelegate::Part::card: openProductForm(copy); break;
        }
    });

    // render() selects pages by pointer, so the order in which they are added has no meaning
    // beyond the page shown first.
    stack_->addWidget(loading_);
    stack_->addWidget(error_);
    stack_->addWidget(empty_);
    stack_->addWidget(table_);
    stack_->addWidget(tiles_);
    content->addWidget(stack_, 1);

    column->addWidget(new DesktopContentArea(body, 1400, 32), 1);

    auto* add = new FloatingActionButton(kAdd, QStringLiteral("Add product"), this);
    add->setObjectName(QStringLiteral("addProductButton"));
    connect(add, &QPushButton::clicked, this, [this] { openProductForm(std::nullopt); });

    // A change of sign-in or company can change the currency format, which render() takes from the
    // company.
    if (AuthProvider* auth = providers->auth())
        connect(auth, &AuthProvider::changed, this, &InventoryScreen::render);
    // Connected before the filter is set below, so a change signalled by that call already reaches
    // render().
    connect(provider_, &InventoryProvider::changed, this, &InventoryScreen::render);
    if (filter && *filter == u"low_stock")
        provider_->setFilterLowStock(true);
    // Draws the provider's present state at once, without waiting for the load to answer.
    render();
    startDetached(provider_->loadCatalog(), "InventoryProvider.loadCatalog");
}

InventoryScreen::~InventoryScreen() = default;

std::optional<QString> InventoryScreen::filterOf(const QVariant& routeArguments)
{
    // Only a real QVariantMap is read; a plain string or a missing argument gives no filter.
    if (routeArguments.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant value = routeArguments.toMap().value(QStringLiteral("filter"));
    // A missing key yields an invalid variant and so no filter, whereas a key with an empty text
    // is returned as an empty text.
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

bool InventoryScreen::showsTable() const { return stack_->currentWidget() == table_; }

// Checks the row against the filtered count, since views number only the rows that pass the
// filters. Returns null for a row outside it. The pointer leads into the model, so callers copy
// the product before they open anything.
const ProductModel* InventoryScreen::productOfRow(int row) const
{
    const ProductListModel* model = provider_->listModel();
    if (row < 0 || row >= model->filteredCount())
        return nullptr;
    return &model->productAt(row);
}

// Brings all widgets in line with the provider. It runs on provider and auth changes and on
// resizes of the screen or its window, so it must stay repeatable without side effects on the
// provider's filters.
void InventoryScreen::render()
{
    AppProviders* providers = AppProviders::current();
    const AuthProvider* auth = providers ? providers->auth() : nullptr;
    // Stays null without providers, sign-in or company, and the formatter is then chosen from that
    // null.
    const CompanyModel* company = auth && auth->company() ? &*auth->company() : nullptr;
    provider_->listModel()->setFormatter(CurrencyFormatter::forCompany(company));

    rebuildCategoryChips();
    lowStockChip_->setVisible(provider_->filterLowStock());

    // The window's width decides, not the screen's own: a window of 1024 px gets the table even if
    // a side panel leaves the screen less, and one of 1023 px gets tiles.
    const int windowWidth = window() ? window()->width() : width();
    switch (provider_->status()) {
    case CatalogStatus::loading: stack_->setCurrentWidget(loading_); break;
    case CatalogStatus::error:
        error_->setMessage(provider_->loadError().value_or(QStringLiteral("Could not load products.")));
        stack_->setCurrentWidget(error_);
        break;
    case CatalogStatus::loaded:
        // Zero covers both an empty catalog and filters that match nothing; both show the same
        // page.
        if (provider_->listModel()->filteredCount() == 0)
            stack_->setCurrentWidget(empty_);
        else if (windowWidth >= tableFromWidth)
            stack_->setCurrentWidget(table_);
        else
            stack_->setCurrentWidget(tiles_);
        break;
    }
    // Comes after the page is chosen, because it does nothing unless the table is visible or the
    // current page.
    layoutTableColumns();
}

// Works in two stages: the buttons are rebuilt only if the category ids changed, then the selected
// look is applied to whichever buttons exist.
void InventoryScreen::rebuildCategoryChips()
{
    const std::vector<CategoryModel>& categories = provider_->categories();
    QStringList ids;
    for (const CategoryModel& c : categories)
        ids << c.id;
    // A click on a chip leads back here through the provider's changed signal. With the same ids
    // the buttons are kept, so the one still handling its click is not deleted under it.
    if (ids != chipIds_) {
        chipIds_ = ids;
        // takeAt() hands over the item, which must be deleted along with its widget. The stretch
        // at the end has no widget, and deleting null does nothing.
        while (QLayoutItem* item = chipRow_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        auto addChip = [this](const QString& label, const std::optional<QString>& id, const QString& name) {
            // "&" would mark a shortcut letter on a button ("Coffee & Tea").
            auto* chip = new QPushButton(escapeMnemonic(label));
            chip->setObjectName(name);
            chip->setCheckable(true);
            chip->setCursor(Qt::PointingHandCursor);
            // An invalid variant marks the "All" chip; the loop below tells it from a category by
            // that.
            chip->setProperty("categoryId", id ? QVariant(*id) : QVariant());
            // The id is captured by value, as the provider's category list may be replaced before
            // the click.
            connect(chip, &QPushButton::clicked, this, [this, id] { provider_->setCategory(id); });
            chipRow_->addWidget(chip);
            chip->show();
        };
        addChip(QStringLiteral("All"), std::nullopt, QStringLiteral("categoryChipAll"));
        for (const CategoryModel& c : categories)
            addChip(c.name, c.id, QStringLiteral("categoryChip_") + c.id);
        chipRow_->addStretch(1);
    }
    // Without categories there is nothing to choose between, so the whole strip goes.
    chipStrip_->setVisible(!categories.empty());
    const std::optional<QString>& selected = provider_->selectedCategory();
    for (int i = 0; i < chipRow_->count(); ++i) {
        auto* chip = qobject_cast<QPushButton*>(chipRow_->itemAt(i)->widget());
        if (!chip)
            continue;
        const QVariant id = chip->property("categoryId");
        // "All" is on exactly when no category is selected. If the selected id matches none of the
        // chips, no chip is on.
        const bool on = id.isValid() ? (selected && *selected == id.toString()) : !selected;
        // A click has already toggled the checkable button, so a second click on the selected chip
        // would switch it off. The state is set back to what the provider says.
        chip->setChecked(on);
        chip->setStyleSheet(chipStyle(on));
    }
}

// Shares the width in tenths: two each for SKU, stock and price, and the rest for the product. A
// viewport of 1047 px leaves 1007 after the actions, so a unit is 100, three columns get 200 and
// the product gets 407. The product takes the rounding remainder, so the columns fill the viewport
// exactly.
void InventoryScreen::layoutTableColumns()
{
    if (!table_->isVisible() && stack_->currentWidget() != table_)
        return;
    const int available = std::max(0, table_->viewport()->width() - kActionsWidth);
    const int unit = available / 10;
    QHeaderView* header = table_->horizontalHeader();
    header->resizeSection(ProductListModel::ProductColumn, available - 6 * unit);
    header->resizeSection(ProductListModel::SkuColumn, 2 * unit);
    header->resizeSection(ProductListModel::StockColumn, 2 * unit);
    header->resizeSection(ProductListModel::PriceColumn, 2 * unit);
    header->resizeSection(ProductListModel::ActionsColumn, kActionsWidth);
}

void InventoryScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The screen may have been moved into another window since the last resize, so the filter is
    // taken off the old window and put on the present one.
    if (QWidget* w = window(); w != watchedWindow_) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = w;
        // When the screen is itself the window, its own resize event is enough and a filter would
        // render twice.
        if (w && w != this)
            w->installEventFilter(this);
    }
    render();
}

bool InventoryScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The window can cross the table limit without this widget changing size. It already has its
    // new width when the event arrives, so render() reads the right value.
    if (watched == watchedWindow_ && event->type() == QEvent::Resize)
        render();
    return QWidget::eventFilter(watched, event);
}

// The menu is shown with popup(), which returns at once, so it deletes itself on closing and its
// handler keeps its own copy of the product.
void InventoryScreen::showProductMenu(const ProductModel& product, const QPoint& globalPos)
{
    const AppTheme theme = currentTheme();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("productMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* edit = menu->addAction(MaterialIcon::themed(kEdit, ThemeInk::bodyText, 18), QStringLiteral("Edit Product"));
    edit->setData(QStringLiteral("edit"));
    QAction* adjust = menu->addAction(MaterialIcon::themed(kTune, ThemeInk::bodyText, 18), QStringLiteral("Adjust Stock"));
    adjust->setData(QStringLiteral("adjust"));
    menu->addSeparator();
    const QColor red = theme.colorScheme().error;
    QAction* remove = menu->addAction(MaterialIcon::icon(glyph::trash, red, 18), QStringLiteral("Delete / Archive"));
    remove->setData(QStringLiteral("delete"));
    // The choice is made by the action's data and not by its label, so a label can be reworded
    // without touching this handler.
    connect(menu, &QMenu::triggered, this, [this, product](QAction* action) {
        const QString value = action->data().toString();
        if (value == u"edit")
            openProductForm(product);
        else if (value == u"adjust")
            openAdjustStock(product);
        else if (value == u"delete")
            startDetached(deleteProduct(product), "InventoryScreen.deleteProduct");
    });
    menu->popup(globalPos);
}

// Without a product the sheet creates one, with a product it edits that one.
void InventoryScreen::openProductForm(const std::optional<ProductModel>& product)
{
    QPointer<InventoryProvider> provider(provider_);
    AdaptiveSheetBuilder builder = [provider, product](QWidget*) -> QWidget* {
        return new ProductFormSheet(provider, product);
    };
    // The lambda captures nothing on purpose. A coroutine copies its parameters into its own
    // frame, but captures stay in the lambda object, which is gone once this method returns while
    // the sheet is still open.
    auto task = [](QWidget* context, AdaptiveSheetBuilder build) -> QCoro::Task<void> {
        co_await showAdaptiveSheet(context, std::move(build));
    };
    startDetached(task(this, std::move(builder)), "InventoryScreen.openProductForm");
}

// The builder holds its own copy of the product, so the caller's reference need only last for this
// call. Context and builder go in as parameters for the same reason as in openProductForm().
void InventoryScreen::openAdjustStock(const ProductModel& product)
{
    QPointer<InventoryProvider> provider(provider_);
    AdaptiveSheetBuilder builder = [provider, product](QWidget*) -> QWidget* {
        return new AdjustStockSheet(provider, product);
    };
    auto task = [](QWidget* context, AdaptiveSheetBuilder build) -> QCoro::Task<void> {
        co_await showAdaptiveSheet(context, std::move(build));
    };
    startDetached(task(this, std::move(builder)), "InventoryScreen.openAdjustStock");
}

void InventoryScreen::openBulkImport()
{
    // The guarded pointer is passed as a parameter, so it lives in the coroutine's frame for as
    // long as the import page is open.
    auto task = [](QPointer<InventoryScreen> self) -> QCoro::Task<void> {
        AppNavigator* navigator = AppNavigator::of(self);
        if (!navigator)
            co_return;
        const QVariant result = co_await navigator->pushForResult(new BulkImportScreen);
        // Leaving the page without a result gives a variant that reads as false, so the catalog is
        // loaded again only after products came in.
        if (self && result.toBool())
            co_await self->provider_->loadCatalog();
    };
    startDetached(task(QPointer<InventoryScreen>(this)), "InventoryScreen.openBulkImport");
}

// Takes the product by value because the coroutine goes on after its caller has returned.
QCoro::Task<void> InventoryScreen::deleteProduct(ProductModel product)
{
    QPointer<InventoryScreen> self(this);
    const std::optional<bool> confirmed = co_await confirmDeletion(this, product.name, deleteMessage);
    // The answer is optional, and the comparison treats a missing one like a "no".
    if (!self || confirmed != true)
        co_return;
    QPointer<InventoryProvider> provider(provider_);
    const bool deleted = co_await provider->deleteProduct(product.id);
    // The screen may have closed during the request, and the messages below need it as their
    // context.
    if (!self || !provider)
        co_return;
    if (deleted)
        showSnackBar(this, QStringLiteral("Product deleted successfully."), std::nullopt, 4000);
    else if (provider->actionError())
        showSnackBar(this, *provider->actionError());
}
