#pragma once

#include "core/json/Json.h"

#include <QString>

// A customer with balance due, loyalty points, wallet, tier and custom fields (the "customers" cache bucket).
struct CustomerModel {
    QString id;
    QString name;
    QString phone;
    QString email;
    QString document;
    QString address;
    QString city;
    QString state;
    double balanceDue = 0.0;
    qint64 loyaltyPoints = 0;
    double walletBalance = 0.0;
    qint64 pointsBalance = 0; // always the same value as loyaltyPoints
    QString tierName = QStringLiteral("Standard");
    double pointsMultiplier = 1.0;
    boost::json::object customFields;

    static CustomerModel fromJson(const boost::json::value& value);
    // The cache row; the tier multiplier is not part of it.
    boost::json::object toJson() const;

    bool operator==(const CustomerModel&) const = default;
};
