#pragma once
// Equal-width cells, left to right in lines of `columns`: every cell is
// (width − (columns − 1) × spacing) / columns wide (never below 0) and as tall as its content; a line is as
// tall as its tallest cell. Widths follow the width the parent offers at layout time, so a resized window
// needs no rebuild. Mirrors on right-to-left pages.

#include "core/sdui/widgets/SduiMeasuredLayout.h"

class SduiGridLayout : public SduiMeasuredLayout {
public:
    explicit SduiGridLayout(int columns, double spacing, double runSpacing, QWidget* parent = nullptr);

    int columns() const { return columns_; }
    double itemSpacing() const { return spacing_; }
    double runSpacing() const { return runSpacing_; }
    // The width of every cell in a grid `width` wide.
    double cellWidth(double width) const;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    int layoutAt(const QRect& rect, bool apply) const override;

    int columns_;
    double spacing_;
    double runSpacing_;
};
