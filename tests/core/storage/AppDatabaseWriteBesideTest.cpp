#include "core/storage/AppDatabase.h"

#include "core/services/sync/CachedList.h"
#include "core/storage/CacheBatch.h"
#include "core/storage/RowTexts.h"
#include "core/storage/StorageException.h"

#include "StorageTestSupport.h"
#include "support/Eventually.h"

#include <QFileDevice>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <limits>
#include <semaphore>
#include <thread>

using namespace storagetest;

namespace {

const QString kCatalog = QStringLiteral("products@7:1:main");

// A store that writes cache_items.json beside the event loop whatever its size, and whose write of it can be
// held part way (the temporary file written, not yet renamed) or made to fail, from the test.
class HeldWriteStore : public AppDatabase {
public:
    explicit HeldWriteStore(const QString& dir)
        : AppDatabase(dir)
    {
        setCacheWriteBesideFrom(0);
        setCacheJournalFrom(std::numeric_limits<qint64>::max());
    }
    using AppDatabase::setCacheJournalFrom;

    // Outlives the store: a thread other than the test's may let the held write go on while the store closes.
    struct Gate {
        std::binary_semaphore held{0};
        std::binary_semaphore resume{0};
    };
    std::atomic<bool> holdNext{false};
    std::atomic<bool> failNext{false};
    std::atomic<int> cacheWrites{0};
    std::atomic<bool> wroteOnTheTestsThread{false};
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    std::thread::id testThread = std::this_thread::get_id();

protected:
    qint64 writeFileBytes(QIODevice& device, const std::vector<std::string_view>& pieces) override
    {
        auto* file = qobject_cast<QFileDevice*>(&device);
        if (!file || !file->fileName().contains(QLatin1String("cache_items.json")))
            return AppDatabase::writeFileBytes(device, pieces);
        ++cacheWrites;
        if (std::this_thread::get_id() == testThread)
            wroteOnTheTestsThread = true;
        if (failNext.exchange(false))
            return -1;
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

} // namespace
