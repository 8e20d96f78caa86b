/*
 * Reads one trend point from a JSON object with the strict readers; the value is checked for being
 * an object before its fields are read.
 */
#include "core/models/RevenueTrendPoint.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

RevenueTrendPoint RevenueTrendPoint::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "RevenueTrendPoint");
    RevenueTrendPoint e;
    e.date = json::strictString(o, "date");
    e.day = json::strictString(o, "day");
    e.revenue = json::strictDouble(o, "revenue");
    return e;
}
