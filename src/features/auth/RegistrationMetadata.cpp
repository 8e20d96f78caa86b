/*
 * Fetches the store types offered at registration and reads them into one record. load() tries two
 * endpoints in turn, passes the first answer it receives to fromJson(), and reports failed
 * requests or unreadable content as an error text in the record. fromJson() keeps the usable store
 * types and picks the one chosen at the start.
 */
#include "features/auth/RegistrationMetadata.h"

#include "core/api/ApiClient.h"

#include <QDebug>

const QString RegistrationMetadata::noModulesMessage =
    QStringLiteral("No registration modules are currently available.");
const QString RegistrationMetadata::noValidModulesMessage =
    QStringLiteral("No valid registration modules were returned by the server.");
const QString RegistrationMetadata::unavailableMessage =
    QStringLiteral("Unable to load store types. Check the server connection and retry.");

namespace {

QString textFormAt(const json::Object& o, const json::Keys& keys)
{
    const json::Value* v = json::find(o, keys);
    return v ? json::textForm(*v) : QString();
}

} // namespace

QString RegistrationMetadata::storeTypeKey(const json::Object& type) { return textFormAt(type, {"key", "id"}); }

QString RegistrationMetadata::storeTypeTitle(const json::Object& type)
{
    return textFormAt(type, {"title", "key", "id"});
}

QString RegistrationMetadata::storeTypeSubtitle(const json::Object& type)
{
    return textFormAt(type, {"subtitle", "description"});
}

std::optional<QString> RegistrationMetadata::storeTypeIcon(const json::Object& type)
{
    const json::Value* v = json::find(type, "icon");
    if (!v)
        return std::nullopt;
    return json::textForm(*v);
}

RegistrationMetadata RegistrationMetadata::fromJson(const json::Object& answer)
{
    RegistrationMetadata meta;
    // Read before the list is judged, so the setting survives in a result that carries an error. A
    // value other than a boolean counts as false.
    if (const json::Value* setup = json::find(answer, "enable_registration_domain_setup"))
        meta.domainSetupEnabled = setup->is_bool() && setup->get_bool();

    // The key is chosen first and its type checked after: an empty registration_modes list ends in
    // the error without a look at active_modules.
    const json::Value* modes = json::find(answer, {"registration_modes", "active_modules"});
    const json::Array* list = modes ? json::asArray(modes) : nullptr;
    if (!list || list->empty()) {
        meta.error = noModulesMessage;
        return meta;
    }
    for (const json::Value& entry : *list) {
        if (!entry.is_object() || storeTypeKey(entry.get_object()).isEmpty())
            continue;
        meta.storeTypes.push_back(entry.get_object());
    }
    if (meta.storeTypes.empty()) {
        meta.error = noValidModulesMessage;
        return meta;
    }
    // The server's default is taken over as text; without one, the first entry that passed the key
    // check is chosen.
    if (const json::Value* chosen = json::find(answer, "default_mode"))
        meta.initialStoreType = json::textForm(*chosen);
    else
        meta.initialStoreType = storeTypeKey(meta.storeTypes.front());
    return meta;
}

QCoro::Task<RegistrationMetadata> RegistrationMetadata::load(ApiClient& api)
{
    std::optional<json::Object> answer;
    try {
        answer = co_await api.getAbsolute(QStringLiteral("/api/app/registration-meta"));
    } catch (const std::exception& e) {
        qDebug().noquote() << "RegistrationMetadata.load error:" << e.what();
    }
    // Asked only when the first request threw; an answer without usable store types does not lead
    // here. It stands outside the handler because co_await is not allowed in one.
    if (!answer) {
        try {
            answer = co_await api.get(QStringLiteral("/auth/registration-config"));
        } catch (const std::exception& e) {
            qDebug().noquote() << "RegistrationMetadata.load error:" << e.what();
        }
    }
    RegistrationMetadata meta;
    if (!answer) {
        meta.error = unavailableMessage;
        co_return meta;
    }
    try {
        meta = fromJson(*answer);
    } catch (...) {
        meta = RegistrationMetadata();
        meta.error = unavailableMessage;
    }
    co_return meta;
}
