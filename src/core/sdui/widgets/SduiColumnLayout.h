#pragma once
// Stacks server-described elements top to bottom, as tall as their content. Across the column an element
// either fills the width (cross alignment "stretch", or an element that asks to expand horizontally, such
// as a full-width button or a card) or keeps its natural width, no wider than the column, placed at the
// start, centre or end. Wrapping texts count their one-line width as natural, so a short text stays short
// and a long one wraps at the column's width. Mirrors on right-to-left pages.

#include "core/sdui/widgets/DynamicSchemaParser.h"

#include "core/sdui/widgets/SduiMeasuredLayout.h"

class SduiColumnLayout : public SduiMeasuredLayout {
public:
    explicit SduiColumnLayout(QWidget* parent = nullptr);

    void setCrossAxis(SduiCrossAxis cross) { cross_ = cross; invalidate(); }
    SduiCrossAxis crossAxis() const { return cross_; }
    void setGap(int gap) { gap_ = gap; invalidate(); }
    int gap() const { return gap_; }

    // The width an element would take with room to spare: a wrapping label's one-line text width, else its
    // size hint.
    static int naturalWidth(QWidget* widget);
    // The height an element takes at `width`.
    static int heightAt(QLayoutItem* item, int width);
    static bool fillsWidth(QLayoutItem* item);

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    int layoutAt(const QRect& rect, bool apply) const override;

    SduiCrossAxis cross_ = SduiCrossAxis::start;
    int gap_ = 0;
};
