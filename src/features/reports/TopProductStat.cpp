/*
 * Reads the name, quantity and revenue of one product from a JSON object, with the struct's
 * defaults for absent fields.
 */
#include "features/reports/TopProductStat.h"

#include "core/models/RecordJson.h"

TopProductStat TopProductStat::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "TopProductStat");
    TopProductStat m;
    m.name = json::strictString(o, "name", m.name);
    m.qty = json::strictDouble(o, "qty", m.qty);
    m.revenue = json::strictDouble(o, "revenue", m.revenue);
    return m;
}
