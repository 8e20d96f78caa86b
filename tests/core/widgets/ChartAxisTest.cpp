#include "core/widgets/charts/LineChart.h"
#include "features/dashboard/widgets/SalesOverviewChart.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

namespace {

SalesOverviewData seriesUpTo(double largest)
{
    SalesOverviewData data;
    data.period = QStringLiteral("last_7_days");
    for (int day = 0; day < 7; ++day) {
        SalesOverviewPoint point;
        point.label = QStringLiteral("D%1").arg(day);
        point.day = point.label;
        point.amount = day == 3 ? largest : largest / 3;
        data.points.push_back(point);
    }
    return data;
}

} // namespace

// A chart's value axis reads: every grid line has a label of its own, and the whole number it shows is the
// value the line stands at, from a range with no sales at all (it read 1, 1, 1, 0) to large ones.
TEST(ChartAxisTest, EveryGridLineShowsTheValueItStandsAt)
{
    for (const double largest : {0.0, 0.4, 1.0, 2.5, 3.0, 7.0, 9.5, 38.0, 240.0, 960.0}) {
        SalesOverviewChart card(seriesUpTo(largest), {}, nullptr, nullptr);
        const LineChart* chart = card.chart();
        ASSERT_NE(chart, nullptr);
        const std::vector<double> values = chart->gridValues();
        const QStringList labels = chart->gridLabels();
        ASSERT_GE(values.size(), 2u) << largest;
        EXPECT_EQ(labels.size(), qsizetype(values.size()));
        EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size())
            << largest << ": " << labels.join(u',').toStdString();
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(values[i], std::round(values[i])) << largest << ": a line at " << values[i] << " reads "
                                                        << labels.at(qsizetype(i)).toStdString();
        EXPECT_GE(chart->axis().top, largest);
    }
}
