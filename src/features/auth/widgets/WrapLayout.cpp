/*
 * A flow layout whose height depends on its width. One routine, arrange(), does both the measuring
 * for heightForWidth() and the placing for setGeometry(), so the announced height and the real
 * rows follow the same wrapping. The layout owns its items, and those that report themselves
 * empty, such as hidden widgets, take neither room nor spacing.
 */
#include "features/auth/widgets/WrapLayout.h"

#include <QGuiApplication>
#include <QStyle>
#include <QWidget>

#include <algorithm>

WrapLayout::WrapLayout(QWidget* parent, int hSpacing, int vSpacing, bool centred)
    : QLayout(parent)
    , hSpacing_(hSpacing)
    , vSpacing_(vSpacing)
    , centred_(centred)
{
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout()
{
    // The base class does not delete the items, so they are taken out and deleted here. This frees
    // the layout items, not the widgets they stand for.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void WrapLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

int WrapLayout::count() const
{
    return static_cast<int>(items_.size());
}

QLayoutItem* WrapLayout::itemAt(int index) const
{
    // value() gives null for an index out of range, which is how Qt's loops over a layout find its
    // end.
    return items_.value(index);
}

QLayoutItem* WrapLayout::takeAt(int index)
{
    // QList::takeAt() requires a valid index, while a layout must answer a wrong one with null.
    if (index < 0 || index >= items_.size())
        return nullptr;
    return items_.takeAt(index);
}

Qt::Orientations WrapLayout::expandingDirections() const
{
    return {};
}

bool WrapLayout::hasHeightForWidth() const
{
    return true;
}

int WrapLayout::heightForWidth(int width) const
{
    // The zero height does no harm: wrapping looks at the width alone, and nothing is placed.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrapLayout::minimumSize() const
{
    QSize size;
    // Each item can have a row to itself, so the largest single minimum is enough.
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize WrapLayout::sizeHint() const
{
    // One row of everything.
    int width = 0, height = 0, shown = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // Spacing goes only between shown items: widths 50 and 60 with a spacing of 8 make 118.
        width += hint.width() + (shown++ ? hSpacing_ : 0);
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void WrapLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Groups the items into rows first, since centring needs a row's full width and height, then walks
// the rows and places the items if `apply` is set. Returns the height used, margins included: two
// rows of 30 with a spacing of 8 need 68 plus margins.
int WrapLayout::arrange(const QRect& rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    struct Row {
        QList<QLayoutItem*> items;
        int width = 0;
        int height = 0;
    };
    QList<Row> rows;
    Row row;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        const int needed = row.items.isEmpty() ? hint.width() : row.width + hSpacing_ + hint.width();
        // With 200 available and items of 90 spaced by 8, two need 188 and fit, a third would need
        // 286 and starts a new row. The check for an empty row lets an item wider than the area
        // have its own row, without an empty one before it.
        if (!row.items.isEmpty() && needed > area.width()) {
            rows.append(row);
            row = Row{};
        }
        row.width = row.items.isEmpty() ? hint.width() : row.width + hSpacing_ + hint.width();
        row.height = std::max(row.height, hint.height());
        row.items.append(item);
    }
    if (!row.items.isEmpty())
        rows.append(row);

    // Right to left, rows start at the right edge and run leftwards, as the text of the page does.
    const QWidget* owner = parentWidget();
    const Qt::LayoutDirection direction = owner ? owner->layoutDirection() : QGuiApplication::layoutDirection();
    int y = area.top();
    for (const Row& r : rows) {
        // A row of 188 in an area of 200 starts 6 in. The lower bound of 0 keeps a row that is too
        // wide from starting left of the area.
        int x = area.left() + (centred_ ? std::max(0, (area.width() - r.width) / 2) : 0);
        for (QLayoutItem* item : r.items) {
            const QSize hint = item->sizeHint();
            const int w = std::min(hint.width(), area.width());
            if (apply) {
                const QRect logical(x, y + (r.height - hint.height()) / 2, w, hint.height());
                // Positions are computed left to right throughout; visualRect() mirrors them
                // within the area for right-to-left pages.
                item->setGeometry(QStyle::visualRect(direction, area, logical));
            }
            x += w + hSpacing_;
        }
        y += r.height + vSpacing_;
    }
    // The loop adds a spacing after the last row too, which is not part of the height.
    if (!rows.isEmpty())
        y -= vSpacing_;
    return y - area.top() + m.top() + m.bottom();
}
