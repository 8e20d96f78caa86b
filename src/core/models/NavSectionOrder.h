#pragma once
// The tenant's order and custom title of one menu section.

#include "core/json/Json.h"

#include <QString>

#include <optional>

struct NavSectionOrder {
    QString key;                       // section key, e.g. "cashier_sales"
    qint64 order = 0;
    std::optional<QString> customTitle; // trimmed; never blank

    // Lenient, never fails: "order" may be a number or a numeric text.
    static NavSectionOrder fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    bool operator==(const NavSectionOrder&) const = default;
};
