/*
 * Turns each save or delete into two matching halves, a Change for the outbox and a coroutine that
 * makes the request, and hands both to writeThroughTo. Path, record id and body are worked out
 * once and shared by the two halves, so a queued change describes the same write as the direct
 * request.
 */
#include "features/catalog_admin/CatalogListRepository.h"

#include <QUuid>

CatalogListRepository::CatalogListRepository(ApiClient& api, AppDatabase& store, Spec spec)
    : api_(api), store_(store), spec_(std::move(spec))
{
}

QCoro::Task<void> CatalogListRepository::saveRecord(std::optional<QString> id, QString name, Texts texts,
                                                    json::Object trailing, json::Object rowFields)
{
    ApiClient& api = api_;
    AppDatabase& store = store_;
    const bool create = !id;
    // A new record gets its id before any request is made, so the offline row, the Change and
    // "external_id" in the body all name the same record.
    const QString recordId = create ? QUuid::createUuid().toString(QUuid::WithoutBraces) : *id;
    const QString path = create ? spec_.listPath : spec_.recordPath(recordId);

    json::Object payload;
    if (!create)
        payload["id"] = json::str(recordId);
    payload["external_id"] = json::str(recordId);
    payload["name"] = json::str(name);
    for (const auto& [key, text] : texts) {
        if (!create || !text.isEmpty())
            payload[key] = json::str(text);
    }
    // Set after the texts, so a trailing field with the same key would win. The values are moved
    // out, so `trailing` must not be read again.
    for (auto& field : trailing)
        payload[field.key()] = std::move(field.value());

    json::Object row;
    row["id"] = json::str(recordId);
    row["name"] = json::str(name);
    for (auto& field : rowFields)
        row[field.key()] = std::move(field.value());
    // Written last so that `rowFields` cannot replace it.
    row["updated_at"] = json::str(store.now().toUTC().toString(Qt::ISODateWithMs));

    OfflineWriteable::Change change(path, spec_.entity, recordId, create ? QStringLiteral("create") : QStringLiteral("update"),
                                    payload);
    change.method = create ? QStringLiteral("POST") : QStringLiteral("PUT");
    change.cacheBucket = bucketName();
    change.optimisticRow = std::move(row);

    // Captures copies and the api pointer but not `this`, so it can run after the repository is
    // gone. The captures live in the closure, so the std::function must stay alive until its task
    // ends.
    std::function<QCoro::Task<void>()> online = [api = &api, create, path, payload]() -> QCoro::Task<void> {
        if (create)
            co_await api->post(path, json::Value(payload));
        else
            co_await api->put(path, json::Value(payload));
    };
    std::function<QCoro::Task<void>()> offline = []() -> QCoro::Task<void> { co_return; };
    co_await writeThroughTo<void>(store, std::move(change), std::move(online), std::move(offline));
}

QCoro::Task<void> CatalogListRepository::deleteRecord(QString id)
{
    ApiClient& api = api_;
    AppDatabase& store = store_;
    const QString path = spec_.recordPath(id);

    OfflineWriteable::Change change(path, spec_.entity, id, QStringLiteral("delete"), json::Object{});
    change.method = QStringLiteral("DELETE");
    change.cacheBucket = bucketName();

    std::function<QCoro::Task<void>()> online = [api = &api, path]() -> QCoro::Task<void> { co_await api->del(path); };
    std::function<QCoro::Task<void>()> offline = []() -> QCoro::Task<void> { co_return; };
    co_await writeThroughTo<void>(store, std::move(change), std::move(online), std::move(offline));
}
