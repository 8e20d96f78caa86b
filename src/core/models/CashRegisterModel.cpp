/*
 * Converts a register shift from and to JSON, refusing a record without an id. Values that may be
 * unknown, such as the opening time and the closing figures, stay optional in both directions.
 */
#include "core/models/CashRegisterModel.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

CashRegisterModel CashRegisterModel::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "CashRegisterModel");
    const json::Value* id = o.if_contains("id");
    if (!id || id->is_null())
        throw json::TypeError("JSON field \"id\" of CashRegisterModel is required");

    CashRegisterModel m;
    // The id is taken in its text form, so unlike the other texts it need not arrive as a JSON
    // string.
    m.id = json::textForm(*id);
    m.terminalId = json::strictString(o, "terminal_id", m.terminalId);
    m.status = json::strictString(o, "status", m.status);
    m.openedAt = ModelFields::strictOptDateTime(o, "opened_at");
    m.openingBalance = json::strictDouble(o, "opening_balance");
    m.countedClosingBalance = json::strictOptDouble(o, "counted_closing_balance");
    m.cashDifference = json::strictOptDouble(o, "cash_difference");
    return m;
}

boost::json::object CashRegisterModel::toJson() const
{
    json::Object o;
    o["id"] = json::str(id);
    o["terminal_id"] = json::str(terminalId);
    o["status"] = json::str(status);
    // The time is written in UTC: 10:00 at offset +05:30 becomes 04:30 with the suffix Z.
    o["opened_at"] = openedAt ? json::str(openedAt->toUTC().toString(Qt::ISODateWithMs)) : json::Value(nullptr);
    o["opening_balance"] = openingBalance;
    // An explicit null keeps a shift not yet counted apart from one counted at 0.0.
    o["counted_closing_balance"] = countedClosingBalance ? json::Value(*countedClosingBalance) : json::Value(nullptr);
    o["cash_difference"] = cashDifference ? json::Value(*cashDifference) : json::Value(nullptr);
    return o;
}
