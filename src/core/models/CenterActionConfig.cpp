/*
 * Converts the centre action from and to JSON, filling gaps from the member defaults. Several
 * spellings of the route key are read, but only "target_route" is written.
 */
#include "core/models/CenterActionConfig.h"

#include "core/models/NavIcon.h"
#include "core/models/RecordJson.h"

CenterActionConfig CenterActionConfig::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::objectOrEmpty(value);
    CenterActionConfig c;
    c.id = RecordJson::readText(o, "id", c.id);
    c.icon = NavIcon::read(o, QStringLiteral("point_of_sale"));
    c.targetRoute = RecordJson::readText(o, {"target_route", "route", "targetRoute"}, c.targetRoute);
    // No fallback is given here, so a missing label stays unset instead of becoming an empty text,
    // and toJson then leaves the key out.
    c.label = RecordJson::readText(o, "label");
    if (const json::Value* args = json::find(o, "arguments"); args && args->is_object())
        c.arguments = args->get_object();
    return c;
}

boost::json::object CenterActionConfig::toJson() const
{
    json::Object o;
    o["id"] = json::str(id);
    o["icon"] = json::str(icon);
    o["target_route"] = json::str(targetRoute);
    if (label)
        o["label"] = json::str(*label);
    if (arguments)
        o["arguments"] = *arguments;
    return o;
}
