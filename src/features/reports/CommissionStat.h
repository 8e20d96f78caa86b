#pragma once
#include "core/json/Json.h"

#include <QString>

// One salesperson's sales and commission in a report range.
// Read strictly: a missing or null field takes its default, a field of another JSON type throws json::TypeError.
struct CommissionStat {
    QString name = QStringLiteral("Unassigned");
    QString role = QStringLiteral("Staff");
    qint64 salesCount = 0;
    double totalRevenue = 0.0;
    QString formattedRate = QString();
    double totalCommission = 0.0;

    static CommissionStat fromJson(const json::Value& value);

    bool operator==(const CommissionStat&) const = default;
};
