/*
 * Reads the headline figures from one JSON object and hands each nested growth object to
 * GrowthStat::fromJson.
 */
#include "features/reports/ReportKpis.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

ReportKpis ReportKpis::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "ReportKpis");
    ReportKpis m;
    m.totalRevenue = json::strictDouble(o, "total_revenue");
    // With the object missing, the growth becomes 0.0 and positive, which its label shows as
    // "+0.0%".
    m.revenueGrowth = GrowthStat::fromJson(ModelFields::strictObject(o, "revenue_growth"));
    m.transactionsCount = json::strictWhole(o, "transactions_count");
    m.transactionsGrowth = GrowthStat::fromJson(ModelFields::strictObject(o, "transactions_growth"));
    m.aov = json::strictDouble(o, "aov");
    m.aovGrowth = GrowthStat::fromJson(ModelFields::strictObject(o, "aov_growth"));
    return m;
}
