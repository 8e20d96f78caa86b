#pragma once
#include "core/json/Json.h"

#include <QString>

// One rule the server suggests for the tenant's country.
struct TaxRulePreset {
    QString name;
    double rate = 0.0; // percent
    bool isDefault = false;

    // Each field only in its own JSON type or null; json::TypeError otherwise.
    static TaxRulePreset fromJson(const json::Value& value);

    bool operator==(const TaxRulePreset&) const = default;
};
