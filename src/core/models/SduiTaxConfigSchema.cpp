/*
 * Converts the tax settings between JSON and their record, delegating each share to
 * SduiTaxSubComponent. The plain fields fall back to defaults, but an error thrown by a share is
 * not caught here and ends the whole read.
 */
#include "core/models/SduiTaxConfigSchema.h"

#include "core/models/SduiJson.h"

SduiTaxConfigSchema SduiTaxConfigSchema::fromJson(const boost::json::value& value)
{
    const json::Object m = SduiJson::safeSduiMap(value);
    SduiTaxConfigSchema t;
    t.taxId = SduiJson::text(m, "tax_id").value_or(QString());
    t.taxLabel = SduiJson::text(m, "tax_label").value_or(QStringLiteral("Tax"));
    t.displayMode = SduiJson::text(m, "display_mode").value_or(QStringLiteral("country_default"));
    t.isIndia = SduiJson::isTrue(m, "is_india");
    // Only a real array is taken; a map of shares is ignored, unlike the navigation lists.
    // Elements that are not objects are skipped.
    if (const json::Array* subs = json::asArray(m.if_contains("sub_components"))) {
        for (const json::Value& e : *subs) {
            if (e.is_object())
                t.subComponents.push_back(SduiTaxSubComponent::fromJson(e));
        }
    }
    return t;
}

boost::json::object SduiTaxConfigSchema::toJson() const
{
    json::Object o;
    o["tax_id"] = json::str(taxId);
    o["tax_label"] = json::str(taxLabel);
    o["display_mode"] = json::str(displayMode);
    o["is_india"] = isIndia;
    json::Array subs;
    for (const SduiTaxSubComponent& c : subComponents)
        subs.emplace_back(c.toJson());
    o["sub_components"] = std::move(subs);
    return o;
}
