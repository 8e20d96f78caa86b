#pragma once

#include "core/json/Json.h"

#include <QString>

// The cart switches of a tenant module. The switches must be JSON booleans: a module that sends anything
// else for one is unreadable (json::TypeError) rather than silently switched.
struct ModuleCartConfig {
    bool showCustomerSelector = true;
    bool allowSplitPayment = true;
    QString taxDisplay = QStringLiteral("country_default");
    bool allowDiscounts = true;
    bool allowHeldCarts = true;
    bool allowNotes = true;

    static ModuleCartConfig fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    bool operator==(const ModuleCartConfig&) const = default;
};
