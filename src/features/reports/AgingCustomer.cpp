/*
 * Reads one customer row, passing each field's initial value as its fallback, so the defaults are
 * written only in the struct.
 */
#include "features/reports/AgingCustomer.h"

#include "core/models/RecordJson.h"

AgingCustomer AgingCustomer::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "AgingCustomer");
    AgingCustomer m;
    m.name = json::strictString(o, "name", m.name);
    m.totalDue = json::strictDouble(o, "total_due", m.totalDue);
    m.daysOverdue = json::strictWhole(o, "days_overdue", m.daysOverdue);
    m.invoicesCount = json::strictWhole(o, "invoices_count", m.invoicesCount);
    return m;
}
