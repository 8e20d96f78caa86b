#pragma once
#include "core/json/Json.h"

#include <QString>

// One growth figure of the reports, as the server computes it.
// Read strictly: a missing or null field takes its default, a field of another JSON type throws json::TypeError.
struct GrowthStat {
    double value = 0.0;
    bool isPositive = true;

    static GrowthStat fromJson(const json::Value& value);

    // "+" or "-" from isPositive only, then the value as received with one decimal and "%": "-12.3%".
    QString label() const;

    bool operator==(const GrowthStat&) const = default;
};
