/*
 * Turns the tenant part of a server reply into a TenantSchema and back into JSON. Reading goes
 * through textAt, which tries alternative key spellings in the listed order, while fallbacks
 * between fields depend on earlier assignments, so their order matters. Writing emits one spelling
 * per field and leaves out unset optional values.
 */
#include "core/config/TenantSchema.h"

namespace {

std::optional<QString> textAt(const json::Object& object, const json::Keys& keys)
{
    const json::Value* v = json::find(object, keys);
    return v ? std::optional<QString>(json::textForm(*v)) : std::nullopt;
}

std::optional<QString> nestedLogo(const json::Object& object, std::string_view holder)
{
    const json::Value* inner = object.if_contains(holder);
    if (!inner || !inner->is_object())
        return std::nullopt;
    return textAt(inner->get_object(), "logo_url");
}

void putOptional(json::Object& out, std::string_view key, const std::optional<QString>& value)
{
    if (value)
        out[key] = json::str(*value);
}

} // namespace

TenantSchema TenantSchema::fromJson(const json::Value& value)
{
    static const json::Object empty;
    // A value that is not an object reads as an empty one: texts become empty, optionals stay
    // unset and the business type ends as "RETAIL".
    const json::Object& m = value.is_object() ? value.get_object() : empty;

    TenantSchema t;
    t.id = textAt(m, "id").value_or(QString());
    t.businessName = textAt(m, {"business_name", "store_name", "name"}).value_or(QString());
    t.activeMode = textAt(m, {"active_mode", "pos_mode"}).value_or(QString());
    if (const json::Value* modes = json::find(m, "available_modes")) {
        if (!modes->is_array())
            throw json::TypeError("tenant: \"available_modes\" is not a list");
        for (const json::Value& mode : modes->get_array())
            t.availableModes.append(json::textForm(mode));
    }
    if (auto type = textAt(m, "business_type")) {
        t.businessType = *type;
    } else {
        // Without its own key the type follows the mode: "General" or no mode gives "RETAIL",
        // "restaurant" stays "restaurant". activeMode must therefore be read first.
        const bool general = t.activeMode.isEmpty() || t.activeMode.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0;
        t.businessType = general ? QStringLiteral("RETAIL") : t.activeMode;
    }
    t.logoUrl = textAt(m, {"logo_url", "logo"});
    // A logo nested in the drawer header beats one in the header, and both yield to a top-level
    // logo.
    if (!t.logoUrl)
        t.logoUrl = nestedLogo(m, "drawer_header");
    if (!t.logoUrl)
        t.logoUrl = nestedLogo(m, "header");
    t.slug = textAt(m, "slug");
    // A tenant with just the slug "acme" gets "acme" as subdomain too, and toJson then writes
    // both.
    t.subdomain = textAt(m, {"subdomain", "slug"});
    t.customDomain = textAt(m, {"custom_domain", "customDomain"});
    t.storefrontUrl = textAt(m, {"storefront_url", "storefrontUrl"});
    return t;
}

json::Object TenantSchema::toJson() const
{
    json::Array modes;
    for (const QString& mode : availableModes)
        modes.push_back(json::str(mode));
    json::Object out{
        {"id", json::str(id)},
        {"business_name", json::str(businessName)},
        {"active_mode", json::str(activeMode)},
        {"available_modes", std::move(modes)},
        {"business_type", json::str(businessType)},
    };
    putOptional(out, "logo_url", logoUrl);
    putOptional(out, "slug", slug);
    putOptional(out, "subdomain", subdomain);
    putOptional(out, "custom_domain", customDomain);
    putOptional(out, "storefront_url", storefrontUrl);
    return out;
}
