#pragma once
// cache_items.json: {bucket name: {row id: row}}, the server's lists cached, rows in insertion order, kept
// bucket by bucket (CacheBuckets), with the journal of upserts, deletes and replaces beside it (CacheJournal).
//
// Reading: the file is read by one set of rules (CacheFileScan), whichever reader asks first. A large file
// is read beside the event loop and a large bucket (a catalog) is not decoded at all: it is left in the file
// with the places of its rows, and each reader decodes no more of it than it hands over. A store that starts
// on a catalog of 300k products reads its small buckets without the window waiting for the catalog, and
// without waiting for the catalog's rows to be found and checked either: a reader of a small bucket has the
// file outlined (CacheFileScan::outlineOf), the catalog only stepped over, and the file is then read whole
// after it, beside the event loop; whoever needs the catalog meanwhile, and every change, waits for that,
// while the outline goes on answering for the small buckets (a start's sync run reads its conflicts again).
//
// Damage: a file that is not JSON, or whose top level is not an object, is set aside whole (its journal with
// it) and the cache starts afresh (the server gives its lists again). A cache row that is not an object is
// dropped from its bucket, a copy of the file as it was is kept (see StoreDirectory), and the file is written
// without it. A journal that cannot be read, or that no longer fits the file, is set aside (see CacheJournal).
//
// The changes queue (StepQueue): the changes run one at a time, in the order they were started. A change of
// a large file that lines of the journal can say (upserts and deletes of up to a fold's worth of rows, small
// buckets replaced) is appended to the journal and synced, which costs what it touches; the journal is
// folded into the file once changes pause. Any other change of a large file (a catalog replaced) compares a
// replaced bucket with the file's text, and writes the file, on a thread of its own, and the changes started
// meanwhile wait their turn. The change's call returns only once its line is synced or the file written, so
// a change that returned survives a kill, and the write is still one atomic rename. Readers do not wait: while
// the write runs they are given the buckets it writes, from memory, or from the old file for a catalog left in
// it, which the write makes from there a piece at a time (see BucketFromFile) and which stays in place until
// the write lands on the event loop and is taken in at once.

#include "core/storage/CacheBatch.h"
#include "core/storage/CacheBuckets.h"
#include "core/storage/CacheFileScan.h"
#include "core/storage/CacheJournal.h"
#include "core/storage/CacheRead.h"
#include "core/storage/CacheRows.h"
#include "core/storage/FilePieces.h"
#include "core/storage/FileTextCompare.h"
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

class BucketFromFile;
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
    // Where the bucket's text and each of its rows lie in the file, when the file holds all of it (its text
    // left there, no row of the journal on top of it); none otherwise.
    QCoro::Task<std::optional<FileTextCompare::Span>> textInFile(QString bucket);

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
    bool decoded(const QString& bucket);
    std::size_t bytesDecodedHere() const { return m_buckets.bytesDecodedHere(); }
    void setJournalFrom(qint64 bytes) { m_journal.lines().setFrom(bytes); }
    void setJournalFoldDelay(int ms) { m_journal.lines().setFoldDelay(ms); }
    void setWriteBesideFrom(qint64 bytes) { m_besideFrom = bytes; }
    // Runs on the thread of each read of the whole file beside the event loop, before it reads: a test holds
    // the read back there to see what waits for it.
    void setWholeReadHold(std::function<void()> hold) { m_wholeReadHold = std::move(hold); }

private:
    // Whether a replace with rows found the same as the bucket's text in the file, but for some changes
    // (RowTexts::sameAsFile), still meets the bucket as the comparison found it.
    bool stillInFile(const CacheBatch::Step& step);
    // Brings the kept buckets up to date with the disk: when the file has to be read, a large one is walked
    // beside the event loop (see CacheFileScan), and nothing of it is decoded on the event loop. Every step
    // and every reader begins with it; loads that meet wait for one another. A reader of one bucket names it:
    // an outline of the file is enough unless the bucket is a large one (see the top).
    QCoro::Task<> load(std::optional<std::string> only = std::nullopt);
    // The same without leaving the event loop, for the steps that cannot wait (a kept bucket read for a
    // test, or after a read changed the file meanwhile). An outline is kept as it is.
    CacheBucketList& loadBuckets();
    // The kept buckets are an outline and `name` is one of those it left unread.
    bool outlinedBucket(const std::string& name);
    // The kept buckets are an outline that read `name`, of the file and journal as they are on disk: it
    // answers the bucket's reader, who need not wait for the file's whole read after it (see load()).
    bool outlineServes(const std::string& name);
    // After an outline: the file read whole, as any load does, for nobody in particular.
    QCoro::Task<> loadWhole();
    // The file's bytes when the kept buckets no longer match the disk; none while they do.
    std::optional<FileBytes> staleBytes();
    // The journal as a load read it: its rows on top of the file, or, when it is on top of another file, its
    // rows to be settled against the file once that is read (see CacheJournal::settleStale).
    struct LoadJournal {
        std::unordered_map<std::string, CacheBucket> rows;
        std::unordered_map<std::string, CacheBucket> stale;
        bool isStale = false;
    };
    // A load in two halves: the kept buckets are let go and the journal read before the file is scanned,
    // then the scan (none for a file that is not JSON, which is set aside) and the journal's rows become the
    // kept buckets. A row that is not an object is dropped: a copy of the file as it was is kept aside, and
    // the file is written without it.
    void startLoad(LoadJournal& journal);
    void finishLoad(std::optional<CacheFileScan> scanned, LoadJournal& journal);
    // Both halves with the scan on this thread.
    void loadFrom(std::string_view bytes, LoadJournal& journal);
    // Takes the buckets read from the file and the journal's rows as the kept state (see loadBuckets).
    void adoptBuckets(CacheBucketList buckets, std::unordered_map<std::string, CacheBucket>& journal);
    CacheJournal::Verdict readJournal(std::unordered_map<std::string, CacheBucket>& into);
    void emptyJournal();
    // After a line went into the journal: the kept buckets are the file's and the journal's again, and the
    // fold is scheduled. Gives whether the journal is due to be folded now (it has grown large): the caller
    // then writes the file.
    bool journaledChange();

    // Like JsonFile::take(): the kept buckets become stale until saveBuckets() has written them.
    CacheBucketList& beginBucketChange();
    void saveBuckets();
    // A bucket left in the file whose text the next write makes from there (see BucketFromFile), with where it
    // lay and how many journal rows it had when planned: a reader that read it into memory meanwhile leaves it
    // to be written as it then stands.
    struct FromFile {
        std::string name;
        std::size_t begin = 0;
        std::size_t pendingRows = 0;
        std::shared_ptr<BucketFromFile> text;
    };
    // saveBuckets() in two halves around the write, for a write beside the event loop: the file's pieces
    // (pointing into the buckets' texts, which must not change until adoptBucketWrite, and making the texts
    // `planned` from the file), then what the write leaves behind. Per bucket, in the list's order: its name's
    // piece, its text's length, and what it was made from (no text for a bucket written from memory).
    struct BucketWrite {
        std::vector<std::string> names;
        std::vector<std::size_t> lengths;
        std::vector<FromFile> fromFile;
        FilePieces pieces;
        std::size_t size = 0;
    };
    BucketWrite prepareBucketWrite(std::vector<FromFile> planned);
    void adoptBucketWrite(const BucketWrite& write, std::optional<std::filesystem::file_time_type> written);
    // The same for a change step holding its turn of m_steps: the file written, beside the event loop when it
    // is large.
    QCoro::Task<> commitBuckets(bool changed);
    // Whether the buckets replaced against their texts in the file (as they were, in `compared`) hold those
    // texts still: compared with the file beside the event loop when it is large.
    QCoro::Task<bool> sameAsInFile(const std::vector<CacheBucket>& compared);

    // A change said in lines of the cache journal instead of a write of the file (see applyBatch).
    struct JournalLines {
        bool whole = true; // the lines (with those of `replaced`) say every step of the change so far
        std::string text;  // the upserts and deletes, in order
        std::size_t rows = 0;
        std::vector<std::pair<std::string, std::vector<std::string>>> deleted; // keys, by bucket
        std::vector<std::string> replaced; // each said as it stands once the change is made
    };
    // An upsert or a delete of a change going to the journal: its line goes into `lines`, its rows into the
    // bucket's journal rows. False, with nothing done, when lines cannot say it (see the definitions).
    bool journalUpsert(const std::string& name, json::Array& rows, JournalLines& lines);
    bool journalRemove(const std::string& name, const QStringList& ids, JournalLines& lines);
    // The same for keys the bucket holds, each once.
    bool journalRemoveHeld(CacheBucket& entry, std::vector<std::string> keys, JournalLines& lines);
    // Ends a change step: buckets replaced against the file are compared with it; then the change goes to
    // the journal when lines say all of it and the file is large, else the file is written.
    QCoro::Task<> commitChange(bool changed, JournalLines& lines);
    // Runs `work` on a thread of its own while the kept buckets stay as they are (readers are served from
    // them, the file is not read); throws when the store went away meanwhile. `land`, for a write of the
    // file, lands it should the store close before the work is taken in (see the destructor).
    QCoro::Task<> besideLoop(std::function<void()> work, std::function<void()> land = {});
    // Before a write of a large file: the buckets still in the file are planned to be written from there
    // (their lengths found, beside the event loop when journal rows go into them; `exactly` by making each
    // once, see BucketFromFile).
    QCoro::Task<std::vector<FromFile>> planTextsInFile(bool exactly);

    KeptFile m_file;
    CacheBuckets m_buckets;
    CacheJournal m_journal;
    WaitingLookup m_waiting;
    // Counts the times the kept buckets were read anew or began a change: a read that decoded beside the
    // event loop keeps what it found only when nothing did either meanwhile.
    quint64 m_generation = 0;
    // The kept buckets are an outline of the file: some large ones are `outlined`.
    bool m_outline = false;
    // See setWholeReadHold.
    std::function<void()> m_wholeReadHold;
    // The changes of the file, one at a time in the order they were started (see above).
    StepQueue m_steps;
    // The loads of the file (see load()).
    StepQueue m_loads;
    qint64 m_besideFrom = 1024 * 1024;
    // The work beside the event loop in flight, which the destructor waits for (it reads the buckets' texts).
    struct CacheFlight {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        std::function<void()> land; // for a write of the file: puts it in place
    };
    std::shared_ptr<CacheFlight> m_flight;
    // Gone with the store: a change that resumes after the store went touches nothing of it.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
