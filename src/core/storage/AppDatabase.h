#pragma once
// The client's local store of server data: four JSON files in "merka_pos_offline" under the application
// data directory, each in a room of its own:
//
//   cache_items.json       {bucket name: {row id: row}}  cached server lists, rows in insertion order   CacheFile
//   sync_meta.json         {key: text}                   "last_synced_at", pull cursors                  SyncMeta
//   outbox_sync.json       [sale row]                    sales made without a connection                 SalesOutbox
//   outbox_mutations.json  [OutboxMutation row]          other changes that did not reach the server     ChangesOutbox
//
// beside two journals of appended lines (AppendJournal): outbox_sync.journal (queued sales) and
// cache_items.journal (cache upserts and deletes). The rules every file shares (the kept copy, setting a
// damaged file aside, the atomic write) are KeptFile's and StoreDirectory's; the files that hold one JSON value
// read and write through JsonFile, the two outboxes share OutboxFile. This class is the front the rest of the
// client talks to.
//
// Errors are not caught here: file-system failures throw StorageException, a row nested too deeply to be
// stored throws json::DepthError before anything is written, and both reach the awaiting caller.
//
// A file that cannot be read is never taken for empty and never overwritten: it is set aside whole and a
// fresh file starts, so selling goes on; damage inside a file that reads costs only what it touches. The kept
// files are listed by keptDamagedFiles() until someone takes them away.
//
// One step at a time per file: every operation on sync_meta.json and the outboxes does its read, change and
// write without suspending (there is no co_await inside), and QCoro tasks start running as soon as they are
// called. A step therefore runs to its end on the event loop before any other coroutine can touch the same
// file, and steps run in the order they were started. An operation that ever needs to await between its
// read and its write must first get a per-file queue, as the changes of cache_items.json have (see CacheFile).
// The idle fold of the sales journal is the one step whose work runs on a thread of its own (see SalesOutbox).

#include "core/json/Json.h"
#include "core/storage/CacheBuckets.h"
#include "core/storage/CacheRead.h"
#include "core/storage/CacheRows.h"
#include "core/storage/FilePieces.h"
#include "core/storage/FileTextCompare.h"
#include "core/storage/KeptRows.h"
#include "core/storage/OutboxMutation.h"
#include "core/storage/OutboxSale.h"
#include "core/storage/OutboxScope.h"
#include "core/storage/RejectedItems.h"
#include "core/storage/WaitingChanges.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class CacheBatch;
class CacheFile;
class ChangesOutbox;
class QIODevice;
class SalesOutbox;
class StoreDirectory;
class SyncMeta;

class AppDatabase {
public:
    // Gives "now". Pruning and every time the store writes go through it, so tests can move time by hand.
    using Clock = std::function<QDateTime()>;

    // `directory` is where the four files live; empty means "merka_pos_offline" under
    // QStandardPaths::AppDataLocation. It is created on the first operation.
    explicit AppDatabase(const QString& directory = {});
    virtual ~AppDatabase();
    AppDatabase(const AppDatabase&) = delete;
    AppDatabase& operator=(const AppDatabase&) = delete;

    // The one store of the run, created on first use.
    static AppDatabase& instance();

    void setClock(Clock clock);
    QDateTime now() const;

    // The directory the store uses (not created by this call).
    QString directory() const;

    // Local wall-clock time as ISO 8601 with milliseconds and no zone suffix: "2025-03-01T14:05:09.123".
    static QString localTimeText(const QDateTime& time);

    // The damaged files set aside in the store's directory (full paths, by name), this run's and earlier ones.
    QStringList keptDamagedFiles() const;
    // Counts every file and outbox row this store has set aside or mended since it was made, so a caller
    // that keeps counts of its own can tell that they no longer hold without reading the files again.
    quint64 damageEvents() const;

    // ---- cache buckets and sync metadata ----

    // The bucket's rows in stored order, unchanged by later steps; empty when the bucket is absent or not
    // an object. A row that is not an object is dropped as damage (see above).
    QCoro::Task<CacheRows> readCacheBucket(QString bucket);
    // Hands the bucket's rows (each an object) to `take` one at a time, in stored order, with the bucket's
    // row count (while the file is still being read, an estimate from the first row's length that may be
    // too high or too low, for sizing only); nothing for a bucket that is absent or not an object. Unlike
    // readCacheBucket, a bucket not yet decoded is read row by row from its text and stays undecoded, so a
    // large bucket read into records is never held twice in memory. A row that is not an object is dropped
    // as damage, never handed over; a file that is not JSON is set aside before any row is handed over.
    // Every reader reads a damaged file by the same rules (a key given twice: its later value, at the first
    // one's place; see CacheFileScan).
    using RowVisitor = CacheBuckets::RowVisitor;
    QCoro::Task<> readCacheRows(QString bucket, RowVisitor take);

    // A read of one bucket's rows whose decoding runs beside the event loop (CachedList::records; see
    // CacheRead).
    using CacheRead = ::CacheRead;
    CacheRead beginCacheRead(const QString& bucket);
    // Called once the read's work is done, whatever came of it; `damaged` when rows() found a damaged row.
    void finishCacheRead(const CacheRead& read, bool damaged);
    QCoro::Task<std::optional<json::Object>> readCacheItem(QString bucket, QString id);
    // Whether the bucket holds any row, without decoding it (a catalog of 100k rows is only counted).
    QCoro::Task<bool> hasCacheRows(QString bucket);
    // Where the bucket's text (and each of its rows) lies in "cache_items.json" when the file holds all of it;
    // none otherwise. Rows made for it and compared with those rows need not be held to replace it: only the
    // ones that differ (RowTexts::sameAsFile).
    QCoro::Task<std::optional<FileTextCompare::Span>> cacheBucketTextInFile(QString bucket);
    // The bucket becomes exactly these rows, keyed by the text form of their "id"; rows without an id are
    // dropped, a later row with the same id takes the earlier one's place. No write when the bucket already
    // holds exactly these rows in this order.
    QCoro::Task<> replaceCacheBucket(QString bucket, json::Array rows);
    // The same, except for records with a change still waiting in the outbox: their cached row stays in
    // place of the server's (an optimistic row stays visible) and a record whose delete waits stays out,
    // until that change is synced or rejected.
    QCoro::Task<KeptRows> replaceCacheBucket(QString bucket, json::Array rows, WaitingChanges waiting);
    // Inserts or replaces rows by id (a replaced row keeps its place, a new one goes last). Empty: no write.
    QCoro::Task<> upsertCacheItems(QString bucket, json::Array rows);
    // Removes rows by id. No write for an empty list, a bucket that is absent or not an object, or ids it
    // does not hold.
    QCoro::Task<> deleteCacheItems(QString bucket, QStringList ids);
    // The batch's steps in order, then one write of the file (none when no bucket changed). Gives what each
    // replace kept, at the step's index (empty for the other steps).
    QCoro::Task<std::vector<KeptRows>> applyCacheBatch(CacheBatch batch);
    QCoro::Task<std::optional<QString>> getMeta(QString key);
    QCoro::Task<> setMeta(QString key, QString value);

    // ---- sales outbox ----
    //
    // Where an operation takes an owner, it sees only the items that owner sends (OutboxScope::owns); none
    // means every item. Rejected sales carry "status": "rejected" after the row's own keys.

    QCoro::Task<> insertOutboxSale(QDateTime saleTime, QString saleId, json::Object sale);
    // Unsynced sales not rejected, oldest "created_at" first. A row that cannot be read, or whose checksum
    // does not match, is set aside as rejected (its message starts with "unreadable") instead of failing the
    // read; so is an element of the file that is not a row at all (kept as the text of its "payload").
    QCoro::Task<std::vector<OutboxSale>> pendingOutboxSales(std::optional<OutboxScope> owner = std::nullopt);
    QCoro::Task<> markOutboxSynced(QStringList saleIds);
    QCoro::Task<> recordOutboxFailure(QString saleId, QString error);
    // The server refused these sales for good: rejected, with its message; not sent again until retried.
    QCoro::Task<> rejectOutboxSales(QStringList saleIds, QString error);
    // Rejected sales of the owner wait again, except rows that still cannot be read.
    QCoro::Task<> retryRejectedSales(std::optional<OutboxScope> owner = std::nullopt);
    // Unsynced sales that still wait (rejected ones not counted).
    QCoro::Task<int> unsyncedOutboxCount(std::optional<OutboxScope> owner = std::nullopt);
    // Folds the sales queued into the journal into outbox_sync.json now, instead of when the queue is idle.
    QCoro::Task<> foldSalesJournal();
    // Folds the rows upserted into the cache journal into cache_items.json now.
    QCoro::Task<> foldCacheJournal();

    // ---- changes outbox ----

    // Replaces earlier unsent changes of the same record and appends this one; a delete cancels an unsent
    // create that never left the client. A create in flight and rejected changes are never replaced (see
    // the definition for the exact rule).
    QCoro::Task<> enqueueMutation(OutboxMutation mutation);
    // Every change still to send ("failed" ones included; not "synced", not "rejected"), in "created_at"
    // order. A row that cannot be read is set aside as rejected instead of failing the read.
    QCoro::Task<std::vector<OutboxMutation>> pendingMutations(std::optional<OutboxScope> owner = std::nullopt);
    QCoro::Task<> markMutationsInflight(QStringList ids);
    // `serverIds` maps a record's external id to the id the server gave it.
    QCoro::Task<> markMutationsSynced(QStringList ids, QHash<QString, QString> serverIds);
    // A failed create whose record's delete waits behind it cancels out with that delete: both rows go.
    QCoro::Task<> recordMutationFailure(QStringList ids, QString error);
    // The server refused these changes for good: rejected, with its message; not sent again until retried.
    QCoro::Task<> rejectMutations(QStringList ids, QString error);
    // Changes still to send (rejected ones not counted).
    QCoro::Task<int> pendingMutationCount(std::optional<OutboxScope> owner = std::nullopt);
    // "inflight" and "failed" rows go back to "pending"; writes only when a row changed.
    QCoro::Task<> resetStuckMutations();
    // Rejected changes of the owner go back to "pending", except rows that still cannot be read and one
    // whose record has a later change queued (the later one holds the user's last word). Writes only when a
    // row changed.
    QCoro::Task<> retryRejectedMutations(std::optional<OutboxScope> owner = std::nullopt);

    // Rejected items of both outboxes; unreadable ones count for every owner.
    QCoro::Task<RejectedItems> rejectedItems(std::optional<OutboxScope> owner = std::nullopt);
    // Removes "synced" rows confirmed more than 3 days ago.
    QCoro::Task<> pruneSyncedMutations();

protected:
    // Puts the encoded file, given in pieces (a large file is never joined into one more copy of itself, and a
    // catalog left in the file it replaces is made from there as it is written), into the temporary file. Returns the number of bytes written, -1 on failure. A seam for tests that
    // make the disk fail part way through a write.
    virtual qint64 writeFileBytes(QIODevice& device, const FilePieces& pieces);
    // How many rows of the bucket the kept rows are behind its text (upserted while a reader held them).
    // For tests that check the list stays bounded.
    std::size_t rowsOnlyInText(const QString& bucket);
    // The memory the kept buckets' texts take, spare room included, and that of buckets kept aside for a
    // comparison. For tests that check a change lets go of the texts it replaced or compared.
    std::size_t bucketTextBytesHeld();
    // The memory the kept buckets' row indexes take (places of rows and keys, spare room included). For
    // measuring what a catalog's index costs beside its text.
    std::size_t rowIndexBytesHeld();
    // How many times a bucket's whole text was decoded. For tests that check a change reads no more of a
    // bucket than it needs.
    std::size_t bucketDecodes() const;
    // Whether the store holds the bucket decoded, as a tree of rows, rather than as text or as a place in the
    // file; and how many bytes of cache_items.json it decoded on its own thread, the window's, since it was
    // made. For tests that check what a read or a start costs the window.
    bool bucketDecoded(const QString& bucket);
    std::size_t bytesDecodedHere() const;
    // From what size of outbox_sync.json queued sales go to the journal, and how long after the last one the
    // journal is folded. For tests and the crash soak, which need the journal with a handful of sales.
    void setSalesJournalFrom(qint64 bytes);
    void setSalesJournalFoldDelay(int ms);
    // The same for upserts and deletes into cache_items.json and its journal.
    void setCacheJournalFrom(qint64 bytes);
    void setCacheJournalFoldDelay(int ms);
    // From what size of cache_items.json a change compares and writes it beside the event loop; below it a
    // write costs less than the hop to another thread. For tests and the crash soak, which need it small.
    void setCacheWriteBesideFrom(qint64 bytes);
    // Runs on the thread of each read of the whole of a large cache_items.json beside the event loop, before
    // it reads. For tests that hold the read back to see what waits for it.
    void setCacheWholeReadHold(std::function<void()> hold);

private:
    // The rooms go before the directory they share (see the destructor).
    std::unique_ptr<StoreDirectory> m_files;
    std::unique_ptr<ChangesOutbox> m_changes;
    std::unique_ptr<SalesOutbox> m_sales;
    std::unique_ptr<SyncMeta> m_meta;
    std::unique_ptr<CacheFile> m_cache;
};
