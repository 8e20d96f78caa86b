/*
 * Converts one destination from and to JSON. The id is read first because the icon fallback is
 * derived from it.
 */
#include "core/models/BottomNavItemConfig.h"

#include "core/models/NavIcon.h"
#include "core/models/RecordJson.h"

BottomNavItemConfig BottomNavItemConfig::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::objectOrEmpty(value);
    BottomNavItemConfig item;
    item.id = RecordJson::readText(o, "id", QString());
    item.label = RecordJson::readText(o, {"label", "title"}, QString());
    // For example, an item with id "orders" and no icon gets the icon "orders"; only an empty id
    // leads to "home".
    const QString fallback = item.id == u"quick_checkout" ? QStringLiteral("point_of_sale")
                             : item.id.isEmpty()         ? QStringLiteral("home")
                                                         : item.id;
    item.icon = NavIcon::read(o, fallback);
    // Passing the member's own default keeps "/home" defined in one place, the header.
    item.route = RecordJson::readText(o, {"route", "target_route"}, item.route);
    if (const json::Value* args = json::find(o, "arguments"); args && args->is_object())
        item.arguments = args->get_object();
    return item;
}

boost::json::object BottomNavItemConfig::toJson() const
{
    json::Object o;
    o["id"] = json::str(id);
    o["label"] = json::str(label);
    o["icon"] = json::str(icon);
    o["route"] = json::str(route);
    // Leaving the key out keeps unset arguments distinct from an empty object when the result is
    // read again.
    if (arguments)
        o["arguments"] = *arguments;
    return o;
}
