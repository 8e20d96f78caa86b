#pragma once

#include "core/json/Json.h"

#include <QString>

#include <optional>

// A payment method the tenant defines (the "payment_methods" cache bucket).
struct PaymentMethodModel {
    QString id;
    QString name;
    QString code;
    QString description;
    bool isActive = true;
    qint64 orderIndex = 0;
    std::optional<boost::json::object> metadata;

    static PaymentMethodModel fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    bool operator==(const PaymentMethodModel&) const = default;
};
