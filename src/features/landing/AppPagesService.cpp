/*
 * Fetches the information pages and keeps the last good payload in a cache shared by all
 * instances. getAppPagesPayload() tries the cache, then the API client, then fetchDirect(), which
 * requests the pages by a plain GET. When that fails too, an older cached payload is returned if
 * there is one. Both are coroutines that use members after waiting, so the service and its client
 * must outlive the call.
 */
#include "features/landing/AppPagesService.h"

#include "core/api/ApiClient.h"
#include "core/storage/AppPreferences.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <stdexcept>

namespace {

std::optional<AppPagesPayload>& cache()
{
    static std::optional<AppPagesPayload> payload;
    return payload;
}

bool hasData(const json::Object& answer)
{
    const json::Value* data = json::find(answer, "data");
    return data != nullptr;
}

} // namespace

AppPagesService::AppPagesService(ApiClient* client)
    : client_(client)
{
}

AppPagesService::~AppPagesService() = default;

void AppPagesService::clearCache() { cache().reset(); }

// Refers to the live cache: clearCache() or a later fetch changes what the caller sees.
const std::optional<AppPagesPayload>& AppPagesService::cached() { return cache(); }

QCoro::Task<AppPagesPayload> AppPagesService::getAppPagesPayload(bool forceRefresh)
{
    // A cached payload without pages does not count as a hit, so the next call asks again.
    // forceRefresh skips only this test; the cache remains the fallback if the refresh fails.
    if (!forceRefresh && cache() && !cache()->pages.empty())
        co_return *cache();

    if (client_) {
        // Declared outside the try block because co_await is not allowed in a catch handler; an
        // empty value afterwards leads to the direct request.
        std::optional<AppPagesPayload> fresh;
        try {
            const QString path = QStringLiteral("/app-pages");
            const json::Object answer = co_await client_->get(path);
            if (hasData(answer))
                fresh = AppPagesPayload::fromAnswer(answer);
        } catch (const std::exception&) {
            // The direct request below answers instead.
        }
        if (fresh) {
            cache() = *fresh;
            co_return *fresh;
        }
    }
    co_return co_await fetchDirect();
}

QCoro::Task<AppPagesPayload> AppPagesService::fetchDirect()
{
    QString server;
    if (client_)
        server = co_await client_->currentBaseUrl();
    else
        server = AppPreferences::platformServerAddress();

    QNetworkAccessManager* network = nullptr;
    if (client_) {
        network = &client_->network();
    } else {
        if (!ownNetwork_)
            ownNetwork_ = std::make_unique<QNetworkAccessManager>();
        network = ownNetwork_.get();
    }

    QNetworkRequest request(QUrl(server + QStringLiteral("/api/v1/pos/app-pages")));
    // A redirect is not followed, so its 3xx status ends in the branch for anything other than
    // 200.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Accept", "application/json");
    request.setTransferTimeout(directTimeoutMs_);
    // Released with deleteLater() because the coroutine may resume from within the reply's own
    // signal, where deleting it at once is not allowed.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(network->get(request),
                                                                    [](QNetworkReply* r) { r->deleteLater(); });
    co_await reply.get();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        // No answer (refused, unreachable, the time-out).
        if (cache())
            co_return *cache();
        throw std::runtime_error(reply->errorString().toStdString());
    }
    if (status.toInt() != 200)
        co_return cache().value_or(AppPagesPayload{});
    const std::optional<json::Value> decoded = json::tryParse(reply->readAll());
    const json::Object* answer = decoded ? json::asObject(*decoded) : nullptr;
    // Valid JSON without "data", such as [], gives the cached or an empty payload. A body that is
    // not JSON goes on to the end, where it throws if nothing is cached.
    if (decoded && !(answer && hasData(*answer)))
        co_return cache().value_or(AppPagesPayload{});
    std::optional<AppPagesPayload> payload;
    std::string failure = "the information pages answer is not JSON";
    if (answer) {
        try {
            payload = AppPagesPayload::fromAnswer(*answer);
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    if (payload) {
        cache() = *payload;
        co_return *payload;
    }
    if (cache())
        co_return *cache();
    throw std::runtime_error(failure);
}
