#pragma once
#include "core/json/Json.h"
#include "features/reports/AgingBracket.h"
#include "features/reports/AgingCustomer.h"

#include <vector>

// The receivables aging report: the whole answer of its request. Buckets keep the order of the answer's
// "brackets" members. Read strictly (json::TypeError on a value of the wrong JSON type).
struct AgingReport {
    double totalReceivables = 0.0;
    std::vector<AgingBracket> brackets;
    std::vector<AgingCustomer> customers;

    static AgingReport fromJson(const json::Value& value);

    bool operator==(const AgingReport&) const = default;
};
