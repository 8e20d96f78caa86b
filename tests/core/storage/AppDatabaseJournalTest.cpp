#include "core/storage/AppDatabase.h"

#include "StorageTestSupport.h"
#include "support/Eventually.h"
#include "support/WriteCountingStore.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <thread>

using namespace storagetest;

namespace {

// A store that puts queued sales into the journal once outbox_sync.json holds `from` bytes (0: always).
class JournalingStore : public WriteCountingStore {
public:
    explicit JournalingStore(const QString& dir, qint64 from = 0)
        : WriteCountingStore(dir)
    {
        setSalesJournalFrom(from);
    }
    using AppDatabase::setSalesJournalFoldDelay;
};

class AppDatabaseJournal : public StoreFixture {
protected:
    void queue(AppDatabase& store, const char* id, int minute)
    {
        run(store.insertOutboxSale(QDateTime(QDate(2025, 3, 1), QTime(9, minute)), QString::fromLatin1(id),
                                   obj(R"({"total":12.5})")));
    }

    // The ids of the waiting sales, as a store that starts now reads them.
    std::vector<std::string> pendingInAFreshStore()
    {
        JournalingStore fresh(dir);
        std::vector<std::string> ids;
        for (const OutboxSale& sale : run(fresh.pendingOutboxSales()))
            ids.push_back(sale.id.toStdString());
        return ids;
    }

    std::vector<std::string> idsInFile()
    {
        std::vector<std::string> ids;
        const json::Value rows = json::parse(fileBytes("outbox_sync.json"));
        for (const json::Value& row : rows.as_array())
            ids.push_back(json::readString(row.as_object(), "id").toStdString());
        return ids;
    }

    QByteArray journal() const { return fileBytes("outbox_sync.journal"); }
};

using Ids = std::vector<std::string>;

TEST_F(AppDatabaseJournal, SalesPastTheThresholdAreAppendedAndReadBackAfterTheFileUntilFolded)
{
    JournalingStore store(dir, 300); // about two sales
    queue(store, "a", 1);
    queue(store, "b", 2);
    queue(store, "c", 3);
    const QByteArray file = fileBytes("outbox_sync.json");
    const int writes = store.writesOf("outbox_sync.json");
    ASSERT_EQ(idsInFile(), (Ids{"a", "b"}));

    queue(store, "d", 4);
    queue(store, "e", 5);
    EXPECT_EQ(fileBytes("outbox_sync.json"), file); // appended, not rewritten
    EXPECT_EQ(store.writesOf("outbox_sync.json"), writes);
    const QList<QByteArray> lines = journal().split('\n');
    ASSERT_EQ(lines.size(), 4); // c, d, e, and nothing after the last line break
    EXPECT_TRUE(lines[3].isEmpty());
    // Each line is the row as the file holds it, checksum included.
    EXPECT_EQ(json::readString(json::parse(lines[1].toStdString()).as_object(), "id"), QStringLiteral("d"));
    EXPECT_TRUE(json::parse(lines[1].toStdString()).as_object().contains("checksum"));

    EXPECT_EQ(run(store.unsyncedOutboxCount()), 5);
    EXPECT_EQ(pendingInAFreshStore(), (Ids{"a", "b", "c", "d", "e"}));

    run(store.foldSalesJournal());
    EXPECT_EQ(idsInFile(), (Ids{"a", "b", "c", "d", "e"}));
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_EQ(pendingInAFreshStore(), (Ids{"a", "b", "c", "d", "e"}));
}

TEST_F(AppDatabaseJournal, AnyOtherChangeOfTheSalesFoldsTheJournalWithIt)
{
    JournalingStore store(dir);
    queue(store, "a", 1);
    queue(store, "b", 2);
    EXPECT_FALSE(QFile::exists(path("outbox_sync.json")));
    run(store.markOutboxSynced({QStringLiteral("b")}));
    EXPECT_EQ(idsInFile(), (Ids{"a", "b"}));
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_EQ(pendingInAFreshStore(), (Ids{"a"}));
    queue(store, "c", 3); // on an emptied journal
    EXPECT_EQ(pendingInAFreshStore(), (Ids{"a", "c"}));
}

// What a kill or the disk can leave behind, and what a store that starts afterwards must make of it.
TEST_F(AppDatabaseJournal, AStartAfterAKillKeepsEveryAcknowledgedSaleOnce)
{
    {
        SCOPED_TRACE("a line torn by a kill while it was appended: never acknowledged, cut off");
        JournalingStore store(dir);
        queue(store, "a", 1);
        queue(store, "b", 2);
        const QByteArray whole = journal();
        const qsizetype firstLine = whole.indexOf('\n') + 1;
        writeFile("outbox_sync.journal", whole.left(firstLine + 40));
        EXPECT_EQ(pendingInAFreshStore(), (Ids{"a"}));
        EXPECT_EQ(journal(), whole.left(firstLine));
        JournalingStore next(dir);
        queue(next, "c", 3); // starts on a line of its own
        EXPECT_EQ(pendingInAFreshStore(), (Ids{"a", "c"}));
        EXPECT_EQ(run(next.rejectedItems()).count, 0);
    }
    {
        SCOPED_TRACE("a fold that wrote the file but was killed before it emptied the journal");
        QDir(dir).removeRecursively();
        JournalingStore store(dir);
        queue(store, "a", 1);
        queue(store, "b", 2);
        const QByteArray lines = journal();
        run(store.foldSalesJournal());
        writeFile("outbox_sync.journal", lines);
        queue(store, "c", 3); // a store that did not see the kill
        EXPECT_EQ(pendingInAFreshStore(), (Ids{"a", "b", "c"}));
        JournalingStore fresh(dir);
        EXPECT_EQ(run(fresh.unsyncedOutboxCount()), 3);
        run(fresh.markOutboxSynced({QStringLiteral("a")}));
        EXPECT_EQ(idsInFile(), (Ids{"a", "b", "c"}));
    }
    {
        SCOPED_TRACE("a whole line damaged on the disk: its bytes kept aside, the lines around it kept");
        QDir(dir).removeRecursively();
        JournalingStore store(dir);
        queue(store, "a", 1);
        queue(store, "b", 2);
        queue(store, "c", 3);
        QList<QByteArray> lines = journal().split('\n');
        lines[1] = "{\"id\":\"b\",\"payl";
        writeFile("outbox_sync.journal", lines.join('\n'));
        JournalingStore fresh(dir);
        EXPECT_EQ(pendingInAFreshStore(), (Ids{"a", "c"}));
        EXPECT_EQ(run(fresh.rejectedItems()).count, 0);
        const QStringList kept = fresh.keptDamagedFiles();
        ASSERT_EQ(kept.size(), 1);
        QFile aside(kept.front());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), lines[1] + '\n');
        EXPECT_EQ(idsInFile(), (Ids{"a", "c"})); // written without it at once
        EXPECT_TRUE(journal().isEmpty());
    }
}

TEST_F(AppDatabaseJournal, SalesAnotherInstanceAppendsAreSeen)
{
    JournalingStore first(dir);
    JournalingStore second(dir);
    queue(first, "a", 1);
    EXPECT_EQ(run(second.unsyncedOutboxCount()), 1);
    queue(second, "b", 2);
    EXPECT_EQ(run(first.unsyncedOutboxCount()), 2);
    run(second.foldSalesJournal());
    queue(first, "c", 3);
    EXPECT_EQ(run(second.unsyncedOutboxCount()), 3);
    EXPECT_EQ(pendingInAFreshStore(), (Ids{"a", "b", "c"}));
}

TEST_F(AppDatabaseJournal, TheJournalIsFoldedOnceQueueingPauses)
{
    JournalingStore store(dir);
    store.setSalesJournalFoldDelay(30);
    queue(store, "a", 1);
    queue(store, "b", 2);
    EXPECT_FALSE(QFile::exists(path("outbox_sync.json")));
    // The fold runs beside the event loop, which a loaded machine may take a while to give it.
    ASSERT_TRUE(eventually([&] { return QFile::exists(path("outbox_sync.json")) && journal().isEmpty(); }));
    EXPECT_EQ(idsInFile(), (Ids{"a", "b"}));
}

// Holds the write of outbox_sync.json until the test lets it go, and says when a write has reached it.
class HeldFoldStore : public JournalingStore {
public:
    using JournalingStore::JournalingStore;
    QSemaphore reached;
    QSemaphore letGo;

protected:
    qint64 writeFileBytes(QIODevice& device, const FilePieces& pieces) override
    {
        auto* file = qobject_cast<QFileDevice*>(&device);
        if (file && QFileInfo(file->fileName()).fileName() == u"outbox_sync.json") {
            reached.release();
            letGo.acquire();
        }
        return JournalingStore::writeFileBytes(device, pieces);
    }
};

TEST_F(AppDatabaseJournal, TheIdleFoldWritesBesideTheEventLoopAndAStepMeanwhileWaitsForIt)
{
    HeldFoldStore store(dir);
    store.setSalesJournalFoldDelay(0);
    queue(store, "a", 1);
    queue(store, "b", 2);
    queue(store, "c", 3);

    // The fold starts on the event loop's next turn and stops in its write: the loop turns meanwhile.
    const bool inWrite = QTest::qWaitFor([&] { return store.reached.available() > 0; }, 10000);
    if (!inWrite)
        store.letGo.release(100); // nothing may wait on the test once it stops
    ASSERT_TRUE(inWrite);
    EXPECT_FALSE(QFile::exists(path("outbox_sync.json")));
    EXPECT_EQ(journal().count('\n'), 3);

    // A sale queued now waits for the fold, then goes to the journal the fold emptied.
    std::thread release([&] {
        QThread::msleep(50);
        store.letGo.release();
    });
    queue(store, "d", 4);
    release.join();
    store.letGo.release(100); // later folds go through
    EXPECT_EQ(idsInFile(), (Ids{"a", "b", "c"}));
    const QList<QByteArray> lines = journal().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(json::readString(json::parse(lines[0].toStdString()).as_object(), "id"), QStringLiteral("d"));
    EXPECT_EQ(run(store.unsyncedOutboxCount()), 4);
    EXPECT_EQ(pendingInAFreshStore(), (Ids{"a", "b", "c", "d"}));
}

} // namespace
