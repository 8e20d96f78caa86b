/*
 * Shows the menu editor's rows and handles the mouse itself, with the view's own selection,
 * editing and dragging switched off. A press either starts a drag or remembers a button, which
 * acts only if the release hits the same part of the same row. During a drag, dragRow_, pointer_
 * and dropTo_ describe the lifted row, and paintEvent() draws a copy of it over the list. The
 * release plays a short settling animation, and only its end reports the reorder to the state.
 * Section headers keep permanently open editors, which are opened again after each model reset.
 */
#include "features/home/widgets/NavMenuListView.h"

#include "core/config/AppTheme.h"
#include "core/utils/PlainToolTip.h"
#include "core/widgets/CurrentTheme.h"
#include "features/home/NavMenuEditorState.h"
#include "features/home/NavMenuRowsModel.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <vector>

namespace {

using Part = NavMenuRowDelegate::Part;

// The settling time is in milliseconds. The other two are pixels: each mouse move within 32 px of
// the top or bottom edge scrolls the list by 12.
constexpr int settleMs = 120;
constexpr int dragScrollMargin = 32;
constexpr int autoScrollStep = 12;

QString toolTipOf(Part part)
{
    switch (part) {
    case Part::dragHandle:
        return QStringLiteral("Drag vertically to reorder and left/right to change level");
    case Part::sectionDragHandle:
        return QStringLiteral("Drag section boundary");
    case Part::levelButton:
        return QStringLiteral("Change menu level");
    case Part::moveButton:
        return QStringLiteral("Move to section");
    default:
        return {};
    }
}

} // namespace

// The model is held by reference and has to outlive the view. The delegate is a child of the view,
// because setItemDelegate() does not take ownership.
NavMenuListView::NavMenuListView(NavMenuEditorState& state, NavMenuRowsModel& model, QWidget* parent)
    : QListView(parent), state_(state), model_(model), delegate_(new NavMenuRowDelegate(this))
{
    setObjectName(QStringLiteral("navMenuList"));
    setModel(&model_);
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setFocusPolicy(Qt::NoFocus);
    // Per-pixel scrolling makes the scroll bar count in pixels, which the automatic scrolling
    // during a drag relies on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setResizeMode(QListView::Adjust);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));

    // Connected after setModel(), so the view's own reset runs first. That reset drops the open
    // editors, and this handler can then open them for the new rows.
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
        openHeaderEditors();
        Q_EMIT contentHeightChanged();
    });
    // A section emptied or filled by a move changes its header's height.
    connect(&model_, &QAbstractItemModel::rowsMoved, this, [this] {
        scheduleDelayedItemsLayout();
        Q_EMIT contentHeightChanged();
    });
    // The animation runs from 0 to 1 as a plain fraction; proxyRect() turns it into a position on
    // each repaint.
    drop_.setStartValue(0.0);
    drop_.setEndValue(1.0);
    drop_.setDuration(settleMs);
    connect(&drop_, &QVariantAnimation::valueChanged, viewport(), qOverload<>(&QWidget::update));
    // The model may already hold rows at this point, and no reset would announce them.
    openHeaderEditors();
}

void NavMenuListView::openHeaderEditors()
{
    for (int row = 0; row < model_.rowCount(); ++row) {
        const QModelIndex index = model_.index(row);
        if (index.data(NavMenuRowsModel::headerRole).toBool() && !isPersistentEditorOpen(index)) {
            openPersistentEditor(index);
            // The view selects an editor's whole text as it opens it; a title field is not being edited yet.
            if (auto* field = qobject_cast<QLineEdit*>(indexWidget(index)))
                field->deselect();
        }
    }
}

// Adds up the delegate's row heights instead of asking the layout, so the result does not depend
// on the view's current size: rows of 40, 48 and 48 px with no frame give 136.
int NavMenuListView::contentHeight() const
{
    int height = 0;
    for (int row = 0; row < model_.rowCount(); ++row)
        height += NavMenuRowDelegate::heightOf(NavMenuRowDelegate::rowData(model_.index(row)));
    return height + 2 * frameWidth();
}

// Finds a part by its text id: "nav-level-abc" looks up the row "nav-item-abc" and returns its
// level button in viewport coordinates. An unknown prefix or a missing row gives an empty
// rectangle.
QRect NavMenuListView::partRect(const QString& id) const
{
    struct Prefix {
        const char* text;
        bool header;
        Part part;
    };
    // The order matters, as the first match wins. "nav-section-drag-x" also starts with
    // "nav-section-" and would otherwise be taken for the card of a section named "drag-x".
    static const Prefix prefixes[] = {
        {"nav-section-drag-", true, Part::sectionDragHandle}, {"nav-section-", true, Part::card},
        {"nav-drag-", false, Part::dragHandle},                {"nav-level-", false, Part::levelButton},
        {"nav-move-", false, Part::moveButton},                {"nav-visible-", false, Part::checkbox},
        {"nav-item-", false, Part::card},
    };
    for (const Prefix& prefix : prefixes) {
        const QString start = QString::fromLatin1(prefix.text);
        if (!id.startsWith(start))
            continue;
        const QString key = id.mid(start.size());
        const int row = model_.rowOf((prefix.header ? QStringLiteral("nav-section-") : QStringLiteral("nav-item-")) + key);
        if (row < 0)
            return {};
        const QModelIndex index = model_.index(row);
        return NavMenuRowDelegate::partRect(prefix.part, visualRect(index), NavMenuRowDelegate::rowData(index));
    }
    return {};
}

void NavMenuListView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // dragRow_ stays set until the drop has settled, so a press during the animation cannot start
    // a second drag.
    if (event->button() != Qt::LeftButton || dragRow_ >= 0)
        return;
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return;
    const NavMenuRowDelegate::RowData row = NavMenuRowDelegate::rowData(index);
    const Part part = NavMenuRowDelegate::partAt(point, visualRect(index), row);
    switch (part) {
    case Part::dragHandle: {
        const NavUnifiedEntry& entry = model_.entry(index.row());
        // The horizontal start position is what later moves are measured from for the level
        // change. An item handle must belong to an item row, since itemIndex is read here without
        // a test.
        state_.beginItemPointer(entry.sectionIndex, *entry.itemIndex, point.x());
        state_.onUnifiedDragStart(index.row());
        startDrag(index.row(), point);
        break;
    }
    case Part::sectionDragHandle:
        state_.onUnifiedDragStart(index.row());
        startDrag(index.row(), point);
        break;
    case Part::checkbox:
    case Part::levelButton:
    case Part::moveButton:
        // Nothing happens yet; the release decides, so the user can still slide off the button to
        // cancel.
        pressedRow_ = index.row();
        pressedPart_ = part;
        break;
    default:
        break;
    }
}

void NavMenuListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A quick second press counts as a press of its own (the visibility box toggles again).
    mousePressEvent(event);
}

void NavMenuListView::startDrag(int row, const QPoint& point)
{
    dragRow_ = row;
    pointer_ = point;
    // Remembers where inside the row it was grabbed, so the copy does not jump to the pointer: a
    // press at y 95 on a row starting at 80 gives 15.
    grabOffsetY_ = point.y() - visualRect(model_.index(row)).top();
    dropTo_ = row;
    delegate_->setLiftedRow(row);
    viewport()->update();
}

void NavMenuListView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (dragRow_ < 0 || drop_.state() == QAbstractAnimation::Running)
        return;
    const QPoint point = event->position().toPoint();
    pointer_ = point;
    const NavMenuRowDelegate::RowData row = NavMenuRowDelegate::rowData(model_.index(dragRow_));
    // Sideways movement changes the level of an item; a section header has none and moves only
    // vertically.
    if (!row.header)
        state_.handleItemPointerMove(row.key, point.x());
    if (point.y() < dragScrollMargin)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - autoScrollStep);
    else if (point.y() > viewport()->height() - dragScrollMargin)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + autoScrollStep);
    // Worked out after the scrolling, because the row rectangles shift with the scroll bar.
    dropTo_ = dropIndexAt(point);
    viewport()->update();
}

void NavMenuListView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const QPoint point = event->position().toPoint();
    if (dragRow_ >= 0) {
        // Releasing another button leaves the drag going, and a release during the settling does
        // not start it again.
        if (event->button() == Qt::LeftButton && drop_.state() != QAbstractAnimation::Running) {
            pointer_ = point;
            dropTo_ = dropIndexAt(point);
            endDrag();
        }
        return;
    }
    const int row = pressedRow_;
    const Part part = pressedPart_;
    // Cleared before the checks, so a release in the wrong place leaves no press behind for the
    // next one.
    pressedRow_ = -1;
    pressedPart_ = Part::none;
    const QModelIndex index = indexAt(point);
    if (row < 0 || !index.isValid() || index.row() != row)
        return;
    const NavMenuRowDelegate::RowData data = NavMenuRowDelegate::rowData(index);
    const QRect rect = visualRect(index);
    if (NavMenuRowDelegate::partAt(point, rect, data) != part)
        return;
    const NavUnifiedEntry& entry = model_.entry(row);
    if (part == Part::checkbox)
        state_.setVisible(entry.sectionIndex, data.key, !data.visible);
    else if (part == Part::levelButton)
        Q_EMIT levelMenuRequested(row, NavMenuRowDelegate::partRect(part, rect, data));
    else if (part == Part::moveButton && state_.sections().size() >= 2)
        Q_EMIT moveRequested(row);
}

void NavMenuListView::endDrag()
{
    const int from = dragRow_;
    const int to = dropTo_ < 0 ? from : dropTo_;
    state_.scheduleFinishItemDrag();
    // Must be read before the animation starts, since proxyRect() follows the animation instead of
    // the pointer once it runs.
    dropFrom_ = proxyRect();
    dropTarget_ = slotRect(to);
    // The copy settles into its slot before the list reports the move, as the rows only move then.
    disconnect(&drop_, &QVariantAnimation::finished, this, nullptr);
    connect(&drop_, &QVariantAnimation::finished, this, [this, from, to] {
        // The drag state is cleared before the reorder, because the row numbers change with it and
        // dragRow_ would then point to a different row.
        dragRow_ = -1;
        dropTo_ = -1;
        delegate_->setLiftedRow(-1);
        viewport()->update();
        if (to != from)
            state_.onUnifiedReorder(from, to);
    });
    drop_.start();
}

// Counts the other rows whose centre lies above the centre of the dragged copy, which is the row's
// index after the move. With rows of 40 px, row 0 grabbed at 10 and the pointer at 75, the copy's
// centre is 75 - 10 + 20 = 85; only row 1, centred at 59, is above it, so the result is 1.
int NavMenuListView::dropIndexAt(const QPoint& point) const
{
    if (dragRow_ < 0)
        return -1;
    const QRect dragged = visualRect(model_.index(dragRow_));
    const int centre = point.y() - grabOffsetY_ + dragged.height() / 2;
    int to = 0;
    for (int row = 0; row < model_.rowCount(); ++row) {
        if (row == dragRow_)
            continue;
        if (visualRect(model_.index(row)).center().y() < centre)
            ++to;
    }
    return to;
}

QRect NavMenuListView::proxyRect() const
{
    const QRect own = visualRect(model_.index(dragRow_));
    if (drop_.state() == QAbstractAnimation::Running) {
        const double t = drop_.currentValue().toDouble();
        // Only the top edge moves: from 100 to a slot at 80, the copy is at 90 when the fraction
        // is 0.5.
        const int top = int(dropFrom_.top() + (dropTarget_.top() - dropFrom_.top()) * t);
        return QRect(own.left(), top, own.width(), own.height());
    }
    return QRect(own.left(), pointer_.y() - grabOffsetY_, own.width(), own.height());
}

QRect NavMenuListView::slotRect(int to) const
{
    const QRect own = visualRect(model_.index(dragRow_));
    if (to == dragRow_)
        return own;
    std::vector<int> others;
    for (int row = 0; row < model_.rowCount(); ++row) {
        if (row != dragRow_)
            others.push_back(row);
    }
    if (others.empty())
        return own;
    // Moving up, the row takes the top edge of the row now in that place, which will shift down.
    if (to < dragRow_)
        return QRect(own.left(), visualRect(model_.index(others[size_t(std::clamp(to, 0, int(others.size()) - 1))])).top(),
                     own.width(), own.height());
    // Moving down, the rows in between close up, so the row's bottom edge meets that of the last
    // row it passes. With rows of 40 px, moving row 0 to 2 uses row 2, which ends at 119: 119 + 1
    // - 40 = 80.
    const QRect before = visualRect(model_.index(others[size_t(std::clamp(to - 1, 0, int(others.size()) - 1))]));
    return QRect(own.left(), before.bottom() + 1 - own.height(), own.width(), own.height());
}

void NavMenuListView::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    if (dragRow_ < 0)
        return;
    // The rows are drawn on the viewport, so the marker and the copy have to be painted there too,
    // after the base class.
    QPainter painter(viewport());
    const AppTheme theme = currentTheme();
    if (drop_.state() != QAbstractAnimation::Running && dropTo_ >= 0 && dropTo_ != dragRow_) {
        // Where the row will land.
        std::vector<int> others;
        for (int row = 0; row < model_.rowCount(); ++row) {
            if (row != dragRow_)
                others.push_back(row);
        }
        int y = 0;
        // dropTo_ counts without the dragged row, hence the list of the others. Dragging row 0 to
        // 1 marks the top of row 2; an index past the end marks the bottom of the last row.
        if (dropTo_ < int(others.size()))
            y = visualRect(model_.index(others[size_t(dropTo_)])).top();
        else if (!others.empty())
            y = visualRect(model_.index(others.back())).bottom() + 1;
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.colorScheme().primary);
        painter.drawRoundedRect(QRectF(12, y - 2, viewport()->width() - 24, 4), 2, 2);
    }
    const NavMenuRowDelegate::RowData row = NavMenuRowDelegate::rowData(model_.index(dragRow_));
    delegate_->paintRow(&painter, proxyRect(), row, NavMenuRowDelegate::Look::proxy);
}

bool NavMenuListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            const NavMenuRowDelegate::RowData row = NavMenuRowDelegate::rowData(index);
            const QRect rect = visualRect(index);
            const Part part = NavMenuRowDelegate::partAt(help->pos(), rect, row);
            const QString text = toolTipOf(part);
            if (!text.isEmpty()) {
                // The rectangle makes Qt hide the tip as soon as the pointer leaves this part of
                // the row.
                QToolTip::showText(help->globalPos(), plainToolTip(text), viewport(), NavMenuRowDelegate::partRect(part, rect, row));
                return true;
            }
        }
        // Elsewhere an open tip is closed. Returning true keeps the base class from showing a
        // tooltip of its own for the row.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QListView::viewportEvent(event);
}
