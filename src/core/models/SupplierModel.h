#pragma once

#include "core/json/Json.h"

#include <QString>

// A supplier of goods, as the server lists it and as the suppliers cache rows keep it.
// Fields accept only their own JSON type or null; any other type fails the record.
struct SupplierModel {
    QString id;
    QString name;
    QString legalName;
    QString taxId;
    QString email;
    QString phone;
    QString city;
    QString state;
    bool active = true;

    static SupplierModel fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    bool operator==(const SupplierModel&) const = default;
};
