#include "core/storage/AppDatabase.h"

#include "core/services/sync/CachedList.h"
#include "core/storage/CacheBatch.h"
#include "core/storage/CacheJournal.h"
#include "core/storage/RowTexts.h"
#include "core/storage/StorageException.h"
#include "core/storage/StoreDirectory.h"

#include "StorageTestSupport.h"
#include "support/Eventually.h"
#include "support/WriteCountingStore.h"

#include <QTest>

#include <filesystem>

using namespace storagetest;

namespace {

// A store that appends upserts to the cache journal whatever the size of cache_items.json.
class CacheJournalingStore : public WriteCountingStore {
public:
    explicit CacheJournalingStore(const QString& dir)
        : WriteCountingStore(dir)
    {
        setCacheJournalFrom(0);
    }
    using AppDatabase::setCacheJournalFoldDelay;
};

const QString kProducts = QStringLiteral("products@1:2:primary");

class AppDatabaseCacheJournal : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        AppDatabase store(dir); // the file is written: it is small
        run(store.replaceCacheBucket(kProducts, arr(R"([{"id":1,"stock":5},{"id":2,"stock":7},{"id":3,"stock":9}])")));
        run(store.replaceCacheBucket(QStringLiteral("taxes"), arr(R"([{"id":1,"rate":5.0}])")));
    }

    static void upsert(AppDatabase& store, std::string_view rows)
    {
        run(store.upsertCacheItems(kProducts, arr(rows)));
    }

    static std::string rowsOf(AppDatabase& store) { return bucketRows(store, kProducts); }
    static std::string rowByRowOf(AppDatabase& store) { return bucketRowByRow(store, kProducts); }
    static std::string recordsOf(AppDatabase& store) { return bucketRecords(store, kProducts); }

    std::string inAFreshStore(bool rowByRow)
    {
        CacheJournalingStore fresh(dir);
        return rowByRow ? rowByRowOf(fresh) : rowsOf(fresh);
    }

    // The bucket as every way of reading it gives it, in a fresh store and in `store`; all must agree.
    void expectEveryReadGives(AppDatabase& store, const std::string& expected)
    {
        for (int way = 0; way < 6; ++way) {
            SCOPED_TRACE(way);
            CacheJournalingStore fresh(dir);
            AppDatabase& reader = way < 3 ? static_cast<AppDatabase&>(fresh) : store;
            EXPECT_EQ(way % 3 == 0 ? recordsOf(reader) : way % 3 == 1 ? rowByRowOf(reader) : rowsOf(reader), expected);
        }
    }

    // The products bucket as cache_items.json holds it.
    std::string inFile() const
    {
        std::string out;
        const json::Value file = json::parse(fileBytes("cache_items.json"));
        for (const auto& kv : file.as_object().at(kProducts.toStdString()).as_object())
            out += json::write(kv.value());
        return out;
    }

    QByteArray journal() const { return fileBytes("cache_items.journal"); }
};

const std::string kBefore = R"({"id":1,"stock":5}{"id":2,"stock":7}{"id":3,"stock":9})";
const std::string kAfter = R"({"id":1,"stock":5}{"id":2,"stock":6}{"id":3,"stock":9}{"id":4,"stock":1})";

TEST_F(AppDatabaseCacheJournal, UpsertsAreAppendedAndReadBackInTheirPlaceUntilFolded)
{
    CacheJournalingStore store(dir);
    EXPECT_EQ(rowByRowOf(store), kBefore); // the bucket stays undecoded, as after a start
    const QByteArray file = fileBytes("cache_items.json");
    upsert(store, R"([{"id":2,"stock":6},{"id":4,"stock":1}])");
    EXPECT_EQ(fileBytes("cache_items.json"), file);
    EXPECT_EQ(store.writesOf("cache_items.json"), 0);
    EXPECT_EQ(journal().count('\n'), 2); // the file it builds on, then the upsert

    EXPECT_EQ(rowByRowOf(store), kAfter);
    EXPECT_EQ(json::write(*run(store.readCacheItem(kProducts, QStringLiteral("2")))), R"({"id":2,"stock":6})");
    EXPECT_TRUE(run(store.hasCacheRows(kProducts)));
    for (const bool rowByRow : {true, false}) {
        SCOPED_TRACE(rowByRow ? "a fresh store's row-by-row read" : "a fresh store's whole read");
        EXPECT_EQ(inAFreshStore(rowByRow), kAfter);
    }
    EXPECT_EQ(rowsOf(store), kAfter);
    CacheJournalingStore fresh(dir);
    EXPECT_EQ(recordsOf(fresh), kAfter);
    EXPECT_EQ(recordsOf(fresh), kAfter); // read again, from the file it left the bucket's text in

    run(store.foldCacheJournal());
    EXPECT_EQ(inFile(), kAfter);
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_EQ(inAFreshStore(true), kAfter);
    EXPECT_EQ(json::write(json::parse(fileBytes("cache_items.json")).as_object().at("taxes")), R"({"1":{"id":1,"rate":5.0}})");
}

TEST_F(AppDatabaseCacheJournal, AnyWriteOfTheFileTakesTheJournalsRowsWithIt)
{
    CacheJournalingStore store(dir);
    upsert(store, R"([{"id":2,"stock":6},{"id":4,"stock":1}])");
    upsert(store, R"([{"id":2,"stock":4}])");
    run(store.deleteCacheItems(kProducts, {QStringLiteral("3")})); // a line of the journal too
    // A replace too large for a line of the journal writes the file.
    json::Array taxes;
    for (std::size_t id = 0; id <= CacheJournal::kFoldRows; ++id)
        taxes.push_back(json::Object{{"id", id}, {"rate", 12.0}});
    run(store.replaceCacheBucket(QStringLiteral("taxes"), taxes));
    const std::string expected = R"({"id":1,"stock":5}{"id":2,"stock":4}{"id":4,"stock":1})";
    EXPECT_EQ(inFile(), expected);
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_EQ(inAFreshStore(true), expected);

    // A replace with what the bucket and the journal hold together needs no write.
    upsert(store, R"([{"id":1,"stock":2}])");
    const int writes = store.writesOf("cache_items.json");
    run(store.replaceCacheBucket(kProducts, arr(R"([{"id":1,"stock":2},{"id":2,"stock":4},{"id":4,"stock":1}])")));
    EXPECT_EQ(store.writesOf("cache_items.json"), writes);
    EXPECT_EQ(inAFreshStore(false), R"({"id":1,"stock":2}{"id":2,"stock":4}{"id":4,"stock":1})");
}

// What a kill or the disk can leave behind, and what a store that starts afterwards must make of it.
TEST_F(AppDatabaseCacheJournal, AStartAfterAKillKeepsEveryUpsertThatReturned)
{
    {
        SCOPED_TRACE("a line torn by a kill while it was appended: never acknowledged, cut off");
        CacheJournalingStore store(dir);
        upsert(store, R"([{"id":2,"stock":6}])");
        upsert(store, R"([{"id":4,"stock":1}])");
        const QByteArray whole = journal();
        const qsizetype twoLines = whole.indexOf('\n', whole.indexOf('\n') + 1) + 1;
        writeFile("cache_items.journal", whole.left(twoLines + 10));
        EXPECT_EQ(inAFreshStore(true), R"({"id":1,"stock":5}{"id":2,"stock":6}{"id":3,"stock":9})");
        EXPECT_EQ(journal(), whole.left(twoLines));
        CacheJournalingStore next(dir);
        upsert(next, R"([{"id":5,"stock":3}])"); // on a line of its own
        EXPECT_EQ(inAFreshStore(false), R"({"id":1,"stock":5}{"id":2,"stock":6}{"id":3,"stock":9}{"id":5,"stock":3})");
    }
    {
        SCOPED_TRACE("a write of the file killed before it emptied the journal: the journal's rows are old");
        writeFile("cache_items.journal", "");
        CacheJournalingStore store(dir);
        upsert(store, R"([{"id":2,"stock":6}])");
        const QByteArray old = journal();
        run(store.replaceCacheBucket(kProducts, arr(R"([{"id":1,"stock":5},{"id":2,"stock":100}])")));
        run(store.foldCacheJournal());
        writeFile("cache_items.journal", old);
        EXPECT_EQ(inAFreshStore(true), R"({"id":1,"stock":5}{"id":2,"stock":100})");
        EXPECT_TRUE(journal().isEmpty());
    }
    {
        SCOPED_TRACE("a whole line damaged on the disk: the journal is kept aside and the cache starts afresh");
        writeFile("cache_items.journal", "");
        CacheJournalingStore store(dir);
        upsert(store, R"([{"id":1,"stock":1}])");
        upsert(store, R"([{"id":2,"stock":2}])");
        upsert(store, R"([{"id":5,"stock":3}])");
        QList<QByteArray> lines = journal().split('\n');
        lines[2] = "{\"bucket\":\"products@1:2:pri";
        const QByteArray damaged = lines.join('\n');
        writeFile("cache_items.journal", damaged);
        const QStringList keptBefore = store.keptDamagedFiles();
        EXPECT_EQ(inAFreshStore(false), R"({"id":1,"stock":5}{"id":2,"stock":100})");
        QStringList kept = store.keptDamagedFiles();
        for (const QString& before : keptBefore)
            kept.removeOne(before);
        ASSERT_EQ(kept.size(), 1);
        QFile aside(kept.front());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), damaged);
    }
}

TEST_F(AppDatabaseCacheJournal, UpsertsAnotherInstanceAppendsAreSeen)
{
    CacheJournalingStore first(dir);
    CacheJournalingStore second(dir);
    EXPECT_EQ(rowsOf(second), kBefore);
    upsert(first, R"([{"id":2,"stock":6}])");
    EXPECT_EQ(json::write(*run(second.readCacheItem(kProducts, QStringLiteral("2")))), R"({"id":2,"stock":6})");
    upsert(second, R"([{"id":4,"stock":1}])");
    EXPECT_EQ(rowsOf(first), kAfter);
    run(second.foldCacheJournal());
    upsert(first, R"([{"id":1,"stock":0}])");
    EXPECT_EQ(rowsOf(second), R"({"id":1,"stock":0}{"id":2,"stock":6}{"id":3,"stock":9}{"id":4,"stock":1})");
}

TEST_F(AppDatabaseCacheJournal, TheJournalIsFoldedOnceUpsertsPause)
{
    CacheJournalingStore store(dir);
    store.setCacheJournalFoldDelay(30);
    upsert(store, R"([{"id":2,"stock":6},{"id":4,"stock":1}])");
    EXPECT_EQ(inFile(), kBefore);
    // The fold runs beside the event loop, which a loaded machine may take a while to give it.
    ASSERT_TRUE(eventually([&] { return journal().isEmpty(); }));
    EXPECT_EQ(inFile(), kAfter);
}

TEST_F(AppDatabaseCacheJournal, ACatalogWrittenBackUnchangedAfterAStartWritesNothing)
{
    CacheJournalingStore store(dir);
    EXPECT_EQ(rowByRowOf(store), kBefore);
    const auto replaceWith = [&store](std::string_view rows) {
        RowTexts texts(kProducts);
        for (const json::Value& row : arr(rows))
            texts.add(row.as_object());
        CacheBatch batch;
        batch.replace(std::move(texts));
        run(store.applyCacheBatch(std::move(batch)));
    };
    replaceWith(R"([{"id":1,"stock":5},{"id":2,"stock":7},{"id":3,"stock":9}])");
    EXPECT_EQ(store.writesOf("cache_items.json"), 0);
    replaceWith(R"([{"id":1,"stock":5},{"id":2,"stock":8},{"id":3,"stock":9}])");
    EXPECT_EQ(journal().count('\n'), 2); // a catalog this small is a line of the journal
    run(store.foldCacheJournal());
    EXPECT_EQ(store.writesOf("cache_items.json"), 1);
    EXPECT_EQ(inFile(), R"({"id":1,"stock":5}{"id":2,"stock":8}{"id":3,"stock":9})");
}

TEST_F(AppDatabaseCacheJournal, ALargeBucketWrittenAsTextIsReadBackFromTheFileWhenNeeded)
{
    // Over a megabyte: once written, its text is left in the file instead of being held in memory.
    RowTexts texts(kProducts);
    for (int i = 0; i < 9000; ++i)
        texts.add(obj(R"({"id":)" + std::to_string(i) + R"(,"name":"Organic Green Tea, loose leaf, 250 g pack","description":"Hand picked, resealable pouch","stock":)" + std::to_string(i % 50) + "}"));
    CacheBatch batch;
    batch.replace(std::move(texts));
    CacheJournalingStore store(dir);
    run(store.applyCacheBatch(std::move(batch)));
    ASSERT_GT(fileBytes("cache_items.json").size(), 1024 * 1024);

    EXPECT_EQ(json::write(*run(store.readCacheItem(kProducts, QStringLiteral("17")))).substr(0, 9), R"({"id":17,)");
    upsert(store, R"([{"id":17,"stock":99},{"id":9000,"stock":1}])");
    std::size_t count = 0;
    std::string seventeen;
    run(store.readCacheRows(kProducts, [&](const json::Value& row, std::size_t) {
        ++count;
        if (json::textForm(row.as_object().at("id")) == u"17")
            seventeen = json::write(row);
    }));
    EXPECT_EQ(count, 9001u);
    EXPECT_EQ(seventeen, R"({"id":17,"stock":99})");
    run(store.deleteCacheItems(kProducts, {QStringLiteral("18")}));

    CacheJournalingStore fresh(dir);
    const CacheRows rows = run(fresh.readCacheBucket(kProducts));
    ASSERT_EQ(rows.size(), 9000u);
    EXPECT_EQ(json::write(rows[17]), R"({"id":17,"stock":99})");
    EXPECT_EQ(json::write(rows[18]), json::write(*run(store.readCacheItem(kProducts, QStringLiteral("19")))));
    EXPECT_EQ(json::write(rows[8999]), R"({"id":9000,"stock":1})");
}

TEST_F(AppDatabaseCacheJournal, DeletesAndLargeBatchesAreJournalLinesToo)
{
    CacheJournalingStore store(dir);
    EXPECT_EQ(rowByRowOf(store), kBefore);
    const QByteArray file = fileBytes("cache_items.json");
    run(store.deleteCacheItems(kProducts, {QStringLiteral("2"), QStringLiteral("77")}));
    run(store.deleteCacheItems(kProducts, {QStringLiteral("2"), QStringLiteral("78")})); // holds neither: no line
    EXPECT_EQ(journal().count('\n'), 2);
    expectEveryReadGives(store, R"({"id":1,"stock":5}{"id":3,"stock":9})");
    EXPECT_FALSE(run(store.readCacheItem(kProducts, QStringLiteral("2"))));
    EXPECT_TRUE(run(store.hasCacheRows(kProducts)));

    // A batch of any size up to a fold's worth is one line: 300 rows, the first in its old place.
    std::string batch = R"([{"id":1,"stock":0})";
    std::string expected = R"({"id":1,"stock":0}{"id":3,"stock":9})";
    for (int id = 100; id < 399; ++id) {
        const std::string row = R"({"id":)" + std::to_string(id) + R"(,"stock":1})";
        batch += "," + row;
        expected += row;
    }
    upsert(store, batch + "]");
    EXPECT_EQ(journal().count('\n'), 3);
    EXPECT_EQ(store.writesOf("cache_items.json"), 0);
    EXPECT_EQ(fileBytes("cache_items.json"), file);
    expectEveryReadGives(store, expected);

    // A deleted row upserted again comes back last, as a new row does.
    upsert(store, R"([{"id":2,"stock":1}])");
    expected += R"({"id":2,"stock":1})";
    expectEveryReadGives(store, expected);
    run(store.foldCacheJournal());
    EXPECT_EQ(inFile(), expected);
    EXPECT_TRUE(journal().isEmpty());

    // Deleting every row leaves a bucket without rows, however it is asked.
    QStringList all;
    for (const json::Value& row : run(store.readCacheBucket(kProducts)))
        all.push_back(json::textForm(row.as_object().at("id")));
    CacheJournalingStore other(dir);
    EXPECT_EQ(rowByRowOf(other), expected); // its bucket stays undecoded
    run(other.deleteCacheItems(kProducts, all));
    EXPECT_FALSE(run(other.hasCacheRows(kProducts)));
    expectEveryReadGives(other, "");
}

TEST_F(AppDatabaseCacheJournal, ADeleteTornByAKillIsCutAndTheRowStays)
{
    CacheJournalingStore store(dir);
    run(store.deleteCacheItems(kProducts, {QStringLiteral("1")}));
    run(store.deleteCacheItems(kProducts, {QStringLiteral("3")}));
    const QByteArray whole = journal();
    const qsizetype twoLines = whole.indexOf('\n', whole.indexOf('\n') + 1) + 1;
    writeFile("cache_items.journal", whole.left(twoLines + 12));
    CacheJournalingStore next(dir);
    EXPECT_EQ(recordsOf(next), R"({"id":2,"stock":7}{"id":3,"stock":9})");
    EXPECT_EQ(journal(), whole.left(twoLines));
}

// The load reads the file beside the event loop: a change made meanwhile is not lost, and the load gives the
// rows as they were when it was asked for.
TEST_F(AppDatabaseCacheJournal, AChangeWhileTheLoadRunsIsKept)
{
    for (const bool deleting : {false, true}) {
        SCOPED_TRACE(deleting ? "a delete" : "an upsert");
        CacheJournalingStore store(dir);
        QCoro::Task<std::vector<RowTextRecord>> load = CachedList::records<RowTextRecord>(store, kProducts);
        if (deleting)
            run(store.deleteCacheItems(kProducts, {QStringLiteral("3")}));
        else
            upsert(store, R"([{"id":2,"stock":6},{"id":4,"stock":1}])");
        std::string loaded;
        for (const RowTextRecord& record : run(std::move(load)))
            loaded += record.text;
        EXPECT_EQ(loaded, kBefore);
        const std::string after = deleting ? std::string(R"({"id":1,"stock":5}{"id":2,"stock":7})") : kAfter;
        expectEveryReadGives(store, after);
        run(store.foldCacheJournal());
        EXPECT_EQ(inFile(), after);
        run(store.replaceCacheBucket(kProducts, arr(R"([{"id":1,"stock":5},{"id":2,"stock":7},{"id":3,"stock":9}])")));
    }
}

// A small bucket replaced beside a large file costs a line of the journal, not a write of the file, and the
// line says exactly what the replace made, to any store that starts after a kill.
TEST_F(AppDatabaseCacheJournal, ASmallBucketReplacedIsOneLineOfTheJournalAndOutlastsAKill)
{
    const QString taxes = QStringLiteral("taxes");
    CacheJournalingStore store(dir);
    const QByteArray file = fileBytes("cache_items.json");
    run(store.replaceCacheBucket(taxes, arr(R"([{"id":2,"rate":12.0},{"id":1,"rate":5.0},{"id":2,"rate":13.0}])")));
    EXPECT_EQ(fileBytes("cache_items.json"), file);
    EXPECT_EQ(journal().count('\n'), 2); // the file it builds on, then the replace
    const std::string replaced = R"({"id":2,"rate":13.0}{"id":1,"rate":5.0})";
    const auto everyReadOf = [this](AppDatabase& reader, const QString& bucket) {
        return std::vector<std::string>{bucketRows(reader, bucket), bucketRowByRow(reader, bucket),
                                        bucketRecords(reader, bucket)};
    };
    const auto expectEveryRead = [&](const QString& bucket, const std::string& expected) {
        CacheJournalingStore fresh(dir); // as a start after a kill finds the files
        for (AppDatabase* reader : {static_cast<AppDatabase*>(&store), static_cast<AppDatabase*>(&fresh)})
            EXPECT_EQ(everyReadOf(*reader, bucket), std::vector<std::string>(3, expected));
    };
    expectEveryRead(taxes, replaced);
    expectEveryRead(kProducts, kBefore);

    // Several steps in one change: one append. A bucket replaced and changed again is said as it ends up.
    CacheBatch batch;
    batch.upsert(kProducts, arr(R"([{"id":2,"stock":6},{"id":4,"stock":1}])"));
    batch.replace(QStringLiteral("units"), arr(R"([{"id":"kg"}])"));
    batch.upsert(QStringLiteral("units"), arr(R"([{"id":"g"}])"));
    batch.remove(kProducts, {QStringLiteral("3")});
    batch.replace(taxes, arr("[]"));
    run(store.applyCacheBatch(std::move(batch)));
    EXPECT_EQ(store.writesOf("cache_items.json"), 0);
    EXPECT_EQ(journal().count('\n'), 6);
    expectEveryRead(kProducts, R"({"id":1,"stock":5}{"id":2,"stock":6}{"id":4,"stock":1})");
    expectEveryRead(QStringLiteral("units"), R"({"id":"kg"}{"id":"g"})");
    expectEveryRead(taxes, "");

    // A row deleted through the journal and upserted again comes back last: the file is written for it, with
    // every line's change.
    CacheBatch again;
    again.replace(taxes, arr(R"([{"id":3,"rate":1.0}])"));
    again.upsert(kProducts, arr(R"([{"id":3,"stock":2}])"));
    run(store.applyCacheBatch(std::move(again)));
    EXPECT_EQ(store.writesOf("cache_items.json"), 1);
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_EQ(inFile(), R"({"id":1,"stock":5}{"id":2,"stock":6}{"id":4,"stock":1}{"id":3,"stock":2})");
    expectEveryRead(taxes, R"({"id":3,"rate":1.0})");

    // A replace line torn by a kill was never acknowledged: cut, and the bucket is as it was.
    run(store.replaceCacheBucket(taxes, arr(R"([{"id":4,"rate":2.0}])")));
    const QByteArray whole = journal();
    writeFile("cache_items.journal", whole.left(whole.size() - 5));
    expectEveryRead(taxes, R"({"id":3,"rate":1.0})");

    // A fold cut short after its rewrite leaves a replace line on top of the file it wrote, which holds what
    // the line says: the line is dropped. Where the file's bucket holds a row more than the replace made, the
    // file is not the fold's: the journal is kept aside.
    run(store.replaceCacheBucket(taxes, arr(R"([{"id":5,"rate":3.0}])")));
    const QByteArray replaceLine = journal();
    run(store.foldCacheJournal());
    const QByteArray folded = fileBytes("cache_items.json");
    for (const bool rowMore : {false, true}) {
        SCOPED_TRACE(rowMore ? "a row more in the file" : "the fold's file");
        const QByteArray five = R"({"id":5,"rate":3.0})";
        writeFile("cache_items.json", rowMore ? QByteArray(folded).replace(five, five + R"(,"6":{"id":6})") : folded);
        writeFile("cache_items.journal", replaceLine);
        const qsizetype keptBefore = store.keptDamagedFiles().size();
        CacheJournalingStore fresh(dir);
        EXPECT_EQ(bucketRows(fresh, taxes), rowMore ? R"({"id":5,"rate":3.0}{"id":6})" : R"({"id":5,"rate":3.0})");
        EXPECT_TRUE(journal().isEmpty());
        EXPECT_EQ(store.keptDamagedFiles().size(), keptBefore + (rowMore ? 1 : 0));
    }
}

// Every change a write of cache_items.json can carry on top of the journal's lines, cut short at each moment a
// kill or the disk can cut it: right after its rename, before it emptied the journal, or before the rename (the
// write failed). A start afterwards reads the bucket as the store that wrote it did, and sets nothing aside; a
// file that is not the one the write made is still found out.
TEST_F(AppDatabaseCacheJournal, AWriteOfTheFileCutShortAtAnyMomentSetsNothingAside)
{
    const auto manyRows = [](bool withTwo) {
        json::Array rows;
        for (std::size_t id = 100; id <= 100 + CacheJournal::kFoldRows; ++id)
            rows.push_back(json::Object{{"id", id}, {"stock", 1}});
        if (withTwo)
            rows.push_back(json::Object{{"id", 2}, {"stock", 1}});
        return rows;
    };
    struct Change {
        const char* what;
        std::function<void(AppDatabase&)> change;
    };
    const Change changes[] = {
        {"a fold of the journal's lines", [](AppDatabase& s) { run(s.foldCacheJournal()); }},
        {"a row upserted again after its delete waits in the journal",
         [](AppDatabase& s) { run(s.upsertCacheItems(kProducts, arr(R"([{"id":3,"stock":4}])"))); }},
        {"more rows upserted than a line takes, one of them a row the journal upserted",
         [&](AppDatabase& s) { run(s.upsertCacheItems(kProducts, manyRows(true))); }},
        {"the bucket replaced by more rows than a line takes, without the journal's row",
         [&](AppDatabase& s) { run(s.replaceCacheBucket(kProducts, manyRows(false))); }},
    };
    for (const Change& c : changes) {
        for (const bool failed : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (failed ? ", the write failed" : ", killed after the rename"));
            QDir(dir).removeRecursively();
            SetUp();
            CutWriteStore store(dir, QStringLiteral("cache_items.json"), QStringLiteral("cache_items.journal"));
            upsert(store, R"([{"id":2,"stock":6}])");
            run(store.deleteCacheItems(kProducts, {QStringLiteral("3")}));
            const QByteArray before = fileBytes("cache_items.json");
            store.failWrites = failed;
            try {
                c.change(store);
                ASSERT_FALSE(failed);
                store.putJournalBack();
            } catch (const StorageException&) {
                ASSERT_TRUE(failed);
            }
            const std::string rows = rowsOf(store);
            {
                CacheJournalingStore fresh(dir);
                EXPECT_EQ(rowsOf(fresh), rows);
                EXPECT_TRUE(fresh.keptDamagedFiles().isEmpty())
                    << fresh.keptDamagedFiles().join(u' ').toStdString();
            }
            EXPECT_EQ(inAFreshStore(true), rows);
            if (failed)
                continue;
            // The file as it was before the write, put back under the journal the write left: not the write's.
            store.putJournalBack();
            writeFile("cache_items.json", before);
            CacheJournalingStore fresh(dir);
            EXPECT_EQ(rowsOf(fresh), kBefore);
            EXPECT_EQ(fresh.keptDamagedFiles().size(), 1);
        }
    }
}

// A copy of cache_items.json put back in its place is another file, though it has the same bytes, size and
// time: the journal names the file it builds on by its number too. The store that runs meanwhile must see it
// as a start would, so that what it puts in the journal from then on builds on the file that is there, and a
// catalog kept only in the journal is read back at the next start.
TEST_F(AppDatabaseCacheJournal, ACopyOfTheFilePutBackWhileTheStoreRunsIsNoticed)
{
    CacheJournalingStore store(dir);
    store.setCacheJournalFoldDelay(60000);
    upsert(store, R"([{"id":2,"stock":6}])"); // the journal now builds on the file as it is
    EXPECT_EQ(rowsOf(store), R"({"id":1,"stock":5}{"id":2,"stock":6}{"id":3,"stock":9})");

    // The same bytes, size and time, under another file number.
    const std::filesystem::path file = StoreDirectory::nativePath(path("cache_items.json"));
    const std::filesystem::path copy = file.string() + ".copy";
    std::filesystem::copy_file(file, copy);
    std::filesystem::last_write_time(copy, std::filesystem::last_write_time(file));
    std::filesystem::rename(copy, file);
    const std::optional<StoreDirectory::FileTimes> times = StoreDirectory::fileTimes(path("cache_items.json"));
    ASSERT_TRUE(times);
    ASSERT_EQ(std::filesystem::last_write_time(file), times->modified); // one clock for both

    // The journal's rows are not in the file put back: set aside, as at a start.
    const qsizetype keptBefore = store.keptDamagedFiles().size();
    EXPECT_EQ(rowsOf(store), kBefore);
    EXPECT_EQ(store.keptDamagedFiles().size(), keptBefore + 1);

    const std::string catalog = R"({"id":7,"stock":1}{"id":8,"stock":2})";
    run(store.replaceCacheBucket(kProducts, arr(R"([{"id":7,"stock":1},{"id":8,"stock":2}])")));
    EXPECT_EQ(store.writesOf("cache_items.json"), 0); // a line of the journal
    expectEveryReadGives(store, catalog);
}

} // namespace
