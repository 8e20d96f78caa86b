// Every whole-file write of the offline store on a disk that refuses it: full, or failing one flush or one sync.
// The write is done only when all of it reached the disk; otherwise the caller hears of it and the file stays as
// it was, so nothing acknowledged before is lost, and once there is room again the same store goes on.

#include "core/storage/AppDatabase.h"
#include "core/storage/GuardedCopy.h"
#include "core/storage/StorageException.h"
#include "core/storage/StoreDirectory.h"

#include "StorageTestSupport.h"
#include "support/SmallDisk.h"

#include <functional>

using namespace storagetest;

namespace {

// How the disk refuses: it is full, or one step of every write fails with an I/O error.
using Refusal = SmallDisk::Refusal;

// A store whose journals start with the first queued sale and cache change, as a till's do once its files grow.
class RefusedDiskStore : public AppDatabase {
public:
    RefusedDiskStore(const QString& dir, bool journals) : AppDatabase(dir)
    {
        if (journals) {
            setSalesJournalFrom(0);
            setCacheJournalFrom(0);
        }
        // Folded only when asked: each test says when.
        setSalesJournalFoldDelay(3'600'000);
        setCacheJournalFoldDelay(3'600'000);
    }
};

QCoro::Task<> queuedSale(AppDatabase& store, const char* id)
{
    return store.insertOutboxSale(QDateTime(QDate(2025, 3, 1), QTime(9, 0)), QString::fromLatin1(id),
                                  obj(R"({"total":12.5})"));
}

QStringList pendingSales(AppDatabase& store)
{
    QStringList ids;
    for (const OutboxSale& s : run(store.pendingOutboxSales()))
        ids << s.id;
    return ids;
}

QStringList pendingChanges(AppDatabase& store)
{
    QStringList ids;
    for (const OutboxMutation& m : run(store.pendingMutations()))
        ids << m.id;
    return ids;
}

QString products(AppDatabase& store) { return QString::fromStdString(bucketRows(store, QStringLiteral("products"))); }

// One write of the store: what is acknowledged before it, the write the disk refuses, and what must read back —
// before the write is tried again (nothing lost) and after it (the same store goes on once there is room).
struct StoreWrite {
    const char* name;
    bool journals;
    std::function<void(AppDatabase&)> before;
    std::function<void(AppDatabase&)> write;
    std::function<QString(AppDatabase&)> state;
    const char* stateBefore;
    const char* stateAfter;
};

const std::vector<StoreWrite>& storeWrites()
{
    static const std::vector<StoreWrite> writes{
        {"a queued sale", false, [](AppDatabase& s) { run(queuedSale(s, "s1")); run(queuedSale(s, "s2")); },
         [](AppDatabase& s) { run(queuedSale(s, "s3")); }, [](AppDatabase& s) { return pendingSales(s).join(u','); },
         "s1,s2", "s1,s2,s3"},
        {"a sale marked synced", false, [](AppDatabase& s) { run(queuedSale(s, "s1")); run(queuedSale(s, "s2")); },
         [](AppDatabase& s) { run(s.markOutboxSynced({QStringLiteral("s1")})); },
         [](AppDatabase& s) { return pendingSales(s).join(u','); }, "s1,s2", "s2"},
        {"a queued change", false,
         [](AppDatabase& s) { run(s.enqueueMutation(queuedChange("c1", {}))); run(s.enqueueMutation(queuedChange("c2", {}))); },
         [](AppDatabase& s) { run(s.enqueueMutation(queuedChange("c3", {}))); },
         [](AppDatabase& s) { return pendingChanges(s).join(u','); }, "c1,c2", "c1,c2,c3"},
        {"a change marked synced", false,
         [](AppDatabase& s) { run(s.enqueueMutation(queuedChange("c1", {}))); },
         [](AppDatabase& s) { run(s.markMutationsSynced({QStringLiteral("c1")}, {})); },
         [](AppDatabase& s) { return pendingChanges(s).join(u','); }, "c1", ""},
        {"the sync cursors", false,
         [](AppDatabase& s) { run(s.setMeta(QStringLiteral("pull_cursor"), QStringLiteral("2025-03-01T09:00:00Z"))); },
         [](AppDatabase& s) { run(s.setMeta(QStringLiteral("pull_cursor"), QStringLiteral("2025-03-02T09:00:00Z"))); },
         [](AppDatabase& s) { return run(s.getMeta(QStringLiteral("pull_cursor"))).value_or(QStringLiteral("none")); },
         "2025-03-01T09:00:00Z", "2025-03-02T09:00:00Z"},
        {"a cache bucket", false,
         [](AppDatabase& s) { run(s.replaceCacheBucket(QStringLiteral("products"), arr(R"([{"id":1,"name":"Tea"}])"))); },
         [](AppDatabase& s) { run(s.upsertCacheItems(QStringLiteral("products"), arr(R"([{"id":2,"name":"Milk"}])"))); },
         products, R"({"id":1,"name":"Tea"})", R"({"id":1,"name":"Tea"}{"id":2,"name":"Milk"})"},
        {"the fold of the sales journal", true, [](AppDatabase& s) { run(queuedSale(s, "s1")); run(queuedSale(s, "s2")); },
         [](AppDatabase& s) { run(s.foldSalesJournal()); }, [](AppDatabase& s) { return pendingSales(s).join(u','); },
         "s1,s2", "s1,s2"},
        {"the fold of the cache journal", true,
         [](AppDatabase& s) {
             run(s.replaceCacheBucket(QStringLiteral("products"), arr(R"([{"id":1,"name":"Tea"}])")));
             run(s.upsertCacheItems(QStringLiteral("products"), arr(R"([{"id":2,"name":"Milk"}])")));
         },
         [](AppDatabase& s) { run(s.foldCacheJournal()); }, products,
         R"({"id":1,"name":"Tea"}{"id":2,"name":"Milk"})", R"({"id":1,"name":"Tea"}{"id":2,"name":"Milk"})"},
    };
    return writes;
}

class FullDiskStore : public ::testing::TestWithParam<Refusal> {
protected:
    // The disk refuses every write from now on.
    void refuse(SmallDisk& disk) { disk.refuse(GetParam()); }
    void allow(SmallDisk& disk) { disk.allow(); }
};

TEST_P(FullDiskStore, AWriteTheDiskRefusesIsReportedAndLosesNothing)
{
    if (SmallDisk::ranInChild())
        return;
    for (const StoreWrite& write : storeWrites()) {
        SCOPED_TRACE(testing::Message() << write.name << ", " << SmallDisk::nameOf(GetParam()));
        SmallDisk disk;
        const QString dir = disk.path() + QStringLiteral("/merka_pos_offline");
        {
            RefusedDiskStore store(dir, write.journals);
            write.before(store);
            ASSERT_EQ(write.state(store), QString::fromLatin1(write.stateBefore));

            refuse(disk);
            try {
                write.write(store);
                ADD_FAILURE() << "the write was reported as done";
            } catch (const StorageException& e) {
                if (GetParam() == Refusal::Full)
                    EXPECT_TRUE(e.diskFull()) << e.what();
            }
            // The store still reads what was acknowledged, on the full disk too.
            EXPECT_EQ(write.state(store), QString::fromLatin1(write.stateBefore));

            // Room again: the same store goes on, without a restart.
            allow(disk);
            write.write(store);
            EXPECT_EQ(write.state(store), QString::fromLatin1(write.stateAfter));
        }
        // And a restart finds it all.
        RefusedDiskStore restarted(dir, write.journals);
        EXPECT_EQ(write.state(restarted), QString::fromLatin1(write.stateAfter));
        EXPECT_TRUE(restarted.keptDamagedFiles().isEmpty()) << restarted.keptDamagedFiles().join(u' ').toStdString();
    }
}

// A start on a full disk rewrites nothing that did not change: the queued changes outlive it whatever the disk does.
TEST_P(FullDiskStore, AStartRewritesNothingThatDidNotChange)
{
    if (SmallDisk::ranInChild())
        return;
    SmallDisk disk;
    const QString dir = disk.path() + QStringLiteral("/merka_pos_offline");
    QByteArray changes;
    QByteArray sales;
    {
        AppDatabase store(dir);
        run(store.enqueueMutation(queuedChange("c1", {})));
        run(store.enqueueMutation(queuedChange("c2", {})));
        run(queuedSale(store, "s1"));
        QFile file(dir + QStringLiteral("/outbox_mutations.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        changes = file.readAll();
        QFile salesFile(dir + QStringLiteral("/outbox_sync.json"));
        ASSERT_TRUE(salesFile.open(QIODevice::ReadOnly));
        sales = salesFile.readAll();
    }
    refuse(disk);
    AppDatabase store(dir);
    // What the sync engine's start does, and a sale marked synced that the file does not hold.
    EXPECT_NO_THROW(run(store.resetStuckMutations()));
    EXPECT_NO_THROW(run(store.pruneSyncedMutations()));
    EXPECT_NO_THROW(run(store.retryRejectedMutations()));
    EXPECT_NO_THROW(run(store.recordOutboxFailure(QStringLiteral("not-queued"), QStringLiteral("refused"))));
    EXPECT_NO_THROW(run(store.markMutationsInflight({QStringLiteral("not-queued")})));
    EXPECT_EQ(pendingChanges(store), (QStringList{QStringLiteral("c1"), QStringLiteral("c2")}));
    EXPECT_EQ(pendingSales(store), QStringList{QStringLiteral("s1")});
    allow(disk);
    QFile file(dir + QStringLiteral("/outbox_mutations.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), changes);
    QFile salesFile(dir + QStringLiteral("/outbox_sync.json"));
    ASSERT_TRUE(salesFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(salesFile.readAll(), sales);
}

// Reading the pending sales past a row whose check fails sets that row aside in the file; when the disk refuses
// that write, the read still gives the other sales and the file keeps every row.
TEST_P(FullDiskStore, PendingSalesReadPastADamagedRowOnADiskThatRefusesTheRewrite)
{
    if (SmallDisk::ranInChild())
        return;
    SmallDisk disk;
    const QString dir = disk.path() + QStringLiteral("/merka_pos_offline");
    {
        AppDatabase store(dir);
        run(queuedSale(store, "s1"));
        run(queuedSale(store, "s2"));
    }
    const QString path = dir + QStringLiteral("/outbox_sync.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const qsizetype total = bytes.indexOf("12.5", bytes.indexOf("\"s2\""));
    ASSERT_GT(total, 0);
    bytes.replace(total, 4, "99.5"); // the second sale's total no longer matches its checksum
    file.resize(0);
    file.write(bytes);
    file.close();

    refuse(disk);
    AppDatabase store(dir);
    EXPECT_EQ(pendingSales(store), QStringList{QStringLiteral("s1")});
    allow(disk);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().size(), bytes.size());
    file.close();
    // Once there is room, the row is set aside as it should be, and the good sale still waits.
    EXPECT_EQ(pendingSales(store), QStringList{QStringLiteral("s1")});
    EXPECT_EQ(run(store.rejectedItems()).count, 1);
}

// The held carts' copy beside the preferences goes through the same write.
TEST_P(FullDiskStore, TheHeldCartsCopyIsKeptWholeWhenItsWriteIsRefused)
{
    if (SmallDisk::ranInChild())
        return;
    SmallDisk disk;
    const QString path = disk.path() + QStringLiteral("/held_carts.json");
    const QString key = QStringLiteral("merka_pos.held_carts");
    GuardedCopy::write(path, key, QStringLiteral("[{\"id\":\"A1\"}]"));
    refuse(disk);
    EXPECT_THROW(GuardedCopy::write(path, key, QStringLiteral("[{\"id\":\"A1\"},{\"id\":\"B2\"}]")), StorageException);
    allow(disk);
    const GuardedCopy::Contents copy = GuardedCopy::read(path, key);
    EXPECT_EQ(copy.state, GuardedCopy::State::Readable);
    EXPECT_EQ(copy.value, QStringLiteral("[{\"id\":\"A1\"}]"));
}

INSTANTIATE_TEST_SUITE_P(Refusals, FullDiskStore,
                         ::testing::Values(Refusal::Full, Refusal::FailedFlush, Refusal::FailedSync),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return SmallDisk::nameOf(info.param); });

} // namespace
