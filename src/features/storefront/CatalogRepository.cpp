/*
 * Wraps the catalog requests as coroutines over one borrowed API client. Each method awaits a
 * single request and lets the client's exceptions pass to its caller; publish() adds one failure
 * of its own, for an answer without the catalog. The repository keeps no state between calls, so a
 * list fetched earlier does not change after publish() or revoke().
 */
#include "features/storefront/CatalogRepository.h"

#include "core/api/ApiClient.h"
#include "core/api/ApiEndpoints.h"

const QString CatalogRepository::missingCatalogMessage =
    QStringLiteral("The server did not confirm the published catalog. Refresh the list to see whether it exists.");

QCoro::Task<CatalogListing> CatalogRepository::fetchCatalogs()
{
    ApiClient& api = *api_;
    const json::Object answer = co_await api.get(QStringLiteral("/catalog"));
    CatalogListing listing;
    for (const json::Value& value : json::readArray(answer, "catalogs"))
        listing.catalogs.push_back(PublishedCatalogModel::fromJson(value));
    for (const json::Value& value : json::readArray(answer, "products"))
        listing.products.push_back(CatalogProductOption::fromJson(value));
    co_return listing;
}

QCoro::Task<PublishedCatalogModel> CatalogRepository::publish(QStringList productIds, QString title, int ttlDays)
{
    ApiClient& api = *api_;
    json::Array ids;
    for (const QString& id : productIds)
        ids.push_back(json::str(id));
    json::Value body = json::Object{{"title", json::str(title)}, {"product_ids", std::move(ids)}, {"ttl_days", ttlDays}};
    const json::Object answer = co_await api.post(QStringLiteral("/catalog"), std::move(body));
    const json::Object* catalog = json::asObject(json::find(answer, "catalog"));
    if (!catalog)
        throw ApiException(missingCatalogMessage);
    co_return PublishedCatalogModel::fromJson(*catalog);
}

QCoro::Task<void> CatalogRepository::revoke(QString id)
{
    ApiClient& api = *api_;
    // The path is a local of the coroutine, so it lives until the request has ended, even if del()
    // only refers to it.
    const QString path = ApiEndpoints::catalogLink(id);
    co_await api.del(path);
}
