#pragma once
// One destination of the bottom navigation bar.

#include "core/json/Json.h"

#include <QString>

#include <optional>

struct BottomNavItemConfig {
    QString id;
    QString label;
    QString icon = QStringLiteral("home");
    QString route = QStringLiteral("/home");
    std::optional<json::Object> arguments;

    // Lenient, never fails. Without an icon: "point_of_sale" for "quick_checkout", else the id, else "home".
    static BottomNavItemConfig fromJson(const boost::json::value& value);
    // "id", "label", "icon", "route", then "arguments" only when set.
    boost::json::object toJson() const;

    bool operator==(const BottomNavItemConfig&) const = default;
};
