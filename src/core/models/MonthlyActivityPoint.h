#pragma once

#include "core/json/Json.h"

#include <QString>

// Completed and pending orders of one month.
struct MonthlyActivityPoint {
    QString month; // short label
    qint64 year = 0;
    qint64 completed = 0;
    qint64 pending = 0;

    static MonthlyActivityPoint fromJson(const boost::json::value& value);

    bool operator==(const MonthlyActivityPoint&) const = default;
};
