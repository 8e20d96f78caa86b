/*
 * Turns one consignment object of the server into a ConsignmentModel; a field of the wrong type
 * throws, so no half-filled model gets out.
 */
#include "features/consignments/ConsignmentModel.h"

#include "core/api/ApiAnswer.h"
#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

ConsignmentModel ConsignmentModel::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "ConsignmentModel");
    ConsignmentModel m;
    m.id = ModelFields::requiredIdText(o);
    m.consignmentNumber = json::strictString(o, "consignment_number");
    // The model's own initial value is passed as the fallback, which keeps the default text in one
    // place, the header.
    m.customerName = json::strictString(o, "customer_name", m.customerName);
    m.status = json::strictString(o, "status", m.status);
    m.totalDispatchedAmount = json::strictDouble(o, "total_dispatched_amount");
    m.totalSoldAmount = json::strictDouble(o, "total_sold_amount");
    for (const json::Value* item : ApiAnswer::objects(o, "items"))
        m.items.push_back(ConsignmentItemModel::fromJson(*item));
    return m;
}
