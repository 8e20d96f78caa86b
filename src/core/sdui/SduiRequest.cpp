/*
 * Forwards a server-described request to the API client, and turns a client that is already gone,
 * which its QPointer shows as null, into an ApiException like other refused requests.
 */
#include "core/sdui/SduiRequest.h"

#include "core/api/ApiClient.h"

const QString SduiRequest::clientUnavailableMessage = QStringLiteral("API client is unavailable.");

ApiException SduiRequest::clientUnavailable()
{
    return ApiException::refused(clientUnavailableMessage);
}

QCoro::Task<json::Object> SduiRequest::send(QPointer<ApiClient> client, QString path, QString method,
                                            std::optional<json::Value> data)
{
    if (!client)
        throw clientUnavailable();
    co_return co_await client->requestAbsolute(std::move(path), std::move(method), std::move(data));
}
