#pragma once
#include "core/json/Json.h"
#include "features/reports/ReportKpis.h"
#include "features/reports/SalesSummary.h"
#include "features/reports/TopProductStat.h"

#include <vector>

// The summary report of a range: its "kpis" and "summary" objects (both required) and its "top_products"
// (empty when missing). Read strictly: json::TypeError when a required object is missing or a value has
// the wrong JSON type.
struct ReportSummary {
    ReportKpis kpis;
    SalesSummary summary;
    std::vector<TopProductStat> topProducts;

    static ReportSummary fromJson(const json::Value& value);

    bool operator==(const ReportSummary&) const = default;
};
