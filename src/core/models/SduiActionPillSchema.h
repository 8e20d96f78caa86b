#pragma once

#include "core/json/Json.h"

#include <QString>

// One action pill of the cart.
struct SduiActionPillSchema {
    QString key;
    QString label;
    QString icon = QStringLiteral("touch_app");
    bool enabled = true; // only the JSON false turns a pill off

    static SduiActionPillSchema fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    bool operator==(const SduiActionPillSchema&) const = default;
};
