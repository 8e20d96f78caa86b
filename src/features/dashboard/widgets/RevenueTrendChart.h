#pragma once
// The revenue trend of the analytics screen: one line over the points in the order received, the area under
// it tinted, the day labels under it, and the revenue with two decimals as the tooltip of a point.

#include "core/models/RevenueTrendPoint.h"
#include "core/widgets/charts/LineChart.h"

class RevenueTrendChart : public LineChart {
    Q_OBJECT
public:
    explicit RevenueTrendChart(std::vector<RevenueTrendPoint> points, QWidget* parent = nullptr);

    const std::vector<RevenueTrendPoint>& points() const { return points_; }

private:
    std::vector<RevenueTrendPoint> points_;
};
