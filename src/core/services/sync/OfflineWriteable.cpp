/*
 * Decides which failed writes may be kept for later, and carries such a write into the local
 * store. The cached copy changes first, then the change is queued, through the active sync engine
 * if there is one and straight into the store otherwise. A counter spans both steps, so other code
 * can see that a change is still on its way.
 */
#include "core/services/sync/OfflineWriteable.h"

#include "core/services/sync/SyncEngine.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/OutboxMutation.h"

#include <QUuid>

// Status 503 gives true and 422 false; without a status, gotNoAnswer() alone decides.
bool OfflineWriteable::takesOfflinePath(const ApiException& error)
{
    // A request refused before it was sent would be refused again by every sync run.
    return error.gotNoAnswer() || (error.statusCode && *error.statusCode >= 500);
}

namespace {
int offlineChangesInFlight = 0;
} // namespace

OfflineWriteable::InFlight::InFlight() { ++offlineChangesInFlight; }

OfflineWriteable::InFlight::~InFlight() { --offlineChangesInFlight; }

int OfflineWriteable::changesInFlight() { return offlineChangesInFlight; }

QCoro::Task<void> OfflineWriteable::applyOffline(AppDatabase& store, Change change)
{
    // Lives in the coroutine's frame across every await, so the count also drops on the early
    // co_return and when the store throws.
    const InFlight writing;
    if (change.cacheBucket) {
        if (change.op == u"delete") {
            QStringList ids{change.externalId};
            co_await store.deleteCacheItems(*change.cacheBucket, std::move(ids));
        } else if (change.optimisticRow) {
            json::Object row = *change.optimisticRow;
            // Set after the copy, so an "id" already in the row gives way to the one a delete
            // removes by.
            row["id"] = json::str(change.externalId);
            row["_pending_sync"] = true;
            json::Array rows;
            rows.emplace_back(std::move(row));
            co_await store.upsertCacheItems(*change.cacheBucket, std::move(rows));
        }
    }

    if (SyncEngine* engine = SyncEngine::active()) {
        // The engine stamps the current store, counts the change and starts a run when online.
        std::optional<QString> base;
        if (change.baseUpdatedAt)
            base = change.baseUpdatedAt->toString(Qt::ISODateWithMs);
        co_await engine->enqueueMutation(change.endpoint, change.entity, change.externalId, change.method, change.op,
                                         std::move(change.payload), std::move(base));
        co_return;
    }

    // With no engine the change is only stored, as pending with no attempts; no run starts here.
    OutboxMutation mutation;
    mutation.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    mutation.op = change.op;
    mutation.entity = change.entity;
    mutation.externalId = change.externalId;
    mutation.endpoint = change.endpoint;
    mutation.method = change.method;
    mutation.payload = std::move(change.payload);
    mutation.baseUpdatedAt = change.baseUpdatedAt;
    mutation.status = OutboxMutation::statusPending;
    mutation.attemptCount = 0;
    mutation.createdAt = store.now();
    co_await store.enqueueMutation(std::move(mutation));
}
