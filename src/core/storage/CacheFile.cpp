#include "core/storage/CacheFile.h"

#include "core/storage/CacheBatch.h"
#include "core/storage/CacheFileText.h"
#include "core/storage/CachePendingKeys.h"
#include "core/storage/CacheRowParser.h"
#include "core/storage/RowTexts.h"
#include "core/storage/StorageException.h"
#include "core/storage/StoreDirectory.h"
#include "core/utils/Detached.h"
#include "core/utils/OffThread.h"

#include <QFile>

#include <algorithm>

namespace {

// Rows sit two levels down in cache_items.json (the file's object, then the bucket's): a row deeper than the
// rest of the limit would make a file that cannot be read back.
void checkRowDepths(const QString& bucket, const json::Array& rows)
{
    const std::string what = "A row of \"" + bucket.toStdString() + "\"";
    for (const json::Value& row : rows)
        json::checkDepth(row, 2, what);
}

} // namespace

CacheFile::CacheFile(StoreDirectory& directory, WaitingLookup waiting)
    : m_file(directory, QStringLiteral("cache_items.json"))
    , m_buckets(m_file)
    , m_journal(m_file,
                [this] {
                    // The journal's rows are safe on the disk: a fold that fails is tried again by the next
                    // write. A fold is a change like the others: it waits for the one whose write is in flight,
                    // and writes a catalog's file beside the event loop.
                    startDetached(foldJournal(), "folding the upserted cache rows into the cache file");
                })
    , m_waiting(std::move(waiting))
{
}

CacheFile::~CacheFile()
{
    // A write of the file in flight reads the kept buckets: it ends before they go.
    if (const std::shared_ptr<CacheFlight> flight = m_flight) {
        std::unique_lock lock(flight->mutex);
        flight->ended.wait(lock, [&flight] { return flight->done; });
    }
}

// ---- reading the file --------------------------------------------------------------------------------------

CacheBucketList& CacheFile::loadBuckets(const std::string* visitName, const RowVisitor* visit, bool* visited)
{
    // While a change's work runs beside the event loop the kept buckets are what it writes (and what it reads
    // from): readers are given them, and the file is not read under the write.
    if (m_flight)
        return m_buckets.list();
    // Rows upserted by another instance changed the journal alone.
    if (m_file.cached && m_journal.lines().changedOnDisk())
        m_file.cached = false;
    const std::optional<FileBytes> bytes = m_file.refreshBytes();
    if (!bytes)
        return m_buckets.list();
    ++m_generation;
    m_buckets.list().clear();
    m_buckets.compared().clear();
    std::unordered_map<std::string, CacheBucket> journal;
    readJournal(journal);
    bool handedOver = false;
    bool dropped = false;
    try {
        dropped = readBuckets(bytes->view(), visitName, visit, &handedOver, journal);
        adoptBuckets(std::move(m_buckets.list()), journal);
        m_file.cached = false; // until the damage below is dealt with
    } catch (const json::ParseError&) {
        // Not JSON, or not an object: kept whole for someone to look at, and the cache starts afresh (the
        // server gives its lists again). A reader already handed some rows must not take them for the list.
        m_buckets.list().clear();
        const QString kept = m_file.setAside();
        if (handedOver)
            throw StorageException(QStringLiteral("%1 could not be read to its end and was set aside as %2")
                                       .arg(m_file.name(), kept),
                                   m_file.path());
    } catch (...) {
        m_buckets.list().clear();
        throw;
    }
    if (visited)
        *visited = handedOver;
    if (dropped) {
        // A row that is not an object is no row of a server list: the rest of its bucket (a catalog that
        // keeps a till selling) stays, the file as it was is kept for someone to look at, and the file is
        // written without the row so that the next start does not find it again.
        m_file.directory().keepCopy(m_file.name(), QStringLiteral("holds rows that cannot be read"));
        saveBuckets();
    }
    m_file.cached = true;
    return m_buckets.list();
}

bool CacheFile::readBuckets(std::string_view bytes, const std::string* visitName, const RowVisitor* visit,
                              bool* visited, const std::unordered_map<std::string, CacheBucket>& journal)
{
    CacheBucketList& buckets = m_buckets.list();
    if (StoreDirectory::isBlank(bytes))
        return false;
    CacheFileText text(bytes);
    if (!text.opensObject()) {
        // Not an object at all: decoded whole, for the same errors as the other files give.
        json::parse(std::string_view(bytes));
        throw json::ParseError("cache_items.json: not an object");
    }
    // True when rows went; the others keep their order.
    const auto dropOddRows = [](json::Object& rows) {
        if (std::all_of(rows.begin(), rows.end(), [](const auto& kv) { return kv.value().is_object(); }))
            return false;
        json::Object kept(rows.storage());
        kept.reserve(rows.size());
        for (auto& kv : rows) {
            if (kv.value().is_object())
                kept.emplace(kv.key(), std::move(kv.value()));
        }
        rows = std::move(kept);
        return true;
    };
    bool dropped = false;
    // Member by member, so that the rows of the bucket being read go straight to the reader; values are
    // decoded where they lie, each into its own tree.
    CacheRowParser parser;
    while (std::optional<std::string> name = text.nextKey()) {
        CacheBucket* entry = buckets.find(*name);
        if (!entry)
            entry = &buckets.add(CacheBucket(*name, nullptr));
        const bool toVisit = visit && visitName && *name == *visitName;
        if (!text.opensObject()) {
            *entry = CacheBucket(*name, std::make_shared<json::Value>(parser.bucketAt(text)));
            continue;
        }
        if (!toVisit) {
            json::Object rows;
            while (std::optional<std::string> key = text.nextKey())
                rows.insert_or_assign(*key, parser.rowValueAt(text));
            dropped = dropOddRows(rows) || dropped;
            *entry = CacheBucket(*name, std::make_shared<json::Value>(std::move(rows)));
            continue;
        }
        // The bucket being read stays in its text, which a later change splices, and is decoded only when a
        // whole tree is asked for. Its rows are decoded one at a time, each into the same small arena.
        CacheBucket fresh(*name, nullptr);
        const auto journaled = journal.find(*name);
        const CacheBucket* upserted = journaled == journal.end() ? nullptr : &journaled->second;
        std::vector<bool> upsertedSeen(upserted ? upserted->pending.size() : 0, false);
        const std::size_t begin = text.objectStart();
        // The reader sizes its records from the first row's length: growing them by doubling would leave
        // the smaller copies behind as holes in the heap, about as large as the records.
        std::size_t estimate = 0;
        bool oddRows = false;
        while (std::optional<std::string> key = text.nextKey()) {
            const std::size_t start = text.position() - begin;
            const json::Value& row = parser.rowAt(text);
            if (!row.is_object()) {
                oddRows = true;
                continue;
            }
            if (estimate == 0)
                estimate = (bytes.size() - begin) / std::max<std::size_t>(text.position() - begin, 1) + 1;
            *visited = true;
            const auto newer = upserted ? upserted->pendingAt.find(*key) : std::unordered_map<std::string, std::size_t>::const_iterator();
            if (!upserted || newer == upserted->pendingAt.end()) {
                (*visit)(row, estimate);
            } else {
                upsertedSeen[newer->second] = true;
                const json::Value& latest = upserted->pending[newer->second].second;
                if (!latest.is_null()) // null: deleted through the journal
                    (*visit)(latest, estimate);
            }
            fresh.index.add(*key, text.keyStart() - begin, start, text.valueEnd() - begin);
        }
        if (upserted) {
            // Rows the journal adds to the bucket follow its own.
            for (std::size_t k = 0; k < upserted->pending.size(); ++k) {
                if (!upsertedSeen[k] && !upserted->pending[k].second.is_null())
                    (*visit)(upserted->pending[k].second, estimate);
            }
        }
        // A key that occurs twice: found through sorted hashes, without a set of 100k nodes.
        const bool duplicates = !fresh.index.repeatedKeys(bytes.substr(begin)).empty();
        *visited = true; // an empty bucket too: it was read for the reader
        if (duplicates || oddRows) {
            // Never written by this store (a hand edit, or damage): the later row of a key wins, as in any
            // decode, and the rows that are not objects go.
            fresh.text.assign(bytes, begin, text.position() - begin);
            m_buckets.decode(fresh);
            fresh.clearText();
            dropped = dropOddRows(fresh.value->get_object()) || dropped;
        } else {
            fresh.textInFile = true;
            fresh.fileBegin = begin;
            fresh.fileEnd = text.position();
        }
        *entry = std::move(fresh);
    }
    text.finish();
    return dropped;
}

void CacheFile::adoptBuckets(CacheBucketList buckets, std::unordered_map<std::string, CacheBucket>& journal)
{
    m_buckets.adopt(std::move(buckets), journal);
    m_file.cached = true;
}

void CacheFile::readJournal(std::unordered_map<std::string, CacheBucket>& into)
{
    m_buckets.pendingRows() = 0;
    m_journal.read(into);
}

void CacheFile::emptyJournal()
{
    m_buckets.pendingRows() = 0;
    m_journal.empty();
}

std::size_t CacheFile::rowsOnlyInText(const QString& bucket)
{
    const CacheBucket* entry = loadBuckets().find(StoreDirectory::utf8(bucket));
    return entry ? entry->behind.size() : 0;
}

std::size_t CacheFile::textBytesHeld()
{
    return m_buckets.bytesHeld([](const CacheBucket& entry) { return entry.text.capacity(); });
}

std::size_t CacheFile::indexBytesHeld()
{
    return m_buckets.bytesHeld([](const CacheBucket& entry) { return entry.index.bytesHeld(); });
}

// ---- writing the file --------------------------------------------------------------------------------------

CacheBucketList& CacheFile::beginBucketChange()
{
    CacheBucketList& buckets = loadBuckets();
    m_buckets.compared().clear();
    ++m_generation;
    m_file.cached = false;
    return buckets;
}

void CacheFile::saveBuckets()
{
    const BucketWrite write = prepareBucketWrite();
    adoptBucketWrite(write, m_file.directory().writeAtomically(m_file.path(), write.pieces));
}

CacheFile::BucketWrite CacheFile::prepareBucketWrite()
{
    // The same bytes json::write gives for the whole object, put together bucket by bucket; a bucket that
    // did not change since it was last encoded reuses that text.
    for (CacheBucket& entry : m_buckets.list())
        m_buckets.settlePending(entry);
    for (CacheBucket& entry : m_buckets.list()) {
        m_buckets.ensureText(entry);
        if (entry.text.empty())
            entry.encode();
    }
    // Written bucket by bucket: joined, a catalog's file would stand in memory once more, as fresh pages.
    BucketWrite write;
    std::vector<std::string>& names = write.names;
    names.reserve(m_buckets.list().size()); // never grown: the pieces point into the names
    std::vector<std::string_view>& pieces = write.pieces;
    pieces.reserve(m_buckets.list().size() * 2 + 1);
    for (const CacheBucket& entry : m_buckets.list()) {
        std::string& name = names.emplace_back(names.empty() ? "{" : ",");
        json::writeTo(name, json::Value(boost::json::string_view(entry.name)));
        name += ':';
        pieces.push_back(name);
        pieces.push_back(entry.text);
    }
    pieces.push_back(m_buckets.list().empty() ? std::string_view("{}") : std::string_view("}"));
    for (const std::string_view piece : pieces)
        write.size += piece.size();
    return write;
}

void CacheFile::adoptBucketWrite(const BucketWrite& write, std::optional<std::filesystem::file_time_type> written)
{
    const std::vector<std::string>& names = write.names;
    m_file.stampWritten(write.pieces, written);
    emptyJournal();
    m_file.cached = true;
    if (m_file.stamp.size < 0)
        return;
    // A large bucket known only by its text leaves it in the file just written, as after a start: a catalog
    // written back by the sale screen is not held in memory a second time beside its records.
    constexpr std::size_t kLeaveInFileFrom = 1024 * 1024;
    std::size_t offset = 0;
    std::size_t index = 0;
    for (CacheBucket& entry : m_buckets.list()) {
        offset += names[index++].size();
        const std::size_t length = entry.text.size();
        if (!entry.decoded() && length >= kLeaveInFileFrom) {
            entry.textInFile = true;
            entry.fileBegin = offset;
            entry.fileEnd = offset + length;
            std::string().swap(entry.text);
        }
        offset += length;
    }
}

// ---- readers ------------------------------------------------------------------------------------------------

QCoro::Task<CacheRows> CacheFile::readBucket(QString bucket)
{
    CacheBucket* entry = loadBuckets().find(StoreDirectory::utf8(bucket));
    if (entry)
        m_buckets.settlePending(*entry);
    // Rows that are not objects never get this far: loadBuckets drops them.
    if (!entry || !m_buckets.currentValue(*entry).is_object())
        co_return CacheRows();
    co_return CacheRows(entry->value);
}

QCoro::Task<> CacheFile::readRows(QString bucket, RowVisitor take)
{
    const std::string name = StoreDirectory::utf8(bucket);
    bool visited = false;
    CacheBucket* entry = loadBuckets(&name, &take, &visited).find(name);
    if (visited || !entry)
        co_return;
    if (!entry->decoded()) {
        // Read for this reader only when the text was left in the file: the bucket stays as light as it was.
        m_buckets.visitText(*entry, take);
        co_return;
    }
    m_buckets.settlePending(*entry);
    const json::Value& value = m_buckets.currentValue(*entry);
    const json::Object* rows = value.if_object();
    if (!rows)
        co_return;
    for (const auto& kv : *rows)
        take(kv.value(), rows->size());
}

CacheRead CacheFile::beginRead(const QString& bucket)
{
    auto state = std::make_shared<CacheRead::State>();
    state->name = StoreDirectory::utf8(bucket);
    // Rows upserted by another instance changed the journal alone.
    if (m_file.cached && !m_flight && m_journal.lines().changedOnDisk())
        m_file.cached = false;
    // While a change's work runs beside the event loop, from the kept buckets (see loadBuckets).
    std::optional<FileBytes> bytes = m_flight ? std::nullopt : m_file.refreshBytes();
    if (bytes) {
        // Read from the bytes beside the event loop; the kept buckets are stale until finishCacheRead.
        ++m_generation;
        m_buckets.list().clear();
        readJournal(state->journal);
        state->file = std::move(*bytes);
        state->fromFile = true;
        state->generation = m_generation;
        return CacheRead(std::move(state));
    }
    CacheBucket* entry = m_buckets.list().find(state->name);
    if (!entry)
        return CacheRead(std::move(state));
    if (entry->decoded()) {
        m_buckets.settlePending(*entry);
        const json::Value& value = m_buckets.currentValue(*entry);
        if (value.is_object())
            state->tree = entry->value; // never changed while it is shared (see CacheRows)
        return CacheRead(std::move(state));
    }
    if (entry->textInFile) {
        // The file the offsets point into, mapped; one that changed since is read by readCacheRows, which
        // says so.
        const QString path = m_file.path();
        auto in = std::make_unique<QFile>(path);
        const std::optional<StoreDirectory::FileTimes> times = StoreDirectory::fileTimes(path);
        if (!times || times->size != m_file.stamp.size || times->modified != m_file.stamp.modified
            || !in->open(QIODevice::ReadOnly)) {
            state->damaged = true;
            return CacheRead(std::move(state));
        }
        state->file = FileBytes::readAll(std::move(in));
        if (state->file->size() < entry->fileEnd) {
            state->damaged = true;
            return CacheRead(std::move(state));
        }
        state->rowsText = state->file->view();
    } else {
        state->text = entry->text;
        state->rowsText = state->text;
    }
    state->pending = entry->pending;
    state->plan(*entry, entry->textInFile ? entry->fileBegin : 0, state->pending);
    return CacheRead(std::move(state));
}

void CacheFile::finishRead(const CacheRead& read, bool damaged)
{
    CacheRead::State& s = *read.m_state;
    s.rows.clear();
    s.file.reset(); // its mapping is a QFile, which goes on the thread it was made on
    // Damaged rows are mended by the reader that reads the file next, as if this read had never been.
    if (!s.fromFile || s.damaged || damaged || s.generation != m_generation || m_file.cached)
        return;
    // What was found in the file becomes the kept state, as if loadBuckets had read it; the rows read stay
    // in the file.
    adoptBuckets(std::move(s.buckets), s.journal);
}

QCoro::Task<bool> CacheFile::hasRows(QString bucket)
{
    // Read as a reader of the bucket reads it, so a file read for this leaves the bucket undecoded.
    const std::string name = StoreDirectory::utf8(bucket);
    const RowVisitor count = [](const json::Value&, std::size_t) {};
    bool visited = false;
    const CacheBucket* entry = loadBuckets(&name, &count, &visited).find(name);
    if (!entry)
        co_return false;
    if (std::any_of(entry->pending.begin(), entry->pending.end(), [](const auto& p) { return !p.second.is_null(); }))
        co_return true;
    // Only deletes wait in the journal (if anything): a row they leave counts.
    const auto deleted = [entry](std::string_view key) {
        const json::Value* row = entry->pendingRow(std::string(key));
        return row && row->is_null();
    };
    if (!entry->decoded()) {
        // Its keys are unique, so a row is left when the deletes are fewer than the rows.
        const auto deletes = std::size_t(std::count_if(entry->pending.begin(), entry->pending.end(),
                                                       [](const auto& p) { return p.second.is_null(); }));
        if (entry->index.size() > deletes)
            co_return true;
        for (std::size_t i = 0; i < entry->index.size(); ++i) {
            if (!deleted(m_buckets.undecodedKey(*entry, i)))
                co_return true;
        }
        co_return false;
    }
    const json::Object* rows = entry->value->if_object();
    if (rows && std::any_of(rows->begin(), rows->end(), [&](const auto& kv) { return !deleted(kv.key()); }))
        co_return true;
    co_return std::any_of(entry->behind.begin(), entry->behind.end(), [&](const auto& b) { return !deleted(b.first); });
}

QCoro::Task<std::optional<json::Object>> CacheFile::readItem(QString bucket, QString id)
{
    const CacheBucket* entry = loadBuckets().find(StoreDirectory::utf8(bucket));
    if (!entry)
        co_return std::nullopt;
    if (const json::Value* upserted = entry->pendingRow(StoreDirectory::utf8(id))) {
        if (upserted->is_null()) // deleted through the journal
            co_return std::nullopt;
        co_return upserted->get_object();
    }
    if (!entry->decoded()) {
        const std::size_t at = m_buckets.undecodedFind(*entry, StoreDirectory::utf8(id));
        if (at == entry->index.size())
            co_return std::nullopt;
        json::Value row = m_buckets.undecodedRow(*entry, at);
        if (!row.is_object())
            co_return std::nullopt;
        co_return std::move(row.get_object());
    }
    // A row upserted while a reader held the bucket is read from the text, without bringing the bucket up
    // to date (which would copy it while the reader holds it).
    const std::string key = StoreDirectory::utf8(id);
    for (auto it = entry->behind.rbegin(); it != entry->behind.rend(); ++it) {
        if (it->first == key) {
            json::Value row = json::parse(entry->index.value(it->second, entry->text));
            co_return std::move(row.get_object());
        }
    }
    const json::Object* stored = entry->value->if_object();
    const json::Object* row = stored ? json::asObject(stored->if_contains(StoreDirectory::utf8(id))) : nullptr;
    if (!row)
        co_return std::nullopt;
    co_return *row;
}

// ---- changes ------------------------------------------------------------------------------------------------

QCoro::Task<> CacheFile::replace(QString bucket, json::Array rows)
{
    checkRowDepths(bucket, rows);
    auto waiting = m_steps.wait();
    co_await waiting;
    const StepQueue::Turn turn(m_steps);
    beginBucketChange();
    auto commit = commitBuckets(m_buckets.stageReplace(StoreDirectory::utf8(bucket), std::move(rows), nullptr, nullptr));
    co_await commit;
}

QCoro::Task<KeptRows> CacheFile::replace(QString bucket, json::Array rows, WaitingChanges waiting)
{
    checkRowDepths(bucket, rows);
    auto queued = m_steps.wait();
    co_await queued;
    const StepQueue::Turn turn(m_steps);
    const WaitingChanges::Records changes = m_waiting(waiting);
    KeptRows kept;
    beginBucketChange();
    auto commit = commitBuckets(m_buckets.stageReplace(StoreDirectory::utf8(bucket), std::move(rows), &changes, &kept));
    co_await commit;
    co_return kept;
}

QCoro::Task<> CacheFile::upsert(QString bucket, json::Array rows)
{
    m_file.directory().ensure();
    if (rows.empty())
        co_return;
    checkRowDepths(bucket, rows);
    auto waiting = m_steps.wait();
    co_await waiting;
    const StepQueue::Turn turn(m_steps);
    CacheBucketList& buckets = beginBucketChange();
    const std::string name = StoreDirectory::utf8(bucket);
    // Rows upserted into a large file (a sale's stock, an edit made offline, a pull's changes) are appended to
    // the journal as one line instead of rewriting the file; they reach the file when it is next written, or
    // once the upserts pause. A row whose delete waits in the journal comes back last, as a new row: the
    // file is written for it.
    const qint64 fileSize = m_file.stamp.size;
    const bool undeletes = m_journal.anyDeleted() && std::any_of(rows.begin(), rows.end(), [&](const json::Value& row) {
        const json::Object* object = row.if_object();
        const std::optional<std::string> key = object ? RowTexts::keyOf(*object) : std::nullopt;
        return key && m_journal.deleted(name, *key);
    });
    if (rows.size() <= CacheJournal::kFoldRows && !undeletes && m_journal.takes(fileSize)) {
        CacheBucket::Rows keyed;
        for (json::Value& row : rows) {
            const json::Object* object = row.if_object();
            std::optional<std::string> key = object ? RowTexts::keyOf(*object) : std::nullopt;
            if (key)
                keyed.emplace_back(std::move(*key), std::move(row));
        }
        if (keyed.empty()) {
            finishBucketChange(false);
            co_return;
        }
        std::vector<const json::Value*> lineRows;
        for (const auto& [key, row] : keyed)
            lineRows.push_back(&row);
        m_journal.appendUpsert(name, lineRows);
        CacheBucket* entry = buckets.find(name);
        if (!entry)
            entry = &buckets.add(CacheBucket(name, std::make_shared<json::Value>(json::Object())));
        for (auto& [key, row] : keyed)
            entry->addPending(std::move(key), std::move(row));
        m_buckets.pendingRows() += keyed.size();
        if (journaledChange()) {
            beginBucketChange();
            auto fold = commitBuckets(true);
            co_await fold;
        }
        co_return;
    }
    auto commit = commitBuckets(m_buckets.stageUpsert(name, std::move(rows)));
    co_await commit;
}

bool CacheFile::journaledChange()
{
    m_file.cached = true;
    return m_journal.dueForFold(m_buckets.pendingRows());
}

QCoro::Task<> CacheFile::foldJournal()
{
    auto waiting = m_steps.wait();
    co_await waiting;
    const StepQueue::Turn turn(m_steps);
    loadBuckets();
    if (m_journal.hasRows()) {
        beginBucketChange();
        auto commit = commitBuckets(true);
        co_await commit;
    }
}

QCoro::Task<> CacheFile::remove(QString bucket, QStringList ids)
{
    m_file.directory().ensure();
    if (ids.isEmpty())
        co_return;
    auto waiting = m_steps.wait();
    co_await waiting;
    const StepQueue::Turn turn(m_steps);
    CacheBucketList& buckets = beginBucketChange();
    const std::string name = StoreDirectory::utf8(bucket);
    CacheBucket* entry = buckets.find(name);
    const qint64 fileSize = m_file.stamp.size;
    if (!entry || std::size_t(ids.size()) > CacheJournal::kFoldRows || !m_journal.takes(fileSize)) {
        auto commit = commitBuckets(m_buckets.stageRemove(name, ids));
        co_await commit;
        co_return;
    }
    // A delete from a large file is one line of the journal, as an upsert is: null rows in its place.
    std::vector<std::string> held;
    for (const QString& id : ids) {
        std::string key = StoreDirectory::utf8(id);
        if (m_buckets.holds(*entry, key) && std::find(held.begin(), held.end(), key) == held.end())
            held.push_back(std::move(key));
    }
    if (held.empty()) {
        finishBucketChange(false);
        co_return;
    }
    m_journal.appendDelete(name, held);
    for (std::string& key : held) {
        entry->addPending(std::move(key), json::Value(nullptr));
    }
    m_buckets.pendingRows() += held.size();
    if (journaledChange()) {
        beginBucketChange();
        auto fold = commitBuckets(true);
        co_await fold;
    }
}

QCoro::Task<std::vector<KeptRows>> CacheFile::applyBatch(CacheBatch batch)
{
    m_file.directory().ensure();
    std::vector<KeptRows> kept(batch.m_steps.size());
    if (batch.empty())
        co_return kept;
    for (const CacheBatch::Step& step : batch.m_steps)
        checkRowDepths(step.bucket, step.rows);
    auto waiting = m_steps.wait();
    co_await waiting;
    const StepQueue::Turn turn(m_steps);
    beginBucketChange();
    bool changed = false;
    for (std::size_t i = 0; i < batch.m_steps.size(); ++i) {
        CacheBatch::Step& step = batch.m_steps[i];
        const std::string name = StoreDirectory::utf8(step.bucket);
        switch (step.kind) {
        case CacheBatch::Kind::Replace: {
            std::optional<WaitingChanges::Records> changes;
            if (step.waiting)
                changes = m_waiting(*step.waiting);
            const WaitingChanges::Records* waiting = changes ? &*changes : nullptr;
            changed = (step.texts ? m_buckets.stageReplace(name, *step.texts, waiting, &kept[i])
                                  : m_buckets.stageReplace(name, std::move(step.rows), waiting, &kept[i]))
                || changed;
            break;
        }
        case CacheBatch::Kind::Upsert:
            changed = (!step.rows.empty() && m_buckets.stageUpsert(name, std::move(step.rows))) || changed;
            break;
        case CacheBatch::Kind::Remove:
            changed = (!step.ids.isEmpty() && m_buckets.stageRemove(name, step.ids)) || changed;
            break;
        }
    }
    auto commit = commitBuckets(changed);
    co_await commit;
    co_return kept;
}

void CacheFile::finishBucketChange(bool changed)
{
    if (changed)
        saveBuckets();
    else
        m_file.cached = true; // the kept buckets are still the file's
}

QCoro::Task<> CacheFile::besideLoop(std::function<void()> work)
{
    auto flight = std::make_shared<CacheFlight>();
    m_flight = flight;
    const std::weak_ptr<int> alive = m_alive;
    auto flown = [work = std::move(work), flight] {
        // Told whatever the outcome: the store's destructor waits for it.
        struct Ended {
            CacheFlight& flight;
            ~Ended()
            {
                {
                    const std::lock_guard lock(flight.mutex);
                    flight.done = true;
                }
                flight.ended.notify_all();
            }
        } ended{*flight};
        work();
    };
    std::exception_ptr failure;
    try {
        auto task = OffThread::run(std::move(flown));
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired())
        throw StorageException(QStringLiteral("The offline store closed while it wrote its cache"), QString());
    m_flight.reset();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> CacheFile::commitBuckets(bool changed)
{
    // Until the write below is taken in (or on failure), m_file.cached stays false, as beginBucketChange left it:
    // a failed write leaves the next step to read the file as it is.
    std::vector<CacheBucket> compared = std::move(m_buckets.compared());
    m_buckets.compared().clear();
    if (!changed && !compared.empty()) {
        // The buckets replaced against their texts in the file: a catalog fetched again unchanged writes nothing.
        std::vector<std::pair<std::size_t, std::string_view>> against;
        for (const CacheBucket& old : compared) {
            CacheBucket* now = m_buckets.list().find(old.name);
            if (now->text.empty())
                now->encode();
            if (now->text.size() != old.fileEnd - old.fileBegin) {
                changed = true;
                break;
            }
            against.emplace_back(old.fileBegin, now->text);
        }
        if (!changed) {
            const QString path = m_file.path();
            auto same = std::make_shared<bool>(false);
            std::function<void()> compare = [against = std::move(against), path, stamp = m_file.stamp, same] {
                *same = std::all_of(against.begin(), against.end(), [&](const auto& text) {
                    return CacheBuckets::fileHoldsText(path, stamp, text.first, text.second);
                });
            };
            if (m_file.stamp.size >= m_besideFrom) {
                auto task = besideLoop(std::move(compare));
                co_await task;
            } else {
                compare();
            }
            if (*same) {
                for (CacheBucket& old : compared)
                    m_buckets.list().find(old.name)->replaceWith(std::move(old));
                m_file.cached = true;
                co_return;
            }
            changed = true;
        }
    }
    if (!changed) {
        m_file.cached = true; // the kept buckets are still the file's
        co_return;
    }
    if (m_file.stamp.size >= m_besideFrom) {
        auto settle = settleTextsInFile();
        co_await settle;
    }
    auto write = std::make_shared<const BucketWrite>(prepareBucketWrite());
    auto written = std::make_shared<std::optional<std::filesystem::file_time_type>>();
    std::function<void()> put = [files = &m_file.directory(), write, written, path = m_file.path()] {
        *written = files->writeAtomically(path, write->pieces);
    };
    if (qint64(write->size) >= m_besideFrom) {
        auto task = besideLoop(std::move(put));
        co_await task;
    } else {
        put();
    }
    adoptBucketWrite(*write, *written);
}

QCoro::Task<> CacheFile::settleTextsInFile()
{
    // What the work needs, copied: readers may decode or settle these buckets meanwhile (on this thread, from
    // the unchanged file), which changes their keys and rows.
    struct Job {
        std::string name;
        std::size_t begin = 0;
        std::size_t end = 0;
        std::size_t pendingRows = 0;
        RowIndex index;
        std::vector<std::pair<std::string, json::Value>> rows;
        CacheBucket::SettledText settled;
    };
    auto jobs = std::make_shared<std::vector<Job>>();
    for (const CacheBucket& entry : m_buckets.list()) {
        if (!entry.textInFile)
            continue;
        Job& job = jobs->emplace_back();
        job.name = entry.name;
        job.begin = entry.fileBegin;
        job.end = entry.fileEnd;
        job.pendingRows = entry.pending.size();
        job.index = entry.index;
        // Copied into the heap's own storage: whatever the rows were read into is not touched off this thread.
        for (const auto& [key, row] : entry.pending)
            job.rows.emplace_back(key, json::Value(row, boost::json::storage_ptr()));
    }
    if (jobs->empty())
        co_return;
    std::function<void()> work = [jobs, path = m_file.path(), stamp = m_file.stamp] {
        for (Job& job : *jobs) {
            std::string text = CacheBuckets::fileText(path, stamp, job.begin, job.end - job.begin);
            if (job.rows.empty())
                job.settled = CacheBucket::SettledText{std::move(text), std::move(job.index)};
            else
                job.settled = CacheBucket::settleText(text, job.index, job.rows);
        }
    };
    auto task = besideLoop(std::move(work));
    co_await task;
    for (Job& job : *jobs) {
        CacheBucket* entry = m_buckets.list().find(job.name);
        // A reader that read the bucket meanwhile left it as prepareBucketWrite takes it.
        if (!entry || !entry->textInFile || entry->fileBegin != job.begin || entry->pending.size() != job.pendingRows)
            continue;
        m_buckets.pendingRows() -= std::min(m_buckets.pendingRows(), entry->pending.size());
        entry->pending.clear();
        entry->pendingAt.clear();
        entry->text = std::move(job.settled.text);
        entry->index = std::move(job.settled.index);
        entry->textInFile = false;
    }
}
