#pragma once
#include "core/json/Json.h"

#include <QString>

// The sales summary of a report range. Money in the company's currency.
// Read strictly: a missing or null field takes its default, a field of another JSON type throws json::TypeError.
struct SalesSummary {
    double grossSales = 0.0;
    double totalDiscount = 0.0;
    double totalTax = 0.0;
    double totalPaid = 0.0;
    double totalDue = 0.0;
    qint64 ordersCount = 0;
    double itemsSoldCount = 0.0;
    qint64 cancelledCount = 0;
    double cancelledValue = 0.0;

    static SalesSummary fromJson(const json::Value& value);

    bool operator==(const SalesSummary&) const = default;
};
