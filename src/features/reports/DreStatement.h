#pragma once
#include "core/json/Json.h"

// The profit and loss statement of a report range, as the server computed it. The margins are per cent,
// everything else money. Read strictly (json::TypeError on a value of the wrong JSON type).
struct DreStatement {
    double grossRevenue = 0.0;
    double discounts = 0.0;
    double taxes = 0.0;
    double netRevenue = 0.0;
    double cogs = 0.0;
    double grossProfit = 0.0;
    double grossMargin = 0.0;
    double cardFees = 0.0;
    double commissions = 0.0;
    double cashExpenses = 0.0;
    double operatingExpenses = 0.0;
    double ebitda = 0.0;
    double netMargin = 0.0;

    static DreStatement fromJson(const json::Value& value);

    bool operator==(const DreStatement&) const = default;
};
