/*
 * Converts an action pill between JSON and its record. Reading is lenient: missing texts get
 * defaults, and a value that is not an object gives a pill with the defaults throughout.
 */
#include "core/models/SduiActionPillSchema.h"

#include "core/models/SduiJson.h"

SduiActionPillSchema SduiActionPillSchema::fromJson(const boost::json::value& value)
{
    const json::Object m = SduiJson::safeSduiMap(value);
    SduiActionPillSchema p;
    p.key = SduiJson::text(m, "key").value_or(QString());
    p.label = SduiJson::text(m, "label").value_or(QString());
    p.icon = SduiJson::text(m, "icon").value_or(QStringLiteral("touch_app"));
    const json::Value* enabled = m.if_contains("enabled");
    // The text "false" or the number 0 therefore leaves the pill on.
    p.enabled = !(enabled && enabled->is_bool() && !enabled->get_bool());
    return p;
}

boost::json::object SduiActionPillSchema::toJson() const
{
    json::Object o;
    o["key"] = json::str(key);
    o["label"] = json::str(label);
    o["icon"] = json::str(icon);
    o["enabled"] = enabled;
    return o;
}
