#pragma once
// The client's local store of server data: four JSON files in "merka_pos_offline" under the application
// data directory.
//
//   cache_items.json       {bucket name: {row id: row}}  cached server lists, rows in insertion order
//   sync_meta.json         {key: text}                   "last_synced_at", pull cursors
//   outbox_sync.json       [sale row]                    sales made without a connection
//   outbox_mutations.json  [OutboxMutation row]          other changes that did not reach the server
//
// Every change is one read-change-write of one whole file, written through QSaveFile (temporary file,
// flush, atomic rename), so a reader sees the old file or the new one and a failed write leaves the old
// file whole. Errors are not caught here: file-system failures throw StorageException, a row nested too
// deeply to be stored throws json::DepthError before anything is written, and both reach the awaiting
// caller.
//
// A file that cannot be read (not JSON, a top level of the wrong kind, a directory or a dangling link in its
// place) is never taken for empty and never overwritten: it is renamed beside itself to
// "<name>.damaged-<yyyyMMdd-HHmmss>.json", whole, and a fresh file starts, so selling goes on. Damage inside
// a file that reads costs only what it touches: a cache row that is not an object is dropped from its
// bucket (a copy of the file as it was is kept under the same kind of name), and an outbox row that cannot
// be read, or that changed on disk since it was written, stays in its file set aside as rejected, shown to
// the user and never sent. The kept files are listed by keptDamagedFiles() until someone takes them away.
//
// Each queued sale carries a "checksum" after its own keys: the first 16 bytes of the SHA-256 of
// [id, created_at, is_synced, payload] in compact JSON, in hexadecimal. A row whose checksum does not match
// is set aside; rows written without one (by older clients) are read as they are.
//
// Queued sales reach the disk by appending: once outbox_sync.json has grown past a few dozen sales (below that a
// rewrite costs what an append does), a queued sale is appended as one line of compact JSON to
// "outbox_sync.journal" beside it and synced to the disk before the queueing returns, so queueing costs the
// same with 10 sales waiting or 10,000. The journal is folded into outbox_sync.json (one atomic rewrite, then
// the journal is emptied) by every other change of the sales outbox and a few seconds after the last sale was
// queued; every read of the outbox reads the journal's lines after the file's rows. A line whose sale the
// file already holds is one a fold wrote before it was cut short, and is skipped; a last line without its
// line break is one whose queueing never returned, and is cut off; a line that is not JSON is set aside as a
// row that cannot be read. Where the journal cannot be synced line by line (outside Unix) every sale rewrites
// the file.
//
// One step at a time per file: every operation on sync_meta.json and the outboxes does its read, change and
// write without suspending (there is no co_await inside), and QCoro tasks start running as soon as they are
// called. A step therefore runs to its end on the event loop before any other coroutine can touch the same
// file, and steps run in the order they were started. An operation that ever needs to await between its
// read and its write must first get a per-file queue, as the changes of cache_items.json have. The idle fold of the journal is the one step whose work (encoding the rows,
// writing and syncing the file) runs on a thread of its own, so that the window keeps turning; until it
// ends nothing else touches the sales outbox, and a step that needs the outbox meanwhile waits for it.
//
// The changes of cache_items.json queue instead (StepQueue): a change whose file is large (a catalog of
// tens of megabytes) compares a replaced bucket with the file's text, and writes the file, on a thread of its
// own, and the changes started meanwhile wait their turn and then go on in the order they were started. The
// change's call returns only once the file is written, so a change that returned survives a kill as before,
// and the write is still one atomic rename. Readers do not wait: while the write runs they are given the
// buckets it writes, from memory, and the file is not read under it.
//
// The decoded content of each file is kept in memory with the size and modification time the file had when
// it was read or written. A step trusts the kept copy while both are unchanged, so a large bucket is neither
// read nor decoded again; another instance or a hand edit changes them and the file is read anew. A time
// that is too recent to tell two writes apart (file systems keep coarse clocks) is not trusted on its own:
// the file is hashed and compared with what was kept. The store's own writes give the file a modification
// time a few seconds in the past, exact to the nanosecond where the platform allows: any later write, by
// anyone, leaves a different time behind, so the file just written is trusted without being read back. A
// failed write drops the kept copy, so the next step reads the disk again. Buckets are kept one by one with
// their encoded text, so a change encodes only the buckets it touched; they are shared with the readers
// (CacheRows). An upsert into a bucket that a reader still holds changes only the bucket's text; the rows
// it holds are brought up to date when a whole bucket is next needed (copied only if the reader still
// holds them then).

#include "core/json/Json.h"
#include "core/storage/CacheRows.h"
#include "core/storage/OutboxMutation.h"
#include "core/storage/OutboxSale.h"
#include "core/storage/OutboxScope.h"
#include "core/storage/RowIndex.h"
#include "core/storage/StepQueue.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class FileBytes;
class RowTexts;

class CacheBatch;
class QIODevice;
class QTimer;

// The changes a bucket replace must not undo: those of `entity` ("customer", "product", ...) that still
// wait in the outbox for `scope` (its company, user and store).
struct WaitingChanges {
    QString entity;
    OutboxScope scope;
};

// What a replace kept of the cached bucket because a change of the record still waits: the cached rows
// (optimistic rows above all) that stand in for the server's, and the ids it left out (records whose
// delete waits).
struct KeptRows {
    json::Array rows;
    QSet<QString> hidden;

    bool empty() const { return rows.empty() && hidden.isEmpty(); }

    // The records read from the server's answer, as the bucket now holds them: hidden ones left out, kept
    // ones in their cached form (in the server's place, or last when the server did not list them).
    template <typename Model>
    void applyTo(std::vector<Model>& models) const;
};

// Outbox items the server refused for good or that could not be read: how many, and the message of the
// oldest.
struct RejectedItems {
    int count = 0;
    std::optional<QString> firstMessage;
};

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
    QString directory() const { return m_directory; }

    // Local wall-clock time as ISO 8601 with milliseconds and no zone suffix: "2025-03-01T14:05:09.123".
    static QString localTimeText(const QDateTime& time);

    // The damaged files set aside in the store's directory (full paths, by name), this run's and earlier ones.
    QStringList keptDamagedFiles() const;
    // Counts every file and outbox row this store has set aside or mended since it was made, so a caller
    // that keeps counts of its own can tell that they no longer hold without reading the files again.
    quint64 damageEvents() const { return m_damageEvents; }

    // ---- cache buckets and sync metadata ----

    // The bucket's rows in stored order, unchanged by later steps; empty when the bucket is absent or not
    // an object. A row that is not an object is dropped as damage (see above).
    QCoro::Task<CacheRows> readCacheBucket(QString bucket);
    // Hands the bucket's rows (each an object) to `take` one at a time, in stored order, with the bucket's
    // row count (while the file is still being read, an estimate from the first row's length that may be
    // too high or too low, for sizing only); nothing for a bucket that is absent or not an object. Unlike
    // readCacheBucket, a bucket not yet decoded is read row by row from its text and stays undecoded, so a
    // large bucket read into records is never held twice in memory. A row that is not an object is dropped
    // as damage, never handed over; a file that is not JSON fails the read once rows were handed over.
    using RowVisitor = std::function<void(const json::Value& row, std::size_t rowCount)>;
    QCoro::Task<> readCacheRows(QString bucket, RowVisitor take);

    // A read of one bucket's rows whose decoding runs beside the event loop (CachedList::records): begun on
    // the store's thread, where it takes an immutable copy of what it needs (the file's bytes, or the kept
    // rows, and the journal's rows), worked through on any threads, then finished on the store's thread,
    // which keeps what it learned about the file unless a step changed the store meanwhile. The rows come in
    // the order readCacheRows gives. Anything the reading rules would mend or set aside (a row that is not an
    // object, a key twice, a file that is not JSON) makes it `damaged`: the caller then reads with
    // readCacheRows, which applies those rules.
    class CacheRead {
    public:
        struct State;
        CacheRead() = default;
        explicit CacheRead(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        // Finds the rows in the copy (the file's two outer levels are read, rows only skipped); false when
        // the copy is damaged. Call once, before the others, on any thread.
        bool scan();
        std::size_t size() const;
        // Decodes the rows [begin, end) and hands each to `take` with its index; false when one is damaged.
        // Chunks may be decoded on several threads at once.
        bool rows(std::size_t begin, std::size_t end,
                  const std::function<void(std::size_t index, const json::Value& row)>& take) const;
        // Once every row was read: lets go of the copy of the file (on the thread that did the work).
        void release();

    private:
        friend class AppDatabase;
        std::shared_ptr<State> m_state;
    };
    CacheRead beginCacheRead(const QString& bucket);
    // Called once the read's work is done, whatever came of it; `damaged` when rows() found a damaged row.
    void finishCacheRead(const CacheRead& read, bool damaged);
    QCoro::Task<std::optional<json::Object>> readCacheItem(QString bucket, QString id);
    // Whether the bucket holds any row, without decoding it (a catalog of 100k rows is only counted).
    QCoro::Task<bool> hasCacheRows(QString bucket);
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
    // Puts the encoded file, given in pieces (a large file is never joined into one more copy of itself),
    // into the temporary file. Returns the number of bytes written, -1 on failure. A seam for tests that
    // make the disk fail part way through a write.
    virtual qint64 writeFileBytes(QIODevice& device, const std::vector<std::string_view>& pieces);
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
    std::size_t bucketDecodes() const { return m_bucketDecodes; }
    // From what size of outbox_sync.json queued sales go to the journal, and how long after the last one the
    // journal is folded. For tests and the crash soak, which need the journal with a handful of sales.
    void setSalesJournalFrom(qint64 bytes) { m_journalFrom = bytes; }
    void setSalesJournalFoldDelay(int ms) { m_foldDelayMs = ms; }
    // The same for upserts and deletes into cache_items.json and its journal.
    void setCacheJournalFrom(qint64 bytes) { m_cacheJournalFrom = bytes; }
    void setCacheJournalFoldDelay(int ms) { m_cacheFoldDelayMs = ms; }
    // From what size of cache_items.json a change compares and writes it beside the event loop; below it a
    // write costs less than the hop to another thread. For tests and the crash soak, which need it small.
    void setCacheWriteBesideFrom(qint64 bytes) { m_cacheBesideFrom = bytes; }

private:
    enum class File { CacheItems, SyncMeta, OutboxSync, OutboxMutations };

    struct BucketEntry {
        std::string name;
        // Shared with the CacheRows of readers. None while the bucket is not decoded: an object bucket that
        // was only read row by row since the file was read, whose rows live in `text` (and `index`) alone.
        std::shared_ptr<json::Value> value;
        std::string text;                   // the bucket encoded; empty until the next write needs it
        // For a bucket that is an object: where each row's key and encoded value lie in `text` (or in the
        // file, from `fileBegin`, while the text is left there), in row order, so an upsert splices the rows it
        // changed into the text instead of encoding the bucket again, and a bucket not decoded finds a row by
        // its key.
        RowIndex index;
        // Rows upserted into `text` alone while readers held `value` (which must not change under them):
        // their key and their place in the bucket, each row once however often it was upserted. `value` is behind `text` for exactly these rows; rows
        // placed at or after `value`'s size are new ones.
        std::vector<std::pair<std::string, std::size_t>> behind;
        // Rows upserted into the cache journal and not yet into the bucket (value or text), in the order
        // they were first upserted, each key once with its last row (null for a row deleted through the
        // journal); `pendingAt` finds a key's place.
        std::vector<std::pair<std::string, json::Value>> pending;
        std::unordered_map<std::string, std::size_t> pendingAt;
        const json::Value* pendingRow(const std::string& key) const
        {
            const auto at = pendingAt.find(key);
            return at == pendingAt.end() ? nullptr : &pending[at->second].second;
        }
        void addPending(std::string key, json::Value row)
        {
            const auto [at, added] = pendingAt.emplace(key, pending.size());
            if (added)
                pending.emplace_back(std::move(key), std::move(row));
            else
                pending[at->second].second = std::move(row);
        }
        // A bucket not decoded whose text was left in the file (between these offsets) when the file was
        // read for a reader: the records it was read into hold what the reader needs, and keeping the text
        // as well would hold the bucket twice. The next change reads it back.
        bool textInFile = false;
        std::size_t fileBegin = 0;
        std::size_t fileEnd = 0;
        bool decoded() const { return value != nullptr; }
        // Takes the place of this entry whole. The old entry goes first: a string moved onto keeps its own
        // buffer when the one moved in is short, so a catalog's text would stay held as the spare room of an
        // empty text (or of a bucket left in the file).
        void replaceWith(BucketEntry&& other)
        {
            BucketEntry gone = std::move(*this);
            *this = std::move(other);
        }
        void clearText()
        {
            text.clear();
            index.clear();
        }
    };

    // The buckets of cache_items.json in file order, found by name without a scan: a file of 40,000
    // buckets is read in one pass. A bucket's name never changes once it is in the list.
    class BucketList {
    public:
        BucketEntry* find(const std::string& name);
        BucketEntry& add(BucketEntry entry);
        void clear();
        bool empty() const { return m_entries.empty(); }
        std::size_t size() const { return m_entries.size(); }
        std::vector<BucketEntry>::iterator begin() { return m_entries.begin(); }
        std::vector<BucketEntry>::iterator end() { return m_entries.end(); }

    private:
        std::vector<BucketEntry> m_entries;
        std::unordered_map<std::string, std::size_t> m_index;
    };

    // What the file was when the kept state was taken from it or written to it.
    struct Stamp {
        qint64 size = -1;
        std::filesystem::file_time_type modified{};
        std::size_t hash = 0; // of the file's bytes
        bool settled = false; // `modified` lies far enough in the past that a later write changes it
    };

    struct Slot {
        bool cached = false;    // the decoded state below matches the file described by `stamp`
        Stamp stamp;
        json::Value value;      // sync_meta.json and the outboxes, after the store's reading rules
        BucketList buckets;     // cache_items.json
        // The outboxes' last write, kept so a queued sale only appends its row; for cache_items.json, the
        // buffer its writes are joined in.
        std::string encoded;
        bool encodedCurrent = false; // `encoded` is the file as `value` stands
    };

    const QString& ensureDirectory();
    QString pathOf(File file) const;
    Slot& slotOf(File file) { return m_slots[std::size_t(file)]; }

    // Removes what QSaveFile leaves beside a file when the process dies between writing its temporary file
    // and renaming it: "<file name>.XXXXXX", once it is old enough that no write of anyone's still needs it.
    void removeStaleTemporaryFiles();

    // Reads the file. None when the kept state still matches it; otherwise its decoded value (the default
    // for a missing, blank or damaged file), and the kept state is marked stale. Outbox rows that cannot be
    // read are set aside in it (see screenOutbox), and written so, before it is given.
    std::optional<json::Value> refresh(File file, bool* screened);
    // Where a damaged file of this kind is kept: "<name>.damaged-<time>.json", a name not yet taken.
    QString damagedFileName(File file) const;
    // Renames a damaged file (or whatever stands in its place) beside itself, whole. Gives the new path.
    QString setDamagedFileAside(File file);
    // Sets the rows of an outbox that cannot be read aside as rejected; elements that are not rows become
    // rejected rows that hold their text. True when a row was set aside.
    bool screenOutbox(File file, json::Array& rows);
    // Like refresh, but gives the file's bytes undecoded ("" for a missing file).
    std::optional<FileBytes> refreshBytes(File file);

    // sync_meta.json and the outboxes: the decoded file, up to date with the disk.
    const json::Value& load(File file);
    // The decoded file for a change: the caller owns it and hands it to save(), or to putBack() when it
    // turned out unchanged.
    json::Value take(File file);
    void save(File file, json::Value value);
    void putBack(File file, json::Value value);

    // cache_items.json, bucket by bucket. When the file has to be read, the rows of the bucket named
    // `visitName` go to `visit` as they are read and that bucket is left undecoded; `visited` tells whether
    // that happened.
    // A row that is not an object is dropped (and never handed to `visit`); a copy of the file as it was is
    // kept aside, and the file is written without it.
    BucketList& loadBuckets(const std::string* visitName = nullptr, const RowVisitor* visit = nullptr,
                            bool* visited = nullptr);
    // Reads the file's text into buckets (see loadBuckets). True when rows that are not objects were dropped.
    // `journal` holds the rows the cache journal upserts, by bucket, which a visit hands over in place of the
    // file's.
    bool readBuckets(std::string_view bytes, const std::string* visitName, const RowVisitor* visit, bool* visited,
                     const std::unordered_map<std::string, BucketEntry>& journal);
    // Decodes a bucket that is not decoded yet, from its text.
    void decode(BucketEntry& entry);
    // The sum of `of` over the kept buckets and those kept aside for a comparison.
    std::size_t bytesHeld(std::size_t (*of)(const BucketEntry&));
    // Row `index` of a bucket that is not decoded, from its text in memory or in the file.
    json::Value undecodedRow(const BucketEntry& entry, std::size_t index);
    // The key of row `index` of a bucket not decoded, from its text in memory or in the file.
    std::string undecodedKey(const BucketEntry& entry, std::size_t index);
    // The row of `key` in a bucket not decoded (the journal's rows aside); the row count when it holds none.
    std::size_t undecodedFind(const BucketEntry& entry, std::string_view key);
    // Bytes of cache_items.json as the kept buckets know it; fails when the file changed since it was read.
    std::string readCacheText(std::size_t begin, std::size_t length);
    // Whether the file at `path`, still as `stamp` describes it, holds `text` at `begin`. Throws when it cannot
    // be read or changed since. Safe on any thread.
    static bool fileHoldsText(const QString& path, const Stamp& stamp, std::size_t begin, std::string_view text);
    // The file's bytes [begin, begin + length), the file still as `stamp` describes it; throws otherwise. Safe
    // on any thread.
    static std::string fileText(const QString& path, const Stamp& stamp, std::size_t begin, std::size_t length);
    // Reads back the text of a bucket that left it in the file.
    void ensureText(BucketEntry& entry);
    // Like take(): the kept buckets become stale until saveBuckets() has written them.
    BucketList& beginBucketChange();
    // The bucket as it now stands, with the rows it is behind put in. Copied first only when a reader
    // still holds the old rows; `forChange` also copies a tree a reader holds, so the caller may change it.
    json::Value& currentValue(BucketEntry& entry, bool forChange = false);
    // Encodes the bucket into its text, noting where each row starts and ends.
    static void encodeBucket(BucketEntry& entry);
    // The bucket becomes these rows, unless it already holds them in this order. True when it changed.
    bool putBucket(const std::string& name, json::Object rows);
    // Puts one row into the bucket's text at `index` (the row count for a new row, which goes last).
    static void spliceRow(BucketEntry& entry, std::size_t index, std::string_view key, const json::Value& row);
    void saveBuckets();
    // saveBuckets() in two halves around the write, for a write beside the event loop: the file's pieces
    // (pointing into the buckets' texts, which must not change until adoptBucketWrite), then what the write
    // leaves behind.
    struct BucketWrite {
        std::vector<std::string> names;
        std::vector<std::string_view> pieces;
        std::size_t size = 0;
    };
    BucketWrite prepareBucketWrite();
    void adoptBucketWrite(const BucketWrite& write, std::optional<std::filesystem::file_time_type> written);
    // Ends what beginBucketChange() began: the file is written when a bucket changed. Synchronous; for the
    // steps that cannot wait (mending a damaged file while it is read).
    void finishBucketChange(bool changed);
    // The same for a change step holding its turn of m_cacheSteps: buckets replaced whose old text is still
    // in the file are compared with it, and the file written, beside the event loop when the file is large.
    QCoro::Task<> commitBuckets(bool changed);
    // Runs `work` on a thread of its own while the kept buckets stay as they are (readers are served from
    // them, the file is not read); throws when the store went away meanwhile.
    QCoro::Task<> besideLoop(std::function<void()> work);

    // The changes of cache_items.json, made to the kept buckets between beginBucketChange() and
    // finishBucketChange(); each gives whether a bucket changed.
    struct Waiting;
    bool stageReplace(const std::string& name, json::Array rows, const Waiting* changes, KeptRows* kept);
    bool stageReplace(const std::string& name, RowTexts& rows, const Waiting* changes, KeptRows* kept);
    // Puts a bucket given as text (not decoded) in the place of the one of its name; false when that one
    // already had this text.
    bool putText(BucketEntry fresh);
    bool stageUpsert(const std::string& name, json::Array rows);
    bool upsertInto(BucketEntry& entry, json::Array rows);
    // Puts the rows the journal holds for the bucket into it (value or text); the journal keeps them until
    // the file is written.
    void settlePending(BucketEntry& entry);
    // A bucket's text with the journal's rows put in (see settlePending), and its rows' keys and places.
    struct SettledText {
        std::string text;
        RowIndex index;
    };
    // Safe on any thread: touches nothing but its arguments.
    static SettledText settleText(std::string_view bucketText, const RowIndex& index,
                                  const std::vector<std::pair<std::string, json::Value>>& rows);
    // Before a write of a large file: the texts of the buckets still in the file are read back, and the journal's
    // rows put into them, beside the event loop.
    QCoro::Task<> settleTextsInFile();
    // Hands the bucket's rows, with the journal's in their place, to `take`; the bucket is not decoded.
    void visitText(BucketEntry& entry, const RowVisitor& take);
    // The file's buckets as readBuckets reads them, into `into`, except that the rows of `name` are only
    // found, never decoded (their keys and places, the text left in the file; `scratch` is working space).
    // False for what readBuckets would mend.
    static bool scanBuckets(std::string_view bytes, const std::string& name, BucketList& into, BucketEntry& scratch);
    // Takes the buckets read from the file and the journal's rows as the kept state (see loadBuckets).
    void adoptBuckets(BucketList buckets, std::unordered_map<std::string, BucketEntry>& journal);
    bool stageRemove(const std::string& name, const QStringList& ids);
    bool removeFrom(BucketEntry& entry, const QStringList& ids);
    // Whether the bucket, with the journal's rows, holds a row of this key.
    bool holds(const BucketEntry& entry, const std::string& key);
    // After a line went into the cache journal: the kept buckets are the file's and the journal's again, and
    // the fold is scheduled (or done now, when the journal has grown large).
    // Gives whether the journal is due to be folded now (it has grown large): the caller then writes the file.
    bool journaledCacheChange();
    // The most rows the cache journal keeps before it is folded; a larger change rewrites the file.
    static constexpr std::size_t kCacheFoldRows = 4096;

    // Gives the modification time the file was given, when the file system took it.
    std::optional<std::filesystem::file_time_type> writeAtomically(const QString& path,
                                                                   const std::vector<std::string_view>& pieces);
    // Keeps what the file now is, after this store wrote `bytes` into it with the time `written`.
    void stampWritten(File file, const std::vector<std::string_view>& pieces,
                      std::optional<std::filesystem::file_time_type> written);

    // ---- the sales journal ----
    struct JournalStamp {
        qint64 size = 0; // 0 for a missing journal
        std::filesystem::file_time_type modified{};
        bool known = false;
    };
    QString journalPath() const;
    JournalStamp journalStampNow() const;
    static JournalStamp journalStampAt(const QString& path);
    // Appends the lines read from the journal to `rows` (the file's rows): lines of sales the file holds are
    // skipped, a torn last line is cut off the journal. Notes what the journal was.
    void readJournal(json::Array& rows);
    // Appends one line and syncs it to the disk; the journal is as it was when that fails.
    void appendToJournal(const std::string& line);
    // After outbox_sync.json was written with every row: the journal holds nothing that is not in the file.
    void emptyJournal();
    void scheduleFold();
    // Starts writing outbox_sync.json with the journal's rows on a thread of its own: at 10,000 queued sales
    // the encoding and the sync to the disk would hold the window for a good part of a second.
    void startFold();
    // Waits for a fold in flight and takes in its outcome: the file's new stamp and the emptied journal, or,
    // when it failed, the file as it was. Every step on the outbox calls it first, so a fold is one step
    // like the others, only one whose work runs beside the event loop.
    void finishFold();
    // finishFold() for callers that go on whatever the fold's outcome: a failure is logged.
    void finishFoldQuietly();
    void closeJournal();

    // ---- the cache journal ----
    //
    // "cache_items.journal": a first line naming the cache_items.json it builds on (size, modification time
    // and file number, which every atomic rewrite changes), then one line per upsert or delete. Lines on top of
    // another file than the one on disk belong to a fold that was cut short after its rewrite: dropped.
    QString cacheJournalPath() const;
    std::string cacheJournalHeader() const;
    // Reads the journal's rows into the buckets' pending rows (`into`, by bucket name, before the buckets
    // are read). A torn last line is cut off; a journal on top of another file is emptied.
    void readCacheJournal(std::unordered_map<std::string, BucketEntry>& into);
    void appendToCacheJournal(const std::string& line);
    static std::string journalDeleteKey(const std::string& bucket, const std::string& key);
    void emptyCacheJournal();
    void scheduleCacheFold();
    void closeCacheJournal();

    // Sets the rows with these ids aside as rejected with `error` (the sales outbox or the changes outbox).
    void reject(File file, const QStringList& ids, const QString& error);

    // The records of the changes outbox that a replace of a bucket must keep or hide.
    struct Waiting {
        QSet<QString> kept;
        QSet<QString> hidden;
    };
    Waiting waitingChanges(const WaitingChanges& waiting);

    QString m_directory;
    bool m_directoryReady = false;
    std::size_t m_bucketDecodes = 0;
    Clock m_clock;
    std::array<Slot, 4> m_slots;
    quint64 m_damageEvents = 0;
    std::vector<char> m_readBuffer; // reused while a file is hashed piece by piece

    // The journal as the kept outbox knows it (its lines are in the kept rows), its open descriptor, and the
    // timer that folds it once the queueing pauses.
    JournalStamp m_journal;
    int m_journalFd = -1;
    bool m_journalHasRows = false;
    qint64 m_journalFrom = 64 * 1024;
    int m_foldDelayMs = 3000;
    std::unique_ptr<QTimer> m_foldTimer;
    // The fold in flight: its bytes, and the time the write gave the file (or its failure).
    struct FoldWrite {
        std::string bytes;
        std::optional<std::filesystem::file_time_type> stamped;
    };
    std::future<FoldWrite> m_fold;
    quint64 m_foldsStarted = 0;

    // The cache journal as this store last left or read it (rows in it are pending in the buckets).
    JournalStamp m_cacheJournal;
    int m_cacheJournalFd = -1;
    bool m_cacheJournalHasRows = false;
    std::size_t m_cachePendingRows = 0;
    qint64 m_cacheJournalFrom = 1024 * 1024;
    int m_cacheFoldDelayMs = 3000;
    std::unique_ptr<QTimer> m_cacheFoldTimer;
    // The rows deleted through the journal since it was last emptied (journalDeleteKey), whether or not the
    // kept buckets took the deletes in since: a row upserted again must come last, which a line after its
    // delete could not say.
    std::unordered_set<std::string> m_cacheJournalDeletes;
    // Counts the times the kept buckets were read anew or began a change: a read that decoded beside the
    // event loop keeps what it found only when nothing did either meanwhile.
    quint64 m_cacheGeneration = 0;

    // The changes of cache_items.json, one at a time in the order they were started (see above).
    StepQueue m_cacheSteps;
    qint64 m_cacheBesideFrom = 1024 * 1024;
    // Buckets a replace put in the place of ones whose text was still in the file, as they were: the
    // comparison with the file is left to commitBuckets, and an unchanged bucket gets its place back.
    std::vector<BucketEntry> m_cacheCompared;
    // The work beside the event loop in flight, which the destructor waits for (it reads the buckets' texts).
    struct CacheFlight {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
    };
    std::shared_ptr<CacheFlight> m_cacheFlight;
    // Gone with the store: a change that resumes after the store went touches nothing of it.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

template <typename Model>
void KeptRows::applyTo(std::vector<Model>& models) const
{
    if (empty())
        return;
    QHash<QString, const json::Object*> cached;
    for (const json::Value& row : rows) {
        const json::Object& o = row.get_object();
        if (const json::Value* id = o.if_contains("id"))
            cached.insert(json::textForm(*id), &o);
    }
    std::vector<Model> out;
    out.reserve(models.size() + std::size_t(cached.size()));
    for (Model& m : models) {
        if (hidden.contains(m.id))
            continue;
        if (const auto it = cached.find(m.id); it != cached.end()) {
            out.push_back(Model::fromJson(json::Value(**it)));
            cached.erase(it);
        } else {
            out.push_back(std::move(m));
        }
    }
    for (const json::Value& row : rows) {
        const json::Value* id = row.get_object().if_contains("id");
        if (id && cached.contains(json::textForm(*id)))
            out.push_back(Model::fromJson(row));
    }
    models = std::move(out);
}
