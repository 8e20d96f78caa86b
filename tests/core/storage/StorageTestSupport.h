#pragma once
// Shared by the offline store tests: run a store task to its end, and a fixture with a fresh store
// directory and a clock the test sets by hand.

#include "core/json/Json.h"
#include "core/services/sync/CachedList.h"
#include "core/storage/AppDatabase.h"
#include "core/utils/BlockingWait.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace storagetest {

// Runs a store task to its end, rethrowing its error.
template <typename T>
T run(QCoro::Task<T> task)
{
    return blockingWait(std::move(task));
}

inline json::Object obj(std::string_view text) { return json::parse(text).as_object(); }
inline json::Array arr(std::string_view text) { return json::parse(text).as_array(); }

// A change queued offline: a new customer under `id`, made of `payload`.
inline OutboxMutation queuedChange(const char* id, json::Object payload)
{
    OutboxMutation m;
    m.id = QString::fromLatin1(id);
    m.op = QStringLiteral("create");
    m.entity = QStringLiteral("customer");
    m.externalId = QString::fromLatin1(id);
    m.endpoint = QStringLiteral("/customers");
    m.payload = std::move(payload);
    m.createdAt = QDateTime(QDate(2025, 3, 1), QTime(9, 0));
    return m;
}

// A bucket as each way of reading it gives it: the rows in stored order, compact. The same rows must come
// out of every way, whatever the store holds them as.
inline std::string bucketRows(AppDatabase& store, const QString& bucket)
{
    std::string out;
    for (const json::Value& row : run(store.readCacheBucket(bucket)))
        out += json::write(row);
    return out;
}

inline std::string bucketRowByRow(AppDatabase& store, const QString& bucket)
{
    std::string out;
    run(store.readCacheRows(bucket, [&out](const json::Value& row, std::size_t) { out += json::write(row); }));
    return out;
}

// A record that keeps its row's text: the rows as the catalog load reads them into records, decoded beside
// the event loop.
struct RowTextRecord {
    std::string text;
    static RowTextRecord fromJson(const json::Value& row) { return {json::write(row)}; }
};
inline std::string bucketRecords(AppDatabase& store, const QString& bucket)
{
    std::string out;
    for (const RowTextRecord& record : run(CachedList::records<RowTextRecord>(store, bucket)))
        out += record.text;
    return out;
}

// A store that journals every queued sale and cache change, whose writes of one file can be cut short as a
// kill cuts them: each write of the file takes a copy of the journal beside it as it stands then (after
// everything the store does before the write, before the rename), and fails there when `failWrites` is set.
// putJournalBack() puts the journal back as that copy was: as a store killed right after the file's rename,
// before it emptied the journal, leaves the two.
class CutWriteStore : public AppDatabase {
public:
    CutWriteStore(const QString& dir, QString file, QString journal)
        : AppDatabase(dir)
        , m_file(std::move(file))
        , m_journal(dir + QLatin1Char('/') + journal)
    {
        setSalesJournalFrom(0);
        setCacheJournalFrom(0);
    }

    bool failWrites = false;

    void putJournalBack() const
    {
        ASSERT_TRUE(m_atWrite.has_value()) << "the file was not written";
        QFile out(m_journal);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(*m_atWrite);
    }

protected:
    qint64 writeFileBytes(QIODevice& device, const FilePieces& pieces) override
    {
        auto* file = qobject_cast<QFileDevice*>(&device);
        if (file && QFileInfo(file->fileName()).fileName() == m_file) {
            QFile journal(m_journal);
            m_atWrite = journal.open(QIODevice::ReadOnly) ? journal.readAll() : QByteArray();
            if (failWrites)
                return -1;
        }
        return AppDatabase::writeFileBytes(device, pieces);
    }

private:
    QString m_file;
    QString m_journal;
    std::optional<QByteArray> m_atWrite;
};

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        dir = tmp.path() + QStringLiteral("/support/merka_pos_offline");
        db = makeStore();
    }

    std::unique_ptr<AppDatabase> makeStore()
    {
        auto store = std::make_unique<AppDatabase>(dir);
        store->setClock([this] { return now; });
        return store;
    }

    QString path(const char* name) const { return dir + QLatin1Char('/') + QLatin1String(name); }

    QByteArray fileBytes(const char* name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void writeFile(const char* name, const QByteArray& bytes)
    {
        QDir().mkpath(dir);
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QTemporaryDir tmp;
    QString dir;
    QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9, 123));
    std::unique_ptr<AppDatabase> db;
};

} // namespace storagetest
