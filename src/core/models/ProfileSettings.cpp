/*
 * Reads the business profile from a JSON object and writes it back under the same keys. fromJson
 * starts from a default-constructed record and hands each member's own default to the strict
 * reader, so the defaults live in the header alone. toJson writes every key whatever the field
 * holds, which makes its key list the mirror of the one in fromJson: a field added to one has to
 * be added to the other under the same spelling.
 */
#include "core/models/ProfileSettings.h"

#include "BuildSettings.h"
#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

QString ProfileSettings::defaultCnameTarget()
{
    // A build whose platformHost is "example.com" gives "cname.example.com". The header uses this
    // as the initial value of cnameTarget, so it runs for each default-constructed record.
    return QStringLiteral("cname.") + QString::fromUtf8(build::platformHost);
}

ProfileSettings ProfileSettings::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "ProfileSettings");
    ProfileSettings s;
    // The fallback is the value the member already holds: a missing "country" leaves "US", a
    // missing "primary_color" leaves "#2563eb".
    s.name = json::strictString(o, "name", s.name);
    s.tradeName = json::strictString(o, "trade_name", s.tradeName);
    s.taxId = json::strictString(o, "tax_id", s.taxId);
    s.email = json::strictString(o, "email", s.email);
    s.phone = json::strictString(o, "phone", s.phone);
    s.website = json::strictString(o, "website", s.website);
    s.address = json::strictString(o, "address", s.address);
    s.city = json::strictString(o, "city", s.city);
    s.state = json::strictString(o, "state", s.state);
    s.postalCode = json::strictString(o, "postal_code", s.postalCode);
    s.country = json::strictString(o, "country", s.country);
    s.primaryColor = json::strictString(o, "primary_color", s.primaryColor);
    // The three image addresses are optionals and take no fallback, so an absent one stays
    // distinct from an empty text.
    s.logoUrl = json::strictOptString(o, "logo_url");
    s.faviconUrl = json::strictOptString(o, "favicon_url");
    s.drawerCoverUrl = json::strictOptString(o, "drawer_cover_url");
    s.defaultCommissionRate = json::strictDouble(o, "default_commission_rate", s.defaultCommissionRate);
    s.defaultCommissionType = json::strictString(o, "default_commission_type", s.defaultCommissionType);
    s.timezone = json::strictString(o, "timezone", s.timezone);
    s.resolvedTimezone = json::strictString(o, "resolved_timezone", s.resolvedTimezone);
    s.defaultTimezoneForCountry = json::strictString(o, "default_timezone_for_country", s.defaultTimezoneForCountry);
    s.subdomain = json::strictString(o, "subdomain", s.subdomain);
    s.storeWebsite = json::strictString(o, "store_website", s.storeWebsite);
    s.storefrontUrl = json::strictString(o, "storefront_url", s.storefrontUrl);
    s.customDomain = json::strictString(o, "custom_domain", s.customDomain);
    s.cnameTarget = json::strictString(o, "cname_target", s.cnameTarget);
    s.sslStatus = json::strictString(o, "ssl_status", s.sslStatus);
    return s;
}

boost::json::object ProfileSettings::toJson() const
{
    json::Object o;
    o["name"] = json::str(name);
    o["trade_name"] = json::str(tradeName);
    o["tax_id"] = json::str(taxId);
    o["email"] = json::str(email);
    o["phone"] = json::str(phone);
    o["website"] = json::str(website);
    o["address"] = json::str(address);
    o["city"] = json::str(city);
    o["state"] = json::str(state);
    o["postal_code"] = json::str(postalCode);
    o["country"] = json::str(country);
    o["primary_color"] = json::str(primaryColor);
    o["logo_url"] = ModelFields::optText(logoUrl);
    o["favicon_url"] = ModelFields::optText(faviconUrl);
    o["drawer_cover_url"] = ModelFields::optText(drawerCoverUrl);
    // Written as a JSON number, not as text, because fromJson reads this key with strictDouble and
    // would throw on a string.
    o["default_commission_rate"] = defaultCommissionRate;
    o["default_commission_type"] = json::str(defaultCommissionType);
    o["timezone"] = json::str(timezone);
    o["resolved_timezone"] = json::str(resolvedTimezone);
    o["default_timezone_for_country"] = json::str(defaultTimezoneForCountry);
    o["subdomain"] = json::str(subdomain);
    o["store_website"] = json::str(storeWebsite);
    o["storefront_url"] = json::str(storefrontUrl);
    o["custom_domain"] = json::str(customDomain);
    o["cname_target"] = json::str(cnameTarget);
    o["ssl_status"] = json::str(sslStatus);
    return o;
}
