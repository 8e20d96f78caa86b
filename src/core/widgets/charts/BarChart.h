#pragma once
// A bar chart of groups at the x positions 0, 1, 2, …; each group holds one or more bars side by side,
// rising from 0 to their value.

#include "core/widgets/charts/CartesianChart.h"

class BarChart : public CartesianChart {
    Q_OBJECT
public:
    struct Style {
        double barWidth = 7;
        double gap = 3;          // between the bars of a group
        double radius = 3;
        bool roundBottom = false; // round every corner (else the top ones only)
    };

    explicit BarChart(QWidget* parent = nullptr);

    // groups[i][j]: bar j of group i. colour(i, j): its colour.
    void setGroups(std::vector<std::vector<double>> groups, std::function<QColor(int group, int bar)> colour);
    void setStyle(Style style);
    const std::vector<std::vector<double>>& groups() const { return groups_; }
    // The bar under a point as (group, bar), or (-1, -1).
    std::pair<int, int> barAt(const QPointF& point) const;
    QRectF barRect(int group, int bar) const;
    // The tooltip of one bar; when set it wins over the group's tooltip.
    void setBarTooltip(std::function<QString(int group, int bar)> tooltip) { barTooltip_ = std::move(tooltip); }
    QString barTooltipAt(int group, int bar) const;

    int count() const override { return int(groups_.size()); }
    double xFor(int index) const override;

protected:
    void paintData(QPainter& painter) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void showBarTooltip(QMouseEvent* event);

    std::vector<std::vector<double>> groups_;
    std::function<QColor(int, int)> colour_;
    std::function<QString(int, int)> barTooltip_;
    Style style_;
};
