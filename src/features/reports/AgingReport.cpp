/*
 * Reads the total, then hands each bucket and customer to its own reader.
 */
#include "features/reports/AgingReport.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

AgingReport AgingReport::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "AgingReport");
    AgingReport m;
    m.totalReceivables = json::strictDouble(o, "total_receivables");
    // The member name becomes the bucket's key. A type error in one bucket leaves the whole report
    // unread.
    for (const auto& member : ModelFields::strictObject(o, "brackets"))
        m.brackets.push_back(AgingBracket::fromJson(json::toQString(member.key()), member.value()));
    for (const json::Object& customer : ModelFields::strictObjectList(o, "customers"))
        m.customers.push_back(AgingCustomer::fromJson(customer));
    return m;
}
