#pragma once

#include "core/json/Json.h"

#include <QString>

// A payment method as the tenant's UI settings describe it for the point of sale.
struct SduiPaymentMethodSchema {
    QString id;
    QString code;
    QString name;
    QString icon = QStringLiteral("payments");
    QString color = QStringLiteral("#15803d");
    bool isCredit = false;
    bool requiresCustomer = false;
    boost::json::object metadata;

    static SduiPaymentMethodSchema fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    bool operator==(const SduiPaymentMethodSchema&) const = default;
};
