#pragma once
// The one design behind the brands, categories, units and suppliers repositories: the list from the server
// (kept in its cache bucket, and read back from there when the server cannot be reached), and single
// records created, edited and deleted through the write-through rule, so a change made without a
// connection shows in the cached list at once and waits in the outbox.

#include "core/api/ApiAnswer.h"
#include "core/api/ApiClient.h"
#include "core/models/ModelList.h"
#include "core/services/sync/OfflineWriteable.h"
#include "core/storage/AppDatabase.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class CatalogListRepository : public OfflineWriteable {
public:
    struct Spec {
        QString listPath;       // "/brands"
        std::string answerKey;  // "brands"
        QString bucket;         // the bucket's name before scoping
        QString entity;         // the outbox entity, "brand"
        QString (*recordPath)(const QString& id); // ApiEndpoints::brand
    };

    // Optional texts of a record, in the order they are sent.
    using Texts = std::vector<std::pair<std::string, QString>>;

    CatalogListRepository(ApiClient& api, AppDatabase& store, Spec spec);

    const Spec& spec() const { return spec_; }
    // The bucket this list is cached in for the signed-in company, user and store.
    QString bucketName() const { return api_.cacheBucket(spec_.bucket); }

protected:
    AppDatabase& offlineStore() override { return store_; }

    // The list in the server's order, replacing the cache; on an ApiException the cached rows, or that
    // exception when none are cached. An answer without its list, or with a record of the wrong shape,
    // fails as json::TypeError and leaves the cache as it was.
    template <typename Model>
    QCoro::Task<std::vector<Model>> fetchList();

    // Creates a record (no id: a new UUID becomes its id) or edits one. The body is "id" (edits only),
    // "external_id", "name", then `texts` and `trailing`. A text is left out of a create when it is empty,
    // but an edit sends every text, empty ones included, so the server clears what the user cleared.
    // `rowFields` follow "id" and "name" in the row shown while the change waits offline.
    QCoro::Task<void> saveRecord(std::optional<QString> id, QString name, Texts texts, json::Object trailing,
                                 json::Object rowFields);
    QCoro::Task<void> deleteRecord(QString id);

private:
    ApiClient& api_;
    AppDatabase& store_;
    Spec spec_;
};

template <typename Model>
QCoro::Task<std::vector<Model>> CatalogListRepository::fetchList()
{
    // Only locals after the first suspension: the repository may be gone by then.
    ApiClient& api = api_;
    AppDatabase& store = store_;
    const QString path = spec_.listPath;
    const std::string key = spec_.answerKey;
    const QString bucket = bucketName();

    std::vector<Model> records;
    std::optional<ApiException> failure;
    try {
        const json::Object answer = co_await api.get(path);
        records = ModelList::fromValues<Model>(ApiAnswer::requiredObjects(answer, key));
    } catch (const ApiException& e) {
        failure = e;
    }

    if (!failure) {
        co_await store.replaceCacheBucket(bucket, ModelList::toRows(records));
        co_return records;
    }
    const CacheRows cached = co_await store.readCacheBucket(bucket);
    if (cached.empty())
        throw *failure;
    co_return ModelList::fromRows<Model>(cached);
}
