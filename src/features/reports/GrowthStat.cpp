/*
 * Turns a JSON growth record into a figure and formats it as a signed percentage, the sign coming
 * from the flag and not from the number.
 */
#include "features/reports/GrowthStat.h"

#include "core/models/RecordJson.h"
#include "core/utils/Rounding.h"

GrowthStat GrowthStat::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "GrowthStat");
    GrowthStat m;
    m.value = json::strictDouble(o, "value", m.value);
    m.isPositive = json::strictBool(o, "is_positive", m.isPositive);
    return m;
}

QString GrowthStat::label() const
{
    // The struct's defaults, 0.0 and true, give "+0.0%".
    return (isPositive ? QStringLiteral("+") : QStringLiteral("-")) + formatFixed(value, 1) + u'%';
}
