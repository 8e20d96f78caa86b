#include "core/storage/AppDatabase.h"
#include "core/storage/StorageException.h"

#include "StorageTestSupport.h"
#include "support/Eventually.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

using namespace storagetest;

namespace {

using AppDatabaseFiles = StoreFixture;
using AppDatabaseBuckets = StoreFixture;

std::string rowsText(const CacheRows& rows) { return json::write(rows.toArray()); }

// The rows readCacheRows hands over, as one JSON list.
std::string visitedRows(AppDatabase& store, const char* bucket)
{
    json::Array rows;
    AppDatabase::RowVisitor take = [&rows](const json::Value& row, std::size_t) { rows.push_back(row); };
    run(store.readCacheRows(QString::fromLatin1(bucket), take));
    return json::write(rows);
}

// Fails the write of the temporary file after a given number of bytes, as a full disk would.
class FailingDatabase : public AppDatabase {
public:
    using AppDatabase::AppDatabase;
    qint64 failAfter = -1;

protected:
    qint64 writeFileBytes(QIODevice& device, const FilePieces& pieces) override
    {
        if (failAfter < 0)
            return AppDatabase::writeFileBytes(device, pieces);
        QByteArray bytes;
        pieces.forEach([&bytes](std::string_view piece) {
            bytes.append(piece.data(), qsizetype(piece.size()));
            return true;
        });
        device.write(bytes.left(failAfter));
        return -1;
    }
};

// Shows how many rows the kept rows of a bucket are behind its text.
class PeekingDatabase : public AppDatabase {
public:
    using AppDatabase::AppDatabase;
    using AppDatabase::bucketDecoded;
    using AppDatabase::bytesDecodedHere;
    using AppDatabase::rowIndexBytesHeld;
    using AppDatabase::rowsOnlyInText;
    using AppDatabase::setCacheJournalFoldDelay;
    using AppDatabase::setCacheJournalFrom;
    using AppDatabase::setCacheWholeReadHold;
};

} // namespace

TEST_F(AppDatabaseFiles, DefaultDirectoryIsUnderAppData)
{
    const AppDatabase store;
    EXPECT_EQ(store.directory(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                     + QStringLiteral("/merka_pos_offline"));
}

TEST_F(AppDatabaseFiles, FirstReadCreatesTheDirectoryAndGivesDefaults)
{
    ASSERT_FALSE(QFileInfo::exists(dir));
    EXPECT_TRUE(run(db->readCacheBucket(QStringLiteral("products"))).empty());
    EXPECT_TRUE(QFileInfo(dir).isDir());
    EXPECT_EQ(run(db->getMeta(QStringLiteral("last_synced_at"))), std::nullopt);
    EXPECT_TRUE(run(db->pendingMutations()).empty());
    EXPECT_TRUE(run(db->pendingOutboxSales()).empty());
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList()); // reads create no file

    run(db->setMeta(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("sync_meta.json")});
    EXPECT_EQ(fileBytes("sync_meta.json"), QByteArray(R"({"k":"v"})"));
}

TEST_F(AppDatabaseFiles, DirectoryThatCannotBeCreatedFailsTheFirstOperation)
{
    writeFile("blocker", "x"); // a plain file where a directory is needed
    AppDatabase store(path("blocker") + QStringLiteral("/merka_pos_offline"));
    EXPECT_THROW(run(store.readCacheBucket(QStringLiteral("products"))), StorageException);
}

TEST_F(AppDatabaseFiles, BlankFilesReadAsEmpty)
{
    for (const char* name : {"cache_items.json", "sync_meta.json", "outbox_sync.json", "outbox_mutations.json"})
        writeFile(name, " \n\t ");
    EXPECT_TRUE(run(db->readCacheBucket(QStringLiteral("products"))).empty());
    EXPECT_EQ(run(db->getMeta(QStringLiteral("k"))), std::nullopt);
    EXPECT_EQ(run(db->unsyncedOutboxCount()), 0);
    EXPECT_EQ(run(db->pendingMutationCount()), 0);
}

TEST_F(AppDatabaseFiles, FailedWriteLeavesTheOldFileWholeAndReachesTheCaller)
{
    FailingDatabase store(dir);
    run(store.replaceCacheBucket(QStringLiteral("products"), arr(R"([{"id":1,"name":"Tea"},{"id":2,"name":"Milk"}])")));
    const QByteArray before = fileBytes("cache_items.json");

    store.failAfter = 10;
    try {
        run(store.upsertCacheItems(QStringLiteral("products"), arr(R"([{"id":3,"name":"Sugar"}])")));
        FAIL() << "the write error must reach the caller";
    } catch (const StorageException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("cache_items.json"))) << e.what();
    }
    EXPECT_EQ(fileBytes("cache_items.json"), before);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("cache_items.json")}); // no temp left
    // The change that failed is not remembered anywhere: the next read sees the disk.
    EXPECT_EQ(rowsText(run(store.readCacheBucket(QStringLiteral("products")))),
              R"([{"id":1,"name":"Tea"},{"id":2,"name":"Milk"}])");
    // Also when the rows were being held by a reader while the write failed.
    const CacheRows held = run(store.readCacheBucket(QStringLiteral("products")));
    EXPECT_THROW(run(store.deleteCacheItems(QStringLiteral("products"), {QStringLiteral("1")})), StorageException);
    EXPECT_EQ(fileBytes("cache_items.json"), before);
    EXPECT_EQ(rowsText(held), R"([{"id":1,"name":"Tea"},{"id":2,"name":"Milk"}])");
    EXPECT_EQ(run(store.readCacheBucket(QStringLiteral("products"))).size(), 2u);

    store.failAfter = -1;
    run(store.upsertCacheItems(QStringLiteral("products"), arr(R"([{"id":3,"name":"Sugar"}])")));
    EXPECT_EQ(run(store.readCacheBucket(QStringLiteral("products"))).size(), 3u);
}

TEST_F(AppDatabaseFiles, ReplacingABucketWithWhatItHoldsWritesNothing)
{
    FailingDatabase store(dir);
    const char* rows = R"([{"id":1,"name":"Tea"},{"id":2,"name":"Milk"}])";
    run(store.replaceCacheBucket(QStringLiteral("products"), arr(rows)));
    run(store.replaceCacheBucket(QStringLiteral("taxes"), arr(R"([{"id":1,"rate":5}])")));
    store.failAfter = 0; // any write now fails
    run(store.replaceCacheBucket(QStringLiteral("products"), arr(rows)));
    run(store.replaceCacheBucket(QStringLiteral("taxes"), arr(R"([{"id":1,"rate":5}])"), {QStringLiteral("tax"), {}}));
    EXPECT_THROW(run(store.replaceCacheBucket(QStringLiteral("products"), arr(R"([{"id":2,"name":"Milk"},{"id":1,"name":"Tea"}])"))),
                 StorageException); // the order of rows is part of the bucket
    // So are the order of a row's keys and the kind of its numbers: either changes the file's bytes.
    EXPECT_THROW(run(store.replaceCacheBucket(QStringLiteral("taxes"), arr(R"([{"rate":5,"id":1}])"))), StorageException);
    EXPECT_THROW(run(store.replaceCacheBucket(QStringLiteral("taxes"), arr(R"([{"id":1,"rate":5.0}])"))), StorageException);

    // Another instance changed the bucket: putting these rows back is a write again.
    writeFile("cache_items.json", R"({"products":{"1":{"id":1,"name":"Tea"}}})");
    EXPECT_THROW(run(store.replaceCacheBucket(QStringLiteral("products"), arr(rows))), StorageException);
}

TEST_F(AppDatabaseFiles, LeftOverTemporaryFilesDoNotDisturbReadsOrWrites)
{
    run(db->setMeta(QStringLiteral("cursor"), QStringLiteral("a")));
    writeFile("sync_meta.json.tmp", R"({"cursor":"half-writ)");
    writeFile("sync_meta.json.Xy12Ab", R"({"cursor":"stale"})");
    EXPECT_EQ(run(db->getMeta(QStringLiteral("cursor"))), QStringLiteral("a"));
    run(db->setMeta(QStringLiteral("cursor"), QStringLiteral("b")));
    EXPECT_EQ(fileBytes("sync_meta.json"), QByteArray(R"({"cursor":"b"})"));
}

TEST_F(AppDatabaseFiles, TemporaryFilesOfWritesThatNeverFinishedAreRemovedAtStart)
{
    // What QSaveFile leaves when the process dies between writing and renaming, old enough that no write
    // still needs it; everything else stays.
    const char* stale[] = {"cache_items.json.Ab12Cd", "outbox_sync.json.zz9YX8"};
    const char* kept[] = {"outbox_mutations.json.Qw3rTy", // a write of a moment ago may still be going on
                          "sync_meta.json.tmp", "cache_items.json.Ab12C", "notes.json.Ab12Cd", "outbox_sync.damaged-x.json"};
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-120);
    for (const char* name : stale) {
        writeFile(name, "{");
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    for (const char* name : kept) {
        writeFile(name, "{");
        if (std::string_view(name) != "outbox_mutations.json.Qw3rTy") {
            QFile file(path(name));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
        }
    }
    EXPECT_EQ(run(db->getMeta(QStringLiteral("cursor"))), std::nullopt);
    for (const char* name : stale)
        EXPECT_FALSE(QFile::exists(path(name))) << name;
    for (const char* name : kept)
        EXPECT_TRUE(QFile::exists(path(name))) << name;
}

TEST_F(AppDatabaseFiles, ChangesMadeOutsideThisStoreAreSeen)
{
    auto other = makeStore();
    run(db->upsertCacheItems(QStringLiteral("taxes"), arr(R"([{"id":1,"rate":5}])")));
    run(other->upsertCacheItems(QStringLiteral("taxes"), arr(R"([{"id":2,"rate":7}])")));
    run(db->upsertCacheItems(QStringLiteral("taxes"), arr(R"([{"id":3,"rate":9}])")));
    EXPECT_EQ(rowsText(run(other->readCacheBucket(QStringLiteral("taxes")))),
              R"([{"id":1,"rate":5},{"id":2,"rate":7},{"id":3,"rate":9}])");

    // An edit by hand that keeps the size of the file is seen too.
    QByteArray edited = fileBytes("cache_items.json");
    edited.replace("\"rate\":9", "\"rate\":8");
    writeFile("cache_items.json", edited);
    EXPECT_EQ(json::write(*run(db->readCacheItem(QStringLiteral("taxes"), QStringLiteral("3")))),
              R"({"id":3,"rate":8})");
}

TEST_F(AppDatabaseFiles, FileReplacedBehindTheStoresBackIsReadAnew)
{
    namespace fs = std::filesystem;
    const fs::path file(path("cache_items.json").toStdU16String());
    const auto setModified = [&](fs::file_time_type::duration age) {
        fs::last_write_time(file, fs::file_time_type::clock::now() - age);
    };
    run(db->replaceCacheBucket(QStringLiteral("taxes"), arr(R"([{"id":1,"rate":5}])")));
    setModified(std::chrono::hours(2)); // long settled: its size and time alone vouch for it
    EXPECT_EQ(rowsText(run(db->readCacheBucket(QStringLiteral("taxes")))), R"([{"id":1,"rate":5}])");

    // Same size, new content, a newer time: read anew.
    QByteArray edited = fileBytes("cache_items.json");
    edited.replace("\"rate\":5", "\"rate\":6");
    writeFile("cache_items.json", edited);
    setModified(std::chrono::hours(1));
    EXPECT_EQ(rowsText(run(db->readCacheBucket(QStringLiteral("taxes")))), R"([{"id":1,"rate":6}])");

    // A recent time may not tell two writes apart: the content decides, even with the time put back.
    const fs::file_time_type stamped = fs::file_time_type::clock::now();
    fs::last_write_time(file, stamped);
    EXPECT_EQ(rowsText(run(db->readCacheBucket(QStringLiteral("taxes")))), R"([{"id":1,"rate":6}])");
    edited.replace("\"rate\":6", "\"rate\":7");
    writeFile("cache_items.json", edited);
    fs::last_write_time(file, stamped);
    EXPECT_EQ(rowsText(run(db->readCacheBucket(QStringLiteral("taxes")))), R"([{"id":1,"rate":7}])");

    // Queued sales are appended to the file as last written; the file stays exactly what one write gives.
    run(db->insertOutboxSale(now, QStringLiteral("s1"), obj(R"({"total":1})")));
    run(db->insertOutboxSale(now, QStringLiteral("s2"), obj(R"({"total":2})")));
    const QByteArray row = R"("created_at":"2025-03-01T14:05:09.123","is_synced":0,"synced_at":null,)"
                           R"("attempt_count":0,"last_error":null,"checksum":)";
    EXPECT_EQ(fileBytes("outbox_sync.json"),
              R"([{"id":"s1","payload":{"total":1},)" + row + R"("c744be3269e8f54cc76e56877648d101"},)"
                  + R"({"id":"s2","payload":{"total":2},)" + row + R"("d589a57270506c7bc4891ff58f9290b9"}])");
    // A sale queued by another instance in between is kept.
    auto other = makeStore();
    run(other->insertOutboxSale(now, QStringLiteral("s3"), obj(R"({"total":3})")));
    run(db->insertOutboxSale(now, QStringLiteral("s4"), obj(R"({"total":4})")));
    EXPECT_EQ(run(db->unsyncedOutboxCount()), 4);
    EXPECT_EQ(run(other->unsyncedOutboxCount()), 4);
}

TEST_F(AppDatabaseBuckets, ReplaceKeysRowsByTheTextOfTheirId)
{
    run(db->replaceCacheBucket(QStringLiteral("products"),
                               arr(R"([{"id":5,"v":"a"},{"id":7,"v":"b"},{"v":"no id"},{"id":null,"v":"null id"},)"
                                   R"({"id":"5","v":"c"},"not a row"])")));
    EXPECT_EQ(fileBytes("cache_items.json"),
              QByteArray(R"({"products":{"5":{"id":"5","v":"c"},"7":{"id":7,"v":"b"}}})"));
    EXPECT_EQ(rowsText(run(db->readCacheBucket(QStringLiteral("products")))),
              R"([{"id":"5","v":"c"},{"id":7,"v":"b"}])");

    // Another bucket keeps its place; an empty replacement still writes an empty bucket.
    run(db->replaceCacheBucket(QStringLiteral("customers@1:2:primary"), arr(R"([{"id":1}])")));
    run(db->replaceCacheBucket(QStringLiteral("products"), {}));
    EXPECT_EQ(fileBytes("cache_items.json"), QByteArray(R"({"products":{},"customers@1:2:primary":{"1":{"id":1}}})"));
}

TEST_F(AppDatabaseBuckets, UpsertReplacesInPlaceAndAppendsNewRows)
{
    run(db->replaceCacheBucket(QStringLiteral("products"), arr(R"([{"id":10,"n":"a"},{"id":9,"n":"b"}])")));
    run(db->upsertCacheItems(QStringLiteral("products"),
                             arr(R"([{"id":"10","n":"a2"},{"id":11,"n":"c"},{"n":"no id"}])")));
    EXPECT_EQ(rowsText(run(db->readCacheBucket(QStringLiteral("products")))),
              R"([{"id":"10","n":"a2"},{"id":9,"n":"b"},{"id":11,"n":"c"}])");

    // A bucket that is not an object is replaced by the new rows.
    writeFile("cache_items.json", R"({"units":[1,2]})");
    EXPECT_TRUE(run(db->readCacheBucket(QStringLiteral("units"))).empty());
    run(db->upsertCacheItems(QStringLiteral("units"), arr(R"([{"id":"kg"}])")));
    EXPECT_EQ(fileBytes("cache_items.json"), QByteArray(R"({"units":{"kg":{"id":"kg"}}})"));
}

TEST_F(AppDatabaseBuckets, SmallUpsertsLeaveTheFileAsOneWholeWriteWouldBe)
{
    // Rows that grow, shrink, come first, last or new, with keys that need escaping, beside another bucket:
    // after every step the file is exactly the encoding of what the buckets hold.
    json::Object expected;
    expected["products"] = json::Object();
    const auto upsert = [&](const char* bucket, const char* rows) {
        run(db->upsertCacheItems(QString::fromLatin1(bucket), arr(rows)));
        json::Value& target = expected[bucket];
        if (!target.is_object())
            target = json::Object();
        for (const json::Value& row : arr(rows))
            target.get_object().insert_or_assign(json::textOf(row.at("id"))->toStdString(), row);
        ASSERT_EQ(fileBytes("cache_items.json").toStdString(), json::write(expected)) << bucket << " " << rows;
    };
    run(db->replaceCacheBucket(QStringLiteral("products"), arr(R"([{"id":1,"n":"a"},{"id":2,"n":"b"},{"id":3,"n":"c"}])")));
    for (int id : {1, 2, 3})
        expected["products"].get_object()[std::to_string(id)] = json::Object{{"id", id}, {"n", std::string(1, char('a' + id - 1))}};
    ASSERT_EQ(fileBytes("cache_items.json").toStdString(), json::write(expected));
    upsert("taxes", R"([{"id":"t\"1","rate":5}])");
    upsert("products", R"([{"id":2,"n":"a much longer name than before"}])");
    upsert("products", R"([{"id":1,"n":""}])");
    upsert("products", R"([{"id":3,"n":"c2","tags":["x"]},{"id":"x\\y","n":"new"}])");
    const CacheRows held = run(db->readCacheBucket(QStringLiteral("products"))); // the change works on a copy
    upsert("products", R"([{"id":"x\\y","n":"newer"},{"id":2,"n":"b"},{"id":4,"n":"d"}])");
    upsert("taxes", R"([{"id":"t\"1","rate":6},{"id":"t2","rate":7}])");
    EXPECT_EQ(held.size(), 4u);

    // What another store reads is the same, and its own upserts continue from the file.
    auto other = makeStore();
    EXPECT_EQ(rowsText(run(other->readCacheBucket(QStringLiteral("products")))),
              rowsText(run(db->readCacheBucket(QStringLiteral("products")))));
    upsert("products", R"([{"id":4,"n":"d2"}])");
}

TEST_F(AppDatabaseBuckets, ABucketReadRowByRowIsChangedInItsTextAndTheFileStaysWhatOneWholeWriteGives)
{
    // Written by one store; another reads the products row by row only (as a catalog load does), then
    // changes them: rows that grow, come first or new, with keys that need escaping or are not ASCII.
    const char* products = R"([{"id":1,"n":"a"},{"id":"x\\y","n":"b"},{"id":"Ã©","n":"c"},{"id":3,"n":"d"}])";
    run(db->replaceCacheBucket(QStringLiteral("taxes"), arr(R"([{"id":1,"rate":5}])")));
    run(db->replaceCacheBucket(QStringLiteral("products"), arr(products)));
    run(db->replaceCacheBucket(QStringLiteral("units"), arr(R"([{"id":"pcs"}])")));
    json::Object expected = json::parse(fileBytes("cache_items.json").toStdString()).as_object();

    auto reader = makeStore();
    EXPECT_EQ(visitedRows(*reader, "products"), json::write(arr(products)));
    EXPECT_EQ(visitedRows(*reader, "products"), json::write(arr(products))); // read again from the file
    EXPECT_EQ(json::write(*run(reader->readCacheItem(QStringLiteral("products"), QStringLiteral("x\\y")))),
              R"({"id":"x\\y","n":"b"})");
    EXPECT_EQ(run(reader->readCacheItem(QStringLiteral("products"), QStringLiteral("7"))), std::nullopt);

    const auto upsert = [&](const char* rows) {
        run(reader->upsertCacheItems(QStringLiteral("products"), arr(rows)));
        for (const json::Value& row : arr(rows))
            expected["products"].get_object().insert_or_assign(json::textOf(row.at("id"))->toStdString(), row);
        ASSERT_EQ(fileBytes("cache_items.json").toStdString(), json::write(expected)) << rows;
    };
    upsert(R"([{"id":1,"n":"a much longer name than before"}])");
    upsert(R"([{"id":"Ã©","n":""},{"id":"q\"r","n":"new"}])");
    json::Array now;
    for (const auto& kv : expected["products"].as_object())
        now.push_back(kv.value());
    EXPECT_EQ(visitedRows(*reader, "products"), json::write(now));
    EXPECT_EQ(rowsText(run(reader->readCacheBucket(QStringLiteral("products")))), json::write(now));
    EXPECT_EQ(rowsText(run(makeStore()->readCacheBucket(QStringLiteral("products")))), json::write(now));
}

TEST_F(AppDatabaseBuckets, KeysWrittenByHandWithEscapesAreFoundInABucketReadRowByRow)
{
    // Keys the store would write otherwise ("\u00e9" for "é", "\u0032" for "2"), with spaces before them:
    // found by id while the bucket's text is left in the file and once it was read back, and an upsert of
    // such a key replaces its row in place instead of adding a second one.
    writeFile("cache_items.json", R"({"products":{ "1":{"id":1},
 "\u00e9" : {"id":"é"}, "q\"r":{"id":"q\"r"},"\u0032":{"id":2}},"taxes":{}})");
    auto reader = makeStore();
    EXPECT_EQ(visitedRows(*reader, "products"), R"([{"id":1},{"id":"é"},{"id":"q\"r"},{"id":2}])");
    for (const QString& id : {QStringLiteral("é"), QStringLiteral("q\"r"), QStringLiteral("2")})
        EXPECT_TRUE(run(reader->readCacheItem(QStringLiteral("products"), id))) << id.toStdString();
    EXPECT_EQ(run(reader->readCacheItem(QStringLiteral("products"), QStringLiteral("e"))), std::nullopt);
    EXPECT_TRUE(run(reader->hasCacheRows(QStringLiteral("products"))));

    run(reader->upsertCacheItems(QStringLiteral("products"),
                                 arr(R"([{"id":"é","n":"new"},{"id":2,"n":"two"},{"id":"ü"}])")));
    const char* now = R"([{"id":1},{"id":"é","n":"new"},{"id":"q\"r"},{"id":2,"n":"two"},{"id":"ü"}])";
    EXPECT_EQ(visitedRows(*reader, "products"), json::write(arr(now)));
    EXPECT_EQ(json::write(*run(reader->readCacheItem(QStringLiteral("products"), QStringLiteral("ü")))),
              R"({"id":"ü"})");
    EXPECT_EQ(rowsText(run(makeStore()->readCacheBucket(QStringLiteral("products")))), json::write(arr(now)));
}

TEST_F(AppDatabaseBuckets, ReadingRowByRowFromAFileWrittenByHandOrChangedMeanwhile)
{
    // Spaces and line breaks anywhere JSON allows them; a row key given twice: the later row wins, at the
    // first one's place, as in any other read.
    writeFile("cache_items.json", " {\n \"products\" : { \"1\" : {\"id\": 1} ,\r\n\t\"2\":{\"id\":2}, \"1\": {\"id\": 11} } ,"
                                  "\"taxes\":{\"5\":{\"id\":5}}}\n");
    EXPECT_EQ(run(db->readCacheItem(QStringLiteral("taxes"), QStringLiteral("5")))->at("id"), json::Value(5));
    auto reader = makeStore();
    EXPECT_EQ(visitedRows(*reader, "taxes"), R"([{"id":5}])");
    EXPECT_EQ(rowsText(run(reader->readCacheBucket(QStringLiteral("products")))), R"([{"id":11},{"id":2}])");
    run(reader->upsertCacheItems(QStringLiteral("taxes"), arr(R"([{"id":6}])")));
    EXPECT_EQ(json::parse(fileBytes("cache_items.json").toStdString()),
              json::Value(obj(R"({"products":{"1":{"id":11},"2":{"id":2}},"taxes":{"5":{"id":5},"6":{"id":6}}})")));

    // Another instance changes the file after the rows were read: the next change starts from its file.
    auto other = makeStore();
    EXPECT_EQ(visitedRows(*reader, "products"), R"([{"id":11},{"id":2}])");
    auto late = makeStore();
    EXPECT_EQ(visitedRows(*late, "products"), R"([{"id":11},{"id":2}])");
    run(other->upsertCacheItems(QStringLiteral("products"), arr(R"([{"id":3,"more":"text to change the size"}])")));
    run(late->upsertCacheItems(QStringLiteral("products"), arr(R"([{"id":2,"n":"b"}])")));
    EXPECT_EQ(rowsText(run(makeStore()->readCacheBucket(QStringLiteral("products")))),
              R"([{"id":11},{"id":2,"n":"b"},{"id":3,"more":"text to change the size"}])");
}

TEST_F(AppDatabaseBuckets, ReadingRowByRowFromAFileThatIsNotJson)
{
    std::vector<std::string> seen;
    AppDatabase::RowVisitor take = [&seen](const json::Value& row, std::size_t) { seen.push_back(json::write(row)); };
    // A file that is not JSON is kept whole beside the cache, which starts afresh: its rows are never handed
    // over, not even those before the damage.
    const QByteArray broken = R"({"products":{"1":{"id":1},"2":{"id":}},"taxes":{}})";
    writeFile("cache_items.json", broken);
    run(db->readCacheRows(QStringLiteral("products"), take));
    EXPECT_TRUE(seen.empty());
    writeFile("cache_items.json", broken);
    EXPECT_EQ(visitedRows(*makeStore(), "taxes"), "[]");
    const QStringList kept = db->keptDamagedFiles();
    ASSERT_EQ(kept.size(), 2);
    for (const QString& name : kept) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), broken);
    }
    EXPECT_EQ(visitedRows(*db, "products"), "[]");
    run(db->upsertCacheItems(QStringLiteral("taxes"), arr(R"([{"id":1}])")));
    EXPECT_EQ(fileBytes("cache_items.json"), QByteArray(R"({"taxes":{"1":{"id":1}}})"));
}

TEST_F(AppDatabaseBuckets, AFileOverAMegabyteReadsAsASmallOneDoes)
{
    // Large files are mapped rather than copied: their rows, the rows read again after a change and the
    // file written afterwards must be what the same steps give on a small file.
    json::Array products;
    for (int i = 0; i < 12000; ++i)
        products.push_back(obj(R"({"id":)" + std::to_string(i) + R"(,"name":"Loose-leaf green tea )"
                               + std::to_string(i) + R"(","note":"a row long enough for the file to pass a megabyte"})"));
    run(db->replaceCacheBucket(QStringLiteral("taxes"), arr(R"([{"id":1,"rate":5}])")));
    run(db->replaceCacheBucket(QStringLiteral("products"), products));
    ASSERT_GT(QFileInfo(path("cache_items.json")).size(), 1 << 20);

    auto reader = makeStore();
    EXPECT_EQ(visitedRows(*reader, "products"), json::write(products));
    EXPECT_EQ(rowsText(run(reader->readCacheBucket(QStringLiteral("taxes")))), R"([{"id":1,"rate":5}])");
    run(reader->upsertCacheItems(QStringLiteral("products"), arr(R"([{"id":7,"name":"Chai"}])")));
    products[7] = obj(R"({"id":7,"name":"Chai"})");
    EXPECT_EQ(rowsText(run(makeStore()->readCacheBucket(QStringLiteral("products")))), json::write(products));
    EXPECT_EQ(visitedRows(*makeStore(), "products"), json::write(products));
}

TEST_F(AppDatabaseBuckets, ASmallBucketIsReadWithoutDecodingTheCatalogBesideItOnTheWindowsThread)
{
    json::Array products;
    for (int i = 0; i < 12000; ++i)
        products.push_back(obj(R"({"id":)" + std::to_string(i) + R"(,"name":"Loose-leaf green tea, hand picked, a row long enough for a megabyte"})"));
    run(db->replaceCacheBucket(QStringLiteral("products"), products));
    run(db->replaceCacheBucket(QStringLiteral("sync_conflicts"), arr(R"([{"id":"product:7","message":"stock"}])")));
    ASSERT_GT(QFileInfo(path("cache_items.json")).size(), 1 << 20);

    // A store that starts on the file: the conflicts are read, the catalog is neither decoded nor held as a
    // tree, and nothing of the file is decoded on this thread.
    PeekingDatabase store(dir);
    EXPECT_EQ(rowsText(run(store.readCacheBucket(QStringLiteral("sync_conflicts")))),
              R"([{"id":"product:7","message":"stock"}])");
    EXPECT_EQ(store.bytesDecodedHere(), 0u);
    EXPECT_FALSE(store.bucketDecoded(QStringLiteral("products")));
    // A row of it, or whether it holds any, costs that row at most.
    EXPECT_TRUE(run(store.hasCacheRows(QStringLiteral("products"))));
    EXPECT_EQ(json::write(*run(store.readCacheItem(QStringLiteral("products"), QStringLiteral("7")))), json::write(products[7]));
    EXPECT_EQ(store.bytesDecodedHere(), json::write(products[7]).size());
    EXPECT_FALSE(store.bucketDecoded(QStringLiteral("products")));
    EXPECT_EQ(visitedRows(store, "products"), json::write(products));
}

TEST_F(AppDatabaseBuckets, ASmallBucketIsReadWithoutTheCatalogsRowsBeingFoundOrChecked)
{
    // The conflicts lie after the catalog in the file, and a change of the catalog waits in the journal.
    const std::string name = R"("Loose-leaf green tea, hand picked, a row long enough for a megabyte")";
    json::Array products;
    json::Object catalog;
    for (int i = 0; i < 12000; ++i) {
        products.push_back(obj(R"({"id":)" + std::to_string(i) + R"(,"name":)" + name + "}"));
        catalog[std::to_string(i)] = products.back();
    }
    const json::Object file{{"products", catalog},
                            {"sync_conflicts", obj(R"({"product:7":{"id":"product:7","message":"stock"}})")}};
    const QByteArray text = QByteArray::fromStdString(json::write(file));
    ASSERT_GT(text.size(), 1 << 20);
    writeFile("cache_items.json", text);
    {
        PeekingDatabase till(dir);
        till.setCacheJournalFrom(0);
        till.setCacheJournalFoldDelay(3600 * 1000);
        run(till.upsertCacheItems(QStringLiteral("products"), arr(R"([{"id":7,"name":"Chai"}])")));
    }
    ASSERT_EQ(fileBytes("cache_items.json"), text);
    products[7] = obj(R"({"id":7,"name":"Chai"})");
    std::string rowTexts;
    for (const json::Value& row : products)
        rowTexts += json::write(row);

    {
        // A start reads the conflicts: the catalog is only stepped over, none of its rows found (the index of
        // a catalog's rows is what finding them leaves) nor checked, when the read comes back.
        PeekingDatabase store(dir);
        const auto conflictsThenIndex = [&store]() -> QCoro::Task<std::pair<std::string, std::size_t>> {
            const CacheRows rows = co_await store.readCacheBucket(QStringLiteral("sync_conflicts"));
            co_return std::pair{rowsText(rows), store.rowIndexBytesHeld()};
        };
        const auto [conflicts, indexBytes] = run(conflictsThenIndex());
        EXPECT_EQ(conflicts, R"([{"id":"product:7","message":"stock"}])");
        EXPECT_EQ(indexBytes, 0u);
        // The catalog is read next beside the event loop, before anyone asks for it.
        EXPECT_TRUE(eventually([&store] { return store.rowIndexBytesHeld() > 0; }));
        // The sale screen reads it with the change on top of it, and a change finds every row.
        EXPECT_EQ(bucketRecords(store, QStringLiteral("products")), rowTexts);
        run(store.upsertCacheItems(QStringLiteral("products"), arr(R"([{"id":8,"name":"Sencha"}])")));
        EXPECT_EQ(json::write(*run(makeStore()->readCacheItem(QStringLiteral("products"), QStringLiteral("8")))),
                  R"({"id":8,"name":"Sencha"})");
    }

    // A catalog row that is not JSON is found when the catalog is read: the file is then set aside whole, as a
    // start that read it all would have done, and the cache starts afresh.
    QByteArray damaged = text;
    damaged.replace(damaged.indexOf(QByteArray::fromStdString(name)), qsizetype(name.size()), "tru"); // {"id":0,"name":tru}
    QFile::remove(path("cache_items.journal"));
    writeFile("cache_items.json", damaged);
    PeekingDatabase restarted(dir);
    EXPECT_EQ(rowsText(run(restarted.readCacheBucket(QStringLiteral("sync_conflicts")))),
              R"([{"id":"product:7","message":"stock"}])");
    EXPECT_EQ(bucketRecords(restarted, QStringLiteral("products")), "");
    EXPECT_FALSE(restarted.keptDamagedFiles().isEmpty());
    EXPECT_EQ(rowsText(run(restarted.readCacheBucket(QStringLiteral("sync_conflicts")))), "[]");
}

TEST_F(AppDatabaseBuckets, ASmallBucketIsReadAgainWhileTheCatalogIsStillReadWholeAfterTheOutline)
{
    // A start on a cached catalog, as the last run left it: the conflicts after the catalog, a change of each
    // waiting in the journal, the file written a while ago.
    const std::string name = R"("Loose-leaf green tea, hand picked, a row long enough for a megabyte")";
    json::Object catalog;
    std::string rowTexts;
    for (int i = 0; i < 12000; ++i) {
        const json::Object row = obj(R"({"id":)" + std::to_string(i) + R"(,"name":)" + name + "}");
        catalog[std::to_string(i)] = row;
        rowTexts += json::write(i == 7 ? obj(R"({"id":7,"name":"Chai"})") : row);
    }
    const json::Object file{{"products", catalog},
                            {"sync_conflicts", obj(R"({"product:7":{"id":"product:7","message":"stock"}})")}};
    writeFile("cache_items.json", QByteArray::fromStdString(json::write(file)));
    {
        QFile written(path("cache_items.json"));
        ASSERT_TRUE(written.open(QIODevice::ReadWrite));
        ASSERT_TRUE(written.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    }
    {
        PeekingDatabase till(dir);
        till.setCacheJournalFrom(0);
        till.setCacheJournalFoldDelay(3600 * 1000);
        run(till.upsertCacheItems(QStringLiteral("products"), arr(R"([{"id":7,"name":"Chai"}])")));
        run(till.upsertCacheItems(QStringLiteral("sync_conflicts"),
                                  arr(R"([{"id":"product:9","message":"price"}])")));
    }
    const std::string conflicts =
        R"([{"id":"product:7","message":"stock"},{"id":"product:9","message":"price"}])";

    PeekingDatabase store(dir);
    store.setCacheJournalFoldDelay(3600 * 1000);
    // The whole read after the outline is held back on its thread until the test lets it go (or ends).
    struct Hold {
        std::atomic<bool> held = false;
        std::atomic<bool> letGo = false;
    };
    const auto hold = std::make_shared<Hold>();
    const std::unique_ptr<Hold, void (*)(Hold*)> letGoAtTheEnd(hold.get(), [](Hold* h) { h->letGo = true; });
    store.setCacheWholeReadHold([hold] {
        hold->held = true;
        while (!hold->letGo)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // The start reads its conflicts (the file outlined, then read whole after it, and held there), and its
    // sync run reads them again at once, then the row of one: answered from the outline, the catalog's rows
    // not found yet; while a reader of the catalog and a change wait for them.
    bool catalogRead = false;
    bool changed = false;
    std::vector<std::string> order;
    const auto startThenSync = [&]() -> QCoro::Task<> {
        const CacheRows first = co_await store.readCacheBucket(QStringLiteral("sync_conflicts"));
        const CacheRows again = co_await store.readCacheBucket(QStringLiteral("sync_conflicts"));
        const std::optional<json::Object> row =
            co_await store.readCacheItem(QStringLiteral("sync_conflicts"), QStringLiteral("product:9"));
        order.push_back(rowsText(first) + rowsText(again) + (row ? json::write(*row) : "none")
                        + (hold->letGo ? " after" : " before") + " the catalog was read");
    };
    const auto catalogRows = [&]() -> QCoro::Task<> {
        const bool hasRows = co_await store.hasCacheRows(QStringLiteral("products"));
        catalogRead = true;
        order.push_back(hasRows ? "catalog" : "no catalog");
    };
    const auto change = [&]() -> QCoro::Task<> {
        co_await store.upsertCacheItems(QStringLiteral("sync_conflicts"),
                                        arr(R"([{"id":"product:11","message":"tax"}])"));
        changed = true;
    };
    QCoro::Task<> starting = startThenSync();
    ASSERT_TRUE(eventually([&hold] { return hold->held.load(); }));
    QCoro::Task<> readingCatalog = catalogRows();
    QCoro::Task<> changing = change();
    EXPECT_TRUE(eventually([&order] { return !order.empty(); }));
    EXPECT_EQ(store.rowIndexBytesHeld(), 0u);
    EXPECT_FALSE(catalogRead);
    EXPECT_FALSE(changed);
    hold->letGo = true;
    run(std::move(starting));
    run(std::move(readingCatalog));
    run(std::move(changing));
    EXPECT_EQ(order, (std::vector<std::string>{conflicts + conflicts
                                                   + R"({"id":"product:9","message":"price"} before the catalog was read)",
                                               "catalog"}));
    EXPECT_TRUE(changed);

    // Once read whole, the store holds what it held: the change in its place, the catalog with its own.
    EXPECT_EQ(rowsText(run(store.readCacheBucket(QStringLiteral("sync_conflicts")))),
              R"([{"id":"product:7","message":"stock"},{"id":"product:9","message":"price"},)"
              R"({"id":"product:11","message":"tax"}])");
    EXPECT_EQ(bucketRecords(store, QStringLiteral("products")), rowTexts);
    EXPECT_EQ(rowsText(run(makeStore()->readCacheBucket(QStringLiteral("sync_conflicts")))),
              R"([{"id":"product:7","message":"stock"},{"id":"product:9","message":"price"},)"
              R"({"id":"product:11","message":"tax"}])");
}

TEST_F(AppDatabaseBuckets, WhetherABucketHoldsRowsIsToldWithoutReadingItIntoRows)
{
    run(db->replaceCacheBucket(QStringLiteral("taxes"), arr("[]")));
    run(db->replaceCacheBucket(QStringLiteral("products"), arr(R"([{"id":1},{"id":2}])")));
    // The store that wrote the file, and a new one that has to read it.
    const auto check = [](AppDatabase& store) {
        EXPECT_FALSE(run(store.hasCacheRows(QStringLiteral("missing"))));
        EXPECT_FALSE(run(store.hasCacheRows(QStringLiteral("taxes"))));
        EXPECT_TRUE(run(store.hasCacheRows(QStringLiteral("products"))));
        EXPECT_EQ(visitedRows(store, "products"), R"([{"id":1},{"id":2}])");
    };
    check(*db);
    check(*makeStore());
    run(db->deleteCacheItems(QStringLiteral("products"), {QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_FALSE(run(makeStore()->hasCacheRows(QStringLiteral("products"))));
}

TEST_F(AppDatabaseBuckets, StepsWithNothingToDoWriteNothing)
{
    // Spaces that any rewrite would drop show whether the file was written.
    const QByteArray untouched = R"({ "products" : { "1" : {"id": 1} }, "units": 3 })";
    writeFile("cache_items.json", untouched);
    run(db->upsertCacheItems(QStringLiteral("products"), {}));
    run(db->deleteCacheItems(QStringLiteral("products"), {}));
    run(db->deleteCacheItems(QStringLiteral("brands"), {QStringLiteral("1")}));
    run(db->deleteCacheItems(QStringLiteral("units"), {QStringLiteral("1")}));
    EXPECT_EQ(fileBytes("cache_items.json"), untouched);
}

TEST_F(AppDatabaseBuckets, DeleteRemovesRowsAndKeepsTheOrderOfTheRest)
{
    run(db->replaceCacheBucket(QStringLiteral("taxes"), arr(R"([{"id":1},{"id":2},{"id":3},{"id":4}])")));
    run(db->deleteCacheItems(QStringLiteral("taxes"), {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("99")}));
    EXPECT_EQ(rowsText(run(db->readCacheBucket(QStringLiteral("taxes")))), R"([{"id":2},{"id":4}])");
}

TEST_F(AppDatabaseBuckets, ReadingRowsOfTheWrongKind)
{
    writeFile("cache_items.json", R"({"products":{"1":{"id":1},"2":"oops"},"units":"x"})");
    EXPECT_EQ(json::write(*run(db->readCacheItem(QStringLiteral("products"), QStringLiteral("1")))), R"({"id":1})");
    EXPECT_EQ(run(db->readCacheItem(QStringLiteral("products"), QStringLiteral("2"))), std::nullopt);
    EXPECT_EQ(run(db->readCacheItem(QStringLiteral("products"), QStringLiteral("3"))), std::nullopt);
    EXPECT_EQ(run(db->readCacheItem(QStringLiteral("units"), QStringLiteral("1"))), std::nullopt);
    EXPECT_EQ(run(db->readCacheItem(QStringLiteral("brands"), QStringLiteral("1"))), std::nullopt);
    EXPECT_TRUE(run(db->readCacheBucket(QStringLiteral("units"))).empty());
    EXPECT_EQ(rowsText(run(db->readCacheBucket(QStringLiteral("products")))), R"([{"id":1}])");
}

TEST_F(AppDatabaseBuckets, RowsAlreadyReadDoNotChangeWithLaterSteps)
{
    run(db->replaceCacheBucket(QStringLiteral("products"), arr(R"([{"id":1,"n":"a"},{"id":2,"n":"b"}])")));
    const CacheRows held = run(db->readCacheBucket(QStringLiteral("products")));
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(json::write(held[1]), R"({"id":2,"n":"b"})");

    run(db->upsertCacheItems(QStringLiteral("products"), arr(R"([{"id":1,"n":"a2"},{"id":3,"n":"c"}])")));
    const CacheRows afterUpsert = run(db->readCacheBucket(QStringLiteral("products")));
    run(db->deleteCacheItems(QStringLiteral("products"), {QStringLiteral("2")}));
    run(db->replaceCacheBucket(QStringLiteral("products"), arr(R"([{"id":9}])")));

    EXPECT_EQ(rowsText(held), R"([{"id":1,"n":"a"},{"id":2,"n":"b"}])");
    EXPECT_EQ(rowsText(afterUpsert), R"([{"id":1,"n":"a2"},{"id":2,"n":"b"},{"id":3,"n":"c"}])");
    EXPECT_EQ(rowsText(run(db->readCacheBucket(QStringLiteral("products")))), R"([{"id":9}])");

    // A row read on its own is a copy too.
    auto item = run(db->readCacheItem(QStringLiteral("products"), QStringLiteral("9")));
    (*item)["n"] = "changed";
    EXPECT_EQ(rowsText(run(db->readCacheBucket(QStringLiteral("products")))), R"([{"id":9}])");
}

TEST_F(AppDatabaseBuckets, RowsUpsertedAgainWhileAReaderHoldsTheBucketAreNotedOnce)
{
    PeekingDatabase store(dir);
    const QString products = QStringLiteral("products");
    run(store.replaceCacheBucket(products, arr(R"([{"id":1,"n":"a"},{"id":2,"n":"b"}])")));
    const CacheRows held = run(store.readCacheBucket(products));
    for (int i = 0; i < 6; ++i) {
        const std::string n = std::to_string(i);
        run(store.upsertCacheItems(products, arr(R"([{"id":2,"n":"b)" + n + R"("},{"id":3,"n":"c)" + n + R"("}])")));
        run(store.upsertCacheItems(products, arr(R"([{"id":3,"n":"c)" + n + R"("}])")));
    }
    EXPECT_EQ(store.rowsOnlyInText(products), 2u);
    EXPECT_EQ(json::write(*run(store.readCacheItem(products, QStringLiteral("3")))), R"({"id":3,"n":"c5"})");
    EXPECT_EQ(rowsText(held), R"([{"id":1,"n":"a"},{"id":2,"n":"b"}])");
    const std::string now = R"([{"id":1,"n":"a"},{"id":2,"n":"b5"},{"id":3,"n":"c5"}])";
    EXPECT_EQ(rowsText(run(store.readCacheBucket(products))), now);
    EXPECT_EQ(store.rowsOnlyInText(products), 0u);
    EXPECT_EQ(rowsText(run(makeStore()->readCacheBucket(products))), now);
}

TEST_F(AppDatabaseBuckets, MetaKeepsTextsUnderTheirKeys)
{
    run(db->setMeta(QStringLiteral("last_synced_at"), QStringLiteral("2025-03-01T14:05:09.123")));
    run(db->setMeta(QStringLiteral("pull_cursor@1:2:3"), QStringLiteral("c1")));
    run(db->setMeta(QStringLiteral("last_synced_at"), QStringLiteral("2025-03-02T08:00:00.000")));
    EXPECT_EQ(run(db->getMeta(QStringLiteral("last_synced_at"))), QStringLiteral("2025-03-02T08:00:00.000"));
    EXPECT_EQ(run(db->getMeta(QStringLiteral("pull_cursor@1:2:3"))), QStringLiteral("c1"));
    EXPECT_EQ(run(db->getMeta(QStringLiteral("pull_cursor@1:2:4"))), std::nullopt);
    EXPECT_EQ(fileBytes("sync_meta.json"),
              QByteArray(R"({"last_synced_at":"2025-03-02T08:00:00.000","pull_cursor@1:2:3":"c1"})"));
}

TEST(AppDatabaseTimes, LocalTimeTextHasMillisecondsAndNoZone)
{
    EXPECT_EQ(AppDatabase::localTimeText(QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9, 123))),
              QStringLiteral("2025-03-01T14:05:09.123"));
    EXPECT_EQ(AppDatabase::localTimeText(QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9))),
              QStringLiteral("2025-03-01T14:05:09.000"));
    const QDateTime utc(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC);
    EXPECT_EQ(AppDatabase::localTimeText(utc), utc.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
}
