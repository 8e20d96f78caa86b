/*
 * Converts a tenant module between JSON and its record, and answers whether a feature is on.
 * Missing texts fall back to defaults when read; the cart switches alone are handed to a strict
 * reader. The feature object is kept as received, so featureEnabled() judges its values at lookup.
 */
#include "core/models/ModuleSchema.h"

#include "core/models/SduiJson.h"

ModuleSchema ModuleSchema::fromJson(const boost::json::value& value)
{
    const json::Object m = SduiJson::safeSduiMap(value);
    ModuleSchema s;
    s.id = SduiJson::text(m, "id").value_or(QString());
    s.title = SduiJson::text(m, {"title", "id"}).value_or(QString());
    s.description = SduiJson::text(m, "description").value_or(QString());
    s.layoutType = SduiJson::text(m, "layout_type").value_or(QStringLiteral("standard_grid"));
    s.icon = SduiJson::text(m, "icon");
    if (const json::Object* features = json::asObject(m.if_contains("features")))
        s.features = *features;
    // Anything but an object leaves the default cart switches; an object goes to the strict
    // reader, whose json::TypeError passes through.
    if (const json::Value* cart = m.if_contains("cart_configuration"); cart && cart->is_object())
        s.cartConfiguration = ModuleCartConfig::fromJson(*cart);
    return s;
}

boost::json::object ModuleSchema::toJson() const
{
    json::Object o;
    o["id"] = json::str(id);
    o["title"] = json::str(title);
    o["description"] = json::str(description);
    o["layout_type"] = json::str(layoutType);
    if (icon)
        o["icon"] = json::str(*icon);
    o["features"] = features;
    o["cart_configuration"] = cartConfiguration.toJson();
    return o;
}

bool ModuleSchema::featureEnabled(const QString& name) const
{
    const json::Value* v = features.if_contains(json::toJsonString(name));
    return v && v->is_bool() && v->get_bool();
}
