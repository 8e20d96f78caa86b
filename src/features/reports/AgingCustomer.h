#pragma once
#include "core/json/Json.h"

#include <QString>

// One customer of the receivables aging report.
// Read strictly: a missing or null field takes its default, a field of another JSON type throws json::TypeError.
struct AgingCustomer {
    QString name = QStringLiteral("Walk-in Client");
    double totalDue = 0.0;
    qint64 daysOverdue = 0;
    qint64 invoicesCount = 0;

    static AgingCustomer fromJson(const json::Value& value);

    bool operator==(const AgingCustomer&) const = default;
};
