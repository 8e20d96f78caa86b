#pragma once

#include "core/json/Json.h"

#include <QString>

// One point of the analytics revenue trend.
struct RevenueTrendPoint {
    QString date;
    QString day; // the short label under a chart point
    double revenue = 0.0;

    static RevenueTrendPoint fromJson(const boost::json::value& value);

    bool operator==(const RevenueTrendPoint&) const = default;
};
