#include "features/settings/StorefrontDomainRepository.h"

#include "core/api/ApiClient.h"

QCoro::Task<json::Object> StorefrontDomainRepository::fetch()
{
    // The screen may let this repository go while a request is out (the user left the page): nothing of it
    // is read after the first await.
    ApiClient& api = api_;
    // Any failure of the first request only decides that the second one is sent (no await in a handler).
    try {
        co_return co_await api.get(QString::fromLatin1(relativePath));
    } catch (const std::exception&) {
    }
    co_return co_await api.getAbsolute(QString::fromLatin1(absolutePath));
}

QCoro::Task<json::Object> StorefrontDomainRepository::update(json::Object body)
{
    ApiClient& api = api_; // see fetch
    const json::Value first(body);
    try {
        co_return co_await api.put(QString::fromLatin1(relativePath), first);
    } catch (const std::exception&) {
    }
    co_return co_await api.putAbsolute(QString::fromLatin1(absolutePath), json::Value(std::move(body)));
}
