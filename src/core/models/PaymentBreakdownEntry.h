#pragma once

#include "core/json/Json.h"

#include <QString>

// One payment method's share of the analytics range.
struct PaymentBreakdownEntry {
    QString method = QStringLiteral("Cash");
    qint64 count = 0;
    double total = 0.0;

    static PaymentBreakdownEntry fromJson(const boost::json::value& value);

    bool operator==(const PaymentBreakdownEntry&) const = default;
};
