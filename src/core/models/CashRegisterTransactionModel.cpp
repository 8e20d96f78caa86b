/*
 * Reads the id from a cash movement's JSON object and writes an object holding that id alone;
 * other keys are dropped.
 */
#include "core/models/CashRegisterTransactionModel.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

CashRegisterTransactionModel CashRegisterTransactionModel::fromJson(const boost::json::value& value)
{
    return {ModelFields::idText(RecordJson::requireObject(value, "CashRegisterTransactionModel"))};
}

boost::json::object CashRegisterTransactionModel::toJson() const { return json::Object{{"id", json::str(id)}}; }
