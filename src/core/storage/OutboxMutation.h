#pragma once
// One queued change that the server has not yet confirmed, as a row of outbox_mutations.json.

#include "core/json/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

struct OutboxMutation {
    // Values of `status`. Every status but "synced" counts as not yet synced. "rejected": the server refused
    // the change for good (or its row could not be read); it is kept, but sent again only when the user asks.
    static inline const QString statusPending = QStringLiteral("pending");
    static inline const QString statusInflight = QStringLiteral("inflight");
    static inline const QString statusSynced = QStringLiteral("synced");
    static inline const QString statusFailed = QStringLiteral("failed");
    static inline const QString statusRejected = QStringLiteral("rejected");

    QString id;           // a version-4 UUID; the server's idempotency key
    QString op;           // "create", "update", "delete" or "mutation"
    QString entity;       // "product", "customer", "adjustment", "payment", ...
    QString externalId;   // the client-side id of the record
    QString endpoint;
    QString method = QStringLiteral("POST");
    json::Object payload;
    // The server's "updated_at" when the edit started. Kept in the time spec it was read in, so an instant
    // that came from a server text ending in "Z" is written back in UTC with the "Z".
    std::optional<QDateTime> baseUpdatedAt;
    QString status = statusPending;
    qint64 attemptCount = 0;
    std::optional<QString> lastError;
    std::optional<QString> serverId;
    QDateTime createdAt;  // local time
    std::optional<QDateTime> syncedAt;

    bool isSynced() const { return status == statusSynced; }
    // Still to be sent by a run: neither synced nor rejected.
    static bool waits(const QString& status) { return status != statusSynced && status != statusRejected; }

    // The status of a stored row: its "status" text, or "pending" when it has none.
    static QString statusOf(const json::Object& row);

    // Reads a stored row. "id", "op", "entity" and "external_id" must be texts (json::TypeError otherwise);
    // everything else falls back: "" endpoint, "POST" method, {} payload, "pending" status, a truncated
    // attempt count, and `now` for a missing or unreadable "created_at".
    static OutboxMutation fromJson(const json::Object& row, const QDateTime& now = QDateTime::currentDateTime());
    // The row, keys in their fixed order; local times without a zone suffix.
    json::Object toJson() const;
};
