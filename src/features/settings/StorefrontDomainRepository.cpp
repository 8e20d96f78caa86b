#include "features/settings/StorefrontDomainRepository.h"

#include "core/api/ApiClient.h"

QCoro::Task<json::Object> StorefrontDomainRepository::fetch()
{
    // Any failure of the first request only decides that the second one is sent (no await in a handler).
    try {
        co_return co_await api_.get(QString::fromLatin1(relativePath));
    } catch (const std::exception&) {
    }
    co_return co_await api_.getAbsolute(QString::fromLatin1(absolutePath));
}

QCoro::Task<json::Object> StorefrontDomainRepository::update(json::Object body)
{
    const json::Value first(body);
    try {
        co_return co_await api_.put(QString::fromLatin1(relativePath), first);
    } catch (const std::exception&) {
    }
    co_return co_await api_.putAbsolute(QString::fromLatin1(absolutePath), json::Value(std::move(body)));
}
