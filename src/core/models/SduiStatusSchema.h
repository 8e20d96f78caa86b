#pragma once

#include "core/json/Json.h"

#include <QString>

// The look of one status label (colour, icon, badge style).
struct SduiStatusSchema {
    QString label;
    QString color = QStringLiteral("#6b7280");
    QString icon = QStringLiteral("info");
    QString badgeStyle = QStringLiteral("subtle");

    static SduiStatusSchema fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    bool operator==(const SduiStatusSchema&) const = default;
};
