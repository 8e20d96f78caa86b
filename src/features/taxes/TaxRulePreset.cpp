/*
 * Reads one preset rule from a JSON object, refusing wrongly typed values.
 */
#include "features/taxes/TaxRulePreset.h"

#include "core/models/RecordJson.h"

TaxRulePreset TaxRulePreset::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "TaxRulePreset");
    TaxRulePreset preset;
    preset.name = json::strictString(o, "name");
    preset.rate = json::strictDouble(o, "rate");
    // The only field read with a fallback of its own.
    preset.isDefault = json::strictBool(o, "is_default", false);
    return preset;
}
