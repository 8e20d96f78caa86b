/*
 * Reads one salesperson's figures, with the struct's initial values as fallbacks. The rate stays
 * the server's ready-made text and is not parsed, so it takes no part in the commission amount.
 */
#include "features/reports/CommissionStat.h"

#include "core/models/RecordJson.h"

CommissionStat CommissionStat::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "CommissionStat");
    CommissionStat m;
    m.name = json::strictString(o, "name", m.name);
    m.role = json::strictString(o, "role", m.role);
    m.salesCount = json::strictWhole(o, "sales_count", m.salesCount);
    m.totalRevenue = json::strictDouble(o, "total_revenue", m.totalRevenue);
    m.formattedRate = json::strictString(o, "formatted_rate", m.formattedRate);
    m.totalCommission = json::strictDouble(o, "total_commission", m.totalCommission);
    return m;
}
