/*
 * Reads one aging bucket; the key comes from the caller because it is the member's name, not a
 * field inside the value.
 */
#include "features/reports/AgingBracket.h"

#include "core/models/RecordJson.h"

AgingBracket AgingBracket::fromJson(const QString& key, const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "AgingBracket");
    AgingBracket m;
    m.key = key;
    m.label = json::strictString(o, "label", key);
    m.amount = json::strictDouble(o, "amount");
    m.count = json::strictWhole(o, "count");
    return m;
}
