/*
 * Lays items out line by line in equal cells. layoutAt() both measures and places: without `apply`
 * it just returns the height. Positions stay fractional until a rectangle is set, so rounding
 * errors do not add up across cells or lines.
 */
#include "core/sdui/widgets/SduiGridLayout.h"

#include "core/sdui/widgets/SduiColumnLayout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>

SduiGridLayout::SduiGridLayout(int columns, double spacing, double runSpacing, QWidget* parent)
    : SduiMeasuredLayout(parent), columns_(std::max(1, columns)), spacing_(spacing), runSpacing_(runSpacing)
{
}

double SduiGridLayout::cellWidth(double width) const
{
    return std::max(0.0, (width - (columns_ - 1) * spacing_) / columns_);
}

QSize SduiGridLayout::sizeHint() const
{
    int widest = 0;
    for (QLayoutItem* item : items_)
        widest = std::max(widest, item->widget() ? SduiColumnLayout::naturalWidth(item->widget()) : item->sizeHint().width());
    // Wide enough for the widest item in every column: three columns, 100 pixels and a spacing of
    // 8 give 316.
    const int width = int(std::ceil(widest * columns_ + spacing_ * (columns_ - 1)));
    return QSize(width, heightForWidth(width));
}

QSize SduiGridLayout::minimumSize() const
{
    return QSize(0, 0);
}

int SduiGridLayout::layoutAt(const QRect& rect, bool apply) const
{
    const double cell = cellWidth(rect.width());
    const Qt::LayoutDirection direction = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    double y = rect.top();
    int height = 0;
    for (int start = 0; start < items_.size(); start += columns_) {
        const int end = std::min(int(items_.size()), start + columns_);
        int lineHeight = 0;
        // Measured at the rounded-down cell width, the narrowest a cell can become below.
        for (int i = start; i < end; ++i)
            lineHeight = std::max(lineHeight, SduiColumnLayout::heightAt(items_.at(i), int(std::floor(cell))));
        if (apply) {
            for (int i = start; i < end; ++i) {
                const double x = rect.left() + (i - start) * (cell + spacing_);
                // Both edges are rounded, not the width: 100 pixels in three columns without
                // spacing give cells of 33, 34 and 33 that meet exactly.
                const int left = int(std::lround(x));
                const int right = int(std::lround(x + cell));
                const int h = SduiColumnLayout::heightAt(items_.at(i), right - left);
                items_.at(i)->setGeometry(QStyle::visualRect(direction, rect, QRect(left, int(std::lround(y)), right - left, h)));
            }
        }
        y += lineHeight + (end < items_.size() ? runSpacing_ : 0);
        height = int(std::lround(y - rect.top()));
    }
    return height;
}
