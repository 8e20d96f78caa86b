#pragma once

#include "core/json/Json.h"

#include <QString>

// One of the best-selling products of the range.
struct TopProductEntry {
    QString name;
    double unitsSold = 0.0;
    double revenue = 0.0;

    static TopProductEntry fromJson(const boost::json::value& value);

    bool operator==(const TopProductEntry&) const = default;
};
