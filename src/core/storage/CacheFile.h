#pragma once
// cache_items.json: {bucket name: {row id: row}}, the server's lists cached, rows in insertion order, kept
// bucket by bucket (CacheBuckets), with the journal of upserts and deletes beside it (CacheJournal).
//
// Damage: a file that is not JSON, or whose top level is not an object, is set aside whole and the cache
// starts afresh (the server gives its lists again). A cache row that is not an object is dropped from its
// bucket, a copy of the file as it was is kept (see StoreDirectory), and the file is written without it.
//
// The changes queue (StepQueue): a change whose file is large (a catalog of tens of megabytes) compares a
// replaced bucket with the file's text, and writes the file, on a thread of its own, and the changes started
// meanwhile wait their turn and then go on in the order they were started. The change's call returns only
// once the file is written, so a change that returned survives a kill, and the write is still one atomic
// rename. Readers do not wait: while the write runs they are given the buckets it writes, from memory, and the
// file is not read under it.

#include "core/storage/CacheBuckets.h"
#include "core/storage/CacheJournal.h"
#include "core/storage/CacheRead.h"
#include "core/storage/CacheRows.h"
#include "core/storage/KeptFile.h"
#include "core/storage/KeptRows.h"
#include "core/storage/StepQueue.h"
#include "core/storage/WaitingChanges.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CacheBatch;
class StoreDirectory;

class CacheFile {
public:
    using RowVisitor = CacheBuckets::RowVisitor;
    // The records whose waiting changes a replace must keep or hide (the changes outbox answers).
    using WaitingLookup = std::function<WaitingChanges::Records(const WaitingChanges&)>;

    CacheFile(StoreDirectory& directory, WaitingLookup waiting);
    ~CacheFile();
    CacheFile(const CacheFile&) = delete;
    CacheFile& operator=(const CacheFile&) = delete;

    // ---- readers (see AppDatabase for each) ----
    QCoro::Task<CacheRows> readBucket(QString bucket);
    QCoro::Task<> readRows(QString bucket, RowVisitor take);
    CacheRead beginRead(const QString& bucket);
    void finishRead(const CacheRead& read, bool damaged);
    QCoro::Task<std::optional<json::Object>> readItem(QString bucket, QString id);
    QCoro::Task<bool> hasRows(QString bucket);

    // ---- changes ----
    QCoro::Task<> replace(QString bucket, json::Array rows);
    QCoro::Task<KeptRows> replace(QString bucket, json::Array rows, WaitingChanges waiting);
    QCoro::Task<> upsert(QString bucket, json::Array rows);
    QCoro::Task<> remove(QString bucket, QStringList ids);
    QCoro::Task<std::vector<KeptRows>> applyBatch(CacheBatch batch);
    QCoro::Task<> foldJournal();

    // ---- for tests and the crash soak ----
    std::size_t rowsOnlyInText(const QString& bucket);
    std::size_t textBytesHeld();
    std::size_t indexBytesHeld();
    std::size_t decodes() const { return m_buckets.decodes(); }
    void setJournalFrom(qint64 bytes) { m_journal.lines().setFrom(bytes); }
    void setJournalFoldDelay(int ms) { m_journal.lines().setFoldDelay(ms); }
    void setWriteBesideFrom(qint64 bytes) { m_besideFrom = bytes; }

private:
    // The kept buckets, up to date with the disk. When the file has to be read, the rows of the bucket named
    // `visitName` go to `visit` as they are read and that bucket is left undecoded; `visited` tells whether
    // that happened. A row that is not an object is dropped (and never handed to `visit`); a copy of the file
    // as it was is kept aside, and the file is written without it.
    CacheBucketList& loadBuckets(const std::string* visitName = nullptr, const RowVisitor* visit = nullptr,
                                 bool* visited = nullptr);
    // Reads the file's text into buckets (see loadBuckets). True when rows that are not objects were dropped.
    // `journal` holds the rows the cache journal upserts, by bucket, which a visit hands over in place of the
    // file's.
    bool readBuckets(std::string_view bytes, const std::string* visitName, const RowVisitor* visit, bool* visited,
                     const std::unordered_map<std::string, CacheBucket>& journal);
    // Takes the buckets read from the file and the journal's rows as the kept state (see loadBuckets).
    void adoptBuckets(CacheBucketList buckets, std::unordered_map<std::string, CacheBucket>& journal);
    void readJournal(std::unordered_map<std::string, CacheBucket>& into);
    void emptyJournal();
    // After a line went into the journal: the kept buckets are the file's and the journal's again, and the
    // fold is scheduled. Gives whether the journal is due to be folded now (it has grown large): the caller
    // then writes the file.
    bool journaledChange();

    // Like JsonFile::take(): the kept buckets become stale until saveBuckets() has written them.
    CacheBucketList& beginBucketChange();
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
    // The same for a change step holding its turn of m_steps: buckets replaced whose old text is still in the
    // file are compared with it, and the file written, beside the event loop when the file is large.
    QCoro::Task<> commitBuckets(bool changed);
    // Runs `work` on a thread of its own while the kept buckets stay as they are (readers are served from
    // them, the file is not read); throws when the store went away meanwhile.
    QCoro::Task<> besideLoop(std::function<void()> work);
    // Before a write of a large file: the texts of the buckets still in the file are read back, and the
    // journal's rows put into them, beside the event loop.
    QCoro::Task<> settleTextsInFile();

    KeptFile m_file;
    CacheBuckets m_buckets;
    CacheJournal m_journal;
    WaitingLookup m_waiting;
    // Counts the times the kept buckets were read anew or began a change: a read that decoded beside the
    // event loop keeps what it found only when nothing did either meanwhile.
    quint64 m_generation = 0;
    // The changes of the file, one at a time in the order they were started (see above).
    StepQueue m_steps;
    qint64 m_besideFrom = 1024 * 1024;
    // The work beside the event loop in flight, which the destructor waits for (it reads the buckets' texts).
    struct CacheFlight {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
    };
    std::shared_ptr<CacheFlight> m_flight;
    // Gone with the store: a change that resumes after the store went touches nothing of it.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
