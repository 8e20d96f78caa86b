#include "core/storage/CacheBuckets.h"

#include "core/storage/CacheFileText.h"
#include "core/storage/CachePendingKeys.h"
#include "core/storage/CacheRowParser.h"
#include "core/storage/RowTexts.h"
#include "core/storage/StorageException.h"
#include "core/storage/StoreDirectory.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace {

// Equal values that also encode to the same bytes: keys in the same order, numbers of the same kind.
bool sameInOrder(const json::Value& a, const json::Value& b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case boost::json::kind::object: {
        const json::Object& x = a.get_object();
        const json::Object& y = b.get_object();
        if (x.size() != y.size())
            return false;
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
            if (i->key() != j->key() || !sameInOrder(i->value(), j->value()))
                return false;
        }
        return true;
    }
    case boost::json::kind::array: {
        const json::Array& x = a.get_array();
        const json::Array& y = b.get_array();
        if (x.size() != y.size())
            return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (!sameInOrder(x[i], y[i]))
                return false;
        }
        return true;
    }
    default:
        return a == b;
    }
}

} // namespace

void CacheBuckets::adopt(CacheBucketList buckets, std::unordered_map<std::string, CacheBucket>& journal)
{
    m_list = std::move(buckets);
    for (auto& [name, rows] : journal) {
        CacheBucket* entry = m_list.find(name);
        if (!entry)
            entry = &m_list.add(CacheBucket(name, std::make_shared<json::Value>(json::Object())));
        else if (rows.replaced) // the file's rows of it are gone: it holds the journal's alone
            entry->replaceWith(CacheBucket(name, std::make_shared<json::Value>(json::Object())));
        m_pendingRows += rows.pending.size();
        entry->pending = std::move(rows.pending);
        entry->pendingAt = std::move(rows.pendingAt);
    }
}

std::optional<json::Object> CacheBuckets::rowOf(const CacheBucket& entry, const std::string& key)
{
    if (const json::Value* upserted = entry.pendingRow(key)) {
        if (upserted->is_null()) // deleted through the journal
            return std::nullopt;
        return upserted->get_object();
    }
    if (!entry.decoded()) {
        const std::size_t at = undecodedFind(entry, key);
        if (at == entry.index.size())
            return std::nullopt;
        json::Value row = undecodedRow(entry, at);
        if (!row.is_object())
            return std::nullopt;
        return std::move(row.get_object());
    }
    // A row upserted while a reader held the bucket is read from the text, without bringing the bucket up
    // to date (which would copy it while the reader holds it).
    for (auto it = entry.behind.rbegin(); it != entry.behind.rend(); ++it) {
        if (it->first == key) {
            json::Value row = json::parse(entry.index.value(it->second, entry.text));
            return std::move(row.get_object());
        }
    }
    const json::Object* stored = entry.value->if_object();
    const json::Object* row = stored ? json::asObject(stored->if_contains(key)) : nullptr;
    if (!row)
        return std::nullopt;
    return *row;
}

bool CacheBuckets::holdAll(const std::unordered_map<std::string, CacheBucket>& changes)
{
    for (const auto& [name, changed] : changes) {
        CacheBucket* entry = m_list.find(name);
        if (changed.replaced) {
            // A bucket replaced holds the replace's rows and no others: as many rows, none of them another's.
            const std::size_t rows = !entry ? 0
                : entry->decoded() ? (entry->value->is_object() ? entry->value->get_object().size() : 0)
                                   : entry->index.size();
            const auto kept = std::size_t(std::count_if(changed.pending.begin(), changed.pending.end(),
                                                        [](const auto& p) { return !p.second.is_null(); }));
            if (rows != kept)
                return false;
        }
        for (const auto& [key, row] : changed.pending) {
            const std::optional<json::Object> held = entry ? rowOf(*entry, key) : std::nullopt;
            if (row.is_null() ? held.has_value() : (!held || *held != row.get_object()))
                return false;
        }
    }
    return true;
}

std::size_t CacheBuckets::bytesHeld(std::size_t (*of)(const CacheBucket&))
{
    std::size_t held = 0;
    for (const CacheBucket& entry : m_list)
        held += of(entry);
    for (const CacheBucket& entry : m_compared)
        held += of(entry);
    return held;
}

std::string CacheBuckets::readText(std::size_t begin, std::size_t length)
{
    try {
        return fileText(m_file.path(), m_file.stamp, begin, length);
    } catch (const StorageException&) {
        // The kept offsets may point into a file that is no longer the one read: the next step reads it again.
        m_file.cached = false;
        throw;
    }
}

bool CacheBuckets::fileHoldsText(const QString& path, const KeptFile::Stamp& stamp, std::size_t begin, std::string_view text)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly) || !in.seek(qint64(begin)))
        throw StorageException(QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()), path);
    // Piece by piece: a catalog's text is not read into one more buffer of its size.
    std::vector<char> piece(std::min<std::size_t>(text.size(), std::size_t(1) << 20));
    bool same = true;
    for (std::size_t done = 0; same && done < text.size();) {
        const std::size_t length = std::min(piece.size(), text.size() - done);
        if (in.read(piece.data(), qint64(length)) != qint64(length))
            throw StorageException(QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()), path);
        same = std::memcmp(piece.data(), text.data() + done, length) == 0;
        done += length;
    }
    // As readCacheText: bytes of another file than the one the offsets point into say nothing.
    if (!KeptFile::unchangedOnDisk(path, stamp))
        throw StorageException(QStringLiteral("%1 changed while it was read; try again").arg(path), path);
    return same;
}

std::string CacheBuckets::fileText(const QString& path, const KeptFile::Stamp& stamp, std::size_t begin, std::size_t length)
{
    QFile in(path);
    std::string bytes(length, '\0');
    const bool read = in.open(QIODevice::ReadOnly) && in.seek(qint64(begin))
        && in.read(bytes.data(), qint64(length)) == qint64(length);
    if (!read)
        throw StorageException(QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()), path);
    if (!KeptFile::unchangedOnDisk(path, stamp))
        throw StorageException(QStringLiteral("%1 changed while it was read; try again").arg(path), path);
    return bytes;
}

FileBytes CacheBuckets::mapFile(std::size_t atLeast)
{
    const QString path = m_file.path();
    auto in = std::make_unique<QFile>(path);
    if (!m_file.unchangedOnDisk()) {
        // The kept offsets point into a file that is no longer the one read: the next step reads it again.
        m_file.cached = false;
        throw StorageException(QStringLiteral("%1 changed while it was read; try again").arg(path), path);
    }
    if (!in->open(QIODevice::ReadOnly))
        throw StorageException(QStringLiteral("Cannot read %1: %2").arg(path, in->errorString()), path);
    FileBytes bytes = FileBytes::readAll(std::move(in));
    if (bytes.size() < atLeast) {
        m_file.cached = false;
        throw StorageException(QStringLiteral("%1 changed while it was read; try again").arg(path), path);
    }
    return bytes;
}

void CacheBuckets::ensureText(CacheBucket& entry)
{
    if (!entry.textInFile)
        return;
    entry.text = readText(entry.fileBegin, entry.fileEnd - entry.fileBegin);
    entry.textInFile = false;
}

json::Value CacheBuckets::undecodedRow(const CacheBucket& entry, std::size_t index)
{
    const std::size_t start = entry.index.start(index);
    const std::size_t length = entry.index.end(index) - start;
    m_decodedHere += length;
    if (entry.textInFile)
        return json::parse(readText(entry.fileBegin + start, length));
    return json::parse(std::string_view(entry.text).substr(start, length));
}

std::string CacheBuckets::undecodedKey(const CacheBucket& entry, std::size_t index)
{
    if (!entry.textInFile)
        return entry.index.key(index, entry.text);
    // The key's text alone (up to its value), read from the file.
    const std::size_t at = entry.index.keyAt(index);
    const std::string text = readText(entry.fileBegin + at, entry.index.start(index) - at);
    std::string scratch;
    return std::string(RowIndex::keyIn(text, 0, scratch));
}

std::size_t CacheBuckets::undecodedFind(const CacheBucket& entry, std::string_view key)
{
    if (!entry.textInFile)
        return entry.index.find(key, entry.text);
    return entry.index.findBy(key, [&](std::size_t i) { return undecodedKey(entry, i); });
}

void CacheBuckets::decode(CacheBucket& entry)
{
    if (entry.decoded())
        return;
    ensureText(entry);
    ++m_decodes;
    m_decodedHere += entry.text.size();
    entry.value = std::make_shared<json::Value>(json::parse(std::string_view(entry.text)));
}

json::Value& CacheBuckets::currentValue(CacheBucket& entry, bool forChange)
{
    decode(entry);
    if ((forChange || !entry.behind.empty()) && entry.value.use_count() > 1)
        entry.value = std::make_shared<json::Value>(*entry.value);
    if (entry.behind.empty())
        return *entry.value;
    // The rows upserted into the text alone, decoded from it: a handful, where the copy above is 100k.
    json::Object& rows = entry.value->get_object();
    const std::string_view text(entry.text);
    for (const auto& [key, index] : entry.behind)
        rows.insert_or_assign(key, json::parse(entry.index.value(index, text)));
    entry.behind.clear();
    return *entry.value;
}

bool CacheBuckets::holds(const CacheBucket& entry, const std::string& key)
{
    if (const json::Value* pending = entry.pendingRow(key))
        return !pending->is_null();
    if (!entry.decoded()) {
        // A handful of ids against the keys of a catalog: one pass over their hashes each costs less than a
        // set of 100k.
        return undecodedFind(entry, key) != entry.index.size();
    }
    const json::Object* rows = entry.value->if_object();
    if (rows && rows->contains(key))
        return true;
    return std::any_of(entry.behind.begin(), entry.behind.end(), [&key](const auto& b) { return b.first == key; });
}

bool CacheBuckets::putBucket(const std::string& name, json::Object rows)
{
    CacheBucketList& buckets = m_list;
    CacheBucket fresh(name, std::make_shared<json::Value>(std::move(rows)));
    CacheBucket* entry = buckets.find(name);
    // A bucket known only by its text (a catalog left in the file) with another number of rows is plainly
    // another: it is not decoded to be compared.
    const bool otherCount = entry && !entry->decoded() && entry->pending.empty()
        && entry->index.size() != fresh.value->get_object().size();
    if (entry && !otherCount)
        settlePending(*entry);
    // A sync run replaces buckets with answers that often did not change since the last run: the same rows
    // in the same order need no write (and are not even encoded).
    if (entry && !otherCount && sameInOrder(currentValue(*entry), *fresh.value))
        return false;
    // The new text goes into the old one's memory: a fresh buffer of tens of megabytes costs a page fault
    // per page as it fills, which on some machines costs more than the encoding.
    if (entry) {
        fresh.text = std::move(entry->text);
        fresh.clearText();
    }
    if (entry)
        *entry = std::move(fresh);
    else
        buckets.add(std::move(fresh));
    return true;
}

bool CacheBuckets::stageReplace(const std::string& name, json::Array rows, const WaitingChanges::Records* changes, KeptRows* kept)
{
    if (!changes || changes->empty()) {
        json::Object fresh;
        fresh.reserve(rows.size());
        for (json::Value& row : rows) {
            json::Object* object = row.if_object();
            if (!object)
                continue;
            if (std::optional<std::string> key = RowTexts::keyOf(*object))
                fresh.insert_or_assign(*key, std::move(*object));
        }
        return putBucket(name, std::move(fresh));
    }

    KeptRows result;
    result.hidden = changes->hidden;
    CacheBucket* entry = m_list.find(name);
    if (entry)
        settlePending(*entry);
    const json::Object* cached = entry ? currentValue(*entry).if_object() : nullptr;
    std::unordered_set<std::string> keptIds;
    if (cached && !changes->kept.isEmpty()) {
        for (const auto& kv : *cached) {
            const std::string key(kv.key());
            if (kv.value().is_object() && changes->kept.contains(QString::fromStdString(key))) {
                keptIds.insert(key);
                result.rows.push_back(kv.value());
            }
        }
    }

    json::Object fresh;
    fresh.reserve(rows.size() + result.rows.size());
    for (json::Value& row : rows) {
        json::Object* object = row.if_object();
        if (!object)
            continue;
        std::optional<std::string> key = RowTexts::keyOf(*object);
        if (!key || changes->hidden.contains(QString::fromStdString(*key)))
            continue;
        if (keptIds.count(*key)) {
            fresh.insert_or_assign(*key, *json::asObject(cached->if_contains(*key)));
        } else if (!changes->applied.isEmpty() && changes->applyTo(QString::fromStdString(*key), *object)) {
            result.rows.push_back(*object); // the server's row as it shows now, for the records read from it
            fresh.insert_or_assign(*key, std::move(*object));
        } else {
            fresh.insert_or_assign(*key, std::move(*object));
        }
    }
    for (const json::Value& row : result.rows) {
        const std::optional<std::string> key = RowTexts::keyOf(row.get_object());
        if (key && !fresh.contains(*key))
            fresh.emplace(*key, row);
    }
    if (kept)
        *kept = std::move(result);
    return putBucket(name, std::move(fresh));
}

bool CacheBuckets::stageReplace(const std::string& name, RowTexts& rows, const WaitingChanges::Records* changes, KeptRows* kept)
{
    // The same bucket, and the same text, as a replace with these rows as values gives; it stays undecoded,
    // as after a row-by-row read.
    const std::size_t count = rows.size();
    // A key given twice: the later row wins, at the first one's place. Usually found already, beside the
    // event loop, by whoever made the rows.
    if (!rows.repeatedKeysFound())
        rows.findRepeatedKeys();
    const bool duplicates = !rows.repeatedKeys().empty();

    const bool waits = changes && !changes->empty();
    KeptRows result;
    std::vector<std::string> keptIds; // the kept rows' keys, in the order of result.rows
    CacheBucket* entry = m_list.find(name);
    if (entry)
        settlePending(*entry);
    if (waits) {
        result.hidden = changes->hidden;
        if (entry && !changes->kept.isEmpty() && !entry->decoded()) {
            // Only the kept rows are read: decoding a catalog's bucket for a handful of them would hold the
            // event loop for as long as a parse of the whole file.
            // Only rows whose key has the hash of a kept id have their key read.
            std::unordered_set<std::uint32_t> keptHashes;
            for (const QString& id : changes->kept)
                keptHashes.insert(RowIndex::hashOf(StoreDirectory::utf8(id)));
            for (std::size_t i = 0; i < entry->index.size(); ++i) {
                if (!keptHashes.count(entry->index.hash(i)))
                    continue;
                std::string key = undecodedKey(*entry, i);
                if (!changes->kept.contains(QString::fromStdString(key)))
                    continue;
                json::Value row = undecodedRow(*entry, i);
                if (row.is_object()) {
                    keptIds.push_back(std::move(key));
                    result.rows.push_back(std::move(row));
                }
            }
        } else if (entry && !changes->kept.isEmpty()) {
            if (const json::Object* cached = currentValue(*entry).if_object()) {
                for (const auto& kv : *cached) {
                    if (kv.value().is_object()
                        && changes->kept.contains(QString::fromStdString(std::string(kv.key())))) {
                        keptIds.emplace_back(kv.key());
                        result.rows.push_back(kv.value());
                    }
                }
            }
        }
    }

    CacheBucket fresh(name, nullptr);
    if (!waits && !duplicates) { // every row where it was added: the text is the bucket's as it stands
        fresh.text = std::move(rows.m_text);
        if (fresh.text.empty())
            fresh.text += '{';
        fresh.text += '}';
        fresh.index = std::move(rows.m_index);
        return putText(std::move(fresh));
    }
    std::vector<std::size_t> textOf(count);
    std::vector<bool> dropped(count, false);
    for (std::size_t i = 0; i < count; ++i)
        textOf[i] = i;
    for (const auto& [first, later] : rows.repeatedKeys()) {
        textOf[first] = later;
        dropped[later] = true;
    }
    fresh.index.reserve(count);
    std::size_t length = 2;
    for (std::size_t i = 0; i < count; ++i) // each row's key and value as the rows' text holds them, and a comma
        length += rows.m_index.end(i) - rows.m_index.keyAt(i) + 1;
    fresh.text.reserve(length);
    fresh.text += '{';
    const auto append = [&fresh](const std::string& key, std::string_view text) {
        if (fresh.text.size() > 1)
            fresh.text += ',';
        const std::size_t keyAt = fresh.text.size();
        json::writeTo(fresh.text, json::Value(boost::json::string_view(key)));
        fresh.text += ':';
        const std::size_t start = fresh.text.size();
        fresh.text += text;
        fresh.index.add(key, keyAt, start, fresh.text.size());
    };
    std::vector<bool> keptPlaced(keptIds.size(), false);
    std::string keptText;
    std::unordered_set<std::string> appliedIds; // looked up for every row: no text conversion per row
    if (waits) {
        for (auto it = changes->applied.cbegin(); it != changes->applied.cend(); ++it)
            appliedIds.insert(StoreDirectory::utf8(it.key()));
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (dropped[i])
            continue;
        const std::string& key = rows.key(i);
        if (waits && !changes->hidden.isEmpty() && changes->hidden.contains(QString::fromStdString(key)))
            continue;
        const auto keptAt = std::find(keptIds.begin(), keptIds.end(), key);
        if (keptAt == keptIds.end()) {
            if (appliedIds.count(key)) {
                // The server's row with the effects of the changes that wait for it made again.
                json::Value row = json::parse(rows.text(textOf[i]));
                if (json::Object* object = row.if_object();
                    object && changes->applyTo(QString::fromStdString(key), *object)) {
                    keptText.clear();
                    json::writeTo(keptText, row);
                    append(key, keptText);
                    result.rows.push_back(std::move(row));
                    continue;
                }
            }
            append(key, rows.text(textOf[i]));
            continue;
        }
        const std::size_t k = std::size_t(keptAt - keptIds.begin());
        keptPlaced[k] = true;
        keptText.clear();
        json::writeTo(keptText, result.rows[k]);
        append(key, keptText);
    }
    for (std::size_t k = 0; k < keptIds.size(); ++k) {
        if (keptPlaced[k])
            continue;
        keptText.clear();
        json::writeTo(keptText, result.rows[k]);
        append(keptIds[k], keptText);
    }
    fresh.text += '}';
    if (kept)
        *kept = std::move(result);
    return putText(std::move(fresh));
}

bool CacheBuckets::putText(CacheBucket fresh)
{
    CacheBucket* entry = m_list.find(fresh.name);
    if (!entry) {
        m_list.add(std::move(fresh));
        return true;
    }
    settlePending(*entry);
    // Compared as text: the same rows in the same order need no write.
    if (entry->textInFile) {
        // Compared with the file's text when the change ends (beside the event loop, for a catalog), never read
        // into memory here; the bucket as it was is kept aside meanwhile, so that an unchanged one keeps its
        // text in the file. Not a change until that comparison says so.
        m_compared.push_back(std::move(*entry));
        entry->replaceWith(std::move(fresh));
        return false;
    }
    if (entry->text.empty())
        entry->encode();
    if (entry->text == fresh.text)
        return false;
    entry->replaceWith(std::move(fresh));
    return true;
}

bool CacheBuckets::stageUpsert(const std::string& name, json::Array rows)
{
    CacheBucketList& buckets = m_list;
    CacheBucket* found = buckets.find(name);
    if (!found)
        found = &buckets.add(CacheBucket(name, std::make_shared<json::Value>(json::Object())));
    settlePending(*found);
    return upsertInto(*found, std::move(rows));
}

bool CacheBuckets::upsertInto(CacheBucket& entry, json::Array rows)
{
    // A few rows (an edit made offline) are spliced into the bucket's kept text, which costs a copy of the
    // text per row; beyond that, encoding the bucket once is cheaper.
    constexpr std::size_t kSpliceLimit = 8;
    const auto spliceable = [&](std::size_t rowCount) {
        return entry.value->is_object() && !entry.text.empty() && entry.index.size() == rowCount
            && rows.size() <= kSpliceLimit;
    };

    if (!entry.decoded() && rows.size() <= kSpliceLimit) {
        // A bucket known only by its text (read row by row) takes the rows into the text, undecoded.
        ensureText(entry);
        for (json::Value& row : rows) {
            const json::Object* object = row.if_object();
            std::optional<std::string> key = object ? RowTexts::keyOf(*object) : std::nullopt;
            if (!key)
                continue;
            entry.spliceRow(entry.index.find(*key, entry.text), *key, row);
        }
        return true;
    }

    if (entry.value.use_count() > 1
        && spliceable(entry.behind.empty() ? entry.value->get_object().size() : entry.index.size())) {
        // A reader holds the rows, which must stay as they were read: the change goes into the text alone
        // instead of into a copy of the whole bucket.
        const json::Object& held = entry.value->get_object();
        for (json::Value& row : rows) {
            const json::Object* object = row.if_object();
            std::optional<std::string> key = object ? RowTexts::keyOf(*object) : std::nullopt;
            if (!key)
                continue;
            // A row already upserted since the reader took the rows is behind already, at its place.
            const auto placed = std::find_if(entry.behind.begin(), entry.behind.end(),
                                             [&](const auto& behind) { return behind.first == *key; });
            if (placed != entry.behind.end()) {
                entry.spliceRow(placed->second, *key, row);
                continue;
            }
            const auto at = held.find(*key);
            const std::size_t index = at != held.end() ? std::size_t(at - held.begin()) : entry.index.size();
            entry.spliceRow(index, *key, row);
            entry.behind.emplace_back(std::move(*key), index);
        }
        return true;
    }

    json::Value& stored = currentValue(entry, true);
    if (!stored.is_object()) {
        stored = json::Object();
        entry.clearText();
    }
    json::Object& target = stored.get_object();
    const bool splice = spliceable(target.size());
    if (!splice)
        entry.clearText();
    for (json::Value& row : rows) {
        json::Object* object = row.if_object();
        if (!object)
            continue;
        if (std::optional<std::string> key = RowTexts::keyOf(*object)) {
            target.insert_or_assign(*key, std::move(*object));
            if (splice) {
                const auto at = target.find(*key);
                entry.spliceRow(std::size_t(at - target.begin()), *key, at->value());
            }
        }
    }
    return true;
}

bool CacheBuckets::stageRemove(const std::string& name, const QStringList& ids)
{
    CacheBucket* entry = m_list.find(name);
    if (entry)
        settlePending(*entry);
    if (!entry || !currentValue(*entry).is_object())
        return false;
    return removeFrom(*entry, ids);
}

bool CacheBuckets::removeFrom(CacheBucket& entry, const QStringList& ids)
{
    if (!currentValue(entry).is_object())
        return false;
    std::unordered_set<std::string> doomed;
    for (const QString& id : ids)
        doomed.insert(StoreDirectory::utf8(id));
    const json::Object& rows = entry.value->get_object();
    if (std::none_of(rows.begin(), rows.end(), [&](const auto& kv) { return doomed.count(std::string(kv.key())) > 0; }))
        return false;
    // Rows a reader still holds are copied; otherwise they move into the new bucket.
    const bool shared = entry.value.use_count() > 1;
    json::Object& stored = entry.value->get_object();
    json::Object kept;
    kept.reserve(stored.size());
    for (auto& kv : stored) {
        if (!doomed.count(std::string(kv.key())))
            kept.emplace(kv.key(), shared ? json::Value(kv.value()) : std::move(kv.value()));
    }
    entry.value = std::make_shared<json::Value>(std::move(kept));
    entry.clearText();
    return true;
}

void CacheBuckets::settlePending(CacheBucket& entry)
{
    if (entry.pending.empty())
        return;
    std::vector<std::pair<std::string, json::Value>> rows = std::move(entry.pending);
    entry.pending.clear();
    entry.pendingAt.clear();
    m_pendingRows -= std::min(m_pendingRows, rows.size());
    if (entry.decoded()) {
        json::Array values;
        values.reserve(rows.size());
        QStringList deleted;
        for (auto& [key, row] : rows) {
            if (row.is_null())
                deleted.push_back(QString::fromStdString(key));
            else
                values.push_back(std::move(row));
        }
        if (!values.empty())
            upsertInto(entry, std::move(values));
        if (!deleted.isEmpty())
            removeFrom(entry, deleted);
        return;
    }
    // A bucket known only by its text gets the rows in one pass over it, however many they are.
    ensureText(entry);
    CacheBucket::SettledText settled = CacheBucket::settleText(entry.text, entry.index, rows);
    entry.text = std::move(settled.text);
    entry.index = std::move(settled.index);
}

void CacheBuckets::visitText(CacheBucket& entry, const RowVisitor& take)
{
    CacheRowParser parser;
    // A catalog left in the file is read where it lies in the file's mapping, not copied into memory.
    std::optional<FileBytes> file;
    if (entry.textInFile)
        file = mapFile(entry.fileEnd);
    const std::string_view text = file ? file->view().substr(entry.fileBegin, entry.fileEnd - entry.fileBegin)
                                       : std::string_view(entry.text);
    m_decodedHere += text.size();
    const std::size_t count = entry.index.size();
    CachePendingKeys newer(entry.pending);
    std::vector<bool> placed(entry.pending.size(), false);
    for (std::size_t i = 0; i < count; ++i) {
        if (const std::size_t k = newer.find(entry.index, i, text); k != CachePendingKeys::npos) {
            placed[k] = true;
            if (!entry.pending[k].second.is_null()) // null: deleted through the journal
                take(entry.pending[k].second, count);
            continue;
        }
        CacheFileText row(entry.index.value(i, text));
        take(parser.rowAt(row), count);
    }
    for (std::size_t k = 0; k < entry.pending.size(); ++k) {
        if (!placed[k] && !entry.pending[k].second.is_null())
            take(entry.pending[k].second, count);
    }
}
