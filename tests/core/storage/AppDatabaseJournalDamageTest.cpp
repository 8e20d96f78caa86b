#include "core/storage/AppDatabase.h"

#include "StorageTestSupport.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <functional>

using namespace storagetest;

namespace {

// A store that journals queued sales and cache changes whatever the size of their files.
class EveryChangeJournaled : public AppDatabase {
public:
    explicit EveryChangeJournaled(const QString& dir)
        : AppDatabase(dir)
    {
        setSalesJournalFrom(0);
        setCacheJournalFrom(0);
    }
};

const QString kBucket = QStringLiteral("products@1:2:primary");

enum class Journal { Sales, Cache };

QByteArray lastLine(const QByteArray& bytes)
{
    const qsizetype start = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
    return bytes.mid(start);
}

// What the disk, a kill or a copy put back can leave of a journal, and what a store that starts afterwards
// makes of it. Every case begins with three sales queued into outbox_sync.journal ("a", "b", "c"), or with a
// cached bucket and two upserts in cache_items.journal; after the damage a fresh store queues one more sale
// ("d") or upserts one more row (5), and another fresh store reads.
struct DamagedJournal {
    const char* what;
    Journal journal;
    // Acts on the journal (or the file under it); `path` is the journal's, `dir` the store's.
    std::function<void(const QString& path, const QString& dir)> damage;
    int waiting;           // sales waiting afterwards
    int rejected;          // rejected sales shown
    const char* rows;      // the cached bucket afterwards
    int kept;              // damaged files kept aside
};

void edit(const QString& path, const std::function<QByteArray(QByteArray)>& change)
{
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray changed = change(in.readAll());
    in.close();
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(changed);
}

void replaceWithDirectory(const QString& path, const QString&)
{
    QFile::remove(path);
    QDir().mkpath(path);
}

void replaceWithDanglingLink(const QString& path, const QString& dir)
{
    QFile::remove(path);
    QFile::link(dir + QStringLiteral("/gone/nowhere"), path);
}

const char* const kBase = R"({"id":1,"stock":5}{"id":2,"stock":7}{"id":3,"stock":9})";

const DamagedJournal kCases[] = {
    {"the last line lost its line break (a file system that loses the tail)", Journal::Sales,
     [](const QString& path, const QString&) { edit(path, [](QByteArray b) { return b.chopped(1); }); },
     4, 0, nullptr, 0},
    {"one flipped bit turned the last line break into another byte", Journal::Sales,
     [](const QString& path, const QString&) { edit(path, [](QByteArray b) { b.back() ^= 0x01; return b; }); },
     4, 0, nullptr, 0},
    {"a line torn by a kill while it was appended: never acknowledged, cut and kept aside", Journal::Sales,
     [](const QString& path, const QString&) {
         edit(path, [](QByteArray b) { return b.chopped(lastLine(b).size() / 2); });
     },
     3, 0, nullptr, 1},
    {"the last line repeated 999 times: one sale", Journal::Sales,
     [](const QString& path, const QString&) { edit(path, [](QByteArray b) { return b + lastLine(b).repeated(999); }); },
     4, 0, nullptr, 0},
    {"a sale's line again with other contents: the first waits, the other is shown", Journal::Sales,
     [](const QString& path, const QString&) {
         edit(path, [](QByteArray b) {
             return b + lastLine(b).replace("\"attempt_count\":0", "\"attempt_count\":3");
         });
     },
     4, 1, nullptr, 0},
    {"one flipped high bit in a line before the last, which leaves it no text: its bytes kept aside alone",
     Journal::Sales,
     [](const QString& path, const QString&) {
         edit(path, [](QByteArray b) {
             b[b.indexOf("\"created_at\":\"", b.indexOf('\n')) + 14] ^= char(0x80);
             return b;
         });
     },
     3, 0, nullptr, 1},
    {"a line of a sale the file holds, with other contents: the file's waits, the other is shown", Journal::Sales,
     [](const QString& path, const QString& dir) {
         QFile in(path);
         ASSERT_TRUE(in.open(QIODevice::ReadOnly));
         QByteArray lines = in.readAll();
         in.close();
         {
             EveryChangeJournaled store(dir);
             run(store.foldSalesJournal());
         }
         lines.replace("{\"total\":12.5}", "{\"total\":125}");
         QFile out(path);
         ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
         out.write(lines.left(lines.indexOf('\n') + 1));
     },
     4, 1, nullptr, 0},
    {"a directory in the journal's place", Journal::Sales, replaceWithDirectory, 1, 0, nullptr, 1},
    {"a dangling link in the journal's place", Journal::Sales, replaceWithDanglingLink, 1, 0, nullptr, 1},

    {"the last line lost its line break", Journal::Cache,
     [](const QString& path, const QString&) { edit(path, [](QByteArray b) { return b.chopped(1); }); }, 0, 0,
     R"({"id":1,"stock":5}{"id":2,"stock":6}{"id":3,"stock":9}{"id":4,"stock":1}{"id":5,"stock":2})", 0},
    {"a line torn by a kill: cut and kept aside", Journal::Cache,
     [](const QString& path, const QString&) {
         edit(path, [](QByteArray b) { return b.chopped(lastLine(b).size() / 2); });
     },
     0, 0, R"({"id":1,"stock":5}{"id":2,"stock":6}{"id":3,"stock":9}{"id":5,"stock":2})", 1},
    {"a line damaged on the disk: the journal is kept aside and the cache starts afresh", Journal::Cache,
     [](const QString& path, const QString&) {
         edit(path, [](QByteArray b) {
             QList<QByteArray> lines = b.split('\n');
             lines[1] = "{\"bucket\":\"products@1:2:pri";
             return lines.join('\n');
         });
     },
     0, 0, R"({"id":1,"stock":5}{"id":2,"stock":7}{"id":3,"stock":9}{"id":5,"stock":2})", 1},
    {"cache_items.json touched under the journal: kept aside, afresh", Journal::Cache,
     [](const QString&, const QString& dir) {
         QFile file(dir + QStringLiteral("/cache_items.json"));
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
     },
     0, 0, R"({"id":1,"stock":5}{"id":2,"stock":7}{"id":3,"stock":9}{"id":5,"stock":2})", 1},
    {"a fold killed after its rewrite, before it emptied the journal: nothing to keep", Journal::Cache,
     [](const QString& path, const QString& dir) {
         QFile in(path);
         ASSERT_TRUE(in.open(QIODevice::ReadOnly));
         const QByteArray lines = in.readAll();
         in.close();
         {
             EveryChangeJournaled store(dir);
             run(store.foldCacheJournal());
         }
         QFile out(path);
         ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
         out.write(lines);
     },
     0, 0, R"({"id":1,"stock":5}{"id":2,"stock":6}{"id":3,"stock":9}{"id":4,"stock":1}{"id":5,"stock":2})", 0},
    {"a directory in the journal's place", Journal::Cache, replaceWithDirectory, 0, 0,
     R"({"id":1,"stock":5}{"id":2,"stock":7}{"id":3,"stock":9}{"id":5,"stock":2})", 1},
    {"a dangling link in the journal's place", Journal::Cache, replaceWithDanglingLink, 0, 0,
     R"({"id":1,"stock":5}{"id":2,"stock":7}{"id":3,"stock":9}{"id":5,"stock":2})", 1},
};

class AppDatabaseJournalDamage : public StoreFixture {
protected:
    void queue(AppDatabase& store, const char* id, int minute)
    {
        run(store.insertOutboxSale(QDateTime(QDate(2025, 3, 1), QTime(9, minute)), QString::fromLatin1(id),
                                   obj(R"({"total":12.5})")));
    }
};


TEST_F(AppDatabaseJournalDamage, WhatALineSaysIsKeptOnceAndWhatIsCutIsKeptAside)
{
    for (const DamagedJournal& c : kCases) {
        SCOPED_TRACE(c.what);
        QDir(dir).removeRecursively();
        const bool sales = c.journal == Journal::Sales;
        {
            EveryChangeJournaled store(dir);
            if (sales) {
                queue(store, "a", 1);
                queue(store, "b", 2);
                queue(store, "c", 3);
            } else {
                run(store.replaceCacheBucket(kBucket, arr(R"([{"id":1,"stock":5},{"id":2,"stock":7},{"id":3,"stock":9}])")));
                ASSERT_EQ(bucketRows(store, kBucket), kBase);
                run(store.upsertCacheItems(kBucket, arr(R"([{"id":2,"stock":6}])")));
                run(store.upsertCacheItems(kBucket, arr(R"([{"id":4,"stock":1}])")));
            }
        }
        c.damage(path(sales ? "outbox_sync.journal" : "cache_items.journal"), dir);
        // Selling, and caching, go on.
        try {
            EveryChangeJournaled store(dir);
            if (sales)
                queue(store, "d", 4);
            else
                run(store.upsertCacheItems(kBucket, arr(R"([{"id":5,"stock":2}])")));
            EveryChangeJournaled fresh(dir);
            if (sales) {
                EXPECT_EQ(int(run(fresh.pendingOutboxSales()).size()), c.waiting);
                EXPECT_EQ(run(fresh.unsyncedOutboxCount()), c.waiting);
                EXPECT_EQ(run(fresh.rejectedItems()).count, c.rejected);
            } else {
                EXPECT_EQ(bucketRows(fresh, kBucket), c.rows);
                EXPECT_EQ(bucketRecords(fresh, kBucket), c.rows);
            }
            EXPECT_EQ(int(fresh.keptDamagedFiles().size()), c.kept) << fresh.keptDamagedFiles().join(u' ').toStdString();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the store failed after the damage: " << e.what();
        }
    }
}

// A push never carries a sale twice, and the sale is marked synced once it went.
TEST_F(AppDatabaseJournalDamage, ARepeatedSaleIsSentOnceAndItsOtherCopyStaysShown)
{
    {
        EveryChangeJournaled store(dir);
        queue(store, "a", 1);
    }
    edit(path("outbox_sync.journal"), [](const QByteArray& line) {
        QByteArray other = line;
        other.replace("\"attempt_count\":0", "\"attempt_count\":3");
        return line + other + line;
    });
    EveryChangeJournaled store(dir);
    const std::vector<OutboxSale> pending = run(store.pendingOutboxSales());
    ASSERT_EQ(pending.size(), 1u);
    run(store.markOutboxSynced({pending.front().id}));
    EXPECT_EQ(run(store.unsyncedOutboxCount()), 0);
    EXPECT_EQ(run(store.rejectedItems()).count, 1); // the other copy, never sent
    run(store.retryRejectedSales());
    EXPECT_TRUE(run(store.pendingOutboxSales()).empty());
}

using Ids = std::vector<std::string>;

Ids idsOf(const std::vector<OutboxSale>& sales)
{
    Ids ids;
    for (const OutboxSale& sale : sales)
        ids.push_back(sale.id.toStdString());
    return ids;
}

// A journal of two queued sales with one bit flipped: the high bit of every byte in turn (which leaves a text
// that is not UTF-8), and another bit of every byte, a different one from byte to byte. The sale whose line the
// bit is in waits as it was queued or is shown (set aside, or its bytes kept aside), the other waits as it was,
// and what the store wrote of it reads the same at the next start.
TEST_F(AppDatabaseJournalDamage, AFlippedBitInTheSalesJournalCostsItsLineAtMostAndIsShown)
{
    {
        EveryChangeJournaled store(dir);
        queue(store, "a", 1);
        queue(store, "b", 2);
    }
    const QByteArray written = fileBytes("outbox_sync.journal");
    const qsizetype firstEnd = written.indexOf('\n');
    ASSERT_EQ(written.count('\n'), 2);
    const QString home = dir;
    int shown = 0;
    for (qsizetype at = 0; at < written.size(); ++at) {
        for (const int bit : {7, int(at % 7)}) {
            dir = home + QStringLiteral("-flip");
            QDir(dir).removeRecursively();
            QByteArray flipped = written;
            flipped[at] = char(flipped[at] ^ (1 << bit));
            writeFile("outbox_sync.journal", flipped);
            Ids waiting;
            int rejected = 0;
            qsizetype kept = 0;
            {
                EveryChangeJournaled store(dir);
                for (const OutboxSale& sale : run(store.pendingOutboxSales())) {
                    EXPECT_EQ(json::write(sale.payload), R"({"total":12.5})") << "sent changed: " << flipped.constData();
                    waiting.push_back(sale.id.toStdString());
                }
                rejected = run(store.rejectedItems()).count;
                kept = store.keptDamagedFiles().size();
            }
            const std::string flippedSale = at <= firstEnd ? "a" : "b";
            const std::string otherSale = at <= firstEnd ? "b" : "a";
            // A line break flipped joins two lines, or leaves the last torn: it is the one flip that may cost both.
            if (written[at] != '\n')
                EXPECT_NE(std::find(waiting.begin(), waiting.end(), otherSale), waiting.end()) << flipped.constData();
            if (std::find(waiting.begin(), waiting.end(), flippedSale) == waiting.end()) {
                EXPECT_GT(rejected + kept, 0) << "lost unseen: " << flipped.constData();
                ++shown;
            }
            EveryChangeJournaled next(dir);
            EXPECT_EQ(idsOf(run(next.pendingOutboxSales())), waiting) << flipped.constData();
            EXPECT_EQ(run(next.rejectedItems()).count, rejected) << flipped.constData();
            EXPECT_EQ(next.keptDamagedFiles().size(), kept) << flipped.constData();
        }
    }
    EXPECT_GT(shown, 0);
}

// Every moment a kill can cut a write of outbox_sync.json short after its rename, before the journal it took
// in was emptied: the journal's lines are then of sales the file holds, though the step may have marked them
// since. A start afterwards reads each sale once, as the step left it, and sets nothing aside that was not.
TEST_F(AppDatabaseJournalDamage, AWriteOfTheOutboxCutShortAfterItsRenameCostsNothing)
{
    struct Moment {
        const char* what;
        std::function<void(AppDatabase&)> step;
        Ids waiting;
        int rejected;
        bool otherCopyOfB = false; // the journal holds another line of sale "b" too
    };
    const Moment moments[] = {
        {"a fold", [](AppDatabase& s) { run(s.foldSalesJournal()); }, {"a", "b", "c"}, 0},
        {"a sale marked synced", [](AppDatabase& s) { run(s.markOutboxSynced({QStringLiteral("b")})); }, {"a", "c"}, 0},
        {"a failed push counted",
         [](AppDatabase& s) { run(s.recordOutboxFailure(QStringLiteral("a"), QStringLiteral("Timed out"))); },
         {"a", "b", "c"}, 0},
        {"a sale refused for good",
         [](AppDatabase& s) { run(s.rejectOutboxSales({QStringLiteral("c")}, QStringLiteral("Refused"))); },
         {"a", "b"}, 1},
        {"another copy of a sale set aside", [](AppDatabase& s) { run(s.pendingOutboxSales()); }, {"a", "b", "c"}, 1,
         true},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        QDir(dir).removeRecursively();
        CutWriteStore store(dir, QStringLiteral("outbox_sync.json"), QStringLiteral("outbox_sync.journal"));
        queue(store, "a", 1);
        queue(store, "b", 2);
        queue(store, "c", 3);
        if (m.otherCopyOfB) {
            edit(path("outbox_sync.journal"), [](QByteArray b) {
                const qsizetype second = b.indexOf('\n') + 1;
                return b + b.mid(second, b.indexOf('\n', second) + 1 - second).replace("12.5", "99.5");
            });
        }
        m.step(store);
        store.putJournalBack();
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start == 0 ? "the start after the kill" : "the start after that");
            EveryChangeJournaled fresh(dir);
            EXPECT_EQ(idsOf(run(fresh.pendingOutboxSales())), m.waiting);
            EXPECT_EQ(run(fresh.rejectedItems()).count, m.rejected);
            EXPECT_EQ(fresh.keptDamagedFiles().size(), 0);
            EXPECT_EQ(fresh.damageEvents(), 0u);
        }
    }
}

} // namespace
