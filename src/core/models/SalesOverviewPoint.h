#pragma once

#include "core/json/Json.h"

#include <QString>

#include <optional>

// One point of the sales overview chart.
struct SalesOverviewPoint {
    QString label; // shown under the point
    QString day;   // shown in the tooltip
    double amount = 0.0;
    // The sales-chart answer gives it (0 when that answer leaves it out); a series derived from the
    // analytics revenue trend has no order counts, and then it is none.
    std::optional<qint64> orders;

    // Throws json::TypeError when a value is not of its kind ("date", unused, must be a text too).
    static SalesOverviewPoint fromJson(const boost::json::value& value);

    bool operator==(const SalesOverviewPoint&) const = default;
};
