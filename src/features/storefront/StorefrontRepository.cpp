/*
 * Sends the storefront's requests through the API client and hands back the decoded JSON object
 * unchanged. Reads put the store slug in the client's query list, while posts write it into the
 * path through withStore(); customerRead() only builds its path and leaves the rest to read().
 */
#include "features/storefront/StorefrontRepository.h"

#include "core/api/ApiEndpoints.h"

#include <QUrl>

QString StorefrontRepository::withStore(const QString& path, const QString& storeSlug)
{
    // The slug is encoded by hand because it is joined into a finished string: "a&b" becomes
    // "?store=a%26b". `path` must not hold a query of its own.
    return path + QStringLiteral("?store=") + QString::fromLatin1(QUrl::toPercentEncoding(storeSlug));
}

QString StorefrontRepository::reviewsPath(const QString& productId)
{
    return QStringLiteral("/api/v1/storefront/products/") + ApiEndpoints::segment(productId) + QStringLiteral("/reviews");
}

QCoro::Task<json::Object> StorefrontRepository::catalog()
{
    co_return co_await api_->get(catalogPath);
}

QCoro::Task<json::Object> StorefrontRepository::read(QString path, QString storeSlug, std::optional<QString> authToken)
{
    ApiClient::Query query{{QStringLiteral("store"), storeSlug}};
    ApiClient::Headers headers;
    if (authToken)
        headers.emplace_back(customerTokenHeader, authToken->toUtf8());
    co_return co_await api_->getWithHeaders(path, std::move(query), std::move(headers));
}

QCoro::Task<json::Object> StorefrontRepository::customerRead(QString what, QString storeSlug,
                                                             std::optional<QString> authToken)
{
    co_return co_await read(customerPath + what, storeSlug, authToken);
}

QCoro::Task<json::Object> StorefrontRepository::send(QString path, QString storeSlug, json::Object body)
{
    co_return co_await api_->post(withStore(path, storeSlug), json::Value(std::move(body)));
}
