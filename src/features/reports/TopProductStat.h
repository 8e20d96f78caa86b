#pragma once
#include "core/json/Json.h"

#include <QString>

// One best-selling product of a report range.
// Read strictly: a missing or null field takes its default, a field of another JSON type throws json::TypeError.
struct TopProductStat {
    QString name = QStringLiteral("Item");
    double qty = 0.0;
    double revenue = 0.0;

    static TopProductStat fromJson(const json::Value& value);

    bool operator==(const TopProductStat&) const = default;
};
