#pragma once
// The base of every repository whose writes must also work without a connection.
//
// writeThrough() sends a write to the server first. Only when no answer came (no connection, time-out) or
// the server failed on its side (status 500 and above) is the change applied to the local cache and queued
// for the sync engine; the caller then gets the result of its own offline action, so screens carry on as if
// the write had succeeded. A refusal (validation, permission, not found) reaches the caller unchanged and
// is never queued, so the sync engine never retries a write the server already said no to.

#include "core/api/ApiException.h"
#include "core/json/Json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class AppDatabase;

class OfflineWriteable {
public:
    // What is queued when the write cannot reach the server.
    struct Change {
        Change(QString endpoint, QString entity, QString externalId, QString op, json::Object payload)
            : endpoint(std::move(endpoint)), entity(std::move(entity)), externalId(std::move(externalId)),
              op(std::move(op)), payload(std::move(payload))
        {
        }

        QString endpoint;   // the API path of the write
        QString entity;     // "product", "customer", "tax_rule", "adjustment", "payment", ...
        QString externalId; // the record's client-side id
        QString op;         // "create", "update" or "delete"
        json::Object payload;
        QString method = QStringLiteral("POST");
        // The bucket that holds the record's cached copy (already scoped by the caller where it is scoped).
        std::optional<QString> cacheBucket;
        // The row to show in that bucket while the change waits (not used by a delete).
        std::optional<json::Object> optimisticRow;
        // The record's "updated_at" when the edit started.
        std::optional<QDateTime> baseUpdatedAt;
    };

    virtual ~OfflineWriteable() = default;

    // True when a failed write goes to the outbox: sent but no answer at all, or a failure of the server's
    // own. A request the client refused to send is not queued.
    static bool takesOfflinePath(const ApiException& error);

    // The offline path on its own: the cache change first, then the queued change. Errors of the store
    // reach the caller (the cache may then already hold the optimistic row).
    static QCoro::Task<void> applyOffline(AppDatabase& store, Change change);

    // Held while a change takes the offline path, from its cache change until it is queued: the cache change
    // may wait behind a write of the cache file, and whatever ends the program meanwhile (closing the window)
    // must wait for the change to reach the outbox, or it would be lost. Event loop's thread only.
    class InFlight {
    public:
        InFlight();
        ~InFlight();
        InFlight(const InFlight&) = delete;
        InFlight& operator=(const InFlight&) = delete;
    };
    // How many changes are on the offline path now.
    static int changesInFlight();

    // The rule against an explicit store, for coroutines that may outlive their repository: a repository
    // that awaits anything before its write passes the store it took at its start.
    template <typename T>
    static QCoro::Task<T> writeThroughTo(AppDatabase& store, Change change, std::function<QCoro::Task<T>()> onlineCall,
                                         std::function<QCoro::Task<T>()> offlineResult);

protected:
    // The store the offline path writes to.
    virtual AppDatabase& offlineStore() = 0;

    // Server first; on a failure without an answer or with a status of 500 or more, the cache change and the
    // queued change, then the offline result. Gives the result of whichever action ran last.
    template <typename T>
    QCoro::Task<T> writeThrough(Change change, std::function<QCoro::Task<T>()> onlineCall,
                                std::function<QCoro::Task<T>()> offlineResult)
    {
        return writeThroughTo<T>(offlineStore(), std::move(change), std::move(onlineCall), std::move(offlineResult));
    }
};

template <typename T>
QCoro::Task<T> OfflineWriteable::writeThroughTo(AppDatabase& store, Change change,
                                                std::function<QCoro::Task<T>()> onlineCall,
                                                std::function<QCoro::Task<T>()> offlineResult)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await onlineCall();
            co_return;
        } else {
            co_return co_await onlineCall();
        }
    } catch (const ApiException& e) {
        if (!takesOfflinePath(e))
            throw;
    }
    co_await applyOffline(store, std::move(change));
    if constexpr (std::is_void_v<T>) {
        co_await offlineResult();
    } else {
        co_return co_await offlineResult();
    }
}
