/*
 * Copies the server's figures field by field into the statement. Nothing is recomputed or
 * cross-checked: net revenue, for example, is taken as sent and not derived from gross revenue,
 * discounts and taxes, so a new derived figure needs a field of its own in the answer.
 */
#include "features/reports/DreStatement.h"

#include "core/models/RecordJson.h"

DreStatement DreStatement::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "DreStatement");
    DreStatement m;
    m.grossRevenue = json::strictDouble(o, "gross_revenue");
    m.discounts = json::strictDouble(o, "discounts");
    m.taxes = json::strictDouble(o, "taxes");
    m.netRevenue = json::strictDouble(o, "net_revenue");
    m.cogs = json::strictDouble(o, "cogs");
    m.grossProfit = json::strictDouble(o, "gross_profit");
    m.grossMargin = json::strictDouble(o, "gross_margin");
    m.cardFees = json::strictDouble(o, "card_fees");
    m.commissions = json::strictDouble(o, "commissions");
    m.cashExpenses = json::strictDouble(o, "cash_expenses");
    m.operatingExpenses = json::strictDouble(o, "operating_expenses");
    m.ebitda = json::strictDouble(o, "ebitda");
    m.netMargin = json::strictDouble(o, "net_margin");
    return m;
}
