#include "features/settings/SettingsRepository.h"

#include "core/api/ApiClient.h"
#include "core/config/BootstrapCache.h"

namespace {

// A group that is absent or null reads as an empty object, so its record takes its defaults.
json::Value groupOf(const json::Object& answer, std::string_view key)
{
    const json::Value* v = answer.if_contains(key);
    if (!v || v->is_null())
        return json::Object{};
    if (!v->is_object())
        throw json::TypeError("settings: \"" + std::string(key) + "\" is not an object");
    return *v;
}

} // namespace

QCoro::Task<TenantSettingsBundle> SettingsRepository::fetchAll()
{
    ApiClient& api = api_;
    const json::Object raw = co_await api.get(QStringLiteral("/settings"));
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

QCoro::Task<NavConfig> SettingsRepository::updateNavConfig(NavConfig config)
{
    ApiClient& api = api_;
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
    const NavConfig saved = NavConfig::fromJson(nav && nav->is_object() ? *nav : sent);
    bootstrap.applyNav(saved);
    co_return saved;
}
