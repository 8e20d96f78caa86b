/*
 * Reads and writes the tenant's settings over the API, turning JSON answers into records and form
 * values into request bodies. A typical call awaits the client, looks for the answer inside a data
 * wrapper or else at the top level, and parses the named group. Two saves also pass their result
 * on: the navigation goes to the bootstrap cache and the profile's timezone to the time service. A
 * malformed group throws, while saveBrandColor() turns a failed request into false.
 */
#include "features/settings/SettingsRepository.h"

#include "core/api/ApiClient.h"
#include "core/api/ApiEndpoints.h"
#include "core/services/TenantTimeService.h"
#include "core/config/BootstrapCache.h"

#include <QDebug>

namespace {

// A group that is absent or null reads as an empty object, so its record takes its defaults.
json::Value groupOf(const json::Object& answer, std::string_view key)
{
    const json::Value* v = answer.if_contains(key);
    if (!v || v->is_null())
        return json::Object{};
    // Defaults stand in for a missing group but not for a wrong one: a list under "profile" throws
    // instead of passing as default settings.
    if (!v->is_object())
        throw json::TypeError("settings: \"" + std::string(key) + "\" is not an object");
    return *v;
}

} // namespace

QCoro::Task<TenantSettingsBundle> SettingsRepository::fetchAll()
{
    ApiClient& api = api_;
    const json::Object raw = co_await api.get(QStringLiteral("/settings"));
    // unwrapped may point into this value, so it has to live as long as answer is read.
    const json::Value wrapped(raw);
    const json::Object* unwrapped = json::asObject(json::unwrapData(wrapped));
    const json::Object& answer = unwrapped ? *unwrapped : raw;

    TenantSettingsBundle bundle;
    const json::Value profile = groupOf(answer, "profile");
    bundle.profile = ProfileSettings::fromJson(profile);
    bundle.profilePrimaryColor = json::strictOptString(profile.get_object(), "primary_color");
    bundle.receipts = ReceiptSettings::fromJson(groupOf(answer, "receipts"));
    bundle.financial = FinancialSettings::fromJson(groupOf(answer, "financial"));
    bundle.nav = NavConfig::fromJson(groupOf(answer, "nav"));

    const json::Value* zones = answer.if_contains("timezones");
    if (zones && !zones->is_null()) {
        if (!zones->is_array())
            throw json::TypeError("settings: \"timezones\" is not a list");
        for (const json::Value& z : zones->get_array())
            bundle.timezones.append(json::textForm(z));
    }
    co_return bundle;
}

QCoro::Task<std::optional<QString>> SettingsRepository::fetchProfilePrimaryColor()
{
    // Loads all the settings for one field, so a malformed receipts or nav group makes this call
    // fail too.
    const TenantSettingsBundle bundle = co_await fetchAll();
    co_return bundle.profilePrimaryColor;
}

QCoro::Task<NavConfig> SettingsRepository::updateNavConfig(NavConfig config)
{
    ApiClient& api = api_;
    // The cache given to the repository, or else the shared one. It is chosen before the await, so
    // nothing after it reads a member of the repository.
    BootstrapCache& bootstrap = bootstrap_ ? *bootstrap_ : BootstrapCache::instance();
    const json::Value sent(config.toJson());
    const QString path = QStringLiteral("/settings/nav-config");
    const json::Object raw = co_await api.post(path, sent);
    const json::Value wrapped(raw);
    const json::Object* unwrapped = json::asObject(json::unwrapData(wrapped));
    const json::Object& answer = unwrapped ? *unwrapped : raw;

    const json::Value* nav = answer.if_contains("nav");
    if (nav && !nav->is_null() && !nav->is_object())
        throw json::TypeError("settings: \"nav\" is not an object");
    // An answer without "nav" counts as agreement: the record is then rebuilt from what was sent.
    const NavConfig saved = NavConfig::fromJson(nav && nav->is_object() ? *nav : sent);
    // Reached after the server has answered and the record is parsed, so a failed save leaves the
    // cache as it was.
    bootstrap.applyNav(saved);
    co_return saved;
}

namespace {

// Finds the object to read: the one inside the data wrapper, or raw itself when there is none. The
// result may point into holder or raw, so the caller must keep both alive while reading it.
const json::Object& answerOf(const json::Object& raw, json::Value& holder)
{
    holder = json::Value(raw);
    const json::Object* unwrapped = json::asObject(json::unwrapData(holder));
    return unwrapped ? *unwrapped : raw;
}

QString imagePath(SettingsRepository::BrandImage kind)
{
    switch (kind) {
    case SettingsRepository::BrandImage::logo:
        return QStringLiteral("/settings/profile/logo");
    case SettingsRepository::BrandImage::favicon:
        return QStringLiteral("/settings/profile/favicon");
    case SettingsRepository::BrandImage::drawerCover:
        // Leaves the switch for the last return. A kind added without its own case would end there
        // too and use the drawer cover's path.
        break;
    }
    return QStringLiteral("/settings/profile/drawer-cover");
}

// The form field of the upload. uploadBrandImage() also adds "_url" to it to find the address in
// the answer, so "logo" is looked up as "logo_url"; changing a name here changes both.
QString imageField(SettingsRepository::BrandImage kind)
{
    switch (kind) {
    case SettingsRepository::BrandImage::logo:
        return QStringLiteral("logo");
    case SettingsRepository::BrandImage::favicon:
        return QStringLiteral("favicon");
    case SettingsRepository::BrandImage::drawerCover:
        break;
    }
    return QStringLiteral("drawer_cover");
}

} // namespace

// The name and colour are put in unconditionally, the other keys as far as c holds them, so a
// caller can change the colour without sending the rest.
json::Object SettingsRepository::profileBody(const QString& name, const QString& primaryColor,
                                             const ProfileChanges& c)
{
    json::Object body;
    body["name"] = json::str(name);
    // Sends an empty string as well, so a cleared phone goes out as "", whereas a value not set
    // leaves the key out.
    auto given = [&body](const char* key, const std::optional<QString>& value) {
        if (value)
            body[key] = json::str(*value);
    };
    // Treats an empty string like a value not set: an emptied email field sends no "email" key at
    // all.
    auto filled = [&body](const char* key, const std::optional<QString>& value) {
        if (value && !value->isEmpty())
            body[key] = json::str(*value);
    };
    given("trade_name", c.tradeName);
    given("tax_id", c.taxId);
    filled("email", c.email);
    given("phone", c.phone);
    given("website", c.website);
    given("address", c.address);
    given("city", c.city);
    given("state", c.state);
    given("postal_code", c.postalCode);
    filled("country", c.country);
    given("timezone", c.timezone);
    body["primary_color"] = json::str(primaryColor);
    // Tests for presence and not for the value, so a rate of 0, which an empty field gives, is
    // still sent.
    if (c.defaultCommissionRate)
        body["default_commission_rate"] = *c.defaultCommissionRate;
    given("default_commission_type", c.defaultCommissionType);
    filled("subdomain", c.subdomain);
    given("custom_domain", c.customDomain);
    return body;
}

QCoro::Task<ProfileSettings> SettingsRepository::updateProfile(QString name, QString primaryColor, ProfileChanges changes)
{
    ApiClient& api = api_;
    const json::Value body(profileBody(name, primaryColor, changes));
    const QString path = QStringLiteral("/settings/profile");
    const json::Object raw = co_await api.put(path, body);
    json::Value holder;
    const ProfileSettings saved = ProfileSettings::fromJson(groupOf(answerOf(raw, holder), "profile"));
    // Takes the timezone from the server's answer, not from the changes sent. BrandColorSaver's
    // profile update passes through here as well.
    TenantTimeService::instance().setTimezone(saved.resolvedTimezone);
    co_return saved;
}

QCoro::Task<ReceiptSettings> SettingsRepository::updateReceipts(QString invoicePrefix, QString quotationPrefix,
                                                                QString invoiceTerms, QString quoteTerms,
                                                                QString bankDetails)
{
    ApiClient& api = api_;
    // All five texts go out on each save, empty ones included, so a caller must pass the current
    // value of a field it does not mean to change.
    const json::Value body(json::Object{{"invoice_prefix", json::str(invoicePrefix)},
                                        {"quotation_prefix", json::str(quotationPrefix)},
                                        {"invoice_terms", json::str(invoiceTerms)},
                                        {"quote_terms", json::str(quoteTerms)},
                                        {"bank_details", json::str(bankDetails)}});
    const QString path = QStringLiteral("/settings/receipts");
    const json::Object raw = co_await api.put(path, body);
    json::Value holder;
    co_return ReceiptSettings::fromJson(groupOf(answerOf(raw, holder), "receipts"));
}

QCoro::Task<FinancialSettings> SettingsRepository::updateFinancial(QString currency, int decimals, QString symbol,
                                                                   QString symbolPosition)
{
    ApiClient& api = api_;
    // decimals is sent as given; the range of 0 to 4 is checked by
    // SettingsFormRules::financialError(), not here.
    const json::Value body(json::Object{{"currency", json::str(currency)},
                                        {"currency_symbol", json::str(symbol)},
                                        {"currency_decimals", decimals},
                                        {"currency_symbol_position", json::str(symbolPosition)}});
    const QString path = QStringLiteral("/settings/financial");
    const json::Object raw = co_await api.put(path, body);
    json::Value holder;
    co_return FinancialSettings::fromJson(groupOf(answerOf(raw, holder), "financial"));
}

QCoro::Task<std::optional<QString>> SettingsRepository::uploadBrandImage(BrandImage kind, QByteArray bytes,
                                                                         QString fileName)
{
    ApiClient& api = api_;
    const QString path = imagePath(kind);
    const QString field = imageField(kind);
    const json::Object raw = co_await api.postMultipart(path, bytes, field, fileName);
    json::Value holder;
    const json::Object& answer = answerOf(raw, holder);
    const std::string key = field.toStdString() + "_url";
    const json::Value* address = answer.if_contains(key);
    if (!address || !address->is_string())
        address = raw.if_contains(key);
    // The upload itself has been answered by now; none means just that no address came back.
    if (!address || !address->is_string())
        co_return std::nullopt;
    co_return json::textForm(*address);
}

QCoro::Task<json::Object> SettingsRepository::removeBrandImage(BrandImage kind)
{
    ApiClient& api = api_;
    const QString path = imagePath(kind);
    co_return co_await api.del(path);
}

QCoro::Task<std::optional<QString>> SettingsRepository::uploadLogo(QByteArray bytes, QString fileName)
{
    // Not a coroutine: it returns the task of uploadBrandImage(), which takes bytes and name by
    // value and so owns them across its await.
    return uploadBrandImage(BrandImage::logo, std::move(bytes), std::move(fileName));
}

QCoro::Task<std::optional<QString>> SettingsRepository::uploadFavicon(QByteArray bytes, QString fileName)
{
    return uploadBrandImage(BrandImage::favicon, std::move(bytes), std::move(fileName));
}

QCoro::Task<std::optional<QString>> SettingsRepository::uploadDrawerCover(QByteArray bytes, QString fileName)
{
    return uploadBrandImage(BrandImage::drawerCover, std::move(bytes), std::move(fileName));
}

QCoro::Task<json::Object> SettingsRepository::removeLogo() { return removeBrandImage(BrandImage::logo); }
QCoro::Task<json::Object> SettingsRepository::removeFavicon() { return removeBrandImage(BrandImage::favicon); }
QCoro::Task<json::Object> SettingsRepository::removeDrawerCover() { return removeBrandImage(BrandImage::drawerCover); }

// Tries two endpoints in turn and is true as soon as one request succeeds. Failures derived from
// std::exception are logged and end as false, so a caller learns of them from the result.
QCoro::Task<bool> SettingsRepository::saveBrandColor(QString hexColour)
{
    // Taken before the first await: the second request goes out after a resume and then needs
    // nothing from the repository object.
    ApiClient& api = api_;
    const json::Value preferences(json::Object{{"brand_color", json::str(hexColour)},
                                               {"primary_color", json::str(hexColour)},
                                               {"seed_color", json::str(hexColour)}});
    const QString preferencesPath = QStringLiteral("/settings/app-preferences");
    try {
        co_await api.post(preferencesPath, preferences);
        co_return true;
    } catch (const std::exception& e) {
        qDebug() << "SettingsRepository.saveBrandColor app-preferences failed:" << e.what();
    }
    const json::Value brand(json::Object{{"brand_color", json::str(hexColour)}, {"primary_color", json::str(hexColour)}});
    const QString brandPath = QStringLiteral("/settings/brand-color");
    try {
        co_await api.post(brandPath, brand);
        co_return true;
    } catch (const std::exception& e) {
        qDebug() << "SettingsRepository.saveBrandColor brand-color failed:" << e.what();
    }
    co_return false;
}

QCoro::Task<QList<PaymentMethodModel>> SettingsRepository::fetchPaymentMethods()
{
    ApiClient& api = api_;
    const QString path = QStringLiteral("/settings/payment-methods");
    const json::Object raw = co_await api.get(path);
    json::Value holder;
    const json::Object& answer = answerOf(raw, holder);
    const json::Value* list = answer.if_contains("payment_methods");
    if (!list)
        list = raw.if_contains("payment_methods");
    QList<PaymentMethodModel> methods;
    // A missing or malformed list reads as no payment methods, where fetchAll() would throw for a
    // malformed group.
    if (list && list->is_array()) {
        for (const json::Value& item : list->get_array())
            methods.append(PaymentMethodModel::fromJson(item));
    }
    co_return methods;
}

QCoro::Task<void> SettingsRepository::savePaymentMethod(std::optional<QString> id, QString name, QString description)
{
    ApiClient& api = api_;
    json::Object body{{"name", json::str(name)}};
    // An edit sends the description even when empty, so that it can be cleared; a new method with
    // an empty one leaves the key out.
    if (id || !description.isEmpty())
        body["description"] = json::str(description);
    const json::Value sent(std::move(body));
    if (id) {
        const QString path = ApiEndpoints::settingsPaymentMethod(*id);
        co_await api.put(path, sent);
    } else {
        const QString path = QStringLiteral("/settings/payment-methods");
        co_await api.post(path, sent);
    }
}

QCoro::Task<void> SettingsRepository::deletePaymentMethod(QString id)
{
    ApiClient& api = api_;
    const QString path = ApiEndpoints::settingsPaymentMethod(id);
    co_await api.del(path);
}

QCoro::Task<void> SettingsRepository::togglePaymentMethod(QString id)
{
    ApiClient& api = api_;
    const QString path = ApiEndpoints::settingsPaymentMethodToggle(id);
    // No target state is sent and the answer is dropped, so a caller has to fetch the list again
    // to learn the new state.
    co_await api.post(path);
}
