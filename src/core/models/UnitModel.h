#pragma once

#include "core/json/Json.h"

#include <QString>

// A unit of measure ("Kilogram", "kg"), as the server lists it and as the units cache rows keep it.
// Fields accept only their own JSON type or null; any other type fails the record.
struct UnitModel {
    QString id;
    QString name;
    QString abbreviation;

    static UnitModel fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    bool operator==(const UnitModel&) const = default;
};
