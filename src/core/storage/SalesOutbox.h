#pragma once
// outbox_sync.json: the sales made without a connection, [sale row], each row
//   {"id", "payload" (the sale record), "created_at", "is_synced", "synced_at", "attempt_count", "last_error",
//    "checksum"}
// Rejected sales carry "status": "rejected" after the row's own keys (see OutboxFile).
//
// Each queued sale carries a "checksum" after its own keys: the first 16 bytes of the SHA-256 of
// [id, created_at, is_synced, payload], and of its "status" after them once it has one, in compact JSON, in
// hexadecimal. A row whose checksum does not match is set aside; rows written without one (by older clients)
// are read as they are, and a rejected row whose checksum leaves its status out (written before it covered
// it) is stamped again with it.
//
// Queued sales reach the disk by appending: once the file has grown past a few dozen sales (below that a
// rewrite costs what an append does), a queued sale is appended as one line to "outbox_sync.journal" beside it
// (see AppendJournal), so queueing costs the same with 10 sales waiting or 10,000. The journal is folded into
// the file by every other change of the outbox and a few seconds after the last sale was queued; every read of
// the outbox reads the journal's lines after the file's rows. A line of a sale the file already holds, as it
// was queued, is one that a write of the file took in before it was cut short, and is skipped. A line that is
// not JSON (a flipped bit can leave bytes that are not even text) costs that line alone: its bytes are kept
// aside as a damaged file (see StoreDirectory), as a torn last line's are, and the outbox is written without
// it at once.
//
// The outbox is keyed by the sale's id: the same line twice in the journal is read once; another line of a
// sale already read, or a line of a sale the file holds with other contents, is set aside as rejected (which
// of the two the cashier was told of cannot be told: the first waits, the other is shown); and a sale whose
// id is in the outbox twice is given to a push once.
//
// The idle fold is the one step whose work (encoding the rows, writing and syncing the file) runs on a thread
// of its own, so that the window keeps turning; until it ends nothing else touches the outbox, and a step that
// needs the outbox meanwhile waits for it.

#include "core/storage/AppendJournal.h"
#include "core/storage/OutboxFile.h"
#include "core/storage/OutboxSale.h"

#include <QDateTime>

#include <future>

class SalesOutbox : public OutboxFile {
public:
    explicit SalesOutbox(StoreDirectory& directory);
    ~SalesOutbox() override;

    void insert(const QDateTime& saleTime, const QString& saleId, json::Object sale);
    // Unsynced sales not rejected, oldest "created_at" first. A row that cannot be read, or whose checksum
    // does not match, is set aside as rejected instead of failing the read.
    std::vector<OutboxSale> pending(const std::optional<OutboxScope>& owner);
    void markSynced(const QStringList& saleIds);
    void recordFailure(const QString& saleId, const QString& error);
    // Rejected sales of the owner wait again, except rows that still cannot be read.
    void retryRejected(const std::optional<OutboxScope>& owner);
    // Unsynced sales that still wait (rejected ones not counted).
    int unsyncedCount(const std::optional<OutboxScope>& owner);
    // Folds the journal into the file now.
    void foldJournal();

    AppendJournal& journal() { return m_journal; }

protected:
    void beforeStep() override;
    void beforeRefresh() override;
    bool screen(json::Value& value, bool damaged) override;
    void afterSave() override;
    RowCheck checkRow(json::Object& row) override;
    bool rejected(const json::Object& row) const override;
    bool checksumHolds(const json::Object& row) const override;
    void stamp(json::Object& row) const override;
    void addUnreadableFields(json::Object& row) const override;

private:
    // Appends the journal's lines to `rows` (the file's rows) by the rules above; a torn last line is kept or
    // cut (see AppendJournal). Notes what the journal was. True when it set something aside.
    bool readJournal(json::Array& rows);
    // Starts writing the file with the journal's rows on a thread of its own: at 10,000 queued sales the
    // encoding and the sync to the disk would hold the window for a good part of a second.
    void startFold();
    // Waits for a fold in flight and takes in its outcome: the file's new stamp and the emptied journal, or,
    // when it failed, the file as it was. Every step on the outbox calls it first, so a fold is one step like
    // the others, only one whose work runs beside the event loop.
    void finishFold();
    // finishFold() for callers that go on whatever the fold's outcome: a failure is logged.
    void finishFoldQuietly();

    AppendJournal m_journal;
    // The fold in flight: its bytes, and the time the write gave the file (or its failure).
    struct FoldWrite {
        std::string bytes;
        std::optional<std::filesystem::file_time_type> stamped;
    };
    std::future<FoldWrite> m_fold;
    quint64 m_foldsStarted = 0;
};
