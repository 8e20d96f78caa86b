/*
 * Holds a category's fields with their JSON conversion; the optional type decides isSalon, and
 * equality compares every field, so a new field joins it automatically.
 */
#pragma once

#include "core/json/Json.h"

#include <QString>

#include <optional>

// A product category (also the service categories of salons).
struct CategoryModel {
    QString id;
    QString name;
    std::optional<QString> type;
    std::optional<QString> color;
    QString description;
    bool active = true;

    static CategoryModel fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    bool isSalon() const;

    bool operator==(const CategoryModel&) const = default;
};
