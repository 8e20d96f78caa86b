/*
 * Builds one payment method's count and total from a JSON object using strict readers; a record
 * without a method is labelled "Cash".
 */
#include "core/models/PaymentBreakdownEntry.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

PaymentBreakdownEntry PaymentBreakdownEntry::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "PaymentBreakdownEntry");
    PaymentBreakdownEntry e;
    e.method = json::strictString(o, "method", QStringLiteral("Cash"));
    e.count = json::strictWhole(o, "count");
    e.total = json::strictDouble(o, "total");
    return e;
}
