/*
 * Places items side by side and wraps to a new line when the next one doesn't fit. layoutAt() does
 * both measuring and placing in one pass, so the reported height and the real positions follow the
 * same breaks. Empty items, such as hidden widgets, take neither room nor spacing.
 */
#include "core/sdui/widgets/SduiFlowLayout.h"

#include "core/sdui/widgets/SduiColumnLayout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

SduiFlowLayout::SduiFlowLayout(QWidget* parent) : SduiMeasuredLayout(parent) {}

// Asks for all items on one line: widths 40, 60 and 50 with spacing 8 give 150 + 16 = 166.
QSize SduiFlowLayout::sizeHint() const
{
    int width = 0;
    int visible = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        width += item->widget() ? SduiColumnLayout::naturalWidth(item->widget()) : item->sizeHint().width();
        ++visible;
    }
    width += spacing_ * std::max(0, visible - 1);
    return QSize(width, heightForWidth(width));
}

// The widest single item is enough, since every other item can wrap below it.
QSize SduiFlowLayout::minimumSize() const
{
    int width = 0;
    for (QLayoutItem* item : items_) {
        if (!item->isEmpty())
            width = std::max(width, item->minimumSize().width());
    }
    return QSize(width, 0);
}

int SduiFlowLayout::layoutAt(const QRect& rect, bool apply) const
{
    struct Placed {
        QLayoutItem* item;
        QSize size;
    };
    const int width = std::max(0, rect.width());
    const Qt::LayoutDirection direction = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    int y = rect.top();
    std::vector<Placed> line;
    int lineWidth = 0;

    // Closes a line once its items are known, as height and free space depend on all of them.
    // Without apply only y advances.
    auto flush = [&] {
        if (line.empty())
            return;
        int lineHeight = 0;
        for (const Placed& p : line)
            lineHeight = std::max(lineHeight, p.size.height());
        if (apply) {
            const int n = int(line.size());
            // With width 300, three items of 60 and spacing 10, free is 100: spaceBetween starts
            // them at 0, 120 and 240, spaceEvenly at 25, 120 and 215.
            const double free = std::max(0, width - lineWidth);
            double x = rect.left();
            double between = spacing_;
            switch (alignment_) {
            case Alignment::start: break;
            case Alignment::end: x += free; break;
            case Alignment::center: x += free / 2; break;
            case Alignment::spaceBetween: if (n > 1) between += free / (n - 1); break;
            case Alignment::spaceAround: x += free / n / 2; between += free / n; break;
            case Alignment::spaceEvenly: x += free / (n + 1); between += free / (n + 1); break;
            }
            for (const Placed& p : line) {
                int top = y;
                if (cross_ == CrossAlignment::center)
                    top += (lineHeight - p.size.height()) / 2;
                else if (cross_ == CrossAlignment::end)
                    top += lineHeight - p.size.height();
                // Positions are computed left to right and mirrored within rect for right-to-left
                // layouts.
                p.item->setGeometry(QStyle::visualRect(direction, rect, QRect(QPoint(int(x), top), p.size)));
                x += p.size.width() + between;
            }
        }
        y += lineHeight;
        line.clear();
        lineWidth = 0;
    };

    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const int natural = item->widget() ? SduiColumnLayout::naturalWidth(item->widget()) : item->sizeHint().width();
        const int w = std::min(natural, width);
        const QSize size(w, SduiColumnLayout::heightAt(item, w));
        const int needed = line.empty() ? w : lineWidth + spacing_ + w;
        // The first item of a line is always taken, so no empty line arises.
        if (!line.empty() && needed > width) {
            flush();
            y += runSpacing_;
        }
        lineWidth = line.empty() ? w : lineWidth + spacing_ + w;
        line.push_back({item, size});
    }
    // The loop leaves the last line open; no run spacing follows it.
    flush();
    return y - rect.top();
}
