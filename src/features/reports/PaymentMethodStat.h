#pragma once
#include "core/json/Json.h"

#include <QString>

// What one payment method took in a report range.
// Read strictly: a missing or null field takes its default, a field of another JSON type throws json::TypeError.
struct PaymentMethodStat {
    QString method = QStringLiteral("cash");
    double amount = 0.0;
    qint64 count = 0;
    double share = 0.0;

    static PaymentMethodStat fromJson(const json::Value& value);

    bool operator==(const PaymentMethodStat&) const = default;
};
