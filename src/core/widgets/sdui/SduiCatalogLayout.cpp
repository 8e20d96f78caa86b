/*
 * Stacks an empty text and a catalog view, and shows one or the other by the model's row count.
 * Grid and list share the view and the model and differ in the delegate: the constructor creates
 * either card_ or tile_, and the other stays null. For the grid, fitGrid derives columns and cell
 * size from the available width and hands the same cell to delegate and view; it runs at the end
 * of construction and on resizes of this widget or the viewport.
 */
#include "core/widgets/sdui/SduiCatalogLayout.h"

#include "core/utils/Breakpoints.h"
#include "core/widgets/CatalogGridView.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/sdui/SduiCatalogModel.h"
#include "core/widgets/sdui/SduiProductCard.h"
#include "core/widgets/sdui/SduiProductListTile.h"

#include <QEvent>
#include <QLabel>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int kSide = 16;
} // namespace

// Only the exact type "catalog_list" gives the list; an absent or different type gives the grid.
// The choice is fixed here for the widget's lifetime.
SduiCatalogLayout::SduiCatalogLayout(std::optional<QString> layoutType, std::vector<ProductModel> products,
                                     CurrencyFormatter money, std::optional<QString> imageBaseUrl, OnAdd onAdd,
                                     QString emptyText, QWidget* parent)
    : QWidget(parent), list_(layoutType && *layoutType == QLatin1String("catalog_list")), onAdd_(std::move(onAdd))
{
    setObjectName(QStringLiteral("sduiCatalogLayout"));
    stack_ = new QStackedLayout(this);

    empty_ = new PlainLabel(emptyText, this);
    empty_->setObjectName(QStringLiteral("sduiCatalogEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    empty_->setContentsMargins(32, 32, 32, 32);
    empty_->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    stack_->addWidget(empty_);

    viewHost_ = new QWidget(this);
    auto* hostLayout = new QVBoxLayout(viewHost_);
    // The grid's cells carry the 12 px gap after each tile, so the view reaches 12 px further right.
    hostLayout->setContentsMargins(kSide, 0, list_ ? kSide : kSide - SduiProductCard::gap, list_ ? kSide : kSide - SduiProductCard::gap);
    view_ = new CatalogGridView(viewHost_);
    view_->setObjectName(list_ ? QStringLiteral("sduiCatalogList") : QStringLiteral("sduiCatalogGrid"));
    view_->setFrameShape(QFrame::NoFrame);
    view_->setMouseTracking(true);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalScrollBar()->setSingleStep(24);
    view_->viewport()->setAutoFillBackground(false);
    view_->setStyleSheet(QStringLiteral("CatalogGridView { background: transparent; }"));
    model_ = new SduiCatalogModel(view_);
    model_->setProducts(std::move(products));
    view_->setModel(model_);
    const QString base = imageBaseUrl.value_or(QString());
    if (list_) {
        tile_ = new SduiProductListTile(std::move(money), view_, view_);
        tile_->setBaseUrl(base);
        view_->setItemDelegate(tile_);
        // Full-width rows, each as tall as a tile asks.
        view_->setColumns(1);
        view_->setCellSize(QSize(0, SduiProductListTile::rowHeight + SduiProductListTile::gap));
    } else {
        card_ = new SduiProductCard(std::move(money), view_, view_);
        card_->setBaseUrl(base);
        view_->setItemDelegate(card_);
    }
    hostLayout->addWidget(view_);
    stack_->addWidget(viewHost_);
    stack_->setCurrentWidget(model_->rowCount() == 0 ? static_cast<QWidget*>(empty_) : viewHost_);

    // The row is checked against the model before the product is looked up. A product that cannot
    // be added, or an empty callback, makes the click do nothing.
    connect(view_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (!index.isValid() || index.row() >= model_->rowCount())
            return;
        const ProductModel& product = model_->productAt(index.row());
        if (SduiCatalogModel::isAddable(product) && onAdd_)
            onAdd_(product);
    });
    // The viewport can change size while this widget does not, for example when the scroll bar
    // appears, so its resizes are watched as well as resizeEvent.
    view_->viewport()->installEventFilter(this);
    fitGrid();
}

bool SduiCatalogLayout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_->viewport() && event->type() == QEvent::Resize)
        fitGrid();
    // The event is only observed: passing it on to the base lets the viewport still handle its own
    // resize.
    return QWidget::eventFilter(watched, event);
}

// The delegates are no widgets and get no change events, so the new theme is handed to the one in
// use and the viewport is repainted with it.
void SduiCatalogLayout::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The application sets a new palette when the theme changes.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        const AppTheme theme = currentTheme();
        if (card_)
            card_->setTheme(theme);
        if (tile_)
            tile_->setTheme(theme);
        view_->viewport()->update();
    }
}

void SduiCatalogLayout::setProducts(std::vector<ProductModel> products)
{
    model_->setProducts(std::move(products));
    // Chosen after the model has its new rows, as the count decides which page is shown.
    stack_->setCurrentWidget(model_->rowCount() == 0 ? static_cast<QWidget*>(empty_) : viewHost_);
    view_->scrollToTop();
}

// Takes over the shared pointer and the row list, so no product is copied in this call.
void SduiCatalogLayout::setProducts(std::shared_ptr<const std::vector<ProductModel>> catalog, std::vector<int> rows)
{
    model_->setProducts(std::move(catalog), std::move(rows));
    stack_->setCurrentWidget(model_->rowCount() == 0 ? static_cast<QWidget*>(empty_) : viewHost_);
    view_->scrollToTop();
}

bool SduiCatalogLayout::isShowingEmptyText() const
{
    return stack_->currentWidget() == empty_;
}

void SduiCatalogLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitGrid();
}

// With a viewport of 1000, a scroll bar of 16, 4 columns, a ratio of 0.85 and a gap of 12, 983 px
// remain: the cell is 245 wide, its tile 233 wide and 274 high, and the result is 245 x 286. A
// column count below 1 is treated as 1; the ratio must not be 0.
QSize SduiCatalogLayout::gridCell(const QAbstractItemView* view, int columns, double aspectRatio, int gap)
{
    // The cells fill the viewport: each is a tile and the gap after it.
    // The width the list view lays its cells out in: it keeps room for the scroll bar whether or not the
    // bar is shown, so the same cells fit before and after it appears.
    const int reserved = view->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded
                           ? view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view->verticalScrollBar())
                           : 0;
    // One pixel less: a line wraps once it reaches the last pixel of that width.
    const int viewportWidth = std::max(0, view->maximumViewportSize().width() - reserved - 1);
    // The division rounds down, so the columns together never exceed the width; the few pixels
    // left over stay empty at the end of the line.
    const int cellWidth = viewportWidth / std::max(1, columns);
    const int tileWidth = std::max(0, cellWidth - gap);
    return {cellWidth, int(std::lround(tileWidth / aspectRatio)) + gap};
}

// Does nothing for the list, whose single column is set in the constructor; columns_ therefore
// stays 0 there.
void SduiCatalogLayout::fitGrid()
{
    if (list_ || !card_)
        return;
    const int columns = gridColumnsFor(width());
    const QSize cell = gridCell(view_, columns, SduiProductCard::aspectRatio, SduiProductCard::gap);
    // One change of size can arrive both from this widget and from the viewport. An unchanged
    // result stops here, so the view is not laid out again for nothing.
    if (columns == columns_ && cell == card_->cellSize())
        return;
    columns_ = columns;
    // Delegate and view must hold the same cell, or the tiles would not match the places the view
    // gives them.
    card_->setCellSize(cell);
    view_->setProperty("columns", columns);
    view_->setColumns(columns);
    view_->setCellSize(cell);
}
