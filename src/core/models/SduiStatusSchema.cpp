/*
 * Converts the look of a status between JSON and its record. Each missing or null text gets its
 * own default, so a value that is not an object still yields a usable grey "info" look with an
 * empty label.
 */
#include "core/models/SduiStatusSchema.h"

#include "core/models/SduiJson.h"

SduiStatusSchema SduiStatusSchema::fromJson(const boost::json::value& value)
{
    const json::Object m = SduiJson::safeSduiMap(value);
    SduiStatusSchema s;
    s.label = SduiJson::text(m, "label").value_or(QString());
    s.color = SduiJson::text(m, "color").value_or(QStringLiteral("#6b7280"));
    s.icon = SduiJson::text(m, "icon").value_or(QStringLiteral("info"));
    s.badgeStyle = SduiJson::text(m, "badge_style").value_or(QStringLiteral("subtle"));
    return s;
}

boost::json::object SduiStatusSchema::toJson() const
{
    json::Object o;
    o["label"] = json::str(label);
    o["color"] = json::str(color);
    o["icon"] = json::str(icon);
    o["badge_style"] = json::str(badgeStyle);
    return o;
}
