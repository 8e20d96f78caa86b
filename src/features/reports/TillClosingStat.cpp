/*
 * Reads one till closing from a JSON object; the closing time may stay empty.
 */
#include "features/reports/TillClosingStat.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

TillClosingStat TillClosingStat::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "TillClosingStat");
    TillClosingStat m;
    m.terminalId = json::strictString(o, "terminal_id", m.terminalId);
    m.closedAt = ModelFields::strictOptDateTime(o, "closed_at");
    m.countedClosingBalance = json::strictDouble(o, "counted_closing_balance");
    // Kept as received, without rounding: the reports screen shows a match only for exactly 0.
    m.cashDifference = json::strictDouble(o, "cash_difference");
    return m;
}
