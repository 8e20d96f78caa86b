/*
 * Converts a brand between its JSON object and the struct, using the same keys both ways. A record
 * without "active" counts as active, and input that is no object is refused.
 */
#include "core/models/BrandModel.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

BrandModel BrandModel::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "BrandModel");
    BrandModel b;
    b.id = ModelFields::idText(o);
    b.name = json::strictString(o, "name");
    b.active = json::strictBool(o, "active", true);
    return b;
}

boost::json::object BrandModel::toJson() const
{
    json::Object o;
    o["id"] = json::str(id);
    o["name"] = json::str(name);
    o["active"] = active;
    return o;
}
