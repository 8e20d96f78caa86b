#pragma once
// The figures the dashboards and the analytics screen draw besides the server's own: growth texts, chart
// scales and label choices. Kept apart from the widgets so that each rule is pinned by a table.

#include <QDate>
#include <QString>

#include <vector>

class DashboardFigures {
public:
    // Posh growth chip: "+50.00%", "-10.00%", "+0.00%"; positive when the fraction is 0 or more.
    static QString poshDelta(double fraction);
    // Kelmo change: the absolute percentage with one decimal ("3.4%"); the arrow tells the direction.
    static QString kelmoChange(double fraction);
    static bool isRising(double fraction) { return fraction >= 0; }

    // Sales overview chart: dots only on short series, and the indices labelled under the chart (every
    // point below 8 points; else the multiples of ceil(n / 6) and the last one).
    static bool salesChartShowsDots(int points);
    static std::vector<int> salesChartLabelIndices(int points);

    // Posh purchase activity: M is the largest of 10 and every value; the axis ends at 1.2 M with grid lines
    // every ceil(M / 4) (between 1 and 1 000 000 000).
    struct BarScale {
        double top = 0;
        double interval = 1;
    };
    static BarScale poshActivityScale(const std::vector<double>& values);

    // Kelmo: the overview axis ends at 1.25 x the largest of 1 and every month total, the revenue axis at
    // 1.2 x the largest of 1 and every revenue.
    static double kelmoOverviewTop(const std::vector<double>& monthTotals);
    static double kelmoRevenueTop(const std::vector<double>& revenues);
    // Kelmo revenue axis labels: "3k" for 2600, "1k" for 1499, whole numbers below 1000.
    static QString kelmoAxisLabel(double value);

    // Analytics screen trend: 0 to 1.2 x the largest revenue, or 0 to 1 when nothing is above 0.
    static double revenueTrendTop(const std::vector<double>& revenues);

    // "#summersale" for "Summer Sale".
    static QString tagChipText(const QString& tag);
    // "1 sale", "2 sales", "0 sales".
    static QString salesCount(qint64 count);
    // "3 sold" for 2.5 units.
    static QString unitsSold(double units);
    // "Mar 1 – Mar 9" (English month names whatever the machine's language).
    static QString dateRangeLabel(const QDate& start, const QDate& end);
};
