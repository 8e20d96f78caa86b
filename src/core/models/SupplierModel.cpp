/*
 * Turns a supplier record from the server or the cache into a SupplierModel and back. Both
 * directions use the same keys, so a row written by toJson() reads back through fromJson(); a key
 * renamed in one must be renamed in the other.
 */
#include "core/models/SupplierModel.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

SupplierModel SupplierModel::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "SupplierModel");
    SupplierModel s;
    s.id = ModelFields::idText(o);
    s.name = json::strictString(o, "name");
    s.legalName = json::strictString(o, "legal_name");
    s.taxId = json::strictString(o, "tax_id");
    s.email = json::strictString(o, "email");
    s.phone = json::strictString(o, "phone");
    s.city = json::strictString(o, "city");
    s.state = json::strictString(o, "state");
    // A record that does not mention the flag counts as active; only an explicit false retires a
    // supplier.
    s.active = json::strictBool(o, "active", true);
    return s;
}

boost::json::object SupplierModel::toJson() const
{
    json::Object o;
    o["id"] = json::str(id);
    o["name"] = json::str(name);
    o["legal_name"] = json::str(legalName);
    o["tax_id"] = json::str(taxId);
    o["email"] = json::str(email);
    o["phone"] = json::str(phone);
    o["city"] = json::str(city);
    o["state"] = json::str(state);
    o["active"] = active;
    return o;
}
