#pragma once

#include "core/json/Json.h"

#include <QString>

// A product brand, as the server lists it and as the brands cache rows keep it.
// Fields accept only their own JSON type or null; any other type fails the record.
struct BrandModel {
    QString id;
    QString name;
    bool active = true;

    static BrandModel fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    bool operator==(const BrandModel&) const = default;
};
