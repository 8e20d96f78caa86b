#include "core/storage/AppDatabase.h"

#include "core/storage/StorageException.h"
#include "core/utils/IsoDateTime.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace {

constexpr qint64 kPruneAfterSeconds = 3 * 24 * 60 * 60;

std::string utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

bool isBlank(const std::string& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    });
}

// The key a row is stored under: its "id" in text form (12 becomes "12"). None for a missing or null id,
// and for one that has no text form at all (an object or a list).
std::optional<std::string> rowKey(const json::Object& row)
{
    const json::Value* id = row.if_contains("id");
    if (!id)
        return std::nullopt;
    switch (id->kind()) {
    case boost::json::kind::string: return std::string(id->get_string());
    case boost::json::kind::int64: return std::to_string(id->get_int64());
    case boost::json::kind::uint64: return std::to_string(id->get_uint64());
    case boost::json::kind::double_: return json::formatDouble(id->get_double());
    case boost::json::kind::bool_: return std::string(id->get_bool() ? "true" : "false");
    default: return std::nullopt;
    }
}

// The text under a key, or "" when it is missing or not text. Times are compared as these texts.
std::string_view textField(const json::Object& row, std::string_view key)
{
    const json::Value* v = row.if_contains(key);
    return v && v->is_string() ? std::string_view(v->get_string()) : std::string_view();
}

bool idIn(const json::Object& row, const QSet<QString>& ids)
{
    const json::Value* id = row.if_contains("id");
    if (!id)
        return false;
    const std::optional<QString> text = json::textOf(*id);
    return text && ids.contains(*text);
}

// A sales row counts as unsynced while "is_synced" is 0, false or missing.
bool saleUnsynced(const json::Object& row)
{
    const json::Value* v = row.if_contains("is_synced");
    if (!v || v->is_null())
        return true;
    if (v->is_bool())
        return !v->get_bool();
    if (const auto n = json::numberOf(*v); n && !v->is_string())
        return *n == 0;
    return false;
}

std::vector<const json::Object*> sortedByCreatedAt(const json::Array& rows)
{
    std::vector<const json::Object*> sorted;
    sorted.reserve(rows.size());
    for (const json::Value& v : rows)
        sorted.push_back(&v.get_object());
    std::stable_sort(sorted.begin(), sorted.end(), [](const json::Object* a, const json::Object* b) {
        return textField(*a, "created_at") < textField(*b, "created_at");
    });
    return sorted;
}

qint64 attemptsOf(const json::Object& row)
{
    const json::Value* v = row.if_contains("attempt_count");
    return v ? json::integerOf(*v).value_or(0) : 0;
}

QString fileNameOf(int file)
{
    static const char* const names[] = {"cache_items.json", "sync_meta.json", "outbox_sync.json",
                                        "outbox_mutations.json"};
    return QString::fromLatin1(names[file]);
}

} // namespace

AppDatabase::AppDatabase(const QString& directory)
    : m_directory(directory)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    if (m_directory.isEmpty()) {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (!base.isEmpty())
            m_directory = base + QStringLiteral("/merka_pos_offline");
    }
}

AppDatabase::~AppDatabase() = default;

AppDatabase& AppDatabase::instance()
{
    static AppDatabase store;
    return store;
}

void AppDatabase::setClock(Clock clock) { m_clock = std::move(clock); }

QDateTime AppDatabase::now() const { return m_clock(); }

QString AppDatabase::localTimeText(const QDateTime& time)
{
    if (!time.isValid())
        return {};
    // A local date-time has no offset in its ISO form, which is exactly the stored shape.
    return time.toLocalTime().toString(Qt::ISODateWithMs);
}

// ---- files -------------------------------------------------------------------------------------------------

const QString& AppDatabase::ensureDirectory()
{
    if (!m_directoryReady) {
        if (m_directory.isEmpty())
            throw StorageException(QStringLiteral("No application data directory is available"), {});
        if (!QDir().mkpath(m_directory))
            throw StorageException(QStringLiteral("Cannot create the directory %1").arg(m_directory), m_directory);
        m_directoryReady = true;
    }
    return m_directory;
}

QString AppDatabase::pathOf(File file) const
{
    return m_directory + QLatin1Char('/') + fileNameOf(int(file));
}

std::optional<json::Value> AppDatabase::refresh(File file)
{
    ensureDirectory();
    Slot& slot = slotOf(file);
    const bool isOutbox = file == File::OutboxSync || file == File::OutboxMutations;
    const auto empty = [isOutbox] { return isOutbox ? json::Value(json::Array()) : json::Value(json::Object()); };
    const QString path = pathOf(file);

    QFile in(path);
    if (!in.exists()) {
        slot.cached = false;
        slot.bytes.clear();
        return empty();
    }
    if (!in.open(QIODevice::ReadOnly))
        throw StorageException(QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()), path);
    if (slot.cached && sameBytes(in, slot.bytes))
        return std::nullopt;

    // Read straight into the kept bytes: they are what the decoded state will be checked against later.
    slot.cached = false;
    if (!in.seek(0))
        throw StorageException(QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()), path);
    std::string& bytes = slot.bytes;
    bytes.resize(std::size_t(std::max<qint64>(in.size(), 0)));
    const qint64 got = in.read(bytes.data(), qint64(bytes.size()));
    if (got < 0)
        throw StorageException(QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()), path);
    bytes.resize(std::size_t(got));
    const QByteArray rest = in.readAll(); // a file that grew since its size was taken
    if (in.error() != QFileDevice::NoError)
        throw StorageException(QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()), path);
    bytes.append(rest.constData(), std::size_t(rest.size()));

    json::Value value;
    if (isBlank(bytes)) {
        value = empty();
    } else {
        try {
            value = json::parse(std::string_view(bytes));
        } catch (const json::ParseError& e) {
            throw json::ParseError(utf8(fileNameOf(int(file))) + ": " + e.what());
        }
    }
    if (isOutbox) {
        if (!value.is_array()) {
            value = json::Array();
        } else {
            json::Array& rows = value.get_array();
            if (!std::all_of(rows.begin(), rows.end(), [](const json::Value& v) { return v.is_object(); })) {
                json::Array objects;
                for (json::Value& v : rows) {
                    if (v.is_object())
                        objects.push_back(std::move(v));
                }
                value = std::move(objects);
            }
        }
    } else if (!value.is_object()) {
        throw StorageException(QStringLiteral("%1 does not hold a JSON object").arg(fileNameOf(int(file))), path);
    }
    return value;
}

const json::Value& AppDatabase::load(File file)
{
    Slot& slot = slotOf(file);
    if (std::optional<json::Value> fresh = refresh(file)) {
        slot.value = std::move(*fresh);
        slot.cached = true;
    }
    return slot.value;
}

json::Value AppDatabase::take(File file)
{
    load(file);
    Slot& slot = slotOf(file);
    // From here until save() the kept copy is being changed, so it no longer matches the disk; a failure
    // before the write completes leaves it dropped and the next step reads the file again.
    slot.cached = false;
    return std::move(slot.value);
}

void AppDatabase::save(File file, json::Value value)
{
    Slot& slot = slotOf(file);
    slot.spare.clear();
    json::writeTo(slot.spare, value);
    writeAtomically(pathOf(file), slot.spare);
    std::swap(slot.bytes, slot.spare);
    slot.value = std::move(value);
    slot.cached = true;
}

void AppDatabase::putBack(File file, json::Value value)
{
    // The bytes of the read are still in place and the value still decodes from them.
    Slot& slot = slotOf(file);
    slot.value = std::move(value);
    slot.cached = true;
}

std::vector<AppDatabase::BucketEntry>& AppDatabase::loadBuckets()
{
    Slot& slot = slotOf(File::CacheItems);
    if (std::optional<json::Value> fresh = refresh(File::CacheItems)) {
        slot.buckets.clear();
        for (auto& kv : fresh->get_object())
            slot.buckets.push_back({std::string(kv.key()), std::make_shared<json::Value>(std::move(kv.value()))});
        slot.cached = true;
    }
    return slot.buckets;
}

AppDatabase::BucketEntry* AppDatabase::findBucket(std::vector<BucketEntry>& buckets, const std::string& name)
{
    // A handful of buckets per file: a scan is all it takes.
    for (BucketEntry& entry : buckets) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

std::vector<AppDatabase::BucketEntry>& AppDatabase::beginBucketChange()
{
    std::vector<BucketEntry>& buckets = loadBuckets();
    slotOf(File::CacheItems).cached = false;
    return buckets;
}

json::Value& AppDatabase::writableBucket(std::vector<BucketEntry>& buckets, const std::string& name)
{
    BucketEntry* entry = findBucket(buckets, name);
    if (!entry) {
        buckets.push_back({name, std::make_shared<json::Value>()});
        return *buckets.back().value;
    }
    if (entry->value.use_count() > 1)
        entry->value = std::make_shared<json::Value>(*entry->value);
    return *entry->value;
}

void AppDatabase::saveBuckets()
{
    // The same bytes json::write gives for the whole object, put together bucket by bucket.
    Slot& slot = slotOf(File::CacheItems);
    std::string& out = slot.spare;
    out.clear();
    out += '{';
    for (const BucketEntry& entry : slot.buckets) {
        if (out.size() > 1)
            out += ',';
        json::writeTo(out, json::Value(boost::json::string_view(entry.name)));
        out += ':';
        json::writeTo(out, *entry.value);
    }
    out += '}';
    writeAtomically(pathOf(File::CacheItems), out);
    std::swap(slot.bytes, slot.spare);
    slot.cached = true;
}

bool AppDatabase::sameBytes(QIODevice& in, const std::string& expected)
{
    if (in.size() != qint64(expected.size()))
        return false;
    constexpr qint64 chunk = 1 << 20;
    m_compareBuffer.resize(std::size_t(chunk));
    std::size_t offset = 0;
    while (offset < expected.size()) {
        const qint64 got = in.read(m_compareBuffer.data(), chunk);
        if (got <= 0 || offset + std::size_t(got) > expected.size()
            || std::memcmp(m_compareBuffer.data(), expected.data() + offset, std::size_t(got)) != 0)
            return false;
        offset += std::size_t(got);
    }
    return in.read(m_compareBuffer.data(), 1) == 0;
}

qint64 AppDatabase::writeFileBytes(QIODevice& device, const QByteArray& bytes)
{
    return device.write(bytes);
}

void AppDatabase::writeAtomically(const QString& path, const std::string& bytes)
{
    // QSaveFile writes a temporary file beside the target and renames it over the target on commit
    // (ReplaceFile on Windows), so the target is never seen half-written.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw StorageException(QStringLiteral("Cannot write %1: %2").arg(path, out.errorString()), path);
    const QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    const qint64 written = writeFileBytes(out, data);
    if (written != data.size()) {
        const QString reason = out.errorString();
        out.cancelWriting();
        throw StorageException(QStringLiteral("Cannot write %1: %2 (%3 of %4 bytes written)")
                                   .arg(path, reason)
                                   .arg(written)
                                   .arg(data.size()),
                               path);
    }
    if (!out.commit())
        throw StorageException(QStringLiteral("Cannot save %1: %2").arg(path, out.errorString()), path);
}

// ---- cache buckets and sync metadata -------------------------------------------------------------------

QCoro::Task<CacheRows> AppDatabase::readCacheBucket(QString bucket)
{
    const BucketEntry* entry = findBucket(loadBuckets(), utf8(bucket));
    if (!entry || !entry->value->is_object())
        co_return CacheRows();
    for (const auto& kv : entry->value->get_object()) {
        if (!kv.value().is_object())
            throw StorageException(QStringLiteral("Cache bucket \"%1\" holds a row that is not an object (id %2)")
                                       .arg(bucket, json::toQString(kv.key())),
                                   pathOf(File::CacheItems));
    }
    co_return CacheRows(entry->value);
}

QCoro::Task<std::optional<json::Object>> AppDatabase::readCacheItem(QString bucket, QString id)
{
    const BucketEntry* entry = findBucket(loadBuckets(), utf8(bucket));
    if (!entry)
        co_return std::nullopt;
    const json::Object* stored = entry->value->if_object();
    const json::Object* row = stored ? json::asObject(stored->if_contains(utf8(id))) : nullptr;
    if (!row)
        co_return std::nullopt;
    co_return *row;
}

QCoro::Task<> AppDatabase::replaceCacheBucket(QString bucket, json::Array rows)
{
    std::vector<BucketEntry>& buckets = beginBucketChange();
    json::Object fresh;
    fresh.reserve(rows.size());
    for (json::Value& row : rows) {
        json::Object* object = row.if_object();
        if (!object)
            continue;
        if (std::optional<std::string> key = rowKey(*object))
            fresh.insert_or_assign(*key, std::move(*object));
    }
    const std::string name = utf8(bucket);
    if (BucketEntry* entry = findBucket(buckets, name))
        entry->value = std::make_shared<json::Value>(std::move(fresh));
    else
        buckets.push_back({name, std::make_shared<json::Value>(std::move(fresh))});
    saveBuckets();
    co_return;
}

QCoro::Task<> AppDatabase::upsertCacheItems(QString bucket, json::Array rows)
{
    ensureDirectory();
    if (rows.empty())
        co_return;
    json::Value& stored = writableBucket(beginBucketChange(), utf8(bucket));
    if (!stored.is_object())
        stored = json::Object();
    json::Object& target = stored.get_object();
    for (json::Value& row : rows) {
        json::Object* object = row.if_object();
        if (!object)
            continue;
        if (std::optional<std::string> key = rowKey(*object))
            target.insert_or_assign(*key, std::move(*object));
    }
    saveBuckets();
}

QCoro::Task<> AppDatabase::deleteCacheItems(QString bucket, QStringList ids)
{
    ensureDirectory();
    if (ids.isEmpty())
        co_return;
    const std::string name = utf8(bucket);
    const BucketEntry* existing = findBucket(loadBuckets(), name);
    if (!existing || !existing->value->is_object())
        co_return;

    std::unordered_set<std::string> doomed;
    for (const QString& id : ids)
        doomed.insert(utf8(id));
    BucketEntry* entry = findBucket(beginBucketChange(), name);
    // Rows a reader still holds are copied; otherwise they move into the new bucket.
    const bool shared = entry->value.use_count() > 1;
    json::Object& stored = entry->value->get_object();
    json::Object kept;
    kept.reserve(stored.size());
    for (auto& kv : stored) {
        if (!doomed.count(std::string(kv.key())))
            kept.emplace(kv.key(), shared ? json::Value(kv.value()) : std::move(kv.value()));
    }
    entry->value = std::make_shared<json::Value>(std::move(kept));
    saveBuckets();
}

QCoro::Task<std::optional<QString>> AppDatabase::getMeta(QString key)
{
    const json::Value* value = load(File::SyncMeta).get_object().if_contains(utf8(key));
    if (!value)
        co_return std::nullopt;
    co_return json::textOf(*value);
}

QCoro::Task<> AppDatabase::setMeta(QString key, QString value)
{
    json::Value root = take(File::SyncMeta);
    root.get_object()[utf8(key)] = json::str(value);
    save(File::SyncMeta, std::move(root));
    co_return;
}

// ---- sales outbox --------------------------------------------------------------------------------------

QCoro::Task<> AppDatabase::insertOutboxSale(QDateTime saleTime, QString saleId, json::Object sale)
{
    json::Value rows = take(File::OutboxSync);
    json::Object row;
    row["id"] = json::str(saleId);
    row["payload"] = std::move(sale);
    row["created_at"] = json::str(localTimeText(saleTime));
    row["is_synced"] = 0;
    row["synced_at"] = nullptr;
    row["attempt_count"] = 0;
    row["last_error"] = nullptr;
    rows.get_array().push_back(std::move(row));
    save(File::OutboxSync, std::move(rows));
    co_return;
}

QCoro::Task<std::vector<OutboxSale>> AppDatabase::pendingOutboxSales()
{
    const json::Array& rows = load(File::OutboxSync).get_array();
    json::Array unsynced;
    for (const json::Value& row : rows) {
        if (saleUnsynced(row.get_object()))
            unsynced.push_back(row);
    }
    const QString path = pathOf(File::OutboxSync);
    std::vector<OutboxSale> sales;
    for (const json::Object* row : sortedByCreatedAt(unsynced)) {
        const json::Value* id = row->if_contains("id");
        if (!id || !id->is_string())
            throw StorageException(QStringLiteral("A queued sale has no text \"id\""), path);
        const QString saleId = json::toQString(id->get_string());
        const json::Value* payload = row->if_contains("payload");
        if (!payload || !payload->is_object())
            throw StorageException(QStringLiteral("Queued sale %1 has no \"payload\" object").arg(saleId), path);
        const QString createdAt = json::toQString(textField(*row, "created_at"));
        if (!IsoDateTime::parse(createdAt))
            throw StorageException(QStringLiteral("Queued sale %1 has no readable \"created_at\"").arg(saleId), path);
        const json::Value* attempts = row->if_contains("attempt_count");
        if (attempts && !attempts->is_null() && !attempts->is_int64() && !attempts->is_uint64())
            throw StorageException(QStringLiteral("Queued sale %1 has a non-integer \"attempt_count\"").arg(saleId),
                                   path);
        const json::Value* lastError = row->if_contains("last_error");
        if (lastError && !lastError->is_null() && !lastError->is_string())
            throw StorageException(QStringLiteral("Queued sale %1 has a non-text \"last_error\"").arg(saleId), path);
        sales.push_back(OutboxSale{saleId, payload->get_object()});
    }
    co_return std::move(sales);
}

QCoro::Task<> AppDatabase::markOutboxSynced(QStringList saleIds)
{
    ensureDirectory();
    if (saleIds.isEmpty())
        co_return;
    const QSet<QString> ids(saleIds.begin(), saleIds.end());
    const json::Value syncedAt = json::str(localTimeText(now()));
    json::Value rows = take(File::OutboxSync);
    for (json::Value& value : rows.get_array()) {
        json::Object& row = value.get_object();
        if (idIn(row, ids)) {
            row["is_synced"] = 1;
            row["synced_at"] = syncedAt;
        }
    }
    save(File::OutboxSync, std::move(rows));
}

QCoro::Task<> AppDatabase::recordOutboxFailure(QString saleId, QString error)
{
    const QSet<QString> ids{saleId};
    json::Value rows = take(File::OutboxSync);
    for (json::Value& value : rows.get_array()) {
        json::Object& row = value.get_object();
        if (idIn(row, ids)) {
            row["attempt_count"] = attemptsOf(row) + 1;
            row["last_error"] = json::str(error);
        }
    }
    save(File::OutboxSync, std::move(rows));
    co_return;
}

QCoro::Task<int> AppDatabase::unsyncedOutboxCount()
{
    const json::Array& rows = load(File::OutboxSync).get_array();
    co_return int(std::count_if(rows.begin(), rows.end(),
                                [](const json::Value& row) { return saleUnsynced(row.get_object()); }));
}

// ---- changes outbox ------------------------------------------------------------------------------------

QCoro::Task<> AppDatabase::enqueueMutation(OutboxMutation mutation)
{
    json::Value value = take(File::OutboxMutations);
    json::Array& rows = value.get_array();

    // Stock adjustments and customer payments are never merged: each one is a separate event.
    const bool merges = mutation.entity != u"adjustment" && mutation.entity != u"payment";
    bool cancelsUnsentCreate = false;
    if (merges) {
        json::Array kept;
        for (json::Value& v : rows) {
            const json::Object& row = v.get_object();
            const QString status = OutboxMutation::statusOf(row);
            const bool sameRecord = json::readString(row, "external_id") == mutation.externalId
                && json::readString(row, "entity") == mutation.entity && status != OutboxMutation::statusSynced;
            if (!sameRecord) {
                kept.push_back(std::move(v));
                continue;
            }
            // A create that is already in flight may land on the server, so a delete must still follow it;
            // only a create that never left the client (or whose send failed) cancels out with the delete.
            if (json::readString(row, "op") == u"create"
                && (status == OutboxMutation::statusPending || status == OutboxMutation::statusFailed))
                cancelsUnsentCreate = true;
        }
        rows = std::move(kept);
    }
    if (!(mutation.op == u"delete" && cancelsUnsentCreate))
        rows.push_back(mutation.toJson());
    save(File::OutboxMutations, std::move(value));
    co_return;
}

QCoro::Task<std::vector<OutboxMutation>> AppDatabase::pendingMutations()
{
    const json::Array& rows = load(File::OutboxMutations).get_array();
    const QDateTime fallbackTime = now();
    std::vector<OutboxMutation> pending;
    for (const json::Object* row : sortedByCreatedAt(rows)) {
        if (OutboxMutation::statusOf(*row) != OutboxMutation::statusSynced)
            pending.push_back(OutboxMutation::fromJson(*row, fallbackTime));
    }
    co_return std::move(pending);
}

QCoro::Task<> AppDatabase::markMutationsInflight(QStringList ids)
{
    ensureDirectory();
    if (ids.isEmpty())
        co_return;
    const QSet<QString> marked(ids.begin(), ids.end());
    json::Value rows = take(File::OutboxMutations);
    for (json::Value& value : rows.get_array()) {
        json::Object& row = value.get_object();
        if (idIn(row, marked))
            row["status"] = json::str(OutboxMutation::statusInflight);
    }
    save(File::OutboxMutations, std::move(rows));
}

QCoro::Task<> AppDatabase::markMutationsSynced(QStringList ids, QHash<QString, QString> serverIds)
{
    ensureDirectory();
    if (ids.isEmpty())
        co_return;
    const QSet<QString> marked(ids.begin(), ids.end());
    const json::Value syncedAt = json::str(localTimeText(now()));
    json::Value rows = take(File::OutboxMutations);
    for (json::Value& value : rows.get_array()) {
        json::Object& row = value.get_object();
        if (!idIn(row, marked))
            continue;
        row["status"] = json::str(OutboxMutation::statusSynced);
        row["synced_at"] = syncedAt;
        row["last_error"] = nullptr;
        const auto serverId = serverIds.constFind(json::readString(row, "external_id"));
        if (serverId != serverIds.constEnd())
            row["server_id"] = json::str(*serverId);
    }
    save(File::OutboxMutations, std::move(rows));
}

QCoro::Task<> AppDatabase::recordMutationFailure(QStringList ids, QString error)
{
    ensureDirectory();
    if (ids.isEmpty())
        co_return;
    const QSet<QString> marked(ids.begin(), ids.end());
    json::Value rows = take(File::OutboxMutations);
    for (json::Value& value : rows.get_array()) {
        json::Object& row = value.get_object();
        if (!idIn(row, marked))
            continue;
        row["status"] = json::str(OutboxMutation::statusFailed);
        row["attempt_count"] = attemptsOf(row) + 1;
        row["last_error"] = json::str(error);
    }
    save(File::OutboxMutations, std::move(rows));
}

QCoro::Task<int> AppDatabase::pendingMutationCount()
{
    const json::Array& rows = load(File::OutboxMutations).get_array();
    co_return int(std::count_if(rows.begin(), rows.end(), [](const json::Value& row) {
        return OutboxMutation::statusOf(row.get_object()) != OutboxMutation::statusSynced;
    }));
}

QCoro::Task<> AppDatabase::resetStuckMutations()
{
    json::Value rows = take(File::OutboxMutations);
    bool changed = false;
    for (json::Value& row : rows.get_array()) {
        const QString status = OutboxMutation::statusOf(row.get_object());
        if (status == OutboxMutation::statusInflight || status == OutboxMutation::statusFailed) {
            row.get_object()["status"] = json::str(OutboxMutation::statusPending);
            changed = true;
        }
    }
    if (changed)
        save(File::OutboxMutations, std::move(rows));
    else
        putBack(File::OutboxMutations, std::move(rows));
    co_return;
}

QCoro::Task<> AppDatabase::pruneSyncedMutations()
{
    const std::string cutoff = utf8(localTimeText(now().addSecs(-kPruneAfterSeconds)));
    json::Value value = take(File::OutboxMutations);
    json::Array kept;
    for (json::Value& v : value.get_array()) {
        const json::Object& row = v.get_object();
        const json::Value* syncedAt = row.if_contains("synced_at");
        const bool expired = OutboxMutation::statusOf(row) == OutboxMutation::statusSynced && syncedAt
            && syncedAt->is_string() && std::string_view(syncedAt->get_string()) < cutoff;
        if (!expired)
            kept.push_back(std::move(v));
    }
    save(File::OutboxMutations, std::move(kept));
    co_return;
}
