/*
 * Checks how an analytics answer becomes a dashboard summary that is ready to show: greeting,
 * change texts, money texts, chart points and transaction rows. summaryOf runs the whole path,
 * from JSON text to AnalyticsModel and on through fromAnalytics, which also receives a currency
 * formatter, a user name and a clock time. Handing in the formatter and the time keeps the results
 * the same on each run. Figures such as overdue amounts and order counts stay unset when the
 * answer lacks them. SalesOverviewPoint is also tested by itself, because it reads its own JSON
 * under stricter rules.
 */
#include "core/models/DashboardSummaryModel.h"
#include "support/JsonSamples.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the company's currency formatter: "$" and two decimals, grouped.
QString dollars(double v)
{
    // The locale is fixed to English so that grouping does not follow the machine running the
    // tests: 1234.5 gives $1,234.50.
    return QStringLiteral("$") + QLocale(QLocale::English).toString(v, 'f', 2);
}

// A fixed default keeps the tests that do not care about the time from depending on when they run.
const QDateTime kMorning(QDate(2025, 3, 5), QTime(9, 15), Qt::LocalTime);

DashboardSummaryModel summaryOf(const char* answer, const QDateTime& now = kMorning)
{
    return DashboardSummaryModel::fromAnalytics(AnalyticsModel::fromJson(parsed(answer)), dollars, QStringLiteral("Asha"), now);
}

} // namespace

TEST(DashboardSummaryModel, GreetingAndDateFollowTheLocalClock)
{
    // The times sit on both edges of each part of the day: morning lasts through 11:59, afternoon
    // runs from 12:00 through 16:59, and evening starts at 17:00.
    const std::pair<QTime, const char*> cases[] = {
        {QTime(0, 0), "Good Morning, Asha!"},     {QTime(11, 59), "Good Morning, Asha!"},
        {QTime(12, 0), "Good Afternoon, Asha!"},  {QTime(16, 59), "Good Afternoon, Asha!"},
        {QTime(17, 0), "Good Evening, Asha!"},    {QTime(23, 59), "Good Evening, Asha!"},
    };
    for (const auto& [time, title] : cases) {
        const auto s = summaryOf("{}", QDateTime(QDate(2025, 3, 5), time, Qt::LocalTime));
        EXPECT_EQ(s.greeting.title, QString::fromLatin1(title)) << time.toString().toStdString();
        EXPECT_EQ(s.greeting.subtitle, "Here's what's happening at your store today.");
        EXPECT_EQ(s.statusBadges.dateText, "5 Mar 2025");
    }
    // No time spec is given here, which QDateTime takes as local time.
    EXPECT_EQ(summaryOf("{}", QDateTime(QDate(2024, 12, 31), QTime(8, 0))).statusBadges.dateText, "31 Dec 2024");
}

TEST(DashboardSummaryModel, ChangeTextsAndDirections)
{
    // The change is (current - previous) / previous, so 112.5 against 100 gives +12.5%. A previous
    // figure of zero cannot be divided by: 250 against 0 is shown as +100.0%, and nothing against
    // nothing as +0.0%, which still counts as positive.
    const std::tuple<const char*, const char*, bool> revenue[] = {
        {R"({"kpis":{"range_revenue":250,"prev_range_revenue":0}})", "+100.0%", true},
        {R"({"kpis":{}})", "+0.0%", true},
        {R"({"kpis":{"range_revenue":90,"prev_range_revenue":100}})", "-10.0%", false},
        {R"({"kpis":{"range_revenue":112.5,"prev_range_revenue":100}})", "+12.5%", true},
    };
    for (const auto& [answer, change, positive] : revenue) {
        const auto s = summaryOf(answer);
        EXPECT_EQ(s.metrics.revenue.change, QString::fromLatin1(change)) << answer;
        EXPECT_EQ(s.metrics.revenue.isPositive, positive) << answer;
    }
    // Orders follow the same rule: (3 - 4) / 4 is -25.0%.
    const auto orders = summaryOf(R"({"kpis":{"range_orders":3,"prev_range_orders":4}})");
    EXPECT_EQ(orders.metrics.orders.value, "3");
    EXPECT_EQ(orders.metrics.orders.change, QString("-25.0%"));
    EXPECT_FALSE(orders.metrics.orders.isPositive);
}

TEST(DashboardSummaryModel, ChangeTextRoundsHalvesAwayFromZero)
{
    // changeText takes a fraction, not a percentage: 0.12345 is 12.345 percent and becomes +12.3%.
    // The sign comes from the value before rounding, so -0.0001 gives "-0.0%" and not "+0.0%".
    const std::pair<double, const char*> cases[] = {
        // Exact halves (0.25, 12.25) go away from zero where printf would round to even.
        {0.0025, "+0.3%"},    {-0.0025, "-0.3%"},   {0.1225, "+12.3%"},  {0.0075, "+0.8%"},
        {0.00125, "+0.1%"},   {0.12345, "+12.3%"},  {0.0035, "+0.4%"},   {0.9999, "+100.0%"},
        {-0.0001, "-0.0%"},   {0.0, "+0.0%"},       {12.3456, "+1234.6%"}, {-0.99999, "-100.0%"},
    };
    for (const auto& [growth, text] : cases)
        EXPECT_EQ(DashboardSummaryModel::changeText(growth), QString::fromLatin1(text)) << growth;
}

TEST(DashboardSummaryModel, FiguresTheAnswerDoesNotCarryAreAbsent)
{
    const auto s = summaryOf(R"({"kpis":{"range_revenue":1500,"range_orders":20,"customer_count":42,)"
                             R"("low_stock_count":3,"total_receivables":1000}})");
    EXPECT_FALSE(s.statusBadges.weatherText.has_value());

    EXPECT_EQ(s.metrics.revenue.value, "$1,500.00");
    EXPECT_TRUE(s.metrics.revenue.sparkline.empty()); // no trend points: no series, not a made-up one
    EXPECT_TRUE(s.metrics.orders.sparkline.empty());

    EXPECT_EQ(s.metrics.customers.value, "42");
    // The answer holds only a current count, with no earlier one to compare it to.
    EXPECT_FALSE(s.metrics.customers.change.has_value());
    EXPECT_TRUE(s.metrics.customers.sparkline.empty());

    EXPECT_EQ(s.metrics.lowStock.value, "3");
    // For low stock the change slot repeats the count instead of a percentage, and the direction
    // is turned round: 3 items running low is not positive, while 0 is.
    EXPECT_EQ(s.metrics.lowStock.change, QString("3"));
    EXPECT_FALSE(s.metrics.lowStock.isPositive);
    EXPECT_TRUE(s.metrics.lowStock.sparkline.empty());

    EXPECT_EQ(s.receivables.totalOutstanding, "$1,000.00");
    // These stay unset because a zero would claim that nothing is overdue. Only the total falls
    // back to zero, as the empty answer below shows.
    EXPECT_FALSE(s.receivables.overdueAmount.has_value());
    EXPECT_FALSE(s.receivables.dueTodayAmount.has_value());
    EXPECT_FALSE(s.receivables.invoiceCount.has_value());

    EXPECT_EQ(s.salesOverview.period, "last_7_days");
    EXPECT_TRUE(s.salesOverview.points.empty());

    const auto none = summaryOf("{}");
    EXPECT_EQ(none.metrics.lowStock.change, QString("0"));
    EXPECT_TRUE(none.metrics.lowStock.isPositive);
    EXPECT_EQ(none.receivables.totalOutstanding, "$0.00");
    EXPECT_FALSE(none.receivables.invoiceCount.has_value());
}

TEST(DashboardSummaryModel, TrendFeedsTheRevenueSeriesAndTheChart)
{
    const auto s = summaryOf(R"({"revenue_trend":[{"date":"2025-03-04","day":"Tue","revenue":610},)"
                             R"({"date":"2025-03-05","day":"Wed","revenue":742.25}]})");
    // The points keep the order of the answer, and the whole number 610 is read as a double.
    EXPECT_EQ(s.metrics.revenue.sparkline, (std::vector<double>{610, 742.25}));
    ASSERT_EQ(s.salesOverview.points.size(), 2u);
    const SalesOverviewPoint& p = s.salesOverview.points[1];
    // Both label and day are filled from the trend's day text.
    EXPECT_EQ(p.label, "Wed");
    EXPECT_EQ(p.day, "Wed");
    // An exact comparison is fine here because 742.25 has an exact binary form.
    EXPECT_EQ(p.amount, 742.25);
    EXPECT_FALSE(p.orders.has_value()); // the trend has no order counts
}

TEST(DashboardSummaryModel, RecentTransactions)
{
    // Each row leaves out or bends something different: the first is complete, the second has an
    // empty name, the third a blank name with its own status label and key, and the fourth no
    // status at all.
    const auto s = summaryOf(R"({"recent_transactions":[
      {"id":1,"reference":"S-1","customer":"mary jane watson","date":"today","amount":1234.5,"status":"Paid"},
      {"id":2,"reference":"S-2","customer":"","amount":5,"status":"Pending"},
      {"id":3,"reference":"S-3","customer":"   ","amount":5,"status_label":"Open","status_key":"info"},
      {"id":4,"reference":"S-4","customer":"Ravi","amount":5}
    ]})");
    ASSERT_EQ(s.recentTransactions.size(), 4u);
    const auto& first = s.recentTransactions[0];
    EXPECT_EQ(first.id, "1");
    EXPECT_EQ(first.reference, "S-1");
    EXPECT_EQ(first.date, "today");
    // Initials come from the first and last words, upper-cased, so the middle name is left out.
    EXPECT_EQ(first.initials, "MW");
    EXPECT_EQ(first.amountText, "$1,234.50");
    EXPECT_EQ(first.statusVariant, "success");
    EXPECT_TRUE(first.isCompleted());

    // An empty name is replaced before the initials are made, hence the W.
    EXPECT_EQ(s.recentTransactions[1].customerName, "Walk-in");
    EXPECT_EQ(s.recentTransactions[1].initials, "W");
    EXPECT_EQ(s.recentTransactions[1].statusVariant, "warning");
    EXPECT_FALSE(s.recentTransactions[1].isCompleted());

    // Only a truly empty name is replaced. Three spaces are kept as the name, and since they hold
    // no word the initial falls back to C.
    EXPECT_EQ(s.recentTransactions[2].customerName, "   ");
    EXPECT_EQ(s.recentTransactions[2].initials, "C");
    // The status key from the answer is used as the variant here.
    EXPECT_EQ(s.recentTransactions[2].statusVariant, "info");

    EXPECT_EQ(s.recentTransactions[3].initials, "R");
    // A row without any status is taken as completed.
    EXPECT_EQ(s.recentTransactions[3].statusLabel, "Completed");
    EXPECT_EQ(s.recentTransactions[3].statusVariant, "success");
}

TEST(SalesOverviewPoint, ReadsChartPointsStrictly)
{
    const SalesOverviewPoint p =
        SalesOverviewPoint::fromJson(parsed(R"({"label":"Mon","day":"Mon 3 Mar","amount":120,"orders":4.7,"date":"2025-03-03"})"));
    EXPECT_EQ(p.label, "Mon");
    EXPECT_EQ(p.day, "Mon 3 Mar");
    EXPECT_EQ(p.amount, 120.0);
    // The fraction is cut off, not rounded: 4.7 gives 4, not 5.
    EXPECT_EQ(p.orders, 4);

    // Null and missing keys give empty text or zero. Orders become 0 here, whereas a point built
    // from the trend leaves them unset.
    const SalesOverviewPoint empty = SalesOverviewPoint::fromJson(parsed(R"({"label":null,"date":null})"));
    EXPECT_EQ(empty.label, "");
    EXPECT_EQ(empty.amount, 0.0);
    EXPECT_EQ(empty.orders, 0);

    // Numeric text is not converted and a numeric label is refused. A root that is not an object
    // throws as well.
    for (const char* text : {R"({"amount":"120"})", R"({"orders":"4"})", R"({"label":5})", R"({"date":20250303})", "[]"})
        EXPECT_THROW(SalesOverviewPoint::fromJson(parsed(text)), json::TypeError) << text;
}
