#include "core/storage/CacheFile.h"

#include "core/storage/BucketFromFile.h"
#include "core/storage/CacheBatch.h"
#include "core/storage/RowTexts.h"
#include "core/storage/StorageException.h"
#include "core/storage/StoreDirectory.h"
#include "core/utils/Detached.h"
#include "core/utils/OffThread.h"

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

// Lets go of a file renamed over beside the event loop: when it is the last hold of the file, the system frees
// the file's pages and blocks on that thread (see StoreDirectory::Replaced).
void letGoBesideLoop(StoreDirectory::Replaced replaced)
{
    if (!replaced.held())
        return;
    startDetached(OffThread::run([held = std::move(replaced)]() mutable { held.close(); }),
                  "letting go of the cache file written over");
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
    // A write of the file in flight reads the kept buckets: it ends before they go. A write whose bytes are all
    // in its temporary file lands, as it would have had the store stayed; the journal it took in names it (see
    // CacheJournal), so a start afterwards drops the lines it holds.
    if (const std::shared_ptr<CacheFlight> flight = m_flight) {
        {
            std::unique_lock lock(flight->mutex);
            flight->ended.wait(lock, [&flight] { return flight->done; });
        }
        if (flight->land) {
            try {
                flight->land();
            } catch (const std::exception& e) {
                qWarning("The cache file written as the offline store closed could not be saved: %s", e.what());
            }
        }
    }
}

// ---- reading the file --------------------------------------------------------------------------------------

std::optional<FileBytes> CacheFile::staleBytes()
{
    // While a change's work runs beside the event loop the kept buckets are what it writes (and what it reads
    // from): readers are given them, and the file is not read under the write.
    if (m_flight)
        return std::nullopt;
    // Rows upserted by another instance changed the journal alone.
    if (m_file.cached && m_journal.lines().changedOnDisk())
        m_file.cached = false;
    return m_file.refreshBytes();
}

void CacheFile::startLoad(LoadJournal& journal)
{
    ++m_generation;
    m_buckets.list().clear();
    m_buckets.compared().clear();
    m_outline = false;
    m_file.cached = false;
    journal.isStale = readJournal(journal.rows) == CacheJournal::Verdict::Stale;
    if (journal.isStale)
        std::swap(journal.rows, journal.stale);
}

void CacheFile::finishLoad(std::optional<CacheFileScan> scanned, LoadJournal& journal)
{
    if (!scanned) {
        // Not JSON, or not an object: kept whole for someone to look at, and the cache starts afresh (the
        // server gives its lists again).
        m_buckets.list().clear();
        m_outline = false;
        m_file.setAside();
        // The journal's changes were made to the file set aside: kept with it.
        if (m_journal.hasRows() || journal.isStale)
            m_journal.lines().setAside();
        m_file.cached = true;
        return;
    }
    adoptBuckets(std::move(scanned->buckets), journal.rows);
    if (journal.isStale)
        m_journal.settleStale(m_buckets.holdAll(journal.stale));
    if (scanned->dropped) {
        // A row that is not an object is no row of a server list: the rest of its bucket (a catalog that
        // keeps a till selling) stays, the file as it was is kept for someone to look at, and the file is
        // written without the row so that the next start does not find it again.
        m_file.directory().keepCopy(m_file.name(), QStringLiteral("holds rows that cannot be read"));
        saveBuckets();
    }
    m_file.cached = true;
}

CacheBucketList& CacheFile::loadBuckets()
{
    std::optional<FileBytes> bytes = staleBytes();
    if (!bytes)
        return m_buckets.list();
    LoadJournal journal;
    startLoad(journal);
    loadFrom(bytes->view(), journal);
    return m_buckets.list();
}

QCoro::Task<> CacheFile::load(std::optional<std::string> only)
{
    // A reader of a bucket the outline read does not wait for the file's whole read after it: a start's sync
    // run reads its conflicts while the catalog's rows are still being found.
    if (only && outlineServes(*only))
        co_return;
    // One load at a time: whoever asks while one runs waits for it, and then finds the buckets current.
    auto waiting = m_loads.wait();
    co_await waiting;
    const StepQueue::Turn turn(m_loads);
    const std::weak_ptr<int> alive = m_alive;
    for (;;) {
        // An outline serves the buckets it read; for the others the file is read whole.
        if (only && outlinedBucket(*only))
            only.reset();
        const bool afterOutline = m_outline && !only;
        const KeptFile::Stamp outlined = m_file.stamp;
        if (afterOutline)
            m_file.cached = false;
        std::optional<FileBytes> bytes = staleBytes();
        if (!bytes)
            co_return;
        // The file read whole after an outline of it: the outline stays the kept state until the scan is back,
        // and answers for the buckets it read meanwhile (see outlineServes).
        const bool keepOutline = afterOutline && qint64(bytes->size()) >= m_besideFrom && m_file.stamp.sameFile(outlined);
        LoadJournal journal;
        if (!keepOutline)
            startLoad(journal);
        if (qint64(bytes->size()) < m_besideFrom) {
            loadFrom(bytes->view(), journal);
            co_return;
        }
        // A catalog's file is walked beside the event loop: the window keeps turning, and nothing of the
        // catalog is built (see CacheFileScan). The file goes on this thread (its mapping is a QFile). A
        // reader of one bucket has it outlined, unless a journal on top of another file must be settled
        // against every bucket.
        struct Job {
            std::optional<FileBytes> file;
            std::optional<CacheFileScan> scanned;
        };
        auto job = std::make_shared<Job>();
        job->file = std::move(bytes);
        const bool outline = only && !journal.isStale;
        const quint64 generation = m_generation;
        std::function<void()> scan = [job, outline, hold = outline ? std::function<void()>() : m_wholeReadHold] {
            FileBytes& file = *job->file;
            if (hold)
                hold();
            try {
                if (outline) {
                    // Read once from end to end: what lies behind is let go, so the catalog's pages are never
                    // all held at once.
                    job->scanned = CacheFileScan::outlineOf(file.view(), [&file](std::size_t at) { file.releaseBefore(at); });
                } else {
                    file.prefetch();
                    job->scanned = CacheFileScan::of(file.view());
                }
            } catch (const json::ParseError&) {
            }
            file.unmap();
        };
        std::exception_ptr failed;
        try {
            auto scanning = OffThread::run(std::move(scan));
            co_await scanning;
        } catch (...) {
            failed = std::current_exception();
        }
        job->file.reset();
        if (alive.expired())
            throw StorageException(QStringLiteral("The offline store closed while it read its cache"), QString());
        if (failed)
            std::rethrow_exception(failed);
        // A reader that read the file on its own meanwhile (beginRead) leaves this scan behind: look again.
        if (generation != m_generation)
            continue;
        // The outline is let go now, and the journal read on top of the file just scanned.
        if (keepOutline)
            startLoad(journal);
        if (outline && job->scanned && job->scanned->dropped) {
            // A row to drop, which means writing the file: the file is read whole first.
            only.reset();
            continue;
        }
        finishLoad(std::move(job->scanned), journal);
        if (only && outlinedBucket(*only))
            continue; // the bucket asked for is a large one
        // The reader goes on with what it asked for; the large buckets are read next, beside the event loop,
        // before anyone needs them (a till opens its sale screen soon after it starts).
        if (m_outline)
            startDetached(loadWhole(), "reading the cached catalog");
        co_return;
    }
}

QCoro::Task<> CacheFile::loadWhole()
{
    const std::weak_ptr<int> alive = m_alive;
    try {
        auto loading = load();
        co_await loading;
    } catch (const StorageException&) {
        if (!alive.expired())
            throw;
        // The store closed meanwhile: nobody needs what it would have read.
    }
}

bool CacheFile::outlinedBucket(const std::string& name)
{
    const CacheBucket* entry = m_outline ? m_buckets.find(name) : nullptr;
    return entry && entry->outlined;
}

bool CacheFile::outlineServes(const std::string& name)
{
    // The look at the disk a load gives every reader, without the hash of a file written too recently for
    // its time to tell (such a reader waits for the whole read, which reads it anew).
    return m_outline && !outlinedBucket(name) && m_file.stamp.settled && m_file.unchangedOnDisk()
        && !m_journal.lines().changedOnDisk();
}

void CacheFile::loadFrom(std::string_view bytes, LoadJournal& journal)
{
    m_buckets.decodedHere(bytes.size());
    std::optional<CacheFileScan> scanned;
    try {
        scanned = CacheFileScan::of(bytes);
    } catch (const json::ParseError&) {
    }
    finishLoad(std::move(scanned), journal);
}

void CacheFile::adoptBuckets(CacheBucketList buckets, std::unordered_map<std::string, CacheBucket>& journal)
{
    m_buckets.adopt(std::move(buckets), journal);
    m_outline = std::any_of(m_buckets.list().begin(), m_buckets.list().end(),
                            [](const CacheBucket& entry) { return entry.outlined; });
    m_file.cached = true;
}

CacheJournal::Verdict CacheFile::readJournal(std::unordered_map<std::string, CacheBucket>& into)
{
    m_buckets.pendingRows() = 0;
    return m_journal.read(into);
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

bool CacheFile::decoded(const QString& bucket)
{
    const CacheBucket* entry = loadBuckets().find(StoreDirectory::utf8(bucket));
    return entry && entry->decoded();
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
    const BucketWrite write = prepareBucketWrite({});
    const std::filesystem::file_time_type when = m_journal.announceWrite(write.size);
    adoptBucketWrite(write, m_file.directory().writeAtomically(m_file.path(), write.pieces, when));
}

namespace {

// The bucket is still as it was when its text was planned to be written from the file: no reader read it into
// memory meanwhile (which takes the journal's rows in).
bool asPlanned(const CacheBucket& entry, std::size_t begin, std::size_t pendingRows)
{
    return entry.textInFile && entry.fileBegin == begin && entry.pending.size() == pendingRows;
}

} // namespace

CacheFile::BucketWrite CacheFile::prepareBucketWrite(std::vector<FromFile> planned)
{
    BucketWrite write;
    const auto plannedFor = [&planned](const CacheBucket& entry) -> const FromFile* {
        for (const FromFile& from : planned) {
            if (from.name == entry.name && asPlanned(entry, from.begin, from.pendingRows))
                return &from;
        }
        return nullptr;
    };
    // The same bytes json::write gives for the whole object, put together bucket by bucket; a bucket that
    // did not change since it was last encoded reuses that text, and one left in the file is made from there.
    for (CacheBucket& entry : m_buckets.list()) {
        if (!plannedFor(entry))
            m_buckets.settlePending(entry);
    }
    for (CacheBucket& entry : m_buckets.list()) {
        if (plannedFor(entry))
            continue;
        m_buckets.ensureText(entry);
        if (entry.text.empty())
            entry.encode();
    }
    // Written bucket by bucket: joined, a catalog's file would stand in memory once more, as fresh pages.
    std::vector<std::string>& names = write.names;
    names.reserve(m_buckets.list().size()); // never grown: the pieces point into the names
    for (const CacheBucket& entry : m_buckets.list()) {
        std::string& name = names.emplace_back(names.empty() ? "{" : ",");
        json::writeTo(name, json::Value(boost::json::string_view(entry.name)));
        name += ':';
        write.pieces.add(name);
        const FromFile* from = plannedFor(entry);
        write.fromFile.push_back(from ? *from : FromFile{});
        if (from) {
            const std::shared_ptr<BucketFromFile> text = from->text;
            write.pieces.add(text->size(), [text](const FilePieces::Put& put) { return text->make(put); });
            write.lengths.push_back(text->size());
        } else {
            write.pieces.add(entry.text);
            write.lengths.push_back(entry.text.size());
        }
    }
    write.pieces.add(m_buckets.list().empty() ? std::string_view("{}") : std::string_view("}"));
    write.size = write.pieces.size();
    return write;
}

void CacheFile::adoptBucketWrite(const BucketWrite& write, std::optional<std::filesystem::file_time_type> written)
{
    m_file.stampWritten(write.pieces, written);
    emptyJournal();
    m_file.cached = true;
    std::size_t offset = 0;
    std::size_t index = 0;
    for (CacheBucket& entry : m_buckets.list()) {
        offset += write.names[index].size();
        const std::size_t length = write.lengths[index];
        const FromFile& from = write.fromFile[index];
        ++index;
        if (from.text && asPlanned(entry, from.begin, from.pendingRows)) {
            // Made from the file the write replaced: its text now lies in the new one, with the journal's rows.
            entry.pending.clear();
            entry.pendingAt.clear();
            entry.index = from.text->index();
            entry.fileBegin = offset;
            entry.fileEnd = offset + length;
        } else if (m_file.stamp.size >= 0 && !entry.decoded() && entry.text.size() == length
                   && length >= CacheFileScan::kLeaveInFileFrom) {
            // A large bucket known only by its text leaves it in the file just written, as after a start: a
            // catalog written back by the sale screen is not held in memory a second time beside its records.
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
    const std::string name = StoreDirectory::utf8(bucket);
    auto loading = load(name);
    co_await loading;
    CacheBucket* entry = m_buckets.find(name);
    if (entry)
        m_buckets.settlePending(*entry);
    // Rows that are not objects never get this far: the load drops them.
    if (!entry || !m_buckets.currentValue(*entry).is_object())
        co_return CacheRows();
    co_return CacheRows(entry->value);
}

QCoro::Task<> CacheFile::readRows(QString bucket, RowVisitor take)
{
    const std::string name = StoreDirectory::utf8(bucket);
    auto loading = load(name);
    co_await loading;
    CacheBucket* entry = m_buckets.find(name);
    if (!entry)
        co_return;
    if (!entry->decoded()) {
        // Read row by row from its text (or the file): the bucket stays as light as it was.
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
    if (outlinedBucket(state->name))
        m_file.cached = false; // never read yet: the file is read whole, as when it changed
    // A bucket the outline read is read from it, as load() has it read: the file's whole read after the
    // outline goes on.
    std::optional<FileBytes> bytes = outlineServes(state->name) ? std::nullopt : staleBytes();
    if (bytes) {
        // Read from the bytes beside the event loop; the kept buckets are stale until finishCacheRead.
        ++m_generation;
        m_buckets.list().clear();
        m_outline = false;
        // A stale journal is settled against the buckets, which the read beside the event loop does not
        // decode: the reader reads the file with readCacheRows, which does.
        if (readJournal(state->journal) == CacheJournal::Verdict::Stale)
            state->damaged = true;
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
        // reads it anew.
        try {
            state->file = m_buckets.mapFile(entry->fileEnd);
        } catch (const StorageException&) {
            state->damaged = true;
            return CacheRead(std::move(state));
        }
        state->rowsText = state->file->view();
    } else {
        state->text = entry->text;
        state->rowsText = state->text;
    }
    state->pending = entry->pending;
    state->indexToPlan = entry->index;
    state->planBase = entry->textInFile ? entry->fileBegin : 0;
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
    const std::string name = StoreDirectory::utf8(bucket);
    auto loading = load(name);
    co_await loading;
    const CacheBucket* entry = m_buckets.find(name);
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

namespace {

// The bucket's text is what the file holds between its offsets, and nothing waits to go on top of it.
bool wholeInFile(const CacheBucket& entry)
{
    return entry.textInFile && !entry.decoded() && !entry.replaced && entry.pending.empty() && entry.behind.empty();
}

// The server's changed rows pass over the records whose own change still waits (their cached row stays, or
// stays out), and take the effects of waiting changes of other kinds, as a replace's rows do.
void passOverWaiting(const WaitingChanges::Records& changes, json::Array& rows)
{
    json::Array passed;
    passed.reserve(rows.size());
    for (json::Value& row : rows) {
        json::Object* object = row.if_object();
        const std::optional<std::string> key = object ? RowTexts::keyOf(*object) : std::nullopt;
        if (key) {
            const QString id = QString::fromStdString(*key);
            if (changes.kept.contains(id) || changes.hidden.contains(id))
                continue;
            changes.applyTo(id, *object);
        }
        passed.push_back(std::move(row));
    }
    rows = std::move(passed);
}

} // namespace

QCoro::Task<std::optional<FileTextCompare::Span>> CacheFile::textInFile(QString bucket)
{
    const std::string name = StoreDirectory::utf8(bucket);
    auto loading = load(name);
    co_await loading;
    const CacheBucket* entry = m_buckets.find(name);
    if (!entry || !m_file.cached || !wholeInFile(*entry))
        co_return std::nullopt;
    // Its row index copied (16 bytes a row): the kept bucket's own may change with the next step, while the
    // comparison reads this one beside the event loop.
    co_return FileTextCompare::Span{m_file.path(), m_file.stamp, entry->fileBegin, entry->fileEnd,
                                    std::make_shared<const RowIndex>(entry->index)};
}

bool CacheFile::stillInFile(const CacheBatch::Step& step)
{
    const FileTextCompare::Span& span = *step.texts->sameAsFile();
    const CacheBucket* entry = m_buckets.find(StoreDirectory::utf8(step.bucket));
    if (!entry || !m_file.cached || !wholeInFile(*entry) || entry->fileBegin != span.begin
        || entry->fileEnd != span.end || span.path != m_file.path() || !span.stamp.sameFile(m_file.stamp))
        return false;
    // Rows kept or hidden for a waiting change are put together from the rows themselves.
    return !step.waiting || m_waiting(*step.waiting).empty();
}

QCoro::Task<std::optional<json::Object>> CacheFile::readItem(QString bucket, QString id)
{
    const std::string name = StoreDirectory::utf8(bucket);
    auto loading = load(name);
    co_await loading;
    const CacheBucket* entry = m_buckets.find(name);
    if (!entry)
        co_return std::nullopt;
    co_return m_buckets.rowOf(*entry, StoreDirectory::utf8(id));
}

// ---- changes ------------------------------------------------------------------------------------------------

QCoro::Task<> CacheFile::replace(QString bucket, json::Array rows)
{
    CacheBatch batch;
    batch.replace(std::move(bucket), std::move(rows));
    auto change = applyBatch(std::move(batch));
    co_await change;
}

QCoro::Task<KeptRows> CacheFile::replace(QString bucket, json::Array rows, WaitingChanges waiting)
{
    CacheBatch batch;
    batch.replace(std::move(bucket), std::move(rows), std::move(waiting));
    auto change = applyBatch(std::move(batch));
    std::vector<KeptRows> kept = co_await change;
    co_return std::move(kept.front());
}

QCoro::Task<> CacheFile::upsert(QString bucket, json::Array rows)
{
    m_file.directory().ensure();
    if (rows.empty())
        co_return;
    CacheBatch batch;
    batch.upsert(std::move(bucket), std::move(rows));
    auto change = applyBatch(std::move(batch));
    co_await change;
}

QCoro::Task<> CacheFile::remove(QString bucket, QStringList ids)
{
    m_file.directory().ensure();
    if (ids.isEmpty())
        co_return;
    CacheBatch batch;
    batch.remove(std::move(bucket), std::move(ids));
    auto change = applyBatch(std::move(batch));
    co_await change;
}

QCoro::Task<> CacheFile::foldJournal()
{
    auto waiting = m_steps.wait();
    co_await waiting;
    const StepQueue::Turn turn(m_steps);
    auto loading = load();
    co_await loading;
    if (m_journal.hasRows()) {
        beginBucketChange();
        auto commit = commitBuckets(true);
        co_await commit;
    }
}

bool CacheFile::journalUpsert(const std::string& name, json::Array& rows, JournalLines& lines)
{
    // A row whose delete waits in the journal comes back last, as a new row, which a line after its delete
    // cannot say: the file is written for it.
    const auto undeletes = [&](const std::string& key) {
        if (m_journal.anyDeleted() && m_journal.deleted(name, key))
            return true;
        return std::any_of(lines.deleted.begin(), lines.deleted.end(), [&](const auto& deleted) {
            return deleted.first == name && std::find(deleted.second.begin(), deleted.second.end(), key) != deleted.second.end();
        });
    };
    if (rows.size() > CacheJournal::kFoldRows)
        return false;
    std::vector<std::optional<std::string>> keys;
    keys.reserve(rows.size());
    for (const json::Value& row : rows) {
        const json::Object* object = row.if_object();
        keys.push_back(object ? RowTexts::keyOf(*object) : std::nullopt);
        if (keys.back() && undeletes(*keys.back()))
            return false;
    }
    CacheBucket::Rows keyed;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (keys[i])
            keyed.emplace_back(std::move(*keys[i]), std::move(rows[i]));
    }
    if (keyed.empty())
        return true;
    std::vector<const json::Value*> lineRows;
    for (const auto& [key, row] : keyed)
        lineRows.push_back(&row);
    lines.text += CacheJournal::upsertLine(name, lineRows);
    lines.rows += keyed.size();
    CacheBucket* entry = m_buckets.find(name);
    if (!entry)
        entry = &m_buckets.list().add(CacheBucket(name, std::make_shared<json::Value>(json::Object())));
    for (auto& [key, row] : keyed)
        entry->addPending(std::move(key), std::move(row));
    m_buckets.pendingRows() += keyed.size();
    return true;
}

bool CacheFile::journalRemove(const std::string& name, const QStringList& ids, JournalLines& lines)
{
    CacheBucket* entry = m_buckets.find(name);
    if (!entry)
        return true; // nothing to remove
    if (std::size_t(ids.size()) > CacheJournal::kFoldRows)
        return false;
    std::vector<std::string> held;
    for (const QString& id : ids) {
        std::string key = StoreDirectory::utf8(id);
        if (m_buckets.holds(*entry, key) && std::find(held.begin(), held.end(), key) == held.end())
            held.push_back(std::move(key));
    }
    return journalRemoveHeld(*entry, std::move(held), lines);
}

bool CacheFile::journalRemoveHeld(CacheBucket& entry, std::vector<std::string> keys, JournalLines& lines)
{
    if (keys.size() > CacheJournal::kFoldRows)
        return false;
    if (keys.empty())
        return true;
    // Null rows in the place of the deleted ones.
    lines.text += CacheJournal::deleteLine(entry.name, keys);
    lines.rows += keys.size();
    for (const std::string& key : keys)
        entry.addPending(key, json::Value(nullptr));
    m_buckets.pendingRows() += keys.size();
    lines.deleted.emplace_back(entry.name, std::move(keys));
    return true;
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
    auto loading = load();
    co_await loading;
    // Rows found the same as their bucket's text in the file stand for it only while it stands there as it
    // did, and the changes found only where the journal takes them: else nothing is done, before anything
    // changed.
    for (const CacheBatch::Step& step : batch.m_steps) {
        if (step.kind != CacheBatch::Kind::Replace || !step.texts || !step.texts->sameAsFile())
            continue;
        const bool changes = step.texts->size() > 0 || !step.texts->deletedFromFile().empty();
        if (!stillInFile(step) || (changes && !m_journal.takes(m_file.stamp.size)))
            throw CacheBatch::TextMoved();
    }
    beginBucketChange();
    // A change of a large file goes to the journal when lines can say all of it (see commitChange): upserts and
    // deletes as lines of their own, as they come; each bucket replaced by the change as one line of what it
    // holds once the change is made, which covers every step on it. Upserts and deletes wait in the kept
    // buckets as the journal's rows, which a write of the file takes with it.
    JournalLines lines;
    lines.whole = m_journal.takes(m_file.stamp.size);
    bool changed = false;
    const auto replacedHere = [&lines](const std::string& name) {
        return std::find(lines.replaced.begin(), lines.replaced.end(), name) != lines.replaced.end();
    };
    // An upsert or a delete: its line while lines say the whole change, else staged in the buckets (where the
    // change replaced the bucket, the replace's line says it too).
    const auto lineOrStage = [&](const std::string& name, const auto& line, const auto& stage) {
        const std::size_t before = lines.rows;
        if (lines.whole && !replacedHere(name) && line()) {
            changed = lines.rows != before || changed;
            return;
        }
        lines.whole = lines.whole && replacedHere(name);
        changed = stage() || changed;
    };
    for (std::size_t i = 0; i < batch.m_steps.size(); ++i) {
        CacheBatch::Step& step = batch.m_steps[i];
        const std::string name = StoreDirectory::utf8(step.bucket);
        switch (step.kind) {
        case CacheBatch::Kind::Replace: {
            if (step.texts && step.texts->sameAsFile()) {
                // The bucket already holds these rows, byte for byte, but for the changes found, and nothing
                // waits for it: the changes are upserts (in place, or last for a new row) and deletes, which
                // make the bucket the rows in their order (see FileTextCompare).
                const RowTexts& changes = *step.texts;
                if (changes.size() > 0) {
                    json::Array rows;
                    rows.reserve(changes.size());
                    for (std::size_t r = 0; r < changes.size(); ++r)
                        rows.push_back(json::parse(changes.text(r)));
                    lineOrStage(name, [&] { return journalUpsert(name, rows, lines); },
                                [&] { return m_buckets.stageUpsert(name, std::move(rows)); });
                }
                if (!changes.deletedFromFile().empty()) {
                    // Rows of the file, each once: no need to look for them in the bucket.
                    lineOrStage(name,
                                [&] { return journalRemoveHeld(*m_buckets.find(name), changes.deletedFromFile(), lines); },
                                [&] {
                                    QStringList ids;
                                    for (const std::string& key : changes.deletedFromFile())
                                        ids.push_back(QString::fromStdString(key));
                                    return m_buckets.stageRemove(name, ids);
                                });
                }
                break;
            }
            std::optional<WaitingChanges::Records> changes;
            if (step.waiting)
                changes = m_waiting(*step.waiting);
            const WaitingChanges::Records* waiting = changes ? &*changes : nullptr;
            const bool replaced = step.texts ? m_buckets.stageReplace(name, *step.texts, waiting, &kept[i])
                                             : m_buckets.stageReplace(name, std::move(step.rows), waiting, &kept[i]);
            if (replaced && !replacedHere(name))
                lines.replaced.push_back(name);
            changed = replaced || changed;
            break;
        }
        case CacheBatch::Kind::Upsert:
            if (step.waiting && !step.rows.empty()) {
                if (const WaitingChanges::Records changes = m_waiting(*step.waiting); !changes.empty())
                    passOverWaiting(changes, step.rows);
            }
            if (!step.rows.empty())
                lineOrStage(name, [&] { return journalUpsert(name, step.rows, lines); },
                            [&] { return m_buckets.stageUpsert(name, std::move(step.rows)); });
            break;
        case CacheBatch::Kind::Remove:
            if (step.waiting && !step.ids.isEmpty()) {
                // A record whose change waits keeps its cached row until the change is sent or refused.
                const WaitingChanges::Records changes = m_waiting(*step.waiting);
                step.ids.removeIf([&changes](const QString& id) { return changes.kept.contains(id); });
            }
            if (!step.ids.isEmpty())
                lineOrStage(name, [&] { return journalRemove(name, step.ids, lines); },
                            [&] { return m_buckets.stageRemove(name, step.ids); });
            break;
        }
    }
    auto commit = commitChange(changed, lines);
    co_await commit;
    co_return kept;
}

QCoro::Task<> CacheFile::commitChange(bool changed, JournalLines& lines)
{
    // Buckets replaced against their texts in the file are compared with it first (beside the event loop,
    // for a catalog): one found unchanged gets its text in the file back, and writes nothing.
    std::vector<CacheBucket> compared = std::move(m_buckets.compared());
    m_buckets.compared().clear();
    if (!compared.empty() && (!changed || lines.whole)) {
        auto comparing = sameAsInFile(compared);
        if (co_await comparing) {
            for (CacheBucket& old : compared)
                m_buckets.list().find(old.name)->replaceWith(std::move(old));
        } else {
            changed = true;
            lines.whole = false; // a catalog that changed is written whole
        }
        compared.clear();
    }
    if (!changed) {
        m_file.cached = true; // the kept buckets are still the file's
        co_return;
    }
    std::size_t replacedRows = 0;
    if (lines.whole) {
        // Each bucket replaced, as it now stands, if it is small enough for a line.
        for (const std::string& name : lines.replaced) {
            CacheBucket& entry = *m_buckets.find(name);
            if (entry.text.empty())
                entry.encode();
            if (entry.index.size() > CacheJournal::kFoldRows || entry.textInFile) {
                lines.whole = false;
                break;
            }
            lines.text += CacheJournal::replaceLine(name, entry.text);
            replacedRows += entry.index.size();
        }
    }
    if (lines.whole && lines.rows + replacedRows <= CacheJournal::kFoldRows) {
        try {
            m_journal.appendLines(lines.text);
        } catch (...) {
            // The kept buckets hold the change, the disk does not: the next step reads the disk again.
            m_file.cached = false;
            throw;
        }
        for (const auto& [name, keys] : lines.deleted)
            m_journal.noteDeleted(name, keys);
        for (const std::string& name : lines.replaced)
            m_journal.noteReplaced(name);
        m_buckets.pendingRows() += replacedRows; // toward the fold, as the rows upserted are
        if (!journaledChange())
            co_return;
        // Grown large: folded into the file now.
        beginBucketChange();
        changed = true;
    }
    auto commit = commitBuckets(changed);
    co_await commit;
}

bool CacheFile::journaledChange()
{
    m_file.cached = true;
    return m_journal.dueForFold(m_buckets.pendingRows());
}

QCoro::Task<> CacheFile::besideLoop(std::function<void()> work, std::function<void()> land)
{
    auto flight = std::make_shared<CacheFlight>();
    flight->land = std::move(land);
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

QCoro::Task<bool> CacheFile::sameAsInFile(const std::vector<CacheBucket>& compared)
{
    std::vector<std::pair<std::size_t, std::string_view>> against;
    for (const CacheBucket& old : compared) {
        CacheBucket* now = m_buckets.list().find(old.name);
        if (now->text.empty())
            now->encode();
        if (now->text.size() != old.fileEnd - old.fileBegin)
            co_return false;
        against.emplace_back(old.fileBegin, now->text);
    }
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
    co_return *same;
}

QCoro::Task<> CacheFile::commitBuckets(bool changed)
{
    // Until the write below is taken in (or on failure), m_file.cached stays false, as beginBucketChange left it:
    // a failed write leaves the next step to read the file as it is.
    if (!changed) {
        m_file.cached = true; // the kept buckets are still the file's
        co_return;
    }
    const std::weak_ptr<int> alive = m_alive;
    StoreDirectory& files = m_file.directory();
    for (bool exactly = false;; exactly = true) {
        std::vector<FromFile> planned;
        if (m_file.stamp.size >= m_besideFrom) {
            auto planning = planTextsInFile(exactly);
            planned = co_await planning;
        }
        auto write = std::make_shared<const BucketWrite>(prepareBucketWrite(std::move(planned)));
        const std::filesystem::file_time_type when = m_journal.announceWrite(write->size);
        // The file is renamed into place here, on the event loop, and taken in at once: the buckets left in the
        // file point into the old one until then, and into the new one from then on, whoever reads them.
        auto staged = std::make_shared<StoreDirectory::Staged>(files.openAtomically(m_file.path()));
        std::function<void()> fill = [files = &files, write, staged, when] {
            files->fillAtomically(*staged, write->pieces, when);
        };
        bool missed = false;
        try {
            if (qint64(write->size) >= m_besideFrom) {
                std::function<void()> land = [files = &files, staged] {
                    if (staged->filled)
                        files->landAtomically(*staged);
                };
                auto task = besideLoop(std::move(fill), std::move(land));
                co_await task;
            } else {
                fill();
            }
        } catch (const StorageException&) {
            // A text left in the file that came out another length than planned (one this store did not
            // write): planned again exactly, and written again. The first write named in the journal never
            // took the file's place, which the journal passes over.
            missed = !exactly && !alive.expired()
                && std::any_of(write->fromFile.begin(), write->fromFile.end(),
                               [](const FromFile& from) { return from.text && from.text->missedPlan(); });
            if (!missed)
                throw;
        }
        if (missed)
            continue;
        // A large file renamed over is held across the rename, and let go of beside the event loop once the new
        // one is taken in: its pages and blocks are freed there, not inside the rename.
        StoreDirectory::Replaced replaced;
        StoreDirectory::Replaced* held = m_file.stamp.size >= m_besideFrom ? &replaced : nullptr;
        std::exception_ptr failed;
        try {
            adoptBucketWrite(*write, files.landAtomically(*staged, held));
        } catch (...) {
            failed = std::current_exception();
        }
        letGoBesideLoop(std::move(replaced));
        if (failed)
            std::rethrow_exception(failed);
        co_return;
    }
}

QCoro::Task<std::vector<CacheFile::FromFile>> CacheFile::planTextsInFile(bool exactly)
{
    // What the work needs, copied: readers may decode or settle these buckets meanwhile (on this thread, from
    // the unchanged file), which changes their keys and rows.
    std::vector<FromFile> planned;
    bool reads = false;
    for (const CacheBucket& entry : m_buckets.list()) {
        if (!entry.textInFile)
            continue;
        // Copied into the heap's own storage: whatever the rows were read into is not touched off this thread.
        CacheBucket::Rows rows;
        rows.reserve(entry.pending.size());
        for (const auto& [key, row] : entry.pending)
            rows.emplace_back(key, json::Value(row, boost::json::storage_ptr()));
        reads = reads || !rows.empty();
        planned.push_back({entry.name, entry.fileBegin, entry.pending.size(),
                           std::make_shared<BucketFromFile>(m_file.path(), m_file.stamp, entry.fileBegin,
                                                            entry.fileEnd, entry.index, std::move(rows))});
    }
    std::function<void()> work = [texts = planned, exactly] {
        for (const FromFile& from : texts)
            from.text->plan(exactly);
    };
    if (reads) {
        auto task = besideLoop(std::move(work));
        co_await task;
    } else {
        work(); // each is as long as it lies in the file: nothing is read
    }
    co_return planned;
}
