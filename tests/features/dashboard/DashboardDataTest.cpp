/*
 * Checks the dashboard's numbers at three levels. Pure functions turn values into chart labels,
 * axis limits and display texts, and are tested with tables of inputs and results. The analytics
 * repository and the dashboard provider are then checked for the exact query strings they send.
 * The last test feeds one provider a series of answers, from refused and full to partial, mistyped
 * and failing. State carries over there from one answer to the next, so its steps depend on their
 * order.
 */
#include "support/ApiTestFixture.h"

#include "core/models/DashboardSummaryModel.h"
#include "core/providers/DashboardProvider.h"
#include "features/dashboard/AnalyticsRepository.h"
#include "features/dashboard/DashboardFigures.h"
#include "test-server/ServerReply.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using testserver::ServerReply;

// The chart labels every point of a short series, else the multiples of ceil(n / 6) and the last point;
// dots only up to 10 points.
TEST(DashboardFiguresTest, SalesChartLabelsAndDots)
{
    // With 8 points the step is ceil(8 / 6) = 2, which labels 0, 2, 4 and 6, and the last point 7
    // is added. With 13 the step is 3 and the last point 12 is already a multiple, so it is not
    // listed twice. Seven points still count as short and are labelled one by one, and an empty
    // series has no labels.
    const struct {
        int points;
        std::vector<int> labelled;
    } cases[] = {
        {0, {}}, {1, {0}}, {7, {0, 1, 2, 3, 4, 5, 6}}, {8, {0, 2, 4, 6, 7}}, {12, {0, 2, 4, 6, 8, 10, 11}},
        {13, {0, 3, 6, 9, 12}}, {30, {0, 5, 10, 15, 20, 25, 29}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DashboardFigures::salesChartLabelIndices(c.points), c.labelled) << c.points << " points";
    EXPECT_TRUE(DashboardFigures::salesChartShowsDots(10));
    EXPECT_FALSE(DashboardFigures::salesChartShowsDots(11));
}

TEST(DashboardFiguresTest, ChartScales)
{
    // Posh activity: M is at least 10; a largest count of 41 gives a top of 49.2 and lines every 11.
    const struct {
        std::vector<double> values;
        double top;
        // The rows fit a top of 1.2 x M and an interval of M / 4 rounded up. For 41 that is 49.2
        // and 10.25, so 11. For counts of 3 and 1, M is raised to 10, which gives 12 and 3.
        double interval;
    } posh[] = {{{}, 12, 3}, {{3, 1}, 12, 3}, {{41, 7}, 49.2, 11}, {{100}, 120, 25}};
    for (const auto& c : posh) {
        const DashboardFigures::BarScale s = DashboardFigures::poshActivityScale(c.values);
        EXPECT_DOUBLE_EQ(s.top, c.top);
        EXPECT_DOUBLE_EQ(s.interval, c.interval);
    }
    // Kelmo: the overview axis still runs to 1.25 when every month is empty; revenue to 1.2 x the largest.
    EXPECT_DOUBLE_EQ(DashboardFigures::kelmoOverviewTop({0, 0}), 1.25);
    // A quarter above the largest month: 40 x 1.25 = 50.
    EXPECT_DOUBLE_EQ(DashboardFigures::kelmoOverviewTop({12, 40}), 50);
    // An empty list is scaled as if its largest value were 1, so the axis never has zero height
    // here.
    EXPECT_DOUBLE_EQ(DashboardFigures::kelmoRevenueTop({}), 1.2);
    EXPECT_DOUBLE_EQ(DashboardFigures::kelmoRevenueTop({250, 1000}), 1200);
    // Analytics screen trend: all zero runs 0..1.
    EXPECT_DOUBLE_EQ(DashboardFigures::revenueTrendTop({0, 0, 0}), 1);
    // 100 x 1.2 = 120. The all-zero case above gives exactly 1, without the extra fifth.
    EXPECT_DOUBLE_EQ(DashboardFigures::revenueTrendTop({50, 100}), 120);
}

// Growth texts of the three layouts, and the display rounding with ties away from zero.
TEST(DashboardFiguresTest, GrowthAndRoundedTexts)
{
    // Growth from zero to something is shown as 100 %, and from zero to zero as 0 %, which still
    // counts as rising. This avoids dividing by a previous value of 0.
    const struct {
        double current;
        double previous;
        const char* posh;
        // This text has no sign, so -10 % reads "10.0%" and the direction comes from isRising
        // alone.
        const char* kelmo;
        bool rising;
        const char* redesigned;
    } growth[] = {
        {150, 100, "+50.00%", "50.0%", true, "+50.0%"},   {150, 0, "+100.00%", "100.0%", true, "+100.0%"},
        {0, 0, "+0.00%", "0.0%", true, "+0.0%"},          {90, 100, "-10.00%", "10.0%", false, "-10.0%"},
        {50, 100, "-50.00%", "50.0%", false, "-50.0%"},   {96.6, 100, "-3.40%", "3.4%", false, "-3.4%"},
    };
    for (const auto& c : growth) {
        AnalyticsModel m;
        m.rangeRevenue = c.current;
        m.prevRangeRevenue = c.previous;
        // The change is a fraction and not a percentage: 150 against 100 gives 0.5, and the text
        // functions turn it into 50.
        const double d = m.revenueDelta();
        EXPECT_EQ(DashboardFigures::poshDelta(d), QLatin1String(c.posh)) << c.current << " vs " << c.previous;
        EXPECT_EQ(DashboardFigures::kelmoChange(d), QLatin1String(c.kelmo));
        EXPECT_EQ(DashboardFigures::isRising(d), c.rising);
        EXPECT_EQ(DashboardSummaryModel::changeText(d), QLatin1String(c.redesigned));
    }
    EXPECT_EQ(DashboardFigures::poshDelta(0.1234), QStringLiteral("+12.34%"));

    // Ties round away from zero: 2.5 units are "3 sold", 2500 on the kelmo axis is "3k".
    EXPECT_EQ(DashboardFigures::unitsSold(2.5), QStringLiteral("3 sold"));
    EXPECT_EQ(DashboardFigures::unitsSold(4), QStringLiteral("4 sold"));
    // 2500 / 1000 = 2.5 rounds up to 3, while 1499 gives 1.499 and rounds down to 1. The value 640
    // is written out in full without the k.
    EXPECT_EQ(DashboardFigures::kelmoAxisLabel(2500), QStringLiteral("3k"));
    EXPECT_EQ(DashboardFigures::kelmoAxisLabel(2600), QStringLiteral("3k"));
    EXPECT_EQ(DashboardFigures::kelmoAxisLabel(1499), QStringLiteral("1k"));
    EXPECT_EQ(DashboardFigures::kelmoAxisLabel(640), QStringLiteral("640"));
    // The singular is for exactly 1, and zero takes the plural.
    EXPECT_EQ(DashboardFigures::salesCount(1), QStringLiteral("1 sale"));
    EXPECT_EQ(DashboardFigures::salesCount(0), QStringLiteral("0 sales"));
    EXPECT_EQ(DashboardFigures::salesCount(2), QStringLiteral("2 sales"));
    // The tag is put in lower case and loses its space, so it reads as one word after the hash
    // sign.
    EXPECT_EQ(DashboardFigures::tagChipText(QStringLiteral("Summer Sale")), QStringLiteral("#summersale"));
    EXPECT_EQ(DashboardFigures::dateRangeLabel(QDate(2025, 3, 1), QDate(2025, 3, 9)), QStringLiteral("Mar 1 \u2013 Mar 9"));
}

namespace {

class DashboardDataTest : public ApiTestFixture {
protected:
    // The sales chart answers `answer` (status 200).
    void answerChart(json::Object answer)
    {
        // Setting an answer again takes the place of the earlier one, which lets a test change the
        // server's reply between two fetches.
        server.route("GET", QString::fromLatin1(DashboardProvider::salesChartPath), ServerReply::json(std::move(answer)));
    }
    // Gives the query of the latest request to the path exactly as sent, so the order and spelling
    // of the parameters are checked too. It is empty when there was no request.
    QByteArray lastQuery(const char* path) const
    {
        const auto sent = server.requestsTo(QString::fromLatin1(path));
        return sent.empty() ? QByteArray() : sent.back().rawQuery;
    }
};

// Amounts rise by 10 from 10 and order counts run from 0, so three points give 10, 20, 30 and 0,
// 1, 2. The sparkline checks rely on these numbers.
json::Array points(int n)
{
    json::Array series;
    for (int i = 0; i < n; ++i)
        series.push_back(json::Object{{"label", json::str(QString::number(i))}, {"day", "Mon"}, {"amount", 10.0 * (i + 1)},
                                      {"orders", i}});
    return series;
}

TEST_F(DashboardDataTest, AnalyticsRequestStrings)
{
    server.posRoute("GET", QStringLiteral("/analytics"), ServerReply::json(json::Object{}));
    AnalyticsRepository repo(*api);
    run(repo.fetchAnalytics(kDefaultAnalyticsRange));
    EXPECT_EQ(lastQuery("/api/v1/pos/analytics"), "range=month");
    run(repo.fetchAnalytics(AnalyticsRange::custom, QDate(2025, 3, 1), QDate(2025, 3, 9)));
    EXPECT_EQ(lastQuery("/api/v1/pos/analytics"), "range=custom&from=2025-03-01&to=2025-03-09");
    // With one end missing, neither date is sent: a custom range goes out with both or with none.
    run(repo.fetchAnalytics(AnalyticsRange::custom, QDate(2025, 3, 1)));
    EXPECT_EQ(lastQuery("/api/v1/pos/analytics"), "range=custom");
    // Dates given with a fixed range are dropped from the request.
    run(repo.fetchAnalytics(AnalyticsRange::last30, QDate(2025, 3, 1), QDate(2025, 3, 9)));
    EXPECT_EQ(lastQuery("/api/v1/pos/analytics"), "range=last30");
}

// Quarter with a store; custom with both date spellings, and later without dates the remembered ones.
TEST_F(DashboardDataTest, SalesChartRequestStrings)
{
    answerChart(json::Object{{"success", true}, {"series", points(3)}});
    // One provider serves the whole test, because the dates it remembers between calls are part of
    // what is checked.
    DashboardProvider provider(*api);
    run(provider.fetchSalesOverview(QStringLiteral("quarter"), 7));
    EXPECT_EQ(lastQuery(DashboardProvider::salesChartPath), "period=quarter&store_id=7");
    EXPECT_EQ(provider.period(), QStringLiteral("quarter"));

    run(provider.fetchSalesOverview(QStringLiteral("custom"), std::nullopt, QStringLiteral("2025-03-01"),
                                    QStringLiteral("2025-03-09")));
    EXPECT_EQ(lastQuery(DashboardProvider::salesChartPath),
              "period=custom&startDate=2025-03-01&start_date=2025-03-01&endDate=2025-03-09&end_date=2025-03-09");
    // The start date is not sent with this period, yet it is remembered. The next custom request
    // therefore pairs the new start of 2025-04-01 with the end of 2025-03-09 kept from the earlier
    // call. The two dates are remembered separately, and their order is not checked.
    run(provider.fetchSalesOverview(QStringLiteral("last_7_days"), std::nullopt, QStringLiteral("2025-04-01")));
    EXPECT_EQ(lastQuery(DashboardProvider::salesChartPath), "period=last_7_days");
    run(provider.fetchSalesOverview(QStringLiteral("custom"), 2));
    EXPECT_EQ(lastQuery(DashboardProvider::salesChartPath),
              "period=custom&store_id=2&startDate=2025-04-01&start_date=2025-04-01&endDate=2025-03-09&end_date=2025-03-09");
}

TEST_F(DashboardDataTest, SalesChartAnswersUpdateWhatTheyCarry)
{
    // The same provider receives each answer below, so every stage also shows what the one before
    // it left behind.
    DashboardProvider provider(*api);
    QSignalSpy changes(&provider, &DashboardProvider::changed);
    // Refused without a series: only the loading flag moved.
    answerChart(json::Object{{"success", false}});
    run(provider.fetchSalesOverview(QStringLiteral("this_month"), std::nullopt));
    EXPECT_FALSE(provider.salesOverview());
    EXPECT_FALSE(provider.isLoading());
    // One signal when loading starts and one when it ends. A refused answer adds no third.
    EXPECT_EQ(changes.count(), 2);
    // True before any figures have arrived. A successful answer without the flag turns it to false
    // further down.
    EXPECT_TRUE(provider.isSalesPositive());
    EXPECT_TRUE(provider.customerTrend().isEmpty());

    // A full answer; no sparklines sent: the series amounts and order counts stand in.
    answerChart(json::Object{{"success", true},
                             {"series", points(3)},
                             {"total_sales", 60.0},
                             {"total_orders", 3},
                             {"formatted_total_sales", "$60.00"},
                             {"formatted_total_orders", 3},
                             {"sales_trend", "+5.0%"},
                             {"is_sales_positive", true},
                             {"orders_trend", "-2.0%"},
                             {"is_orders_positive", "true"},
                             {"total_customers", 42},
                             {"customer_trend", "+1.0%"},
                             {"low_stock_items", 3.9},
                             {"formatted_low_stock_items", "3 items"}});
    run(provider.fetchSalesOverview(QStringLiteral("this_month"), std::nullopt));
    ASSERT_TRUE(provider.salesOverview());
    EXPECT_EQ(provider.salesOverview()->points.size(), 3u);
    EXPECT_EQ(provider.formattedTotalSales(), QStringLiteral("$60.00"));
    // The answer sends this one as a number, and it is shown as text.
    EXPECT_EQ(provider.formattedTotalOrders(), QStringLiteral("3"));
    EXPECT_TRUE(provider.isSalesPositive());
    EXPECT_FALSE(provider.isOrdersPositive()); // only the JSON true counts
    // No formatted customer total was sent, so the plain total of 42 stands in for it.
    EXPECT_EQ(provider.formattedTotalCustomers(), QStringLiteral("42"));
    EXPECT_EQ(provider.customerTrend(), QStringLiteral("+1.0%"));
    // 3.9 is cut to 3, not rounded to 4.
    EXPECT_EQ(provider.lowStockItems(), 3);
    EXPECT_EQ(provider.formattedLowStockItems(), QStringLiteral("3 items"));
    EXPECT_EQ(provider.salesSparkline(), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(provider.ordersSparkline(), (std::vector<double>{0, 1, 2}));

    // Success without a series: emptied, texts "", flags false; what the answer leaves out stays.
    answerChart(json::Object{{"success", true}});
    run(provider.fetchSalesOverview(QStringLiteral("quarter"), std::nullopt));
    ASSERT_TRUE(provider.salesOverview());
    EXPECT_TRUE(provider.salesOverview()->points.empty());
    // The answer names no period, so the one from the request is kept with the overview.
    EXPECT_EQ(provider.salesOverview()->period, QStringLiteral("quarter"));
    EXPECT_TRUE(provider.formattedTotalSales().isEmpty());
    EXPECT_FALSE(provider.isSalesPositive());
    EXPECT_EQ(provider.formattedTotalCustomers(), QStringLiteral("42"));
    // The sparkline keeps the amounts of the previous answer although the series itself is now
    // empty.
    EXPECT_EQ(provider.salesSparkline(), (std::vector<double>{10, 20, 30}));

    // A total sent as text stops the update after the series; the loading flag still clears.
    answerChart(json::Object{{"success", true}, {"series", points(2)}, {"total_sales", "60"},
                             {"formatted_total_sales", "$1.00"}});
    run(provider.fetchSalesOverview(QStringLiteral("last_7_days"), std::nullopt));
    // The new series of two points is in place, but the update stopped at the mistyped total, so
    // the "$1.00" behind it is never taken over.
    EXPECT_EQ(provider.salesOverview()->points.size(), 2u);
    EXPECT_TRUE(provider.formattedTotalSales().isEmpty());
    EXPECT_FALSE(provider.isLoading());

    // The server down: nothing changes, the flag clears.
    server.route("GET", QString::fromLatin1(DashboardProvider::salesChartPath), ServerReply::json(json::Object{{"error", "x"}}, 500));
    run(provider.fetchSalesOverview(QStringLiteral("all_time"), std::nullopt));
    // A 500 does not reach the caller as an exception: the fetch ends normally and the two points
    // from the answer before remain.
    EXPECT_EQ(provider.salesOverview()->points.size(), 2u);
    EXPECT_FALSE(provider.isLoading());
}

} // namespace
