/*
 * Computes a vertical stack in one routine, layoutAt(), which measures the total height and, when
 * asked, also places the items. Widths come first, from naturalWidth() or the full column, because
 * heightAt() needs the final width to know how far a text wraps. Empty items take neither space
 * nor gap.
 */
#include "core/sdui/widgets/SduiColumnLayout.h"

#include <QLabel>
#include <QStyle>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

SduiColumnLayout::SduiColumnLayout(QWidget* parent) : SduiMeasuredLayout(parent) {}

int SduiColumnLayout::naturalWidth(QWidget* widget)
{
    if (!widget)
        return 0;
    // A wrapping label's own size hint is a wrapped shape, so the longest line between line breaks
    // is measured instead.
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->wordWrap() && label->pixmap().isNull()) {
        const QMargins m = label->contentsMargins();
        int width = 0;
        for (const QString& line : label->text().split(u'\n'))
            width = std::max(width, label->fontMetrics().horizontalAdvance(line));
        return width + m.left() + m.right() + 2 * label->margin() + 2;
    }
    return widget->sizeHint().expandedTo(widget->minimumSizeHint()).width();
}

int SduiColumnLayout::heightAt(QLayoutItem* item, int width)
{
    if (item->hasHeightForWidth())
        return std::max(item->heightForWidth(width), item->minimumSize().height());
    return item->sizeHint().height();
}

bool SduiColumnLayout::fillsWidth(QLayoutItem* item)
{
    // Expanding and MinimumExpanding carry this flag, Preferred does not; an item without a widget
    // never fills.
    QWidget* widget = item->widget();
    return widget && (widget->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag);
}

QSize SduiColumnLayout::sizeHint() const
{
    int width = 0;
    for (QLayoutItem* item : items_) {
        if (!item->isEmpty())
            width = std::max(width, item->widget() ? naturalWidth(item->widget()) : item->sizeHint().width());
    }
    const QMargins m = contentsMargins();
    width += m.left() + m.right();
    return QSize(width, heightForWidth(width));
}

QSize SduiColumnLayout::minimumSize() const
{
    int width = 0;
    for (QLayoutItem* item : items_) {
        // Items whose height depends on their width are left out, so a long text does not hold the
        // column wide.
        if (!item->isEmpty() && !item->hasHeightForWidth())
            width = std::max(width, item->minimumSize().width());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), m.top() + m.bottom());
}

int SduiColumnLayout::layoutAt(const QRect& rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect inner = rect.marginsRemoved(m);
    const int available = std::max(0, inner.width());
    const Qt::LayoutDirection direction = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    int y = inner.top();
    bool first = true;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        if (!first)
            y += gap_;
        first = false;
        int width = available;
        if (cross_ != SduiCrossAxis::stretch && !fillsWidth(item)) {
            const int natural = item->widget() ? naturalWidth(item->widget()) : item->sizeHint().width();
            // The lower bound is capped at available because std::clamp needs its bounds in order:
            // with 100 available and a minimum of 160, the width is 100.
            width = std::clamp(natural, std::min(item->minimumSize().width(), available), available);
        }
        // Applies to stretched items too, which may then end up narrower than the column.
        width = std::min(width, item->maximumSize().width());
        const int height = heightAt(item, width);
        if (apply) {
            int x = inner.left();
            if (cross_ == SduiCrossAxis::center)
                x += (available - width) / 2;
            else if (cross_ == SduiCrossAxis::end)
                x += available - width;
            // Mirrors within inner: in a column of 100 starting at 0, an item of width 30 at x 0
            // moves to 70 on right-to-left pages.
            item->setGeometry(QStyle::visualRect(direction, inner, QRect(x, y, width, height)));
        }
        y += height;
    }
    return y - inner.top() + m.top() + m.bottom();
}
