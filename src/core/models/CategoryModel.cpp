/*
 * Converts a category from and to JSON and tells salon categories by their type. An absent type or
 * color stays unset, while an absent description falls back to plain text and an absent "active"
 * to true.
 */
#include "core/models/CategoryModel.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

CategoryModel CategoryModel::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "CategoryModel");
    CategoryModel c;
    c.id = ModelFields::idText(o);
    c.name = json::strictString(o, "name");
    c.type = json::strictOptString(o, "type");
    c.color = json::strictOptString(o, "color");
    c.description = json::strictString(o, "description");
    c.active = json::strictBool(o, "active", true);
    return c;
}

boost::json::object CategoryModel::toJson() const
{
    json::Object o;
    o["id"] = json::str(id);
    o["name"] = json::str(name);
    o["type"] = ModelFields::optText(type);
    o["color"] = ModelFields::optText(color);
    o["description"] = json::str(description);
    o["active"] = active;
    return o;
}

bool CategoryModel::isSalon() const
{
    // The match is exact and case-sensitive, so "Salon" does not count, nor does an unset type.
    return type && (*type == u"salon" || *type == u"service");
}
