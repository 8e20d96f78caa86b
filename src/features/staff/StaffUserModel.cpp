/*
 * Builds one team member from a JSON object, insisting on an id and the right JSON types.
 */
#include "features/staff/StaffUserModel.h"

#include "core/models/RecordJson.h"

StaffUserModel StaffUserModel::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "StaffUserModel");
    const json::Value* id = json::find(o, "id");
    if (!id)
        throw json::TypeError("StaffUserModel: \"id\" is missing");
    StaffUserModel m;
    // A numeric id of 7 becomes the text "7", the form isOwnRow compares and the endpoints take.
    m.id = json::textForm(*id);
    // Each field passes its own initial value as the fallback, so the defaults are set in the
    // struct alone.
    m.name = json::strictString(o, "name", m.name);
    m.email = json::strictString(o, "email", m.email);
    m.role = json::strictString(o, "role", m.role);
    m.roleLabel = json::strictString(o, "role_label", m.roleLabel);
    m.status = json::strictString(o, "status", m.status);
    m.commissionRate = json::strictDouble(o, "commission_rate", m.commissionRate);
    m.commissionType = json::strictString(o, "commission_type", m.commissionType);
    return m;
}
