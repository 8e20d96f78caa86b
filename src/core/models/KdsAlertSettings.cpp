/*
 * Reads the kitchen display's alert settings. A null value gives the defaults at once, before the
 * object check that would refuse it.
 */
#include "core/models/KdsAlertSettings.h"

#include "core/models/RecordJson.h"

KdsAlertSettings KdsAlertSettings::fromJson(const json::Value& value)
{
    KdsAlertSettings s;
    if (value.is_null())
        return s;
    const json::Object& o = RecordJson::requireObject(value, "KdsAlertSettings");
    s.alarmRepeatSeconds = int(json::strictWhole(o, "alarm_repeat_seconds", 60));
    // A missing or null channel keeps the default sound; a channel of another type than object
    // throws.
    if (const json::Value* channel = o.if_contains("order_channel"); channel && !channel->is_null())
        s.sound = json::strictString(RecordJson::requireObject(*channel, "order_channel"), "sound",
                                     QStringLiteral("alarm"));
    return s;
}
