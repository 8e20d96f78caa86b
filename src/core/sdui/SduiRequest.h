#pragma once
// The one road from a server-driven page, its dispatchers and its sheets to the server: a server-described
// request through ApiClient::requestAbsolute, which accepts only GET, POST, PUT, PATCH and DELETE and only
// addresses under "/api/" on the configured server.

#include "core/api/ApiException.h"
#include "core/json/Json.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

class ApiClient;

class SduiRequest {
public:
    static const QString clientUnavailableMessage;

    // The failure of a request made without a client: nothing was sent.
    static ApiException clientUnavailable();

    // Sends the request with `client`; fails with clientUnavailable() when there is none.
    static QCoro::Task<json::Object> send(QPointer<ApiClient> client, QString path, QString method,
                                          std::optional<json::Value> data = std::nullopt);
};
