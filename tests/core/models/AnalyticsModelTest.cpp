/*
 * Checks how the dashboard models are built from a server answer and what they derive from it. The
 * JSON goes through the parsed helper into fromJson, which fills figures, lists and labels, and
 * the methods for deltas, completion and initials then work on those fields. Missing or null
 * members fall back to defaults or to a related member, while the scalars of a wrong type tried in
 * the last test make the whole read throw. The range codes, labels and their order are pinned
 * separately.
 */
#include "core/models/AnalyticsModel.h"
#include "core/models/AnalyticsRange.h"
#include "support/JsonSamples.h"

#include <gtest/gtest.h>

namespace {

// Mostly regular, with a few deliberate gaps: a payment without a method, blank and null tags, a
// number among the transactions, and a customer name with stray spaces.
const char* kAnswer = R"({
  "kpis": {"today_revenue": 820.5, "today_orders": 14, "range_revenue": 18250.75, "range_orders": 312,
           "prev_range_revenue": 14600, "prev_range_orders": 300, "month_revenue": 18250.75, "month_orders": 312,
           "all_time_revenue": 1250000, "all_time_orders": 20411, "average_order_value": 58.5,
           "total_receivables": 4200, "low_stock_count": 6, "product_count": 845, "customer_count": 1290},
  "range": {"code": "month", "label": "March 2025"},
  "payment_breakdown": [{"method": "Card", "count": 180, "total": 11000.25}, {"count": 132, "total": 7250.5}],
  "revenue_trend": [{"date": "2025-03-01", "day": "Sat", "revenue": 610}, {"date": "2025-03-02", "day": "Sun", "revenue": 742.25}],
  "monthly_activity": [{"month": "Mar", "year": 2025, "completed": 300, "pending": 12}],
  "popular_tags": ["Summer", "  ", "", 12, null],
  "recent_transactions": [5, {"id": 9001, "reference": "S-9001", "customer": "Ravi Kumar", "date": "2 min ago",
                              "status": "Paid", "amount": 45}],
  "recent_customers": [{"id": 77, "name": " corner  shop owner ", "detail": "3 orders", "time": "1h"}],
  "top_products": [{"name": "Latte", "units_sold": 412, "revenue": 1442}]
})";
} // namespace

TEST(AnalyticsRange, CodesLabelsAndDefault)
{
    const std::tuple<AnalyticsRange, const char*, const char*> cases[] = {
        {AnalyticsRange::today, "today", "Today"},
        {AnalyticsRange::yesterday, "yesterday", "Yesterday"},
        {AnalyticsRange::last7, "last7", "Last 7 Days"},
        {AnalyticsRange::last30, "last30", "Last 30 Days"},
        {AnalyticsRange::thisMonth, "month", "This Month"},
        {AnalyticsRange::lastMonth, "last_month", "Last Month"},
        {AnalyticsRange::thisYear, "year", "This Year"},
        {AnalyticsRange::allTime, "all", "All Time"},
        {AnalyticsRange::custom, "custom", "Custom Range"},
    };
    // The sizes must match before the loop, which walks the library's list and uses the same index
    // into cases. The order of kAnalyticsRanges is thereby pinned too.
    ASSERT_EQ(kAnalyticsRanges.size(), std::size(cases));
    for (size_t i = 0; i < kAnalyticsRanges.size(); ++i) {
        const auto& [range, code, label] = cases[i];
        EXPECT_EQ(kAnalyticsRanges[i], range);
        EXPECT_EQ(analyticsRangeCode(range), QString::fromLatin1(code));
        EXPECT_EQ(analyticsRangeLabel(range), QString::fromLatin1(label));
    }
    // Agrees with the "This Month" label that an empty model carries.
    EXPECT_EQ(kDefaultAnalyticsRange, AnalyticsRange::thisMonth);
}

TEST(AnalyticsModel, ReadsATypicalAnswer)
{
    const AnalyticsModel m = AnalyticsModel::fromJson(parsed(kAnswer));
    EXPECT_EQ(m.todayRevenue, 820.5);
    EXPECT_EQ(m.todayOrders, 14);
    EXPECT_EQ(m.rangeLabel, "March 2025");
    EXPECT_EQ(m.rangeRevenue, 18250.75);
    EXPECT_EQ(m.prevRangeRevenue, 14600.0);
    EXPECT_EQ(m.customerCount, 1290);
    EXPECT_DOUBLE_EQ(m.revenueDelta(), (18250.75 - 14600.0) / 14600.0);
    // (312 - 300) / 300 = 0.04, a fraction and not a percentage.
    EXPECT_DOUBLE_EQ(m.ordersDelta(), 0.04);

    ASSERT_EQ(m.paymentBreakdown.size(), 2u);
    // The second entry has no "method", so it is counted as cash.
    EXPECT_EQ(m.paymentBreakdown[1].method, "Cash");
    ASSERT_EQ(m.revenueTrend.size(), 2u);
    EXPECT_EQ(m.revenueTrend[1].day, "Sun");
    EXPECT_EQ(m.revenueTrend[1].revenue, 742.25);
    EXPECT_EQ(m.monthlyActivity.at(0).pending, 12);
    // Blank texts and null are dropped, and the number 12 is kept as text.
    EXPECT_EQ(m.popularTags, (std::vector<QString>{"Summer", "12"}));
    ASSERT_EQ(m.recentTransactions.size(), 1u); // the number 5 is skipped
    EXPECT_EQ(m.recentTransactions[0].id, "9001");
    EXPECT_EQ(m.recentTransactions[0].statusLabel, "Paid");
    EXPECT_TRUE(m.recentTransactions[0].isCompleted());
    // Initials come from the first and the last word, so "corner shop owner" gives C and O
    // whatever the spacing.
    EXPECT_EQ(m.recentCustomers.at(0).initials(), "CO");
    EXPECT_EQ(m.topProducts.at(0).unitsSold, 412.0);
}

TEST(AnalyticsModel, EmptyAnswerAndMonthFallbacks)
{
    const AnalyticsModel empty = AnalyticsModel::fromJson(parsed("{}"));
    // Reading an empty object must give exactly a default-built model, so the defaults in the
    // class and in the reader have to be changed together.
    EXPECT_EQ(empty, AnalyticsModel{});
    EXPECT_EQ(empty.rangeLabel, "This Month");
    EXPECT_EQ(empty.revenueDelta(), 0.0);
    EXPECT_EQ(empty.ordersDelta(), 0.0);

    // A list for "kpis", a text for "range" and a null list are treated as absent and do not
    // throw.
    const AnalyticsModel notObjects = AnalyticsModel::fromJson(parsed(R"({"kpis":[1],"range":"x","revenue_trend":null})"));
    EXPECT_EQ(notObjects, AnalyticsModel{});

    // The range figures fall back to the month's. range_revenue is null, so month_revenue gives
    // 500; range_orders is missing, so month_orders gives 7.9, cut to 7. The previous period falls
    // back in the same way to 250 and 4. A numeric label is turned into text.
    const AnalyticsModel month = AnalyticsModel::fromJson(
        parsed(R"({"kpis":{"month_revenue":500,"range_revenue":null,"month_orders":7.9,"prev_month_revenue":250,)"
          R"("prev_month_orders":4},"range":{"label":2025}})"));
    EXPECT_EQ(month.rangeRevenue, 500.0);
    EXPECT_EQ(month.monthRevenue, 500.0);
    EXPECT_EQ(month.rangeOrders, 7);
    EXPECT_EQ(month.prevRangeRevenue, 250.0);
    EXPECT_EQ(month.prevRangeOrders, 4);
    EXPECT_EQ(month.rangeLabel, "2025");
}

TEST(AnalyticsModel, Deltas)
{
    // The delta is (current - previous) / previous, so 150 against 100 gives 0.5. With nothing
    // before, a division by zero is avoided: a positive current value counts as 1 and zero against
    // zero as 0.
    const std::tuple<double, double, double> revenue[] = {{150, 100, 0.5}, {150, 0, 1}, {0, 0, 0}, {50, 100, -0.5}};
    for (const auto& [current, previous, delta] : revenue) {
        AnalyticsModel m;
        m.rangeRevenue = current;
        m.prevRangeRevenue = previous;
        EXPECT_DOUBLE_EQ(m.revenueDelta(), delta) << current << " vs " << previous;
    }
    // Orders are whole numbers, so the division has to be done in floating point: 3 against 4 must
    // give -0.25, where integer division would give 0.
    const std::tuple<qint64, qint64, double> orders[] = {{3, 0, 1}, {0, 0, 0}, {3, 4, -0.25}, {6, 4, 0.5}};
    for (const auto& [current, previous, delta] : orders) {
        AnalyticsModel m;
        m.rangeOrders = current;
        m.prevRangeOrders = previous;
        EXPECT_DOUBLE_EQ(m.ordersDelta(), delta) << current << " vs " << previous;
    }
}

TEST(TransactionEntry, StatusAndCompletion)
{
    // A filled variant decides completion and overrides the label: "pending" with the label "Paid"
    // is not completed, and "success" with "Unpaid" is. With no variant the label decides, and a
    // missing label reads as "Completed". The variant may come from badge.variant, status_color or
    // status_key; a null colour falls through to the key, and status_color wins when both are
    // filled. "COMPLETED" shows that case does not matter, and a badge that is a plain text is
    // ignored.
    const std::tuple<const char*, const char*, const char*, bool> cases[] = {
        {R"({"status":"Paid"})", "Paid", "", true},
        {R"({"status_key":"pending","status_label":"Paid"})", "Paid", "pending", false},
        {R"({"badge":{"variant":"success"},"status":"Unpaid"})", "Unpaid", "success", true},
        {"{}", "Completed", "", true},
        {R"({"status":"Done"})", "Done", "", true},
        {R"({"status":"Refunded"})", "Refunded", "", false},
        {R"({"status_color":"COMPLETED","status_key":"x"})", "Completed", "COMPLETED", true},
        {R"({"status_color":null,"status_key":7})", "Completed", "7", false},
        {R"({"badge":"success"})", "Completed", "", true},
    };
    for (const auto& [text, label, variant, completed] : cases) {
        const TransactionEntry e = TransactionEntry::fromJson(parsed(text));
        EXPECT_EQ(e.statusLabel, QString::fromLatin1(label)) << text;
        EXPECT_EQ(e.statusVariant, QString::fromLatin1(variant)) << text;
        EXPECT_EQ(e.isCompleted(), completed) << text;
    }
}

TEST(RecentContactEntry, Initials)
{
    // A missing name becomes "Customer" and gives C, whereas a name of spaces counts as sent and
    // gives "?". One word gives one letter, and middle words are passed over.
    const std::pair<const char*, const char*> cases[] = {
        {"{}", "C"}, {R"({"name":"   "})", "?"}, {R"({"name":"asha"})", "A"},
        {R"({"name":"  corner   shop owner  "})", "CO"}, {R"({"name":"mary jane watson"})", "MW"},
    };
    for (const auto& [text, initials] : cases)
        EXPECT_EQ(RecentContactEntry::fromJson(parsed(text)).initials(), QString::fromLatin1(initials)) << text;
    EXPECT_EQ(RecentContactEntry::fromJson(parsed("{}")).name, "Customer");
}

TEST(AnalyticsModel, WrongTypesFailTheAnswer)
{
    // Numbers sent as text, a boolean for a count, and a text or an object where a list belongs
    // all throw, and so does a list as the whole answer. One bad field deep inside a list entry is
    // enough to fail the complete read, so no half-filled model is returned.
    for (const char* text : {R"({"kpis":{"range_revenue":"500"}})", R"({"kpis":{"customer_count":"12"}})",
                             R"({"kpis":{"today_orders":true}})", R"({"revenue_trend":{"day":"Mon"}})",
                             R"({"popular_tags":"summer"})", R"({"revenue_trend":[{"revenue":"10"}]})",
                             R"({"recent_transactions":[{"customer":5}]})", R"({"recent_transactions":[{"status":1}]})",
                             R"({"payment_breakdown":[{"count":"3"}]})", R"({"monthly_activity":[{"year":"2025"}]})",
                             R"({"recent_customers":[{"name":false}]})", R"({"top_products":[{"units_sold":"4"}]})",
                             "[]"})
        EXPECT_THROW(AnalyticsModel::fromJson(parsed(text)), json::TypeError) << text;
}
