#pragma once
// Server-described elements flowing left to right at their natural size and wrapping onto new lines, with
// a gap between items and another between lines; each line is placed by the wrap alignment and items of
// different heights by the cross alignment. Mirrors on right-to-left pages.

#include <QLayout>
#include <QList>

class SduiFlowLayout : public QLayout {
public:
    enum class Alignment { start, end, center, spaceBetween, spaceAround, spaceEvenly };
    enum class CrossAlignment { start, end, center };

    explicit SduiFlowLayout(QWidget* parent = nullptr);
    ~SduiFlowLayout() override;

    void setGaps(int spacing, int runSpacing) { spacing_ = spacing; runSpacing_ = runSpacing; invalidate(); }
    void setAlignments(Alignment alignment, CrossAlignment cross) { alignment_ = alignment; cross_ = cross; invalidate(); }
    int gap() const { return spacing_; }
    int runGap() const { return runSpacing_; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    int layoutAt(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    int spacing_ = 8;
    int runSpacing_ = 8;
    Alignment alignment_ = Alignment::start;
    CrossAlignment cross_ = CrossAlignment::start;
};
