/*
 * Turns an analytics answer into one model: figures from the "kpis" object, a label from "range",
 * and several lists from the top level. Nothing is shared between calls; fromJson fills a local
 * model and returns it, so an exception on the way leaves no half-read model behind. The two delta
 * methods work later, from the range and previous-range figures stored there.
 */
#include "core/models/AnalyticsModel.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

namespace {

// The test is for presence, not size: a 0 under `first` still wins, and `second` is read only when
// `first` yields no value.
std::optional<double> doubleEither(const json::Object& o, std::string_view first, std::string_view second)
{
    if (auto v = json::strictOptDouble(o, first))
        return v;
    return json::strictOptDouble(o, second);
}

std::optional<qint64> wholeEither(const json::Object& o, std::string_view first, std::string_view second)
{
    if (auto v = json::strictOptWhole(o, first))
        return v;
    return json::strictOptWhole(o, second);
}

template <typename Entry>
std::vector<Entry> entries(const json::Object& o, std::string_view key)
{
    std::vector<Entry> out;
    // Entries keep the order of the list, and an exception from one element's fromJson abandons
    // the whole list.
    for (const json::Object& e : ModelFields::strictObjectList(o, key))
        out.push_back(Entry::fromJson(e));
    return out;
}

} // namespace

AnalyticsModel AnalyticsModel::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "AnalyticsModel");
    const json::Object* kpisPtr = json::asObject(o.if_contains("kpis"));
    const json::Object* rangePtr = json::asObject(o.if_contains("range"));
    // Stands in for a missing "kpis" or "range", so the reads below need no null checks. It must
    // outlive the two references that may bind to it.
    const json::Object empty;
    const json::Object& kpis = kpisPtr ? *kpisPtr : empty;
    const json::Object& range = rangePtr ? *rangePtr : empty;

    AnalyticsModel m;
    m.todayRevenue = json::strictDouble(kpis, "today_revenue");
    m.todayOrders = json::strictWhole(kpis, "today_orders");
    m.rangeLabel = RecordJson::readText(range, "label").value_or(QStringLiteral("This Month"));
    // Without "range_revenue" the month's figure serves as the range's, so rangeRevenue and
    // monthRevenue then come from the same key.
    m.rangeRevenue = doubleEither(kpis, "range_revenue", "month_revenue").value_or(0.0);
    m.rangeOrders = wholeEither(kpis, "range_orders", "month_orders").value_or(0);
    m.prevRangeRevenue = doubleEither(kpis, "prev_range_revenue", "prev_month_revenue").value_or(0.0);
    m.prevRangeOrders = wholeEither(kpis, "prev_range_orders", "prev_month_orders").value_or(0);
    m.monthRevenue = json::strictDouble(kpis, "month_revenue");
    m.monthOrders = json::strictWhole(kpis, "month_orders");
    m.allTimeRevenue = json::strictDouble(kpis, "all_time_revenue");
    m.allTimeOrders = json::strictWhole(kpis, "all_time_orders");
    m.averageOrderValue = json::strictDouble(kpis, "average_order_value");
    m.totalReceivables = json::strictDouble(kpis, "total_receivables");
    m.lowStockCount = json::strictWhole(kpis, "low_stock_count");
    m.productCount = json::strictWhole(kpis, "product_count");
    m.customerCount = json::strictWhole(kpis, "customer_count");

    m.paymentBreakdown = entries<PaymentBreakdownEntry>(o, "payment_breakdown");
    m.revenueTrend = entries<RevenueTrendPoint>(o, "revenue_trend");
    m.monthlyActivity = entries<MonthlyActivityPoint>(o, "monthly_activity");

    // An absent or null list leaves popularTags empty, while any other non-array value is refused.
    if (const json::Value* tags = o.if_contains("popular_tags"); tags && !tags->is_null()) {
        if (!tags->is_array())
            throw json::TypeError("JSON field \"popular_tags\" must be an array");
        for (const json::Value& tag : tags->get_array()) {
            if (tag.is_null())
                continue; // a hole in the list is no tag
            const QString text = json::textForm(tag);
            // Trimming only decides whether the tag is blank: "  " is dropped, but " red " is
            // stored with its spaces.
            if (!text.trimmed().isEmpty())
                m.popularTags.push_back(text);
        }
    }

    m.recentTransactions = entries<TransactionEntry>(o, "recent_transactions");
    m.recentCustomers = entries<RecentContactEntry>(o, "recent_customers");
    m.topProducts = entries<TopProductEntry>(o, "top_products");
    return m;
}

double AnalyticsModel::revenueDelta() const
{
    // The result is a fraction, not a percentage: 250 after 200 gives 0.25, and 150 after 200
    // gives -0.25.
    if (prevRangeRevenue > 0)
        return (rangeRevenue - prevRangeRevenue) / prevRangeRevenue;
    // With no positive previous revenue there is nothing to divide by, so any positive revenue
    // counts as a rise of 1.0.
    return rangeRevenue > 0 ? 1.0 : 0.0;
}

double AnalyticsModel::ordersDelta() const
{
    // The casts keep the fraction: 8 orders after 10 give -0.2, where whole-number division would
    // give 0.
    if (prevRangeOrders > 0)
        return double(rangeOrders - prevRangeOrders) / double(prevRangeOrders);
    return rangeOrders >= 1 ? 1.0 : 0.0;
}
