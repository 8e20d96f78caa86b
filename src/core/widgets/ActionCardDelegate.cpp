/*
 * Turns the rectangles a subclass returns from actionAreas into hit tests, hover state, tooltips
 * and clicks, and supplies shared painting for cards. The rectangles are asked for anew on each
 * event, so what is painted and what reacts agree only while the subclass derives both from the
 * same rect and index. Pointer moves arrive in eventFilter, which records the row and action under
 * the pointer and repaints the rows concerned. Presses and releases arrive in editorEvent, where a
 * left release inside an area emits actionTriggered. Hover works only when the parent given at
 * construction is the view.
 */
#include "core/widgets/ActionCardDelegate.h"

#include "core/utils/PlainToolTip.h"
#include "core/widgets/MaterialIcon.h"

#include <QAbstractItemView>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QHelpEvent>
#include <QToolTip>

int ActionCardDelegate::actionAt(const QRect& rect, const QModelIndex& index, const QPoint& pos) const
{
    // Where two areas overlap, the first in the subclass's order wins, here as in editorEvent.
    for (const Area& area : actionAreas(rect, index)) {
        if (area.second.contains(pos))
            return area.first;
    }
    return -1;
}

QRect ActionCardDelegate::areaOf(const QRect& rect, const QModelIndex& index, int action) const
{
    for (const Area& area : actionAreas(rect, index)) {
        if (area.first == action)
            return area.second;
    }
    return {};
}

QString ActionCardDelegate::actionToolTip(int) const { return {}; }

void ActionCardDelegate::prepareList(QListView* list, bool uniform)
{
    // With uniform sizes the view measures one item and uses that size for the others, so pass
    // true only when no card's height depends on its row.
    list->setUniformItemSizes(uniform);
    // Cards whose height follows the width are laid out again when the list is resized.
    list->setResizeMode(QListView::Adjust);
    list->setFrameShape(QFrame::NoFrame);
    list->setMouseTracking(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

bool ActionCardDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (event && event->type() == QEvent::ToolTip) {
        const int action = actionAt(option.rect, index, event->pos());
        // An action without a text falls through to the base class, which shows the tooltip the
        // model gives for the item, if it has one.
        if (const QString tip = action >= 0 ? actionToolTip(action) : QString(); !tip.isEmpty()) {
            QToolTip::showText(event->globalPos(), plainToolTip(tip), view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

bool ActionCardDelegate::hovered(const QModelIndex& index, int action) const
{
    // hoverIndex_ is persistent, so the highlight stays with its row when rows are inserted or
    // removed above it.
    return hoverAction_ == action && hoverIndex_ == index;
}

ActionCardDelegate::ActionCardDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
    view_ = qobject_cast<QAbstractItemView*>(parent);
    if (view_) {
        // Without tracking, move events come only while a mouse button is held down.
        view_->setMouseTracking(true);
        view_->viewport()->installEventFilter(this);
    }
}

// Uses view_ unchecked; eventFilter calls it only after testing that there is a view.
void ActionCardDelegate::setHover(const QModelIndex& index, int action)
{
    // Moves within one button end here and cost no repaint.
    if (action == hoverAction_ && QModelIndex(hoverIndex_) == index)
        return;
    // Remembered before it is overwritten, because the row the pointer left must be repainted
    // without its highlight as well.
    const QModelIndex before = hoverIndex_;
    hoverIndex_ = index;
    hoverAction_ = action;
    view_->viewport()->setCursor(action >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (before.isValid())
        view_->update(before);
    if (index.isValid())
        view_->update(index);
}

bool ActionCardDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (view_ && watched == view_->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            const QModelIndex index = view_->indexAt(pos);
            // The event position and visualRect are both in viewport coordinates, as actionAreas
            // expects. Between cards the index is invalid, which clears the hover.
            setHover(index, index.isValid() ? actionAt(view_->visualRect(index), index, pos) : -1);
        } else if (event->type() == QEvent::Leave) {
            // No move event follows once the pointer is outside, so the last button would
            // otherwise stay highlighted.
            setHover({}, -1);
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

bool ActionCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // The second press of a quick double click arrives as this event instead of a press, so it
    // needs the same treatment.
    case QEvent::MouseButtonDblClick:
        // A press on a button is the button's; the view must not start a selection or a drag with it.
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
            && actionAt(option.rect, index, static_cast<QMouseEvent*>(event)->position().toPoint()) >= 0;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const QPoint pos = mouse->position().toPoint();
        for (const Area& area : actionAreas(option.rect, index)) {
            if (area.second.contains(pos)) {
                Q_EMIT actionTriggered(index, area.first, area.second);
                return true;
            }
        }
        return false;
    }
    default:
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
}

QFont ActionCardDelegate::sized(const QFont& base, int pixels, int weight)
{
    QFont f(base);
    f.setPixelSize(pixels);
    f.setWeight(QFont::Weight(weight));
    return f;
}

void ActionCardDelegate::paintCard(QPainter* painter, const QRect& rect, const QColor& fill, const QColor& outline,
                                   qreal outlineWidth)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A pen is centred on the path it draws, so pulling the box in by half the outline keeps the
    // stroke inside rect: a width of 2 moves each side in by 1.
    const qreal inset = outlineWidth / 2;
    const QRectF box = QRectF(rect).adjusted(inset, inset, -inset, -inset);
    painter->setPen(QPen(outline, outlineWidth));
    painter->setBrush(fill);
    painter->drawRoundedRect(box, 12, 12);
    painter->restore();
}

void ActionCardDelegate::paintIconButton(QPainter* painter, const QRect& rect, char16_t glyph, const QColor& colour,
                                         bool hover)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (hover) {
        QColor disc = colour;
        disc.setAlphaF(0.12);
        painter->setPen(Qt::NoPen);
        painter->setBrush(disc);
        painter->drawEllipse(rect);
    }
    // Multiplied before the integer division, so a 40 px button gives 240 / 10 = 24 px.
    const int size = std::min(rect.width(), rect.height()) * 6 / 10;
    const QPixmap icon = MaterialIcon::pixmap(glyph, colour, size);
    // QRect::center() rounds down for even sizes: for 0 to 39 it is 19, so the added 1 puts a 24
    // px icon at 19 - 12 + 1 = 8, with 8 px free on both sides.
    painter->drawPixmap(QRect(rect.center().x() - size / 2 + 1, rect.center().y() - size / 2 + 1, size, size), icon);
    painter->restore();
}

// Must reserve the space paintPill uses: 28 px for both ends and 24 px for an 18 px glyph with its
// gap. Change the paddings or the font in both places, or labels will be cut off or sit off
// centre.
int ActionCardDelegate::pillWidth(const QFont& base, const QString& label, bool withGlyph)
{
    const QFontMetrics metrics(sized(base, 13, QFont::DemiBold));
    return metrics.horizontalAdvance(label) + 28 + (withGlyph ? 24 : 0);
}

void ActionCardDelegate::paintPill(QPainter* painter, const QRect& rect, const QFont& base, const QString& label,
                                   char16_t glyph, const QColor& fill, const QColor& ink, bool hover)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The half pixel keeps the 1 px outline inside rect and on whole pixels.
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (fill.isValid()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(hover ? fill.darker(110) : fill);
    } else {
        // Without a fill, hovering shows as a faint wash of the ink colour; at rest the tint is
        // fully transparent and only the outline remains.
        QColor tint = ink;
        tint.setAlphaF(hover ? 0.10 : 0.0);
        painter->setPen(QPen(ink, 1));
        painter->setBrush(tint);
    }
    painter->drawRoundedRect(box, rect.height() / 2.0, rect.height() / 2.0);
    int x = rect.left() + 14;
    if (glyph) {
        const QPixmap icon = MaterialIcon::pixmap(glyph, ink, 18);
        painter->drawPixmap(QRect(x, rect.center().y() - 8, 18, 18), icon);
        x += 24;
    }
    painter->setPen(ink);
    painter->setFont(sized(base, 13, QFont::DemiBold));
    // right() is left + width - 1, so a 50 px label without a glyph, in a pill of 50 + 28 = 78 px,
    // gets 77 - 14 - 12 = 51 px.
    painter->drawText(QRect(x, rect.top(), rect.right() - x - 12, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      label);
    painter->restore();
}

int ActionCardDelegate::paintBadge(QPainter* painter, const QPoint& at, const QFont& base, const QString& text,
                                   const QColor& tint, const QColor& ink, bool rightAligned)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QFont font = sized(base, 11, QFont::Bold);
    const int width = QFontMetrics(font).horizontalAdvance(text) + 16;
    // A right-aligned badge grows to the left: at.x() of 300 and a width of 60 put its left edge
    // at 240.
    const QRect box(rightAligned ? at.x() - width : at.x(), at.y(), width, 22);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tint);
    painter->drawRoundedRect(box, 6, 6);
    painter->setPen(ink);
    painter->setFont(font);
    painter->drawText(box, Qt::AlignCenter, text);
    painter->restore();
    return width;
}

void ActionCardDelegate::paintElided(QPainter* painter, const QRect& rect, const QString& text, Qt::Alignment align)
{
    // Measures and draws with the painter's current font and pen, so the caller sets both first.
    painter->drawText(rect, align, painter->fontMetrics().elidedText(text, Qt::ElideRight, rect.width()));
}
