/*
 * Reads one restaurant floor and, through DiningTableModel, its tables in list order. Reading is
 * all or nothing: one table that is refused makes the whole floor throw.
 */
#include "core/models/DiningFloorModel.h"

#include "core/models/ModelFields.h"
#include "core/models/ModelList.h"
#include "core/models/RecordJson.h"

DiningFloorModel DiningFloorModel::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "DiningFloorModel");
    DiningFloorModel f;
    f.id = ModelFields::requiredIdText(o);
    f.name = json::strictString(o, "name");
    f.tables = ModelList::strictField<DiningTableModel>(o, "tables");
    // Read only for its type check; the number is dropped.
    json::strictOptDouble(o, "order_index");
    return f;
}
