#pragma once

#include "core/models/SalesOverviewPoint.h"

#include <QString>

#include <vector>

// The data of the sales overview chart: the period it covers and its points.
struct SalesOverviewData {
    QString period; // period key, e.g. "last_7_days"
    std::vector<SalesOverviewPoint> points;

    bool operator==(const SalesOverviewData&) const = default;
};
