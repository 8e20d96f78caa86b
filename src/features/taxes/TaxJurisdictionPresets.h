#pragma once
#include "features/taxes/TaxRulePreset.h"

#include <QString>

#include <vector>

// The server's preset tax rules for the tenant's country.
struct TaxJurisdictionPresets {
    QString country;
    std::vector<TaxRulePreset> rules;
};
