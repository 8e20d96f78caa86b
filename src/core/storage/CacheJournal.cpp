#include "core/storage/CacheJournal.h"

#include "core/storage/KeptFile.h"
#include "core/storage/RowTexts.h"
#include "core/storage/StoreDirectory.h"

#include <QFile>

#include <chrono>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

CacheJournal::CacheJournal(KeptFile& file, std::function<void()> fold)
    : m_file(file)
    , m_lines(file.directory(), QStringLiteral("cache_items.journal"), 1024 * 1024, std::move(fold))
{
}

namespace {

// What stands under the file's name: its size, its modification time to the nanosecond and its file number
// (which every atomic rewrite changes); none when no regular file is there, or outside Unix.
struct CacheFileFacts {
    qint64 size = 0;
    qint64 seconds = 0;
    qint64 nanoseconds = 0;
    std::string number;
};

std::optional<CacheFileFacts> factsOf(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0 || !S_ISREG(file.st_mode))
        return std::nullopt;
    return CacheFileFacts{qint64(file.st_size), qint64(file.st_mtim.tv_sec), qint64(file.st_mtim.tv_nsec),
                          std::to_string(quint64(file.st_dev)) + ":" + std::to_string(quint64(file.st_ino))};
#else
    Q_UNUSED(path);
    return std::nullopt;
#endif
}

// The line that names the file a write is about to put in the file's place (see CacheJournal): its size and
// the modification time the write gives it, which no other writer leaves behind.
constexpr std::string_view kWrittenKey = "{\"cache_items.json written\":";

std::string writtenLine(qint64 size, qint64 seconds, qint64 nanoseconds)
{
    return std::string(kWrittenKey) + "{\"size\":" + std::to_string(size) + ",\"modified\":\""
        + std::to_string(seconds) + "." + std::to_string(nanoseconds) + "\"}}";
}

bool isWrittenLine(std::string_view line) { return line.substr(0, kWrittenKey.size()) == kWrittenKey; }

} // namespace

std::string CacheJournal::header() const
{
    const std::optional<CacheFileFacts> file = factsOf(m_file.path());
    if (!file)
        return {};
    // Every rewrite of the file is a new file renamed into its place: another file number, and a time this
    // store sets to the nanosecond.
    return "{\"cache_items.json\":{\"size\":" + std::to_string(file->size) + ",\"modified\":\""
        + std::to_string(file->seconds) + "." + std::to_string(file->nanoseconds) + "\",\"file\":\"" + file->number
        + "\"}}";
}

std::filesystem::file_time_type CacheJournal::announceWrite(std::size_t size)
{
    const std::filesystem::file_time_type when = StoreDirectory::writeTime();
    if (!m_lines.hasRows() || header().empty())
        return when;
    using namespace std::chrono;
    const auto since = duration_cast<nanoseconds>(file_clock::to_sys(when).time_since_epoch()).count();
    m_lines.append(writtenLine(qint64(size), since / 1'000'000'000, since % 1'000'000'000) + "\n");
    return when;
}

bool CacheJournal::landedUnder(std::string_view line) const
{
    const std::optional<CacheFileFacts> file = factsOf(m_file.path());
    return file && line == writtenLine(file->size, file->seconds, file->nanoseconds);
}

std::string CacheJournal::deleteKey(const std::string& bucket, const std::string& key) { return bucket + '\n' + key; }

bool CacheJournal::deleted(const std::string& bucket, const std::string& key) const
{
    return m_deletes.count(deleteKey(bucket, key)) > 0;
}

namespace {

// The bucket, and the upserted rows or deleted keys, of a line of the journal; none for a line that is not one.
struct CacheLine {
    const json::Value* bucket = nullptr;
    const json::Array* rows = nullptr;
    const json::Array* deleted = nullptr;
    const json::Object* replaced = nullptr;

    static std::optional<CacheLine> of(const json::Value& line)
    {
        const json::Object* object = line.if_object();
        CacheLine read;
        read.bucket = object ? object->if_contains("bucket") : nullptr;
        read.rows = object ? json::asArray(object->if_contains("rows")) : nullptr;
        read.deleted = object ? json::asArray(object->if_contains("delete")) : nullptr;
        read.replaced = object ? json::asObject(object->if_contains("replace")) : nullptr;
        if (!read.bucket || !read.bucket->is_string() || (!read.rows && !read.deleted && !read.replaced))
            return std::nullopt;
        return read;
    }
};

} // namespace

CacheJournal::Verdict CacheJournal::read(std::unordered_map<std::string, CacheBucket>& into)
{
    m_lines.setHasRows(false);
    m_deletes.clear();
    AppendJournal::Contents journal = m_lines.read();
    if (!journal.exists || journal.bytes.isEmpty()) {
        m_lines.note();
        return Verdict::Fresh;
    }
    // A last line without its line break that is a whole change or names a write (not the header a first
    // append writes with it). A torn line that names a write says nothing of the cache: it goes unkept.
    m_lines.settleTornLine(
        journal,
        [&journal](std::string_view text) {
            if (journal.lines.empty())
                return false;
            try {
                const json::Value line = json::parse(text);
                return isWrittenLine(text) ? line.is_object() : CacheLine::of(line).has_value();
            } catch (const json::ParseError&) {
                return false;
            }
        },
        [](std::string_view tail) { return isWrittenLine(tail) || kWrittenKey.substr(0, tail.size()) == tail; });
    const std::string header = this->header();
    const bool stale = journal.lines.empty() || header.empty() || journal.lines.front() != header;
    if (stale) {
        // The last line names the file on disk: the write that took in every line before it was cut short
        // after its rename, before it emptied the journal.
        auto last = journal.lines.rbegin();
        while (last != journal.lines.rend() && StoreDirectory::isBlank(*last))
            ++last;
        if (last != journal.lines.rend() && isWrittenLine(*last) && landedUnder(*last)) {
            m_lines.close();
            m_lines.discard();
            return Verdict::Fresh;
        }
    }
    for (std::size_t i = 1; i < journal.lines.size(); ++i) {
        const std::string_view text = journal.lines[i];
        // A write that did not replace the file (it failed) left its line: the lines go on.
        if (StoreDirectory::isBlank(text) || isWrittenLine(text))
            continue;
        std::optional<CacheLine> line;
        json::Value parsed;
        try {
            parsed = json::parse(text);
            line = CacheLine::of(parsed);
        } catch (const json::ParseError&) {
        }
        if (!line) {
            // Damaged after it was written: what the lines after it build on is no longer known.
            into.clear();
            m_deletes.clear();
            m_lines.setAside();
            return Verdict::SetAside;
        }
        const std::string name(line->bucket->get_string());
        CacheBucket& entry = into[name];
        entry.name = name;
        if (line->replaced) {
            // The bucket's rows before it (the file's, and the lines' before this one) are gone.
            noteReplaced(name);
            entry.pending.clear();
            entry.pendingAt.clear();
            entry.replaced = true;
            for (const auto& kv : *line->replaced) {
                if (kv.value().is_object())
                    entry.addPending(std::string(kv.key()), kv.value());
            }
        }
        for (const json::Value& row : line->rows ? *line->rows : json::Array()) {
            const json::Object* fields = row.if_object();
            if (std::optional<std::string> key = fields ? RowTexts::keyOf(*fields) : std::nullopt)
                entry.addPending(std::move(*key), json::Value(*fields));
        }
        for (const json::Value& key : line->deleted ? *line->deleted : json::Array()) {
            if (!key.is_string())
                continue;
            m_deletes.insert(deleteKey(name, std::string(key.get_string())));
            entry.addPending(std::string(key.get_string()), json::Value(nullptr)); // null in the row's place
        }
        m_lines.setHasRows(true);
    }
    m_lines.note();
    if (stale) {
        m_deletes.clear();
        m_lines.setHasRows(false);
        return Verdict::Stale;
    }
    if (m_lines.hasRows())
        m_lines.scheduleFold();
    return Verdict::Fresh;
}

void CacheJournal::settleStale(bool inFile)
{
    if (inFile) {
        // Built on a file that is no longer there: a fold wrote every row into the file that replaced it and was
        // cut short before it emptied the journal.
        m_lines.close();
        m_lines.discard();
    } else {
        m_lines.setAside();
    }
}

void CacheJournal::appendLines(const std::string& line)
{
    // The first line after a fold names the file the lines build on.
    const bool fromStart = !m_lines.hasRows();
    m_lines.append(fromStart ? header() + "\n" + line : line, fromStart);
    m_lines.setHasRows(true);
}

void CacheJournal::appendUpsert(const std::string& name, const std::vector<const json::Value*>& rows)
{
    appendLines(upsertLine(name, rows));
}

std::string CacheJournal::upsertLine(const std::string& name, const std::vector<const json::Value*>& rows)
{
    std::string line = "{\"bucket\":";
    json::writeTo(line, json::Value(boost::json::string_view(name)));
    line += ",\"rows\":[";
    for (const json::Value* row : rows) {
        if (line.back() != '[')
            line += ',';
        json::writeTo(line, *row);
    }
    line += "]}\n";
    return line;
}

void CacheJournal::appendDelete(const std::string& name, const std::vector<std::string>& keys)
{
    appendLines(deleteLine(name, keys));
    noteDeleted(name, keys);
}

std::string CacheJournal::deleteLine(const std::string& name, const std::vector<std::string>& keys)
{
    std::string line = "{\"bucket\":";
    json::writeTo(line, json::Value(boost::json::string_view(name)));
    line += ",\"delete\":[";
    for (const std::string& key : keys) {
        if (line.back() != '[')
            line += ',';
        json::writeTo(line, json::Value(boost::json::string_view(key)));
    }
    line += "]}\n";
    return line;
}

std::string CacheJournal::replaceLine(const std::string& name, std::string_view bucketText)
{
    std::string line = "{\"bucket\":";
    json::writeTo(line, json::Value(boost::json::string_view(name)));
    line += ",\"replace\":";
    line += bucketText;
    line += "}\n";
    return line;
}

void CacheJournal::noteDeleted(const std::string& name, const std::vector<std::string>& keys)
{
    for (const std::string& key : keys)
        m_deletes.insert(deleteKey(name, key));
}

void CacheJournal::noteReplaced(const std::string& name)
{
    // A row deleted before the bucket was replaced is no longer in the way of one upserted after it: the
    // replace's rows are all the bucket holds.
    const std::string prefix = name + '\n';
    for (auto it = m_deletes.begin(); it != m_deletes.end();)
        it = it->compare(0, prefix.size(), prefix) == 0 ? m_deletes.erase(it) : std::next(it);
}

void CacheJournal::empty()
{
    m_deletes.clear();
    // Lines that survive a kill here name the file this write replaced, and are dropped when read.
    m_lines.empty();
}

bool CacheJournal::dueForFold(std::size_t pendingRows)
{
    // A long run of changes without a pause is folded as it goes, so the journal and the rows it keeps in
    // memory stay small.
    constexpr qint64 kFoldBytes = 8 * 1024 * 1024;
    if (pendingRows > kFoldRows || m_lines.knownSize() > kFoldBytes)
        return true;
    m_lines.scheduleFold();
    return false;
}
