/*
 * Reads one best-seller row by strict field reads; there is no writing side, so the keys here
 * matter only to the server's answer.
 */
#include "core/models/TopProductEntry.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

TopProductEntry TopProductEntry::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "TopProductEntry");
    TopProductEntry e;
    e.name = json::strictString(o, "name");
    e.unitsSold = json::strictDouble(o, "units_sold");
    e.revenue = json::strictDouble(o, "revenue");
    return e;
}
