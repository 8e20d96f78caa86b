/*
 * Reads the sales totals of a report range from one flat JSON object, each field falling back to
 * the struct's default.
 */
#include "features/reports/SalesSummary.h"

#include "core/models/RecordJson.h"

SalesSummary SalesSummary::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "SalesSummary");
    SalesSummary m;
    m.grossSales = json::strictDouble(o, "gross_sales", m.grossSales);
    m.totalDiscount = json::strictDouble(o, "total_discount", m.totalDiscount);
    m.totalTax = json::strictDouble(o, "total_tax", m.totalTax);
    m.totalPaid = json::strictDouble(o, "total_paid", m.totalPaid);
    m.totalDue = json::strictDouble(o, "total_due", m.totalDue);
    m.ordersCount = json::strictWhole(o, "orders_count", m.ordersCount);
    // Read as a double, unlike the order and cancellation counts, so a fractional quantity such as
    // 1.5 is accepted.
    m.itemsSoldCount = json::strictDouble(o, "items_sold_count", m.itemsSoldCount);
    m.cancelledCount = json::strictWhole(o, "cancelled_count", m.cancelledCount);
    m.cancelledValue = json::strictDouble(o, "cancelled_value", m.cancelledValue);
    return m;
}
