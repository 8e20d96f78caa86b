#include "features/settings/StorefrontDomainRepository.h"

#include "core/api/ApiClient.h"
#include "core/api/ApiException.h"

#include <exception>

namespace {

// The server answered the point-of-sale path itself: a refusal with a reason, not a missing route.
bool domainPathRefusedIt(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& e) {
        return e.statusCode && *e.statusCode != 404 && *e.statusCode != 405;
    } catch (...) {
        return false;
    }
}

[[noreturn]] void rethrowDomainFailure(const std::exception_ptr& first, const std::exception_ptr& second)
{
    std::rethrow_exception(first && domainPathRefusedIt(first) ? first : second);
}

} // namespace

QCoro::Task<json::Object> StorefrontDomainRepository::fetch()
{
    // The screen may let this repository go while a request is out (the user left the page): nothing of it
    // is read after the first await.
    ApiClient& api = api_;
    // A failure of the first request only decides that the second one is sent (no await in a handler).
    std::exception_ptr first;
    try {
        co_return co_await api.get(QString::fromLatin1(relativePath));
    } catch (...) {
        first = std::current_exception();
    }
    try {
        co_return co_await api.getAbsolute(QString::fromLatin1(absolutePath));
    } catch (...) {
        rethrowDomainFailure(first, std::current_exception());
    }
}

QCoro::Task<json::Object> StorefrontDomainRepository::update(json::Object body)
{
    ApiClient& api = api_; // see fetch
    const json::Value sent(body);
    std::exception_ptr first;
    try {
        co_return co_await api.put(QString::fromLatin1(relativePath), sent);
    } catch (...) {
        first = std::current_exception();
    }
    try {
        co_return co_await api.putAbsolute(QString::fromLatin1(absolutePath), json::Value(std::move(body)));
    } catch (...) {
        rethrowDomainFailure(first, std::current_exception());
    }
}
