#pragma once
// Server-described elements flowing left to right at their natural size and wrapping onto new lines, with
// a gap between items and another between lines; each line is placed by the wrap alignment and items of
// different heights by the cross alignment. Mirrors on right-to-left pages.

#include "core/sdui/widgets/SduiMeasuredLayout.h"

class SduiFlowLayout : public SduiMeasuredLayout {
public:
    enum class Alignment { start, end, center, spaceBetween, spaceAround, spaceEvenly };
    enum class CrossAlignment { start, end, center };

    explicit SduiFlowLayout(QWidget* parent = nullptr);

    void setGaps(int spacing, int runSpacing) { spacing_ = spacing; runSpacing_ = runSpacing; invalidate(); }
    void setAlignments(Alignment alignment, CrossAlignment cross) { alignment_ = alignment; cross_ = cross; invalidate(); }
    int gap() const { return spacing_; }
    int runGap() const { return runSpacing_; }

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    int layoutAt(const QRect& rect, bool apply) const override;

    int spacing_ = 8;
    int runSpacing_ = 8;
    Alignment alignment_ = Alignment::start;
    CrossAlignment cross_ = CrossAlignment::start;
};
