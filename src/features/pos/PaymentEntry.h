#pragma once
#include "core/json/Json.h"

#include <QString>

#include <optional>

// One payment row of a sale (split rows of the counter sale, and the restaurant bill's rows).
struct PaymentEntry {
    QString methodCode;
    double amount = 0.0;
    std::optional<double> tendered; // cash handed over for this row
    double changeReturned = 0.0;

    // {"payment_method", "amount", "tendered" only when set, "change_returned"}, in that order.
    json::Object toJson() const;

    bool operator==(const PaymentEntry&) const = default;
};
