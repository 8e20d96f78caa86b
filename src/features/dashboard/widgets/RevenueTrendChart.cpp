/*
 * Sets up a line chart of revenue by day entirely in the constructor, splitting the points into
 * parallel lists that feed the axis, labels, line and tooltip.
 */
#include "features/dashboard/widgets/RevenueTrendChart.h"

#include "core/utils/Rounding.h"
#include "core/widgets/CurrentTheme.h"
#include "features/dashboard/DashboardFigures.h"

RevenueTrendChart::RevenueTrendChart(std::vector<RevenueTrendPoint> points, QWidget* parent)
    : LineChart(parent), points_(std::move(points))
{
    setObjectName(QStringLiteral("revenueTrendChart"));
    const AppTheme theme = currentTheme();
    std::vector<double> revenues;
    std::vector<QString> labels;
    // The parameter was moved from above, so only points_ still holds the data.
    for (const RevenueTrendPoint& p : points_) {
        revenues.push_back(p.revenue);
        labels.push_back(p.day);
    }
    Axis axis;
    axis.top = DashboardFigures::revenueTrendTop(revenues);
    axis.grid = false;
    axis.leftBand = 0;
    axis.bottomBand = 24;
    axis.bottomGap = 6;
    axis.labelPx = 11;
    setAxis(axis);
    setColours(theme.secondaryText(), theme.border());
    setBottomLabels(labels);
    Series line;
    line.values = revenues;
    line.colour = theme.colorScheme().primary;
    line.width = 3;
    line.areaOpacity = 0.15;
    setSeries({line});
    // Captures a copy because the tooltip outlives this constructor; i must be a valid index, and
    // 12.5 reads "12.50".
    setTooltip([revenues](int i) { return formatFixed(revenues[size_t(i)], 2); });
}
