/*
 * Builds one month's activity counts from JSON: the value is first required to be an object, then
 * each field is taken by a strict reader.
 */
#include "core/models/MonthlyActivityPoint.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

MonthlyActivityPoint MonthlyActivityPoint::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "MonthlyActivityPoint");
    MonthlyActivityPoint e;
    e.month = json::strictString(o, "month");
    e.year = json::strictWhole(o, "year");
    e.completed = json::strictWhole(o, "completed");
    e.pending = json::strictWhole(o, "pending");
    return e;
}
