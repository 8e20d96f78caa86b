/*
 * Reads and writes one section's order and title leniently; a value that is not an object gives an
 * empty key, order 0 and no title.
 */
#include "core/models/NavSectionOrder.h"

#include "core/models/NavJson.h"
#include "core/models/RecordJson.h"

NavSectionOrder NavSectionOrder::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::objectOrEmpty(value);
    NavSectionOrder s;
    s.key = RecordJson::readText(o, "key", QString());
    s.order = NavJson::integer(NavJson::get(o, "order")).value_or(0);
    // Trimmed before the test, so a title of spaces counts as none.
    const QString title = RecordJson::readText(o, "custom_title", QString()).trimmed();
    if (!title.isEmpty())
        s.customTitle = title;
    return s;
}

boost::json::object NavSectionOrder::toJson() const
{
    json::Object o;
    o["key"] = json::str(key);
    o["order"] = order;
    if (customTitle && !customTitle->isEmpty())
        o["custom_title"] = json::str(*customTitle);
    return o;
}
