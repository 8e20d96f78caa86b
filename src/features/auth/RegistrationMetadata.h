#pragma once
#include "core/json/Json.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

class ApiClient;

// What the platform offers a new store at registration: whether the store gets a subdomain entry, the
// store types to choose from and the one chosen at the start. A load that cannot be used carries the text
// to show in place of the store types.
struct RegistrationMetadata {
    static const QString noModulesMessage;
    static const QString noValidModulesMessage;
    static const QString unavailableMessage;

    // None: the server did not say, and the subdomain entry stays as it is.
    std::optional<bool> domainSetupEnabled;
    // The store types as the server sent them (objects with a non-empty key), in its order.
    std::vector<json::Object> storeTypes;
    QString initialStoreType;
    // Set when no store type can be chosen.
    std::optional<QString> error;

    // Reads one metadata answer.
    static RegistrationMetadata fromJson(const json::Object& answer);
    // Asks the platform's metadata and, when that fails in any way, the point-of-sale registration
    // config. Never fails: when neither answers, the result carries unavailableMessage.
    static QCoro::Task<RegistrationMetadata> load(ApiClient& api);

    // Readers of one store type: key ("key", else "id"), title ("title", else "key", else "id"),
    // subtitle ("subtitle", else "description"), icon description ("icon", as text). A value that is
    // null counts as absent; an empty text is used as it is.
    static QString storeTypeKey(const json::Object& type);
    static QString storeTypeTitle(const json::Object& type);
    static QString storeTypeSubtitle(const json::Object& type);
    static std::optional<QString> storeTypeIcon(const json::Object& type);
};
