#pragma once
#include "features/storefront/CatalogProductOption.h"
#include "features/storefront/PublishedCatalogModel.h"

#include <QCoroTask>
#include <QStringList>

#include <vector>

class ApiClient;

// The published catalogs and the products that can go into a new one, in the server's order.
struct CatalogListing {
    std::vector<PublishedCatalogModel> catalogs;
    std::vector<CatalogProductOption> products;
};

// Published catalog links on the server: list, publish, revoke. Failures are the client's ApiException.
class CatalogRepository {
public:
    explicit CatalogRepository(ApiClient& api) : api_(&api) {}

    // GET "/catalog"
    QCoro::Task<CatalogListing> fetchCatalogs();
    // POST "/catalog" {"title", "product_ids" (texts, in the order given), "ttl_days"}; `ttlDays` 0: no expiry.
    // An answer without a "catalog" object is a failure: the link would have nothing to show or copy.
    QCoro::Task<PublishedCatalogModel> publish(QStringList productIds, QString title, int ttlDays);
    // DELETE "/catalog/<id>"; an empty, "." or ".." id is refused before anything is sent.
    QCoro::Task<void> revoke(QString id);

    static const QString missingCatalogMessage;

private:
    ApiClient* api_;
};
