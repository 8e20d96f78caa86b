#pragma once
// outbox_mutations.json: the changes other than sales that did not reach the server yet, [OutboxMutation row].
// A row waits ("pending", "inflight", "failed") until it is "synced" (pruned three days later) or "rejected"
// (kept for the user to see and retry; see OutboxFile). Each row carries a checksum of the change and of
// whether it was synced or rejected (see OutboxFile::kChecksum); a rejected row whose checksum leaves that out
// (written before it covered it) is stamped again with it.

#include "core/storage/OutboxFile.h"
#include "core/storage/OutboxMutation.h"
#include "core/storage/WaitingChanges.h"

#include <QHash>

class ChangesOutbox : public OutboxFile {
public:
    explicit ChangesOutbox(StoreDirectory& directory);

    // Replaces earlier unsent changes of the same record and appends this one; a delete cancels an unsent
    // create that never left the client. A create in flight and rejected changes are never replaced.
    void enqueue(const OutboxMutation& mutation);
    // Every change still to send, in "created_at" order. A row that cannot be read is set aside as rejected
    // instead of failing the read.
    std::vector<OutboxMutation> pending(const std::optional<OutboxScope>& owner);
    void markInflight(const QStringList& ids);
    void markSynced(const QStringList& ids, const QHash<QString, QString>& serverIds);
    // A failed create whose record's delete waits behind it cancels out with that delete: both rows go.
    void recordFailure(const QStringList& ids, const QString& error);
    int pendingCount(const std::optional<OutboxScope>& owner);
    // "inflight" and "failed" rows go back to "pending"; writes only when a row changed.
    void resetStuck();
    // Rejected changes of the owner go back to "pending", except rows that still cannot be read and one
    // whose record has a later change queued (the later one holds the user's last word).
    void retryRejected(const std::optional<OutboxScope>& owner);
    // Removes "synced" rows confirmed more than 3 days ago.
    void pruneSynced();
    // The records of the changes outbox that a replace of a cached bucket must keep or hide: the last change
    // of each record decides, a waiting delete hides it, any other change keeps its row.
    WaitingChanges::Records waiting(const WaitingChanges& changes);

protected:
    RowCheck checkRow(json::Object& row) override;
    bool rejected(const json::Object& row) const override;
    bool checksumHolds(const json::Object& row) const override;
    void stamp(json::Object& row) const override;
};
