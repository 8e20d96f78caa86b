/*
 * Tests the reports data without a screen: first how the record types read JSON, then how
 * ReportsProvider loads them through ReportsRepository from a local test server. Record tests
 * parse literals and check defaults and refusals. Provider tests sign in to a demo tenant, run a
 * load to its end or let it run in the event loop, and then compare the provider's state with the
 * requests the server recorded. The demo tenant can be told to fail a report, and a route can be
 * replaced by a fixed answer.
 */
#include "features/reports/ReportsProvider.h"
#include "features/reports/ReportsRepository.h"
#include "support/ApiTestFixture.h"
#include "support/Eventually.h"
#include "support/JsonSamples.h"
#include "test-server/DemoTenant.h"

#include <gtest/gtest.h>

namespace {

using testserver::ServerReply;

// The demo tenant of a fresh test server, signed in.
class ReportsDataTest : public ApiTestFixture {
protected:
    void SetUp() override
    {
        // The base class comes first, as the tenant is installed on its server and the token goes
        // to its client.
        ApiTestFixture::SetUp();
        demo.install(server);
        setToken(demo.issueToken());
    }

    // Takes the path below the point-of-sale prefix, so "/reports/aging" finds requests to
    // "/api/v1/pos/reports/aging".
    std::vector<testserver::RecordedRequest> requestsTo(const char* path) const
    {
        return server.requestsTo(QStringLiteral("/api/v1/pos") + QLatin1String(path));
    }

    testserver::DemoTenant demo;
};

TEST(ReportRecords, ReadDefaultsAndTheServersOwnBuckets)
{
    // Growth labels take their sign from "is_positive" only and print the value with one decimal.
    EXPECT_EQ(GrowthStat::fromJson(parsed(R"({"value": 12.34, "is_positive": false})")).label(), QStringLiteral("-12.3%"));
    EXPECT_EQ(GrowthStat::fromJson(parsed(R"({"value": 5})")).label(), QStringLiteral("+5.0%"));

    // A count sent as 3.9 becomes 3: it is cut off, not rounded. The missing top_products and
    // revenue_growth are allowed and read as an empty list and as zero growth.
    const ReportSummary summary = ReportSummary::fromJson(parsed(R"({"kpis": {"total_revenue": 10, "transactions_count": 3.9},
        "summary": {"cancelled_count": 2, "cancelled_value": 30}})"));
    EXPECT_TRUE(summary.topProducts.empty());
    EXPECT_EQ(summary.kpis.revenueGrowth.label(), QStringLiteral("+0.0%"));
    EXPECT_EQ(summary.kpis.transactionsCount, 3);
    EXPECT_EQ(summary.summary.cancelledCount, 2);

    // The brackets arrive as an object keyed by code. "b_90" stands before "a_30" so that sorting
    // by key would show up, and since it has no label its key serves as one.
    const AgingReport aging = AgingReport::fromJson(parsed(R"({"brackets": {"b_90": {"amount": 10}, "a_30": {"label": "1-30"}}})"));
    ASSERT_EQ(aging.brackets.size(), 2u);
    EXPECT_EQ(aging.brackets[0].label, QStringLiteral("b_90")); // the answer's order, not sorted
    EXPECT_EQ(aging.brackets[0].amount, 10.0);
    EXPECT_EQ(aging.brackets[0].count, 0);
    EXPECT_EQ(aging.brackets[1].label, QStringLiteral("1-30"));
    EXPECT_EQ(aging.totalReceivables, 0.0);
    EXPECT_TRUE(aging.customers.empty());

    EXPECT_EQ(PaymentMethodStat::fromJson(parsed("{}")).method, QStringLiteral("cash"));
    const CommissionStat c = CommissionStat::fromJson(parsed("{}"));
    EXPECT_EQ(c.name, QStringLiteral("Unassigned"));
    EXPECT_EQ(c.role, QStringLiteral("Staff"));
    EXPECT_EQ(c.formattedRate, QString());
    // A date that cannot be read leaves the field empty; it does not refuse the whole record,
    // unlike a number sent as text.
    EXPECT_FALSE(TillClosingStat::fromJson(parsed(R"({"closed_at": "yesterday"})")).closedAt.has_value());
    EXPECT_EQ(AgingCustomer::fromJson(parsed("{}")).name, QStringLiteral("Walk-in Client"));
}

TEST(ReportRecords, RefuseNumbersSentAsTextAndMissingRequiredObjects)
{
    // One kind of refusal per line: text for an amount, text for a count, the required "summary"
    // missing, an object where a list belongs, and text for a true/false value. Leaving
    // top_products out is fine, but sending it in the wrong shape is not.
    const char* refused[] = {
        R"({"kpis": {"total_revenue": "10"}, "summary": {}})",
        R"({"kpis": {}, "summary": {"orders_count": "3"}})",
        R"({"kpis": {}})",
        R"({"kpis": {}, "summary": {}, "top_products": {"name": "x"}})",
        R"({"kpis": {"revenue_growth": {"is_positive": "yes"}}, "summary": {}})",
    };
    for (const char* text : refused)
        EXPECT_THROW(ReportSummary::fromJson(parsed(text)), json::TypeError) << text;
    EXPECT_THROW(AgingReport::fromJson(parsed(R"({"brackets": []})")), json::TypeError);
}

TEST_F(ReportsDataTest, TheFirstRangeIsTheMonthOfTodayAndTheSummaryRequestCarriesIt)
{
    struct Case {
        QDate today;
        const char* start;
        const char* end;
    };
    // Covers a month of 31 days, a December whose end must not slip into the next year, and the 29
    // days of February in a leap year.
    const Case cases[] = {{QDate(2026, 3, 15), "2026-03-01", "2026-03-31"},
                          {QDate(2026, 12, 9), "2026-12-01", "2026-12-31"},
                          {QDate(2028, 2, 29), "2028-02-01", "2028-02-29"}};
    for (const Case& c : cases) {
        // The server is shared by all cases, so its record is emptied to make the count of one
        // request hold for each.
        server.clearRequests();
        ReportsProvider provider(ReportsRepository(*api), c.today);
        run(provider.loadSummary());
        const auto requests = requestsTo("/reports/summary");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].queryValue(QStringLiteral("start_date")), QLatin1String(c.start));
        EXPECT_EQ(requests[0].queryValue(QStringLiteral("end_date")), QLatin1String(c.end));
        EXPECT_EQ(provider.status(), ReportsStatus::loaded);
        EXPECT_TRUE(provider.kpis() && provider.summary());
    }
}

TEST_F(ReportsDataTest, AFailedLoadKeepsThePreviousReportAndOnlyTheSummaryHasAStatus)
{
    ReportsProvider provider(ReportsRepository(*api), QDate(2026, 3, 15));
    run(provider.loadSummary());
    run(provider.loadProfitLoss());
    ASSERT_TRUE(provider.profitLoss());
    // A copy, because the provider's own statement is what the failing load might overwrite.
    const DreStatement before = *provider.profitLoss();

    demo.setReportFailure(QStringLiteral("/reports/profit-loss"), 500, QStringLiteral("boom"));
    run(provider.loadProfitLoss());
    EXPECT_EQ(provider.profitLoss(), before);
    EXPECT_EQ(provider.error(), QStringLiteral("boom"));
    // The failed profit and loss load sets the error text but leaves the status alone, which still
    // tells of the summary loaded earlier.
    EXPECT_EQ(provider.status(), ReportsStatus::loaded);

    // A summary the readers refuse ends in the error state, never in an endless load.
    server.posRoute("GET", QStringLiteral("/reports/summary"),
                    ServerReply::json(parsed(R"({"kpis": {"total_revenue": "1200"}, "summary": {}})")));
    run(provider.loadSummary());
    EXPECT_EQ(provider.status(), ReportsStatus::error);
    EXPECT_EQ(provider.error(), ReportsRepository::unreadableAnswerMessage);
    // The figures of the first, successful summary remain next to the error state.
    EXPECT_TRUE(provider.kpis().has_value());
}

TEST_F(ReportsDataTest, ANewRangeReloadsTheSummaryAndTheTabAndDropsAnswersOfTheOldRange)
{
    ReportsProvider provider(ReportsRepository(*api), QDate(2026, 3, 15));
    provider.setDateRange(QDate(2026, 2, 1), QDate(2026, 2, 10), 5);
    // The status changes within the call itself, before the event loop has run, so no moment
    // exists in which the new range is paired with a "loaded" status.
    EXPECT_EQ(provider.status(), ReportsStatus::loading);
    // Both loads were started by setDateRange() and end in either order, so the wait asks for
    // both. Tab 5 is the aging report.
    ASSERT_TRUE(eventually([&] { return provider.status() == ReportsStatus::loaded && provider.aging(); }));
    const auto summary = requestsTo("/reports/summary");
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0].queryValue(QStringLiteral("start_date")), QStringLiteral("2026-02-01"));
    EXPECT_EQ(summary[0].queryValue(QStringLiteral("end_date")), QStringLiteral("2026-02-10"));
    const auto aging = requestsTo("/reports/aging");
    ASSERT_EQ(aging.size(), 1u);
    // Aging is asked for without dates, even though a range has just been chosen.
    EXPECT_TRUE(aging[0].rawQuery.isEmpty());

    // Commissions asked for one range arrive after the range changed: they are not shown.
    server.posRoute("GET", QStringLiteral("/reports/commissions"),
                    ServerReply::json(parsed(R"({"commissions": [{"name": "Old range"}]})")));
    // The range changes before the event loop can deliver the commissions answer, so that answer
    // belongs to January's predecessor, the February range. Moving to tab 0 sends no second
    // commissions request, which the count of 1 below relies on.
    provider.startTabLoad(4);
    provider.setDateRange(QDate(2026, 1, 1), QDate(2026, 1, 31), 0);
    ASSERT_TRUE(eventually([&] { return requestsTo("/reports/commissions").size() == 1 && provider.status() == ReportsStatus::loaded; }));
    // Gives the late answer time to arrive. Without the pause the list could be empty merely
    // because nothing had come back yet.
    QTest::qWait(50);
    EXPECT_TRUE(provider.commissions().empty());
}

TEST_F(ReportsDataTest, ExportReturnsTheBodyAndLetsFailuresThrough)
{
    ReportsProvider provider(ReportsRepository(*api), QDate(2026, 3, 15));
    const QString csv = run(provider.exportCsv(QStringLiteral("payment_methods")));
    EXPECT_TRUE(csv.startsWith(QStringLiteral("method,amount,count,share\n")));
    const auto requests = requestsTo("/reports/export");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].queryValue(QStringLiteral("report")), QStringLiteral("payment_methods"));
    EXPECT_EQ(requests[0].queryValue(QStringLiteral("start_date")), QStringLiteral("2026-03-01"));

    demo.setReportFailure(QStringLiteral("/reports/export"), 500, QStringLiteral("boom"));
    // An export failure reaches the caller through the awaited task, which lets the caller word
    // the message itself.
    EXPECT_EQ(runFailing(provider.exportCsv(QStringLiteral("aging"))).message, QStringLiteral("boom"));
}

} // namespace
