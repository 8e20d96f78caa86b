/*
 * Reads one chart point from a JSON object, strictly, so a value of the wrong kind is not replaced
 * by a default.
 */
#include "core/models/SalesOverviewPoint.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

SalesOverviewPoint SalesOverviewPoint::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "SalesOverviewPoint");
    SalesOverviewPoint p;
    p.label = json::strictString(o, "label");
    p.day = json::strictString(o, "day");
    p.amount = json::strictDouble(o, "amount");
    p.orders = json::strictWhole(o, "orders");
    // Called for its kind check alone; the result is dropped.
    json::strictOptString(o, "date");
    return p;
}
