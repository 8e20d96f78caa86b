/*
 * Builds the company from loosely typed server JSON, writes it back for caching, and answers
 * questions derived from it: tax label, restaurant mode and storefront address. Reading settles
 * alternative key names and fallbacks once, so the other methods work on plain fields. Writing
 * uses a single key for each field, and what it writes must read back to the same company. The
 * switch helpers exist because flags may arrive as booleans, numbers or texts.
 */
#include "core/models/CompanyModel.h"

#include "BuildSettings.h"
#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

#include <QUrl>

namespace {

using json::Object;
using json::Value;

// Boost.JSON keeps signed, unsigned and floating numbers as separate kinds, so all three must be
// tested.
bool isNumber(const Value& v) { return v.is_int64() || v.is_uint64() || v.is_double(); }

// Call only after isNumber has returned true: the last line takes the value as a double without
// checking its kind.
double numberValue(const Value& v)
{
    if (v.is_int64())
        return double(v.get_int64());
    if (v.is_uint64())
        return double(v.get_uint64());
    return v.get_double();
}

// Switches that are on only when the server says so plainly: true, the number 1 or the text "1".
bool onlyWhenOne(const Value* v)
{
    // A missing key and null both end as off. So do the number 2 and the text "true", since
    // neither is a listed form of on.
    if (!v)
        return false;
    if (v->is_bool())
        return v->get_bool();
    if (isNumber(*v))
        return numberValue(*v) == 1.0;
    return v->is_string() && v->get_string() == "1";
}

// Switches that stay on unless the server turns them off plainly: false, the number 0 or the text "0".
bool unlessZero(const Value* v)
{
    // The mirror image of onlyWhenOne: a missing key, null, the number 2 and even the text "false"
    // all leave the switch on.
    if (!v)
        return true;
    if (v->is_bool())
        return v->get_bool();
    if (isNumber(*v))
        return numberValue(*v) != 0.0;
    return !(v->is_string() && v->get_string() == "0");
}

// The module list as names: text entries as they are, objects by their "key", "slug" or "id"; blanks and
// anything else are left out.
QStringList moduleNames(const boost::json::value* v)
{
    // The result keeps the order of the list and holds each name once, compared case-sensitively.
    QStringList names;
    if (!v || !v->is_array())
        return names;
    for (const boost::json::value& entry : v->get_array()) {
        QString name;
        if (entry.is_string())
            name = json::toQString(entry.get_string());
        else if (entry.is_object())
            name = RecordJson::readText(entry.get_object(), {"key", "slug", "id"}, QString());
        // Trimming comes before the checks, so " pos " and "pos" give one entry and a text of
        // spaces gives none.
        name = name.trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

} // namespace

CompanyModel CompanyModel::fromJson(const boost::json::value& value)
{
    const Object& o = RecordJson::objectOrEmpty(value);

    CompanyModel c;
    c.id = RecordJson::readText(o, "id", QString());
    c.name = RecordJson::readText(o, "name", QString());
    // The company name stands in when no trade name is sent.
    c.tradeName = RecordJson::readText(o, {"trade_name", "name"}, QString());
    c.currency = RecordJson::readText(o, "currency", QStringLiteral("USD"));
    c.currencySymbol = RecordJson::readText(o, "currency_symbol", QStringLiteral("$"));
    c.country = RecordJson::readText(o, "country", QStringLiteral("IN"));
    c.taxId = RecordJson::readText(o, {"tax_id", "tax_number", "gstin"}, QString());
    c.address = RecordJson::readText(o, "address", QString());
    c.city = RecordJson::readText(o, "city", QString());
    c.state = RecordJson::readText(o, "state", QString());
    c.postalCode = RecordJson::readText(o, "postal_code", QString());
    c.phone = RecordJson::readText(o, "phone", QString());
    c.email = RecordJson::readText(o, "email", QString());
    c.posMode = RecordJson::readText(o, "pos_mode", QStringLiteral("general"));
    // Read without a fallback first, so that a type the server named can be told from one derived
    // below.
    const std::optional<QString> namedType = RecordJson::readText(o, {"business_type", "active_mode"});
    c.businessTypeNamed = namedType.has_value();
    // With no type named, "Restaurant" as pos_mode gives "RESTAURANT" whatever its case, and
    // "pharmacy" gives "RETAIL".
    c.businessType = namedType.value_or(c.posMode.toLower() == u"restaurant" ? QStringLiteral("RESTAURANT")
                                                                             : QStringLiteral("RETAIL"));
    c.restaurantModeLocked = json::strictBool(o, "restaurant_mode_locked", false);
    c.requireCustomerVerification = onlyWhenOne(json::find(o, "require_customer_verification"));
    c.enableOrderNotifications = onlyWhenOne(json::find(o, "enable_order_notifications"));
    c.enableProductReviews = unlessZero(json::find(o, "enable_product_reviews"));
    c.drawerCoverUrl = RecordJson::readText(o, "drawer_cover_url");
    c.logoUrl = RecordJson::readText(o, {"logo_url", "logo"});
    c.faviconUrl = RecordJson::readText(o, {"favicon_url", "favicon"});
    c.slug = RecordJson::readText(o, "slug");
    // The slug doubles as the subdomain when none is sent; resolveLiveStoreUrl builds the store
    // address from it.
    c.subdomain = RecordJson::readText(o, {"subdomain", "slug"});
    c.customDomain = RecordJson::readText(o, {"custom_domain", "customDomain"});
    c.storefrontUrl = RecordJson::readText(o, {"storefront_url", "storefrontUrl"});
    const QString tz = RecordJson::readText(o, "timezone", QString());
    // An empty text counts as missing here, so the time zone is not left empty.
    c.timezone = tz.isEmpty() ? QStringLiteral("UTC") : tz;
    // Either sign is enough: the flag itself, or a plan name such as "Demo Plan". Only the flag is
    // written by toJson, which is enough for a cached demo company to stay one.
    c.isDemo = onlyWhenOne(json::find(o, "is_demo")) ||
               RecordJson::readText(o, "plan_name", QString()).toLower().contains(u"demo");
    c.modules = moduleNames(json::find(o, "modules"));
    return c;
}

boost::json::object CompanyModel::toJson() const
{
    Object o;
    o["id"] = json::str(id);
    o["name"] = json::str(name);
    o["trade_name"] = json::str(tradeName);
    o["currency"] = json::str(currency);
    o["currency_symbol"] = json::str(currencySymbol);
    o["country"] = json::str(country);
    o["tax_id"] = json::str(taxId);
    o["address"] = json::str(address);
    o["city"] = json::str(city);
    o["state"] = json::str(state);
    o["postal_code"] = json::str(postalCode);
    o["phone"] = json::str(phone);
    o["email"] = json::str(email);
    o["pos_mode"] = json::str(posMode);
    if (businessTypeNamed)
        o["business_type"] = json::str(businessType);
    o["restaurant_mode_locked"] = restaurantModeLocked;
    o["require_customer_verification"] = requireCustomerVerification;
    o["enable_order_notifications"] = enableOrderNotifications;
    o["enable_product_reviews"] = enableProductReviews;
    o["drawer_cover_url"] = ModelFields::optText(drawerCoverUrl);
    o["logo_url"] = ModelFields::optText(logoUrl);
    o["favicon_url"] = ModelFields::optText(faviconUrl);
    if (slug)
        o["slug"] = json::str(*slug);
    if (subdomain)
        o["subdomain"] = json::str(*subdomain);
    if (customDomain)
        o["custom_domain"] = json::str(*customDomain);
    if (storefrontUrl)
        o["storefront_url"] = json::str(*storefrontUrl);
    o["timezone"] = json::str(timezone);
    o["is_demo"] = isDemo;
    // Written only when there is a list, so a cached company of a server that sends none reads back as before.
    if (!modules.isEmpty()) {
        boost::json::array names;
        for (const QString& name : modules)
            names.emplace_back(json::str(name));
        o["modules"] = std::move(names);
    }
    return o;
}

CompanyModel CompanyModel::copyWith(const ImageChanges& changes) const
{
    // Works on a copy, so the current object stays as it is. For each image the clear flag wins
    // over a new address; with neither given, the old address remains.
    CompanyModel copy = *this;
    auto apply = [](std::optional<QString>& field, const std::optional<QString>& next, bool clear) {
        if (clear)
            field.reset();
        else if (next)
            field = next;
    };
    apply(copy.logoUrl, changes.logoUrl, changes.clearLogoUrl);
    apply(copy.faviconUrl, changes.faviconUrl, changes.clearFaviconUrl);
    apply(copy.drawerCoverUrl, changes.drawerCoverUrl, changes.clearDrawerCoverUrl);
    return copy;
}

// Any one of three signs is enough: the country, the currency or its symbol. A company in "US"
// that trades in "INR" therefore counts as well, and taxLabel follows this answer.
bool CompanyModel::isIndia() const
{
    // Country is free text from the server, so codes and full names are compared trimmed and in
    // upper case.
    const QString c = country.trimmed().toUpper();
    if (c == u"IN" || c == u"IND" || c.contains(u"INDIA"))
        return true;
    if (currency.toUpper() == u"INR")
        return true;
    return currencySymbol == QString(QChar(0x20B9));
}

QString CompanyModel::taxLabel() const { return isIndia() ? QStringLiteral("GST") : QStringLiteral("Tax"); }

bool CompanyModel::isRestaurantMode() const
{
    // The lock outranks the POS mode: a locked company is never in restaurant mode, even with
    // "restaurant" as its mode.
    if (restaurantModeLocked)
        return false;
    return posMode == u"restaurant" || posMode == u"food_restaurant";
}

// Tries the sources from most to least specific: the custom domain, the storefront address, then a
// host name built under the platform host. The order matters, because the first usable source is
// returned. The result is never empty, as the last step has a fixed fallback label.
QString CompanyModel::resolveLiveStoreUrl() const
{
    const QString platformHost = QString::fromUtf8(build::platformHost);

    const QString domain = customDomain.value_or(QString()).trimmed();
    if (!domain.isEmpty())
        return domain.startsWith(QLatin1String("http")) ? domain : QStringLiteral("https://") + domain;

    const QString storefront = storefrontUrl.value_or(QString()).trimmed();
    if (!storefront.isEmpty()) {
        const QUrl url(storefront, QUrl::StrictMode);
        // An address that does not parse strictly is handed back as sent, since its path and host
        // cannot be judged.
        if (!url.isValid())
            return storefront;
        const QString path = url.path();
        // A path beyond "/" may point to a particular store, so such an address is kept even on
        // the platform host.
        if (!path.isEmpty() && path != u"/")
            return storefront;
        // Only the platform host with no path falls through to the steps below: it names no store,
        // so the subdomain has to supply one.
        if (url.host().compare(platformHost, Qt::CaseInsensitive) != 0)
            return storefront;
    }

    // fromJson already falls back to the slug when no subdomain is sent; the second look at the
    // slug covers a blank subdomain and objects filled in by other means.
    QString label = subdomain.value_or(QString()).trimmed();
    if (label.isEmpty())
        label = slug.value_or(QString()).trimmed();
    if (label.isEmpty())
        label = QStringLiteral("store");
    return QStringLiteral("https://") + label + u'.' + platformHost;
}
