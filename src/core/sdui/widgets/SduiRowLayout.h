#pragma once
// Places server-described elements side by side by the row rules: a fixed element keeps its natural
// width; what the fixed ones and the gaps leave is shared among the others in proportion to their flex; an
// expanding element fills its share, a flexible one takes its natural width but no more than its share.
// A share a flexible element leaves unused is not handed on: it is free space placed by the main-axis
// alignment. Mirrors on right-to-left pages.

#include "core/sdui/widgets/DynamicSchemaParser.h"

#include <QLayout>
#include <QList>

class SduiRowLayout : public QLayout {
public:
    enum class Fit { fixed, flexible, expanding };

    explicit SduiRowLayout(QWidget* parent = nullptr);
    ~SduiRowLayout() override;

    void addElement(QWidget* widget, Fit fit, int flex);
    void setMainAxis(SduiMainAxis main) { main_ = main; invalidate(); }
    void setCrossAxis(SduiCrossAxis cross) { cross_ = cross; invalidate(); }
    void setGap(int gap) { gap_ = gap; invalidate(); }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override;

private:
    struct Entry {
        QLayoutItem* item;
        Fit fit;
        int flex;
    };
    // The widths of the entries in a row of `width`.
    std::vector<double> widthsFor(double width) const;
    int layoutAt(const QRect& rect, bool apply) const;

    QList<Entry> items_;
    SduiMainAxis main_ = SduiMainAxis::start;
    SduiCrossAxis cross_ = SduiCrossAxis::start;
    int gap_ = 0;
};
