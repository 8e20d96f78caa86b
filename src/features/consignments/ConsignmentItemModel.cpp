/*
 * Turns a JSON object into a ConsignmentItemModel, reading its fields by their snake_case keys
 * through the shared JSON helpers.
 */
#include "features/consignments/ConsignmentItemModel.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

ConsignmentItemModel ConsignmentItemModel::fromJson(const json::Value& value)
{
    // Comes first because the reads below work on the object it returns.
    const json::Object& o = RecordJson::requireObject(value, "ConsignmentItemModel");
    ConsignmentItemModel m;
    m.id = ModelFields::requiredIdText(o);
    // Passes in the member's initial value, so that default is written down in one place.
    m.productName = json::strictString(o, "product_name", m.productName);
    m.dispatchedQuantity = json::strictDouble(o, "dispatched_quantity");
    m.returnedQuantity = json::strictDouble(o, "returned_quantity");
    m.soldQuantity = json::strictDouble(o, "sold_quantity");
    m.unitPrice = json::strictDouble(o, "unit_price");
    m.soldTotal = json::strictDouble(o, "sold_total");
    return m;
}
