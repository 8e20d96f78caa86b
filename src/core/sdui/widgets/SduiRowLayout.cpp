/*
 * Lays widgets out in a single horizontal row, splitting the width between fixed and flexible
 * elements. widthsFor() decides the widths and layoutAt() turns them into heights and positions;
 * measuring and placing share that one path, so a height reported for a width matches what is
 * later applied. Items that report themselves empty, such as hidden widgets, take neither width
 * nor gap. Natural widths and heights at a given width come from SduiColumnLayout.
 */
#include "core/sdui/widgets/SduiRowLayout.h"

#include "core/sdui/widgets/SduiColumnLayout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>

SduiRowLayout::SduiRowLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

SduiRowLayout::~SduiRowLayout()
{
    // takeAt() returns null once the list is empty, which ends the loop. Only the layout items are
    // deleted here; a QWidgetItem doesn't own its widget.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void SduiRowLayout::addElement(QWidget* widget, Fit fit, int flex)
{
    addChildWidget(widget);
    // A flex below 1 is raised to 1, so the flex total is above zero whenever a visible element
    // shares space.
    items_.append(Entry{new QWidgetItem(widget), fit, std::max(1, flex)});
    invalidate();
}

void SduiRowLayout::addItem(QLayoutItem* item)
{
    // Items arriving through Qt's generic interface take part at their natural width.
    items_.append(Entry{item, Fit::fixed, 1});
}

QLayoutItem* SduiRowLayout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index).item : nullptr;
}

QLayoutItem* SduiRowLayout::takeAt(int index)
{
    // The caller owns the returned item.
    return index >= 0 && index < items_.size() ? items_.takeAt(index).item : nullptr;
}

Qt::Orientations SduiRowLayout::expandingDirections() const
{
    // Every alignment except start needs spare width to have an effect, so the row asks for it
    // even without an expanding element.
    const bool fills = main_ != SduiMainAxis::start
                    || std::any_of(items_.begin(), items_.end(), [](const Entry& e) { return e.fit == Fit::expanding; });
    return fills ? Qt::Horizontal : Qt::Orientations{};
}

std::vector<double> SduiRowLayout::widthsFor(double width) const
{
    std::vector<double> widths(std::size_t(items_.size()), 0.0);
    double fixed = 0;
    int flexTotal = 0;
    int visible = 0;
    for (int i = 0; i < items_.size(); ++i) {
        const Entry& e = items_.at(i);
        if (e.item->isEmpty())
            continue;
        ++visible;
        if (e.fit == Fit::fixed) {
            widths[std::size_t(i)] = SduiColumnLayout::naturalWidth(e.item->widget());
            fixed += widths[std::size_t(i)];
        } else {
            flexTotal += e.flex;
        }
    }
    // With width 300, gap 10, one fixed element of 80 and two flexible ones of flex 1 and 2, 200
    // is free and the shares are about 67 and 133. Fixed elements wider than the row leave zero,
    // never a negative share.
    const double free = std::max(0.0, width - fixed - gap_ * std::max(0, visible - 1));
    for (int i = 0; i < items_.size(); ++i) {
        const Entry& e = items_.at(i);
        if (e.item->isEmpty() || e.fit == Fit::fixed)
            continue;
        const double share = flexTotal > 0 ? free * e.flex / flexTotal : 0;
        // A non-expanding flexible element stops at its natural width. What it leaves over isn't
        // given to its siblings; layoutAt() spends it on alignment.
        widths[std::size_t(i)] = e.fit == Fit::expanding
                                   ? share
                                   : std::min(share, double(SduiColumnLayout::naturalWidth(e.item->widget())));
    }
    return widths;
}

QSize SduiRowLayout::sizeHint() const
{
    int width = 0;
    int visible = 0;
    for (const Entry& e : items_) {
        if (e.item->isEmpty())
            continue;
        ++visible;
        width += SduiColumnLayout::naturalWidth(e.item->widget());
    }
    const QMargins m = contentsMargins();
    width += gap_ * std::max(0, visible - 1) + m.left() + m.right();
    return QSize(width, heightForWidth(width));
}

QSize SduiRowLayout::minimumSize() const
{
    const QMargins m = contentsMargins();
    // The width may shrink to the margins alone, while the height is measured at a huge width,
    // where flexible elements reach their natural width.
    return QSize(m.left() + m.right(), heightForWidth(QWIDGETSIZE_MAX / 4));
}

int SduiRowLayout::heightForWidth(int width) const
{
    return layoutAt(QRect(0, 0, width, 0), false);
}

void SduiRowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    layoutAt(rect, true);
}

int SduiRowLayout::layoutAt(const QRect& rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect inner = rect.marginsRemoved(m);
    const std::vector<double> widths = widthsFor(std::max(0, inner.width()));
    int rowHeight = 0;
    std::vector<int> heights(widths.size(), 0);
    int visible = 0;
    double used = 0;
    for (int i = 0; i < items_.size(); ++i) {
        QLayoutItem* item = items_.at(i).item;
        if (item->isEmpty())
            continue;
        ++visible;
        used += widths[std::size_t(i)];
        heights[std::size_t(i)] = SduiColumnLayout::heightAt(item, int(std::lround(widths[std::size_t(i)])));
        rowHeight = std::max(rowHeight, heights[std::size_t(i)]);
    }
    if (apply) {
        // Only stretch uses the full height given; otherwise elements align within the tallest
        // one, at the top of the rectangle.
        const int height = cross_ == SduiCrossAxis::stretch ? std::max(rowHeight, inner.height()) : rowHeight;
        const double free = std::max(0.0, inner.width() - used - gap_ * std::max(0, visible - 1));
        double x = inner.left();
        double between = gap_;
        switch (main_) {
        case SduiMainAxis::start: break;
        case SduiMainAxis::end: x += free; break;
        case SduiMainAxis::center: x += free / 2; break;
        case SduiMainAxis::spaceBetween:
            if (visible > 1)
                between += free / (visible - 1);
            break;
        case SduiMainAxis::spaceAround:
            if (visible > 0) {
                // With 60 free and three elements, 10 goes before the first and 20 is added to
                // each gap.
                x += free / visible / 2;
                between += free / visible;
            }
            break;
        }
        const Qt::LayoutDirection direction = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
        for (int i = 0; i < items_.size(); ++i) {
            QLayoutItem* item = items_.at(i).item;
            if (item->isEmpty())
                continue;
            const int w = int(std::lround(widths[std::size_t(i)]));
            int h = heights[std::size_t(i)];
            int y = inner.top();
            if (cross_ == SduiCrossAxis::stretch)
                h = height;
            else if (cross_ == SduiCrossAxis::center)
                y += (height - h) / 2;
            else if (cross_ == SduiCrossAxis::end)
                y += height - h;
            // Positions are computed left to right, and visualRect() mirrors them for
            // right-to-left parents. x stays fractional so that rounding doesn't add up along the
            // row.
            item->setGeometry(QStyle::visualRect(direction, inner, QRect(int(std::lround(x)), y, w, h)));
            x += widths[std::size_t(i)] + between;
        }
    }
    return rowHeight + m.top() + m.bottom();
}
