/*
 * Converts a unit of measure from and to JSON under three shared keys. Reading refuses a value
 * that is not an object, so a broken row fails instead of becoming a blank unit.
 */
#include "core/models/UnitModel.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

UnitModel UnitModel::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "UnitModel");
    UnitModel u;
    u.id = ModelFields::idText(o);
    u.name = json::strictString(o, "name");
    u.abbreviation = json::strictString(o, "abbreviation");
    return u;
}

boost::json::object UnitModel::toJson() const
{
    json::Object o;
    o["id"] = json::str(id);
    o["name"] = json::str(name);
    o["abbreviation"] = json::str(abbreviation);
    return o;
}
