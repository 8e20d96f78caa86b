#pragma once
// The raised centre action of the bottom navigation bar.

#include "core/json/Json.h"

#include <QString>

#include <optional>

struct CenterActionConfig {
    QString id = QStringLiteral("quick_checkout");
    QString icon = QStringLiteral("point_of_sale");
    QString targetRoute = QStringLiteral("/pos");
    std::optional<QString> label;
    std::optional<json::Object> arguments;

    // Lenient, never fails.
    static CenterActionConfig fromJson(const boost::json::value& value);
    // "id", "icon", "target_route", then "label" and "arguments" only when set.
    boost::json::object toJson() const;

    bool operator==(const CenterActionConfig&) const = default;
};
