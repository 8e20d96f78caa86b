/*
 * Converts the bottom bar description from and to JSON, leaving each destination and the centre
 * action to their own types. Reading accepts older or alternative key names, while writing uses
 * one name for each.
 */
#include "core/models/BottomNavConfig.h"

#include "core/models/RecordJson.h"

BottomNavConfig BottomNavConfig::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::objectOrEmpty(value);
    BottomNavConfig c;
    if (const json::Value* items = json::find(o, "items"); items && items->is_array()) {
        for (const json::Value& element : items->get_array()) {
            // The item reader never fails, so without this check a stray text or number would
            // become a real destination with default values.
            if (!element.is_object())
                throw json::TypeError("JSON field \"items\" of the bottom navigation must hold objects only");
            c.items.push_back(BottomNavItemConfig::fromJson(element));
        }
    }
    const json::Value* centre = json::find(o, {"center_action", "centerAction"});
    // A missing or non-object centre action is read as an empty object, which yields the defaults
    // of CenterActionConfig.
    c.centerAction = CenterActionConfig::fromJson(centre && centre->is_object() ? *centre : json::Value(json::Object()));
    if (const json::Value* config = json::find(o, {"config", "store_navigation_config"}); config && config->is_object())
        c.config = config->get_object();
    return c;
}

boost::json::object BottomNavConfig::toJson() const
{
    json::Array itemList;
    for (const BottomNavItemConfig& item : items)
        itemList.push_back(item.toJson());
    json::Object o;
    o["items"] = std::move(itemList);
    o["center_action"] = centerAction.toJson();
    if (config)
        o["config"] = *config;
    return o;
}
