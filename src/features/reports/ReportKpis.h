#pragma once
#include "core/json/Json.h"
#include "features/reports/GrowthStat.h"

// The four headline figures of the summary report. A missing growth object reads as an empty one, so every
// figure has its growth. Read strictly (json::TypeError on a value of the wrong JSON type).
struct ReportKpis {
    double totalRevenue = 0.0;
    GrowthStat revenueGrowth;
    qint64 transactionsCount = 0;
    GrowthStat transactionsGrowth;
    double aov = 0.0;
    GrowthStat aovGrowth;

    static ReportKpis fromJson(const json::Value& value);

    bool operator==(const ReportKpis&) const = default;
};
