/*
 * Routes each storage call to the room that owns the file concerned: the cache, the sync metadata,
 * the sales outbox or the changes outbox. The rooms share one StoreDirectory, which also holds the
 * clock and the hook that puts bytes on disk. Cache calls pass on the task CacheFile gives, so
 * they may still be running when they return; metadata and outbox calls do their work inside their
 * own coroutine without suspending. The rooms meet in two places: the cache asks the changes
 * outbox which changes wait, and the rejected tally adds up both outboxes.
 */
#include "core/storage/AppDatabase.h"

#include "core/storage/CacheBatch.h"
#include "core/storage/CacheFile.h"
#include "core/storage/ChangesOutbox.h"
#include "core/storage/SalesOutbox.h"
#include "core/storage/StoreDirectory.h"
#include "core/storage/SyncMeta.h"

#include <QStandardPaths>

namespace {

// A given directory is used as it stands, with no subdirectory added: "/tmp/s" stays "/tmp/s",
// while an empty one becomes the platform's data directory plus "/merka_pos_offline".
QString storeDirectory(const QString& given)
{
    if (!given.isEmpty())
        return given;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // With no writable location the result stays empty; joining anyway would give
    // "/merka_pos_offline", a directory at the root of the file system.
    return base.isEmpty() ? QString() : base + QStringLiteral("/merka_pos_offline");
}

} // namespace

// Members are built in the order the header declares them, so m_files must stay first there: every
// room takes a reference to it. The cache's callback reads m_changes through `this` when it is
// called, which holds because the store can be neither copied nor moved.
AppDatabase::AppDatabase(const QString& directory)
    : m_files(std::make_unique<StoreDirectory>(storeDirectory(directory)))
    , m_changes(std::make_unique<ChangesOutbox>(*m_files))
    , m_sales(std::make_unique<SalesOutbox>(*m_files))
    , m_meta(std::make_unique<SyncMeta>(*m_files))
    , m_cache(std::make_unique<CacheFile>(
          *m_files, [this](const WaitingChanges& waiting) { return m_changes->waiting(waiting); }))
{
    // Goes through the virtual writeFileBytes instead of naming StoreDirectory::writePieces, so
    // that a subclass's override takes part in the writes. Until the subclass is constructed, and
    // again once its destructor has run, the call reaches the base version.
    m_files->setWriteBytes([this](QIODevice& device, const FilePieces& pieces) {
        return writeFileBytes(device, pieces);
    });
}

// Defined here because the header only declares the rooms' types, and unique_ptr needs them
// complete to delete them. Members go in reverse order, the cache first and the directory last, so
// no room outlives the StoreDirectory or the changes outbox it refers to.
AppDatabase::~AppDatabase() = default;

AppDatabase& AppDatabase::instance()
{
    // Built once, even when first calls race. The path is worked out at that moment, and
    // AppDataLocation depends on the application and organization names, so these must be set
    // before the first call.
    static AppDatabase store;
    return store;
}

void AppDatabase::setClock(Clock clock) { m_files->setClock(std::move(clock)); }

QDateTime AppDatabase::now() const { return m_files->now(); }

QString AppDatabase::directory() const { return m_files->path(); }

QString AppDatabase::localTimeText(const QDateTime& time) { return StoreDirectory::localTimeText(time); }

QStringList AppDatabase::keptDamagedFiles() const { return m_files->keptDamagedFiles(); }

quint64 AppDatabase::damageEvents() const { return m_files->damageEvents(); }

qint64 AppDatabase::writeFileBytes(QIODevice& device, const FilePieces& pieces)
{
    return StoreDirectory::writePieces(device, pieces);
}

// ---- cache buckets and sync metadata -------------------------------------------------------------------

QCoro::Task<CacheRows> AppDatabase::readCacheBucket(QString bucket) { return m_cache->readBucket(std::move(bucket)); }

QCoro::Task<> AppDatabase::readCacheRows(QString bucket, RowVisitor take)
{
    return m_cache->readRows(std::move(bucket), std::move(take));
}

// An ordinary call, not a task: the read is handed back at once, and the caller owes a
// finishCacheRead for it, also when the work failed.
AppDatabase::CacheRead AppDatabase::beginCacheRead(const QString& bucket) { return m_cache->beginRead(bucket); }

void AppDatabase::finishCacheRead(const CacheRead& read, bool damaged) { m_cache->finishRead(read, damaged); }

QCoro::Task<std::optional<json::Object>> AppDatabase::readCacheItem(QString bucket, QString id)
{
    return m_cache->readItem(std::move(bucket), std::move(id));
}

QCoro::Task<bool> AppDatabase::hasCacheRows(QString bucket) { return m_cache->hasRows(std::move(bucket)); }

QCoro::Task<std::optional<FileTextCompare::Span>> AppDatabase::cacheBucketTextInFile(QString bucket)
{
    return m_cache->textInFile(std::move(bucket));
}

QCoro::Task<> AppDatabase::replaceCacheBucket(QString bucket, json::Array rows)
{
    return m_cache->replace(std::move(bucket), std::move(rows));
}

QCoro::Task<KeptRows> AppDatabase::replaceCacheBucket(QString bucket, json::Array rows, WaitingChanges waiting)
{
    return m_cache->replace(std::move(bucket), std::move(rows), std::move(waiting));
}

QCoro::Task<> AppDatabase::upsertCacheItems(QString bucket, json::Array rows)
{
    return m_cache->upsert(std::move(bucket), std::move(rows));
}

QCoro::Task<> AppDatabase::deleteCacheItems(QString bucket, QStringList ids)
{
    return m_cache->remove(std::move(bucket), std::move(ids));
}

QCoro::Task<std::vector<KeptRows>> AppDatabase::applyCacheBatch(CacheBatch batch)
{
    return m_cache->applyBatch(std::move(batch));
}

// Unlike foldSalesJournal, this may still be under way when it returns, so await it before relying
// on the folded file.
QCoro::Task<> AppDatabase::foldCacheJournal() { return m_cache->foldJournal(); }

QCoro::Task<std::optional<QString>> AppDatabase::getMeta(QString key) { co_return m_meta->get(key); }

// The value is handed to SyncMeta before the caller gets the task back. An exception is held in
// that task and rethrown when it is awaited, so a caller that drops the task never learns of a
// failed write; the outbox operations below behave the same.
QCoro::Task<> AppDatabase::setMeta(QString key, QString value)
{
    m_meta->set(key, value);
    co_return;
}

// ---- sales outbox --------------------------------------------------------------------------------------

QCoro::Task<> AppDatabase::insertOutboxSale(QDateTime saleTime, QString saleId, json::Object sale)
{
    m_sales->insert(saleTime, saleId, std::move(sale));
    co_return;
}

QCoro::Task<std::vector<OutboxSale>> AppDatabase::pendingOutboxSales(std::optional<OutboxScope> owner)
{
    co_return m_sales->pending(owner);
}

QCoro::Task<> AppDatabase::markOutboxSynced(QStringList saleIds)
{
    m_sales->markSynced(saleIds);
    co_return;
}

QCoro::Task<> AppDatabase::recordOutboxFailure(QString saleId, QString error)
{
    m_sales->recordFailure(saleId, error);
    co_return;
}

QCoro::Task<> AppDatabase::rejectOutboxSales(QStringList saleIds, QString error)
{
    m_sales->reject(saleIds, error);
    co_return;
}

QCoro::Task<> AppDatabase::retryRejectedSales(std::optional<OutboxScope> owner)
{
    m_sales->retryRejected(owner);
    co_return;
}

QCoro::Task<int> AppDatabase::unsyncedOutboxCount(std::optional<OutboxScope> owner)
{
    co_return m_sales->unsyncedCount(owner);
}

QCoro::Task<> AppDatabase::foldSalesJournal()
{
    m_sales->foldJournal();
    co_return;
}

// ---- changes outbox ------------------------------------------------------------------------------------

QCoro::Task<> AppDatabase::enqueueMutation(OutboxMutation mutation)
{
    m_changes->enqueue(mutation);
    co_return;
}

QCoro::Task<std::vector<OutboxMutation>> AppDatabase::pendingMutations(std::optional<OutboxScope> owner)
{
    co_return m_changes->pending(owner);
}

QCoro::Task<> AppDatabase::markMutationsInflight(QStringList ids)
{
    m_changes->markInflight(ids);
    co_return;
}

QCoro::Task<> AppDatabase::markMutationsSynced(QStringList ids, QHash<QString, QString> serverIds)
{
    m_changes->markSynced(ids, serverIds);
    co_return;
}

QCoro::Task<> AppDatabase::recordMutationFailure(QStringList ids, QString error)
{
    m_changes->recordFailure(ids, error);
    co_return;
}

QCoro::Task<> AppDatabase::rejectMutations(QStringList ids, QString error)
{
    m_changes->reject(ids, error);
    co_return;
}

QCoro::Task<int> AppDatabase::pendingMutationCount(std::optional<OutboxScope> owner)
{
    co_return m_changes->pendingCount(owner);
}

// Takes back the mark markMutationsInflight set, whether or not an answer is still on its way;
// called during a send, it would make a create just sent no longer count as in flight.
QCoro::Task<> AppDatabase::resetStuckMutations()
{
    m_changes->resetStuck();
    co_return;
}

QCoro::Task<> AppDatabase::retryRejectedMutations(std::optional<OutboxScope> owner)
{
    m_changes->retryRejected(owner);
    co_return;
}

// Both tallies work on the same result and the same `firstAt`, so the second goes on from what the
// first left. Nothing suspends between them, so no other coroutine on the event loop can change
// either outbox halfway through the count.
QCoro::Task<RejectedItems> AppDatabase::rejectedItems(std::optional<OutboxScope> owner)
{
    RejectedItems rejected;
    std::string firstAt;
    m_sales->tallyRejected(owner, rejected, firstAt);
    m_changes->tallyRejected(owner, rejected, firstAt);
    co_return rejected;
}

QCoro::Task<> AppDatabase::pruneSyncedMutations()
{
    m_changes->pruneSynced();
    co_return;
}

// ---- seams for tests and the crash soak ----------------------------------------------------------------

std::size_t AppDatabase::rowsOnlyInText(const QString& bucket) { return m_cache->rowsOnlyInText(bucket); }

std::size_t AppDatabase::bucketTextBytesHeld() { return m_cache->textBytesHeld(); }

std::size_t AppDatabase::rowIndexBytesHeld() { return m_cache->indexBytesHeld(); }

std::size_t AppDatabase::bucketDecodes() const { return m_cache->decodes(); }

bool AppDatabase::bucketDecoded(const QString& bucket) { return m_cache->decoded(bucket); }

std::size_t AppDatabase::bytesDecodedHere() const { return m_cache->bytesDecodedHere(); }

void AppDatabase::setSalesJournalFrom(qint64 bytes) { m_sales->journal().setFrom(bytes); }

void AppDatabase::setSalesJournalFoldDelay(int ms) { m_sales->journal().setFoldDelay(ms); }

void AppDatabase::setCacheJournalFrom(qint64 bytes) { m_cache->setJournalFrom(bytes); }

void AppDatabase::setCacheJournalFoldDelay(int ms) { m_cache->setJournalFoldDelay(ms); }

void AppDatabase::setCacheWriteBesideFrom(qint64 bytes) { m_cache->setWriteBesideFrom(bytes); }

// The hold runs on the reading thread, so whatever it captures must be fit for use from there and
// live as long as reads may call it.
void AppDatabase::setCacheWholeReadHold(std::function<void()> hold) { m_cache->setWholeReadHold(std::move(hold)); }
