/*
 * Shows a list model as a grid whose cell positions are computed from row numbers instead of being
 * stored. itemRect turns a row into a content rect; rowsIn and indexAt go the other way, from
 * viewport coordinates to rows, and the scroll bar's value is the pixel offset between the two
 * systems. Painting, selection and hover go through these. Whatever changes the row count, the
 * cell, the columns or the viewport's size must call updateGeometries, or the scroll range no
 * longer matches the content.
 */
#include "core/widgets/CatalogGridView.h"

#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <limits>

CatalogGridView::CatalogGridView(QWidget* parent) : QAbstractItemView(parent)
{
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Makes Qt send hover events to the viewport, which viewportEvent uses to follow the pointer
    // while no button is down.
    viewport()->setAttribute(Qt::WA_Hover);
}

void CatalogGridView::setModel(QAbstractItemModel* model)
{
    // The connections to `fit` are made below, so they are cut here; a former model's changes
    // would otherwise go on driving this view.
    if (QAbstractItemModel* old = this->model())
        disconnect(old, nullptr, this, nullptr);
    QAbstractItemView::setModel(model);
    if (!model)
        return;
    // The scroll range follows the row count at once (the base class lays out later, after a timer).
    auto fit = [this] {
        // Other rows may now lie under the pointer, so the highlight is dropped until the next
        // hover or mouse move.
        hovered_ = QPersistentModelIndex();
        updateGeometries();
        viewport()->update();
    };
    connect(model, &QAbstractItemModel::modelReset, this, fit);
    connect(model, &QAbstractItemModel::rowsInserted, this, fit);
    connect(model, &QAbstractItemModel::rowsRemoved, this, fit);
    connect(model, &QAbstractItemModel::layoutChanged, this, fit);
    updateGeometries();
}

void CatalogGridView::setCellSize(const QSize& size)
{
    if (size == cell_)
        return;
    cell_ = size;
    updateGeometries();
    viewport()->update();
}

void CatalogGridView::setColumns(int columns)
{
    // At least 1, since itemRect and updateGeometries divide by the column count.
    columns = std::max(1, columns);
    if (columns == columns_)
        return;
    columns_ = columns;
    updateGeometries();
    viewport()->update();
}

int CatalogGridView::count() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

QSize CatalogGridView::cell() const
{
    // The height is at least 1 because rowsIn, indexAt and moveCursor divide by it.
    return {cell_.width() > 0 ? cell_.width() : viewport()->width(), std::max(1, cell_.height())};
}

QRect CatalogGridView::itemRect(int row) const
{
    const QSize size = cell();
    const int column = row % columns_;
    const int x = isRightToLeft() ? viewport()->width() - (column + 1) * size.width() : column * size.width();
    return {x, (row / columns_) * size.height(), size.width(), size.height()};
}

std::pair<int, int> CatalogGridView::rowsIn(const QRect& rect) const
{
    const int n = count();
    const int height = cell().height();
    const int top = std::max(0, rect.top() + verticalOffset());
    const int bottom = rect.bottom() + verticalOffset();
    if (n == 0 || bottom < 0)
        return {0, -1};
    const int first = (top / height) * columns_;
    const int last = std::min(n - 1, (bottom / height + 1) * columns_ - 1);
    return {first, last};
}

QRect CatalogGridView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.parent() != rootIndex() || index.row() >= count())
        return {};
    return itemRect(index.row()).translated(-horizontalOffset(), -verticalOffset());
}

QModelIndex CatalogGridView::indexAt(const QPoint& point) const
{
    if (!model())
        return {};
    const QSize size = cell();
    // Mirrors the point so that one division serves both directions: in a viewport 620 wide, x 399
    // becomes 220, which is column 1 for cells 200 wide. Points beside the last column or after
    // the last item give an invalid index.
    const int x = isRightToLeft() ? viewport()->width() - 1 - point.x() : point.x();
    const int y = point.y() + verticalOffset();
    if (x < 0 || y < 0)
        return {};
    const int column = x / size.width();
    if (column >= columns_)
        return {};
    const qint64 row = qint64(y / size.height()) * columns_ + column;
    if (row >= count())
        return {};
    return model()->index(int(row), 0, rootIndex());
}

void CatalogGridView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.row() >= count())
        return;
    const QRect rect = itemRect(index.row());
    const int height = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    const int value = bar->value();
    // The scroll bar clamps what it is given, so cells near either end come only as close to the
    // wanted place as the content allows.
    switch (hint) {
    case PositionAtTop:
        bar->setValue(rect.top());
        break;
    case PositionAtBottom:
        bar->setValue(rect.bottom() + 1 - height);
        break;
    case PositionAtCenter:
        bar->setValue(rect.center().y() - height / 2);
        break;
    case EnsureVisible:
        // Scrolls as little as possible. A cell from 480 to 719 in a viewport 500 high at offset 0
        // needs 220; in one 200 high the cell does not fit, and the smaller value, 480, shows its
        // top instead of its bottom.
        if (rect.top() < value)
            bar->setValue(rect.top());
        else if (rect.bottom() + 1 > value + height)
            bar->setValue(std::min(rect.top(), rect.bottom() + 1 - height));
        break;
    }
}

QModelIndex CatalogGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int n = count();
    if (n == 0)
        return {};
    const QModelIndex current = currentIndex();
    int row = current.isValid() ? current.row() : 0;
    // A page is the number of whole lines that fit, at least one: 500 / 240 gives 2 lines, so 6
    // rows with 3 columns.
    const int perPage = std::max(1, viewport()->height() / cell().height()) * columns_;
    const bool rtl = isRightToLeft();
    switch (cursorAction) {
    case MoveLeft:
        row += rtl ? 1 : -1;
        break;
    case MoveRight:
        row += rtl ? -1 : 1;
        break;
    case MoveUp:
        row -= columns_;
        break;
    case MoveDown:
        row += columns_;
        break;
    case MovePrevious:
        row -= 1;
        break;
    case MoveNext:
        row += 1;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = n - 1;
        break;
    case MovePageUp:
        row -= perPage;
        break;
    case MovePageDown:
        row += perPage;
        break;
    }
    // Without a current item, any movement starts at the first row, MoveEnd included.
    if (!current.isValid())
        row = 0;
    // Steps past either end stop at the first or last item; they do not wrap around.
    return model()->index(std::clamp(row, 0, n - 1), 0, rootIndex());
}

int CatalogGridView::horizontalOffset() const { return 0; }

int CatalogGridView::verticalOffset() const { return verticalScrollBar()->value(); }

bool CatalogGridView::isIndexHidden(const QModelIndex&) const { return false; }

void CatalogGridView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    // Normalised because a rubber band dragged up or left has negative sizes. An empty selection
    // is still passed on below, so a command with the Clear flag deselects everything.
    const auto [first, last] = rowsIn(rect.normalized());
    QItemSelection selection;
    for (int row = first; row <= last; ++row) {
        if (visualRect(model()->index(row, 0, rootIndex())).intersects(rect.normalized()))
            selection.select(model()->index(row, 0, rootIndex()), model()->index(row, 0, rootIndex()));
    }
    selectionModel()->select(selection, command);
}

QRegion CatalogGridView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    const auto [first, last] = rowsIn(viewport()->rect());
    for (const QItemSelectionRange& range : selection) {
        if (range.parent() != rootIndex())
            continue;
        // Only the part of each range that lies in the viewport is walked, so selecting a whole
        // long list costs no more than the visible cells.
        for (int row = std::max(first, range.top()); row <= std::min(last, range.bottom()); ++row)
            region += visualRect(model()->index(row, 0, rootIndex()));
    }
    return region;
}

void CatalogGridView::updateGeometries()
{
    // Rounds up to count a partly filled line: 7 items in 3 columns make 3 lines, 720 high with
    // cells of 240, so a viewport 500 high scrolls from 0 to 220. The product is taken in 64 bits
    // and clamped, as the scroll bar holds an int.
    const int lines = (count() + columns_ - 1) / columns_;
    const int height = viewport()->height();
    const qint64 content = qint64(lines) * cell().height();
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(height);
    bar->setRange(0, int(std::clamp<qint64>(content - height, 0, std::numeric_limits<int>::max())));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

// The cell under a resting pointer changes with the scroll, so its highlight goes first.
void CatalogGridView::scrollContentsBy(int dx, int dy)
{
    // Nothing is laid out, so moving the pixels already drawn is all a scroll needs before the new strip.
    setHovered({});
    viewport()->scroll(dx, dy);
}

void CatalogGridView::paintEvent(QPaintEvent* event)
{
    if (!model() || !itemDelegate())
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const bool enabledView = isEnabled();
    const auto [first, last] = rowsIn(event->rect());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        const QRect rect = visualRect(index);
        // rowsIn gives full lines; this leaves out cells to the side of the area being repainted.
        if (!rect.intersects(event->rect()))
            continue;
        QStyleOptionViewItem item = option;
        item.rect = rect;
        item.index = index;
        // The option describes the view as a whole, so these states are cleared and set again for
        // each cell. Focus is not set again, so the delegate gets no focus state.
        item.state &= ~(QStyle::State_MouseOver | QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_HasFocus);
        if (enabledView && (model()->flags(index) & Qt::ItemIsEnabled))
            item.state |= QStyle::State_Enabled;
        if (index == hovered_)
            item.state |= QStyle::State_MouseOver;
        if (selectionModel() && selectionModel()->isSelected(index))
            item.state |= QStyle::State_Selected;
        itemDelegate()->paint(&painter, item, index);
    }
}

void CatalogGridView::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    // The range depends on the viewport's height, and with a cell width of 0 the cells follow its
    // width too.
    updateGeometries();
}

void CatalogGridView::setHovered(const QPersistentModelIndex& index)
{
    if (index == hovered_)
        return;
    // Only the cell left and the cell entered are repainted. The old one is invalid if its row has
    // been removed, and then there is nothing to restore.
    if (hovered_.isValid())
        viewport()->update(visualRect(hovered_));
    hovered_ = index;
    if (hovered_.isValid())
        viewport()->update(visualRect(hovered_));
}

void CatalogGridView::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(indexAt(event->position().toPoint()));
    QAbstractItemView::mouseMoveEvent(event);
}

bool CatalogGridView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave)
        setHovered({});
    else if (event->type() == QEvent::HoverMove || event->type() == QEvent::HoverEnter)
        setHovered(indexAt(static_cast<QHoverEvent*>(event)->position().toPoint()));
    return QAbstractItemView::viewportEvent(event);
}
