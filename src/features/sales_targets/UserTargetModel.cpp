/*
 * Reads one entry of the "user_targets" list; SalesTargetsBundle::fromJson() calls it for each
 * entry, so a single value of the wrong type fails the whole bundle.
 */
#include "features/sales_targets/UserTargetModel.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

UserTargetModel UserTargetModel::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "UserTargetModel");
    UserTargetModel m;
    m.userId = ModelFields::idText(o, "user_id");
    m.name = json::strictString(o, "name");
    m.targetAmount = json::strictDouble(o, "target_amount");
    m.achievedAmount = json::strictDouble(o, "achieved_amount");
    m.percentage = json::strictDouble(o, "percentage");
    m.salesCount = json::strictWhole(o, "sales_count");
    return m;
}
