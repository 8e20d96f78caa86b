#pragma once

#include "core/json/Json.h"
#include "core/models/SduiTaxSubComponent.h"

#include <QString>

#include <vector>

// How taxes are labelled and split on screen and on documents.
struct SduiTaxConfigSchema {
    QString taxId;
    QString taxLabel = QStringLiteral("Tax");
    QString displayMode = QStringLiteral("country_default");
    bool isIndia = false;
    std::vector<SduiTaxSubComponent> subComponents;

    // Any value is accepted; a non-object gives the defaults. A bad share throws (SduiTaxSubComponent).
    static SduiTaxConfigSchema fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    bool operator==(const SduiTaxConfigSchema&) const = default;
};
