#pragma once

#include "core/json/Json.h"

#include <QString>

// A tax rule of the tenant (the "taxes" cache bucket).
struct TaxRuleModel {
    QString id;
    QString name;
    double rate = 0.0; // percent
    bool isDefault = false;
    bool active = true;

    static TaxRuleModel fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    bool operator==(const TaxRuleModel&) const = default;
};
