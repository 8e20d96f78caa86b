/*
 * Reads, writes and copies one menu override together with its nested children. Reading goes
 * through lenient readers, so a value that is not an object gives an item of defaults. Reading and
 * writing both recurse into the children and clamp the level to 0..2.
 */
#include "core/models/NavItemConfig.h"

#include "core/models/NavJson.h"
#include "core/models/RecordJson.h"

#include <algorithm>

// Clamped while still 64 bits wide: 4294967296 becomes 2, whereas its low 32 bits alone are 0.
int NavItemConfig::clampLevel(qint64 level) { return int(std::clamp<qint64>(level, 0, 2)); }

NavItemConfig NavItemConfig::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::objectOrEmpty(value);
    NavItemConfig item;
    item.key = RecordJson::readText(o, "key", QString());
    item.section = NavJson::optText(NavJson::get(o, "section"));
    // "parent_id" wins whenever it is not null, even as an empty text (which then means no parent).
    const json::Value* parentId = NavJson::get(o, "parent_id");
    item.parent = NavJson::optText(parentId ? parentId : NavJson::get(o, "parent"));
    item.level = clampLevel(NavJson::integer(NavJson::get(o, "level")).value_or(0));
    item.order = NavJson::integer(NavJson::get(o, "order"));
    item.visible = NavJson::boolean(NavJson::get(o, "visible"));
    for (const json::Object& child : NavJson::objects(NavJson::get(o, "children")))
        item.children.push_back(fromJson(child));
    return item;
}

boost::json::object NavItemConfig::toJson() const
{
    const json::Value parentValue = parent ? json::str(*parent) : json::Value(nullptr);
    json::Array childList;
    for (const NavItemConfig& child : children)
        childList.push_back(child.toJson());

    json::Object o;
    o["key"] = json::str(key);
    o["section"] = section ? json::str(*section) : json::Value(nullptr);
    o["parent"] = parentValue;
    o["parent_id"] = parentValue;
    o["level"] = clampLevel(level);
    o["order"] = order ? json::Value(*order) : json::Value(nullptr);
    o["visible"] = visible;
    o["children"] = std::move(childList);
    return o;
}

// An unset member of the changes means keep, so a section can be replaced here but not removed. A
// new level is stored as given; toJson() clamps it.
NavItemConfig NavItemConfig::copyWith(const Changes& changes) const
{
    NavItemConfig copy = *this;
    if (changes.section)
        copy.section = changes.section;
    if (changes.level)
        copy.level = *changes.level;
    if (changes.children)
        copy.children = *changes.children;
    if (changes.clearParent)
        copy.parent.reset();
    return copy;
}
