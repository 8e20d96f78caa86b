/*
 * Reads and writes one tax rule under the same five keys in both directions, so that a cached rule
 * survives the round trip.
 */
#include "core/models/TaxRuleModel.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

TaxRuleModel TaxRuleModel::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "TaxRuleModel");
    TaxRuleModel t;
    t.id = ModelFields::idText(o);
    t.name = json::strictString(o, "name");
    t.rate = json::strictDouble(o, "rate");
    // The two flags fall back differently: a rule that names neither is active but not the
    // default.
    t.isDefault = json::strictBool(o, "is_default", false);
    t.active = json::strictBool(o, "active", true);
    return t;
}

boost::json::object TaxRuleModel::toJson() const
{
    json::Object o;
    o["id"] = json::str(id);
    o["name"] = json::str(name);
    o["rate"] = rate;
    o["is_default"] = isDefault;
    o["active"] = active;
    return o;
}
