/*
 * Turns plain numbers into the texts, axis ends and label positions that the charts and lists
 * draw. The functions keep no state between calls, so each result depends on its arguments alone.
 */
#include "features/dashboard/DashboardFigures.h"

#include "core/utils/CountText.h"
#include "core/utils/Rounding.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

QString DashboardFigures::poshDelta(double fraction)
{
    // The sign comes from the fraction and the digits from its absolute value, so a second minus
    // cannot appear. Zero counts as positive, as in isRising().
    return (fraction >= 0 ? QStringLiteral("+") : QStringLiteral("-")) + formatFixed(std::fabs(fraction) * 100.0, 2) +
           u'%';
}

QString DashboardFigures::kelmoChange(double fraction) { return formatFixed(std::fabs(fraction) * 100.0, 1) + u'%'; }

bool DashboardFigures::salesChartShowsDots(int points) { return points <= 10; }

std::vector<int> DashboardFigures::salesChartLabelIndices(int points)
{
    std::vector<int> out;
    if (points <= 0)
        return out;
    // Integer form of ceil(points / 6). Ten points give a step of 2 and the indices 0, 2, 4, 6, 8
    // and 9, the last one added although it is off the step.
    const int step = points < 8 ? 1 : (points + 5) / 6;
    for (int i = 0; i < points; ++i) {
        if (i % step == 0 || i == points - 1)
            out.push_back(i);
    }
    return out;
}

DashboardFigures::BarScale DashboardFigures::poshActivityScale(const std::vector<double>& values)
{
    // Starting at 10 gives empty or small data a usable axis: top 12, interval 3. A largest value
    // of 50 gives 60 and 13.
    double m = 10;
    for (double v : values)
        m = std::max(m, v);
    BarScale scale;
    scale.top = 1.2 * m;
    scale.interval = std::clamp(std::ceil(m / 4.0), 1.0, 1e9);
    return scale;
}

double DashboardFigures::kelmoOverviewTop(const std::vector<double>& monthTotals)
{
    double m = 1;
    for (double v : monthTotals)
        m = std::max(m, v);
    return 1.25 * m;
}

double DashboardFigures::kelmoRevenueTop(const std::vector<double>& revenues)
{
    double m = 1;
    for (double v : revenues)
        m = std::max(m, v);
    return 1.2 * m;
}

QString DashboardFigures::kelmoAxisLabel(double value)
{
    // The limit is tested before rounding, so 999.6 reads "1000" and not "1k".
    if (value >= 1000)
        return formatFixed(value / 1000.0, 0) + u'k';
    return formatFixed(value, 0);
}

double DashboardFigures::revenueTrendTop(const std::vector<double>& revenues)
{
    // Negative revenues never raise this start value, and the fallback of 1 keeps the axis from
    // having no height.
    double m = 0;
    for (double v : revenues)
        m = std::max(m, v);
    return m > 0 ? m * 1.2 : 1.0;
}

QString DashboardFigures::tagChipText(const QString& tag)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString compact = tag;
    compact.remove(blanks);
    return u'#' + compact.toLower();
}

QString DashboardFigures::salesCount(qint64 count)
{
    return countText(count, QStringLiteral("sale"), QStringLiteral("sales"));
}

QString DashboardFigures::unitsSold(double units) { return formatFixed(units, 0) + QStringLiteral(" sold"); }

QString DashboardFigures::dateRangeLabel(const QDate& start, const QDate& end)
{
    const QLocale english(QLocale::English);
    return english.toString(start, QStringLiteral("MMM d")) + QStringLiteral(" \u2013 ") +
           english.toString(end, QStringLiteral("MMM d"));
}
