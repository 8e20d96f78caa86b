#pragma once

#include "core/json/Json.h"
#include "core/models/ModuleCartConfig.h"

#include <QString>

#include <optional>

// One module of the tenant (its landing layout, feature switches and cart switches).
struct ModuleSchema {
    QString id;
    QString title;
    QString description;
    QString layoutType = QStringLiteral("standard_grid");
    std::optional<QString> icon;
    boost::json::object features;
    ModuleCartConfig cartConfiguration;

    // Lenient except for the cart switches (json::TypeError, see ModuleCartConfig).
    static ModuleSchema fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    // Only the JSON true switches a feature on; "true" or 1 do not.
    bool featureEnabled(const QString& name) const;

    bool operator==(const ModuleSchema&) const = default;
};
