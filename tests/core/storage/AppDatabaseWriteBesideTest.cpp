#include "core/storage/AppDatabase.h"

#include "core/services/sync/CachedList.h"
#include "core/storage/CacheBatch.h"
#include "core/storage/RowTexts.h"
#include "core/storage/StorageException.h"

#include "StorageTestSupport.h"
#include "support/Eventually.h"
#include "support/HeapInUse.h"

#include <QFileDevice>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <limits>
#include <semaphore>
#include <thread>

using namespace storagetest;

namespace {

const QString kCatalog = QStringLiteral("products@7:1:main");

// A store that writes cache_items.json beside the event loop whatever its size, and whose write of it can be
// held part way (the temporary file written, not yet renamed), made to fail, or cut off after a number of
// bytes as a full disk cuts it, from the test.
class HeldWriteStore : public AppDatabase {
public:
    explicit HeldWriteStore(const QString& dir)
        : AppDatabase(dir)
    {
        setCacheWriteBesideFrom(0);
        setCacheJournalFrom(std::numeric_limits<qint64>::max());
    }
    using AppDatabase::bucketTextBytesHeld;
    using AppDatabase::setCacheJournalFoldDelay;
    using AppDatabase::setCacheJournalFrom;
    using AppDatabase::setCacheWriteBesideFrom;

    // Outlives the store: a thread other than the test's may let the held write go on while the store closes.
    struct Gate {
        std::binary_semaphore held{0};
        std::binary_semaphore resume{0};
    };
    std::atomic<bool> holdNext{false};
    std::atomic<bool> failNext{false};
    std::atomic<qint64> failAfter{-1};
    std::atomic<int> cacheWrites{0};
    std::atomic<bool> wroteOnTheTestsThread{false};
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    std::thread::id testThread = std::this_thread::get_id();

protected:
    qint64 writeFileBytes(QIODevice& device, const FilePieces& pieces) override
    {
        auto* file = qobject_cast<QFileDevice*>(&device);
        if (!file || !file->fileName().contains(QLatin1String("cache_items.json")))
            return AppDatabase::writeFileBytes(device, pieces);
        ++cacheWrites;
        if (std::this_thread::get_id() == testThread)
            wroteOnTheTestsThread = true;
        if (failNext.exchange(false))
            return -1;
        if (failAfter >= 0) {
            qint64 written = 0;
            const bool whole = pieces.forEach([&](std::string_view bytes) {
                const qint64 take = std::min(qint64(bytes.size()), failAfter - written);
                written += device.write(bytes.data(), take);
                return take == qint64(bytes.size());
            });
            return whole ? written : -1;
        }
        const qint64 written = AppDatabase::writeFileBytes(device, pieces);
        if (holdNext.exchange(false)) {
            // Its own hold on the gate: the store (this class's part of it first) may go while the write waits.
            const std::shared_ptr<Gate> held = gate;
            held->held.release();
            // Bounded, so that a write made on the event loop's thread fails the test instead of hanging it.
            (void)held->resume.try_acquire_for(std::chrono::seconds(10));
        }
        return written;
    }
};

RowTexts catalogTexts(std::string_view rows)
{
    RowTexts texts(kCatalog);
    for (const json::Value& row : arr(rows))
        texts.add(row.as_object());
    return texts;
}

CacheBatch replacing(std::string_view rows)
{
    CacheBatch batch;
    batch.replace(catalogTexts(rows));
    return batch;
}

class AppDatabaseWriteBeside : public StoreFixture {
protected:
    static std::string rowsOf(AppDatabase& store, const QString& bucket = kCatalog) { return bucketRows(store, bucket); }
    static std::string rowByRowOf(AppDatabase& store) { return bucketRowByRow(store, kCatalog); }
    static std::string recordsOf(AppDatabase& store) { return bucketRecords(store, kCatalog); }

    std::string inAFreshStore(const QString& bucket = kCatalog)
    {
        AppDatabase fresh(dir);
        return rowsOf(fresh, bucket);
    }

    // Waits (on the event loop) until the store's write of the cache file is held part way.
    static void waitUntilHeld(HeldWriteStore& store)
    {
        bool held = false; // asked again once it holds: the semaphore is taken once
        ASSERT_TRUE(eventually([&] { return held || (held = store.gate->held.try_acquire()); }, 10000));
    }
};

const std::string kOld = R"({"id":1,"stock":5}{"id":2,"stock":7}{"id":3,"stock":9})";
const std::string kNew = R"({"id":1,"stock":4}{"id":2,"stock":7}{"id":3,"stock":9}{"id":4,"stock":2})";
constexpr std::string_view kNewRows = R"([{"id":1,"stock":4},{"id":2,"stock":7},{"id":3,"stock":9},{"id":4,"stock":2}])";

TEST_F(AppDatabaseWriteBeside, ChangesMadeWhileAReplaceIsWrittenWaitForItAndLandAfterItInOrder)
{
    {
        HeldWriteStore first(dir);
        run(first.applyCacheBatch(replacing(R"([{"id":1,"stock":5},{"id":2,"stock":7},{"id":3,"stock":9}])")));
    }
    HeldWriteStore store(dir);
    EXPECT_EQ(rowByRowOf(store), kOld); // read row by row: the bucket's text stays in the file
    const QByteArray before = fileBytes("cache_items.json");

    store.holdNext = true;
    QCoro::Task<std::vector<KeptRows>> replace = store.applyCacheBatch(replacing(kNewRows));
    waitUntilHeld(store);
    // The window turns while the file is written; what readers get meanwhile is the replaced bucket, however
    // they read it, and the file on disk is still the old one whole.
    EXPECT_FALSE(store.wroteOnTheTestsThread);
    EXPECT_EQ(rowsOf(store), kNew);
    EXPECT_EQ(rowByRowOf(store), kNew);
    EXPECT_EQ(recordsOf(store), kNew);
    EXPECT_EQ(json::write(*run(store.readCacheItem(kCatalog, QStringLiteral("4")))), R"({"id":4,"stock":2})");
    EXPECT_EQ(fileBytes("cache_items.json"), before);

    // Changes of the same file started meanwhile wait; they neither run under the write nor are lost.
    std::vector<std::string> ended;
    const auto track = [&ended](QCoro::Task<> task, std::string name) -> QCoro::Task<> {
        co_await std::move(task);
        ended.push_back(std::move(name));
    };
    QCoro::Task<> upsert = track(store.upsertCacheItems(kCatalog, arr(R"([{"id":2,"stock":99},{"id":5,"stock":1}])")),
                                 "upsert");
    QCoro::Task<> remove = track(store.deleteCacheItems(kCatalog, {QStringLiteral("3")}), "delete");
    QCoro::Task<> other = track(store.replaceCacheBucket(QStringLiteral("taxes"), arr(R"([{"id":1,"rate":5.0}])")),
                                "taxes");
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(rowsOf(store), kNew);
    EXPECT_EQ(store.cacheWrites, 1);

    store.gate->resume.release();
    run(std::move(replace));
    run(std::move(upsert));
    run(std::move(remove));
    run(std::move(other));
    EXPECT_EQ(ended, (std::vector<std::string>{"upsert", "delete", "taxes"}));
    EXPECT_EQ(store.cacheWrites, 4);
    EXPECT_FALSE(store.wroteOnTheTestsThread);

    const std::string after = R"({"id":1,"stock":4}{"id":2,"stock":99}{"id":4,"stock":2}{"id":5,"stock":1})";
    EXPECT_EQ(rowsOf(store), after);
    EXPECT_EQ(inAFreshStore(), after);
    EXPECT_EQ(inAFreshStore(QStringLiteral("taxes")), R"({"id":1,"rate":5.0})");
}

TEST_F(AppDatabaseWriteBeside, ACatalogFetchedAgainIsComparedWithTheFileAndWrittenOnlyWhenItChanged)
{
    const std::string base = R"([{"id":1,"stock":5},{"id":2,"stock":7},{"id":3,"stock":9}])";
    struct Case {
        const char* what;
        std::string rows;
        int writes;
    };
    const std::vector<Case> cases = {
        {"the same rows", base, 0},
        {"one stock moved, the same length", R"([{"id":1,"stock":5},{"id":2,"stock":8},{"id":3,"stock":9}])", 1},
        {"another order", R"([{"id":2,"stock":7},{"id":1,"stock":5},{"id":3,"stock":9}])", 1},
        {"one row more", R"([{"id":1,"stock":5},{"id":2,"stock":7},{"id":3,"stock":9},{"id":4,"stock":1}])", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            HeldWriteStore first(dir);
            run(first.applyCacheBatch(replacing(base)));
        }
        const QByteArray before = fileBytes("cache_items.json");
        HeldWriteStore store(dir);
        EXPECT_EQ(rowByRowOf(store), kOld);
        run(store.applyCacheBatch(replacing(c.rows)));
        EXPECT_EQ(store.cacheWrites, c.writes);
        EXPECT_FALSE(store.wroteOnTheTestsThread);
        std::string expected;
        for (const json::Value& row : arr(c.rows))
            expected += json::write(row);
        EXPECT_EQ(rowsOf(store), expected);
        EXPECT_EQ(inAFreshStore(), expected);
        if (c.writes == 0)
            EXPECT_EQ(fileBytes("cache_items.json"), before);
        // An upsert after it goes into the file the comparison found (or the write left).
        run(store.upsertCacheItems(kCatalog, arr(R"([{"id":3,"stock":0}])")));
        AppDatabase fresh(dir);
        EXPECT_EQ(json::write(*run(fresh.readCacheItem(kCatalog, QStringLiteral("3")))), R"({"id":3,"stock":0})");
    }
}

TEST_F(AppDatabaseWriteBeside, AWriteThatFailsBesideTheLoopLeavesTheOldFileAndTheChangesQueuedBehindItGoOn)
{
    HeldWriteStore store(dir);
    run(store.applyCacheBatch(replacing(R"([{"id":1,"stock":5},{"id":2,"stock":7},{"id":3,"stock":9}])")));
    const QByteArray before = fileBytes("cache_items.json");

    store.failNext = true;
    QCoro::Task<std::vector<KeptRows>> replace = store.applyCacheBatch(replacing(kNewRows));
    QCoro::Task<> upsert = store.upsertCacheItems(kCatalog, arr(R"([{"id":2,"stock":99}])"));
    EXPECT_THROW(run(std::move(replace)), StorageException);
    run(std::move(upsert));
    // The failed replace is not half there: the upsert went into the file as it was.
    const std::string after = R"({"id":1,"stock":5}{"id":2,"stock":99}{"id":3,"stock":9})";
    EXPECT_EQ(rowsOf(store), after);
    EXPECT_EQ(inAFreshStore(), after);
    EXPECT_NE(fileBytes("cache_items.json"), before);
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("cache_items.json.*")}, QDir::Files), QStringList());
}

TEST_F(AppDatabaseWriteBeside, AStoreClosedWhileItWritesWaitsForTheWriteAndTheCallFails)
{
    auto store = std::make_unique<HeldWriteStore>(dir);
    store->holdNext = true;
    QCoro::Task<std::vector<KeptRows>> replace = store->applyCacheBatch(replacing(kNewRows));
    waitUntilHeld(*store);
    std::thread releaser([gate = store->gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gate->resume.release();
    });
    // The destructor waits for the write in flight, which reads the store's buckets.
    store.reset();
    releaser.join();
    EXPECT_THROW(run(std::move(replace)), StorageException);
    EXPECT_EQ(inAFreshStore(), kNew);
}

TEST_F(AppDatabaseWriteBeside, AFoldOfTheJournalIntoABucketLeftInTheFileKeepsItsRowsInPlace)
{
    {
        HeldWriteStore first(dir);
        run(first.applyCacheBatch(replacing(R"([{"id":1,"stock":5},{"id":2,"stock":7},{"id":3,"stock":9}])")));
        run(first.replaceCacheBucket(QStringLiteral("taxes"), arr(R"([{"id":1,"rate":5.0}])")));
    }
    HeldWriteStore store(dir);
    store.setCacheJournalFrom(0);
    EXPECT_EQ(rowByRowOf(store), kOld); // its text stays in the file; the journal's rows wait beside it
    run(store.upsertCacheItems(kCatalog, arr(R"([{"id":2,"stock":99},{"id":6,"stock":1}])")));
    run(store.deleteCacheItems(kCatalog, {QStringLiteral("1")}));
    EXPECT_EQ(store.cacheWrites, 0);
    const std::string folded = R"({"id":2,"stock":99}{"id":3,"stock":9}{"id":6,"stock":1})";

    store.holdNext = true;
    QCoro::Task<> fold = store.foldCacheJournal();
    waitUntilHeld(store);
    EXPECT_EQ(rowByRowOf(store), folded);
    EXPECT_EQ(rowsOf(store, QStringLiteral("taxes")), R"({"id":1,"rate":5.0})");
    store.gate->resume.release();
    run(std::move(fold));
    EXPECT_EQ(store.cacheWrites, 1);
    EXPECT_FALSE(store.wroteOnTheTestsThread);
    EXPECT_TRUE(fileBytes("cache_items.journal").isEmpty());
    EXPECT_EQ(rowByRowOf(store), folded);
    EXPECT_EQ(rowsOf(store), folded);
    EXPECT_EQ(inAFreshStore(), folded);
    EXPECT_EQ(inAFreshStore(QStringLiteral("taxes")), R"({"id":1,"rate":5.0})");
}

// A store with the usual sizes, whose texts held can be read.
class TextCountingStore : public AppDatabase {
public:
    using AppDatabase::AppDatabase;
    using AppDatabase::bucketTextBytesHeld;
};

// A catalog above the size from which a bucket's text stays in the file (and the file is written beside the
// event loop); `stock` tells two of them apart at the same length.
std::string largeCatalog(int stock)
{
    const std::string note(200, 'n');
    std::string rows = "[";
    for (int id = 1; id <= 6000; ++id) {
        if (id > 1)
            rows += ',';
        rows += R"({"id":)" + std::to_string(id) + R"(,"stock":)" + std::to_string(id == 1 ? stock : 1)
            + R"(,"note":")" + note + R"("})";
    }
    return rows + "]";
}

TEST_F(AppDatabaseWriteBeside, ALargeCatalogReplacedOrFoundTheSameLeavesNoTextHeldBehind)
{
    const std::string base = largeCatalog(5);
    struct Case {
        const char* what;
        std::string rows;
        bool readWhole; // read as a back-office list reads it (decoded, its text in memory), else as the sale screen
    };
    const std::vector<Case> cases = {
        {"the same rows, compared with the file", base, false},
        {"one stock moved, compared then written", largeCatalog(6), false},
        {"a row more, written", largeCatalog(5).insert(1, R"({"id":9999,"stock":1},)"), false},
        {"emptied while its text is in memory", "[]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            AppDatabase first(dir);
            run(first.applyCacheBatch(replacing(base)));
        }
        ASSERT_GT(QFileInfo(path("cache_items.json")).size(), 1024 * 1024);
        TextCountingStore store(dir);
        ASSERT_FALSE(c.readWhole ? rowsOf(store).empty() : recordsOf(store).empty());
        const std::size_t before = store.bucketTextBytesHeld();
        run(store.applyCacheBatch(replacing(c.rows)));
        EXPECT_LE(store.bucketTextBytesHeld(), before);
        std::string expected;
        for (const json::Value& row : arr(c.rows))
            expected += json::write(row);
        EXPECT_EQ(rowByRowOf(store), expected);
    }
}

// Whether the bucket's text lies in the file where the store says, and its row index places each of its rows
// there: what a comparison with the file and every later read of the bucket go by.
void expectSpanOfFile(AppDatabase& store, const QString& file, const std::string& rows)
{
    const std::optional<FileTextCompare::Span> span = run(store.cacheBucketTextInFile(kCatalog));
    ASSERT_TRUE(span.has_value());
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    ASSERT_LE(span->end, std::size_t(bytes.size()));
    const std::string text(bytes.constData() + span->begin, span->end - span->begin);
    std::string indexed;
    for (std::size_t i = 0; i < span->rows->size(); ++i)
        indexed += json::write(json::parse(span->rows->value(i, text)));
    EXPECT_EQ(indexed, rows);
    const json::Object bucket = json::parse(text).as_object();
    ASSERT_EQ(bucket.size(), span->rows->size());
    std::size_t i = 0;
    for (const auto& kv : bucket)
        EXPECT_EQ(span->rows->key(i++, text), std::string(kv.key()));
}

// How many files this process holds open that were in `dir` and are gone from it (renamed over or removed).
int heldGoneFiles(const QString& dir)
{
    namespace fs = std::filesystem;
    const std::string within = QFileInfo(dir).canonicalFilePath().toStdString() + '/';
    int held = 0;
    std::error_code error;
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd", error)) {
        const std::string target = fs::read_symlink(fd.path(), error).string();
        if (!error && target.starts_with(within) && target.ends_with(" (deleted)"))
            ++held;
    }
    return held;
}

// A store that folds every change of the cache journal when it is told to, writing a catalog left in the file
// from there (`fromFile`) or from memory.
std::unique_ptr<HeldWriteStore> foldingStore(const QString& dir, bool fromFile)
{
    auto store = std::make_unique<HeldWriteStore>(dir);
    store->setCacheJournalFrom(0);
    store->setCacheJournalFoldDelay(60000);
    store->setCacheWriteBesideFrom(fromFile ? 0 : std::numeric_limits<qint64>::max());
    return store;
}

// At 300k products the catalog's text is 124 MB: a fold of a few rows into it must not hold it (or, grown by a
// row past its room, twice its size) beside the records of the sale screen that shows it.
TEST_F(AppDatabaseWriteBeside, AFoldIntoACatalogLeftInTheFileHoldsNoCopyOfItAndReadsTheNewFileAfterwards)
{
    {
        AppDatabase first(dir);
        run(first.applyCacheBatch(replacing(largeCatalog(5))));
    }
    const std::size_t fileSize = std::size_t(QFileInfo(path("cache_items.json")).size());
    ASSERT_GT(fileSize, std::size_t(1024 * 1024));
    const std::unique_ptr<HeldWriteStore> folding = foldingStore(dir, true);
    HeldWriteStore& store = *folding;
    ASSERT_FALSE(recordsOf(store).empty()); // as the sale screen reads it: its text stays in the file
    // A product added on the server, one whose row grew by more than a kilobyte, and one removed.
    const std::string added = R"({"id":6001,"stock":1,"note":")" + std::string(600, 'a') + R"("})";
    const std::string grown = R"({"id":3000,"stock":2,"note":")" + std::string(1800, 'g') + R"("})";
    run(store.upsertCacheItems(kCatalog, arr("[" + grown + "," + added + "]")));
    run(store.deleteCacheItems(kCatalog, {QStringLiteral("2")}));
    ASSERT_EQ(store.cacheWrites, 0); // all of it in the journal

    const std::size_t textBefore = store.bucketTextBytesHeld();
    const std::size_t heapBefore = heapInUse();
    store.holdNext = true;
    QCoro::Task<> fold = store.foldCacheJournal();
    waitUntilHeld(store);
    // Every byte of the new file is written, not yet renamed into place.
    EXPECT_LE(store.bucketTextBytesHeld(), textBefore);
    const std::size_t heapHeld = heapInUse();
    EXPECT_LT(heapHeld, heapBefore + fileSize / 4) << "held " << heapHeld - std::min(heapHeld, heapBefore);
    store.gate->resume.release();
    run(std::move(fold));
    EXPECT_EQ(store.cacheWrites, 1);
    EXPECT_TRUE(fileBytes("cache_items.journal").isEmpty());
    // The file renamed over is held across the rename, so that its pages are freed beside the event loop
    // instead of inside the rename, and then let go of: its disk space is not kept for good.
    EXPECT_TRUE(eventually([&] { return heldGoneFiles(dir) == 0; }, 10000)) << heldGoneFiles(dir);

    json::Array expected = arr(largeCatalog(5));
    expected.erase(expected.begin() + 1);    // id 2
    expected[2998] = json::parse(grown);     // id 3000
    expected.push_back(json::parse(added));
    std::string rows;
    for (const json::Value& row : expected)
        rows += json::write(row);
    EXPECT_EQ(store.bucketTextBytesHeld(), textBefore);
    EXPECT_EQ(rowByRowOf(store), rows);
    EXPECT_EQ(recordsOf(store), rows);
    for (const char* id : {"1", "3", "2999", "3000", "3001", "6000", "6001"}) {
        const std::optional<json::Object> row = run(store.readCacheItem(kCatalog, QString::fromLatin1(id)));
        ASSERT_TRUE(row.has_value()) << id;
        EXPECT_EQ(json::write(row->at("id")), id);
    }
    EXPECT_FALSE(run(store.readCacheItem(kCatalog, QStringLiteral("2"))).has_value());
    expectSpanOfFile(store, path("cache_items.json"), rows);
    EXPECT_EQ(inAFreshStore(), rows);
}

// Products long enough that a few hundred of them make a file worth writing a piece at a time.
std::string productRow(int id, int stock, std::size_t note = 40)
{
    return R"({"id":)" + std::to_string(id) + R"(,"name":"Product )" + std::to_string(id) + R"(","stock":)"
        + std::to_string(stock) + R"(,"note":")" + std::string(note, 'n') + R"("})";
}

std::string catalogFile(const std::string& rows, const std::string& taxes = R"({"1":{"id":1,"rate":5.0}})")
{
    return "{\"" + kCatalog.toStdString() + "\":" + rows + R"(,"taxes":)" + taxes + "}";
}

// The file a catalog left in the file comes out as after a fold of each kind of journal, written a piece at a
// time straight from the old file, must be byte for byte the one the fold writes from the catalog's text in
// memory, and the store must read it back right afterwards.
TEST_F(AppDatabaseWriteBeside, AFoldWrittenFromTheFileIsTheFoldWrittenFromMemoryByteForByte)
{
    std::string canonical = "{";
    for (int id = 1; id <= 300; ++id) {
        canonical += (id > 1 ? "," : "") + ("\"" + std::to_string(id) + "\":") + productRow(id, id % 9);
    }
    canonical += "}";
    // As another writer may leave it: spaces about the rows and their colons, a key with an escape.
    const std::string byHand = "{ \"1\" : " + productRow(1, 1) + ", \"\\u0032\":" + productRow(2, 2) + " ,\"3\":"
        + productRow(3, 3) + "\n}";
    const QString kTaxes = QStringLiteral("taxes");
    struct Case {
        const char* what;
        std::string file;
        std::function<void(AppDatabase&)> change;
        int writes; // of the cache file, by the fold written from the file
    };
    const std::vector<Case> cases = {
        {"a product added", catalogFile(canonical),
         [](AppDatabase& s) { run(s.upsertCacheItems(kCatalog, arr("[" + productRow(301, 1, 600) + "]"))); }, 1},
        {"a product changed, as long as it was", catalogFile(canonical),
         [](AppDatabase& s) { run(s.upsertCacheItems(kCatalog, arr("[" + productRow(150, 7) + "]"))); }, 1},
        {"products grown and shrunk, first and last", catalogFile(canonical),
         [](AppDatabase& s) {
             run(s.upsertCacheItems(kCatalog, arr("[" + productRow(1, 1, 1700) + "," + productRow(300, 1, 0) + "]")));
         },
         1},
        {"products removed, first, between and last", catalogFile(canonical),
         [](AppDatabase& s) {
             run(s.deleteCacheItems(kCatalog, {QStringLiteral("1"), QStringLiteral("77"), QStringLiteral("300")}));
         },
         1},
        {"one product upserted twice, another removed and one added", catalogFile(canonical),
         [](AppDatabase& s) {
             run(s.upsertCacheItems(kCatalog, arr("[" + productRow(5, 1) + "]")));
             run(s.deleteCacheItems(kCatalog, {QStringLiteral("6")}));
             run(s.upsertCacheItems(kCatalog, arr("[" + productRow(5, 2, 90) + "," + productRow(400, 4) + "]")));
         },
         1},
        {"every product removed", catalogFile("{" + std::string(R"("1":)") + productRow(1, 1) + "}"),
         [](AppDatabase& s) { run(s.deleteCacheItems(kCatalog, {QStringLiteral("1")})); }, 1},
        {"only another bucket changed: the catalog copied as it lies", catalogFile(canonical),
         [&kTaxes](AppDatabase& s) { run(s.upsertCacheItems(kTaxes, arr(R"([{"id":2,"rate":7.5}])"))); }, 1},
        {"a catalog written by hand, which comes out another length than it lies", catalogFile(byHand),
         [](AppDatabase& s) { run(s.upsertCacheItems(kCatalog, arr("[" + productRow(2, 9) + "]"))); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string folded[2];
        std::string rows[2];
        for (const bool fromFile : {true, false}) {
            QDir(dir).removeRecursively();
            writeFile("cache_items.json", QByteArray::fromStdString(c.file));
            const std::unique_ptr<HeldWriteStore> folding = foldingStore(dir, fromFile);
            HeldWriteStore& store = *folding;
            ASSERT_FALSE(recordsOf(store).empty()); // its text stays in the file
            c.change(store);
            ASSERT_EQ(store.cacheWrites, 0);
            run(store.foldCacheJournal());
            EXPECT_EQ(store.cacheWrites, fromFile ? c.writes : 1);
            EXPECT_TRUE(fileBytes("cache_items.journal").isEmpty());
            EXPECT_TRUE(store.keptDamagedFiles().isEmpty());
            folded[fromFile] = fileBytes("cache_items.json").toStdString();
            rows[fromFile] = rowByRowOf(store); // read from where the store says it lies
            if (fromFile) {
                EXPECT_LT(store.bucketTextBytesHeld(), std::size_t(1024)); // the taxes' text alone
                expectSpanOfFile(store, path("cache_items.json"), rows[fromFile]);
            }
            EXPECT_EQ(recordsOf(store), rows[fromFile]);
            EXPECT_EQ(rowsOf(store), rows[fromFile]);
            EXPECT_EQ(inAFreshStore(), rows[fromFile]);
            EXPECT_EQ(inAFreshStore(kTaxes), rowsOf(store, kTaxes));
        }
        EXPECT_EQ(folded[true], folded[false]);
        EXPECT_EQ(rows[true], rows[false]);
        // The file as one written whole: compact, every key and row as the store writes them.
        EXPECT_EQ(folded[true], json::write(json::parse(folded[true])));
    }
}

// A fold that fails part way through the catalog's text (a full disk) leaves the old file as it was and every
// row of the journal: the store and one started afterwards read what they read before, and a later fold writes
// it all.
TEST_F(AppDatabaseWriteBeside, AFoldThatFailsPartWayThroughTheCatalogLeavesTheOldFileAndTheJournalWhole)
{
    {
        AppDatabase first(dir);
        run(first.applyCacheBatch(replacing(largeCatalog(5))));
        run(first.replaceCacheBucket(QStringLiteral("taxes"), arr(R"([{"id":1,"rate":5.0}])")));
    }
    const QByteArray before = fileBytes("cache_items.json");
    const std::unique_ptr<HeldWriteStore> folding = foldingStore(dir, true);
    HeldWriteStore& store = *folding;
    ASSERT_FALSE(recordsOf(store).empty());
    // The file grows by the rows upserted: each cut falls within what the fold writes.
    run(store.upsertCacheItems(kCatalog, arr(R"([{"id":3000,"stock":0},{"id":7000,"stock":1,"note":")"
                                             + std::string(500, 'n') + R"("}])")));
    run(store.deleteCacheItems(kCatalog, {QStringLiteral("4")}));
    const std::string rows = rowsOf(store);
    const QByteArray journal = fileBytes("cache_items.journal");
    ASSERT_FALSE(journal.isEmpty());

    for (const qint64 cut : {qint64(before.size() / 2), qint64(before.size() - 10), qint64(0)}) {
        SCOPED_TRACE(cut);
        store.failAfter = cut;
        EXPECT_THROW(run(store.foldCacheJournal()), StorageException);
        EXPECT_EQ(fileBytes("cache_items.json"), before);
        // The journal keeps every line it had; the write it named never took the file's place.
        EXPECT_TRUE(fileBytes("cache_items.journal").startsWith(journal));
        EXPECT_EQ(QDir(dir).entryList({QStringLiteral("cache_items.json.*")}, QDir::Files), QStringList());
        EXPECT_EQ(rowsOf(store), rows);
        EXPECT_EQ(recordsOf(store), rows);
        EXPECT_EQ(inAFreshStore(), rows);
        EXPECT_TRUE(store.keptDamagedFiles().isEmpty());
    }
    store.failAfter = -1;
    run(store.foldCacheJournal());
    EXPECT_TRUE(fileBytes("cache_items.journal").isEmpty());
    EXPECT_EQ(rowsOf(store), rows);
    EXPECT_EQ(inAFreshStore(), rows);
    EXPECT_EQ(inAFreshStore(QStringLiteral("taxes")), R"({"id":1,"rate":5.0})");
}

} // namespace
