#include "core/storage/CacheJournal.h"

#include "core/storage/KeptFile.h"
#include "core/storage/RowTexts.h"
#include "core/storage/StoreDirectory.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

CacheJournal::CacheJournal(KeptFile& file, std::function<void()> fold)
    : m_file(file)
    , m_lines(file.directory(), QStringLiteral("cache_items.journal"), 1024 * 1024, std::move(fold))
{
}

std::string CacheJournal::header() const
{
#ifdef Q_OS_UNIX
    struct stat file {};
    if (::stat(QFile::encodeName(m_file.path()).constData(), &file) != 0 || !S_ISREG(file.st_mode))
        return {};
    // Every rewrite of the file is a new file renamed into its place: another file number, and a time this
    // store sets to the nanosecond.
    return "{\"cache_items.json\":{\"size\":" + std::to_string(qint64(file.st_size)) + ",\"modified\":\""
        + std::to_string(qint64(file.st_mtim.tv_sec)) + "." + std::to_string(qint64(file.st_mtim.tv_nsec))
        + "\",\"file\":\"" + std::to_string(quint64(file.st_dev)) + ":" + std::to_string(quint64(file.st_ino))
        + "\"}}";
#else
    return {};
#endif
}

std::string CacheJournal::deleteKey(const std::string& bucket, const std::string& key) { return bucket + '\n' + key; }

bool CacheJournal::deleted(const std::string& bucket, const std::string& key) const
{
    return m_deletes.count(deleteKey(bucket, key)) > 0;
}

void CacheJournal::read(std::unordered_map<std::string, CacheBucket>& into)
{
    m_lines.setHasRows(false);
    m_deletes.clear();
    const AppendJournal::Contents journal = m_lines.read();
    if (!journal.exists) {
        m_lines.note();
        return;
    }
    const std::string header = this->header();
    if (journal.lines.empty() || header.empty() || journal.lines.front() != header) {
        // Built on a file that is no longer there: a fold wrote every row into the file that replaced it
        // and was cut short before it emptied the journal (or the file was set aside as damaged).
        if (!journal.bytes.isEmpty()) {
            m_lines.close();
            m_lines.discard();
        }
        m_lines.note();
        return;
    }
    for (std::size_t i = 1; i < journal.lines.size(); ++i) {
        const std::string_view text = journal.lines[i];
        if (StoreDirectory::isBlank(text))
            continue;
        json::Value line;
        try {
            line = json::parse(text);
        } catch (const json::ParseError&) {
            m_file.directory().countDamage(); // damaged after it was written: a cached row the next pull gives again
            continue;
        }
        const json::Object* object = line.if_object();
        const json::Value* bucket = object ? object->if_contains("bucket") : nullptr;
        const json::Array* rows = object ? json::asArray(object->if_contains("rows")) : nullptr;
        const json::Array* deleted = object ? json::asArray(object->if_contains("delete")) : nullptr;
        if (!bucket || !bucket->is_string() || (!rows && !deleted)) {
            m_file.directory().countDamage();
            continue;
        }
        const std::string name(bucket->get_string());
        CacheBucket& entry = into[name];
        entry.name = name;
        for (const json::Value& row : rows ? *rows : json::Array()) {
            const json::Object* fields = row.if_object();
            if (std::optional<std::string> key = fields ? RowTexts::keyOf(*fields) : std::nullopt)
                entry.addPending(std::move(*key), json::Value(*fields));
        }
        for (const json::Value& key : deleted ? *deleted : json::Array()) {
            if (!key.is_string())
                continue;
            m_deletes.insert(deleteKey(name, std::string(key.get_string())));
            entry.addPending(std::string(key.get_string()), json::Value(nullptr)); // null in the row's place
        }
        m_lines.setHasRows(true);
    }
    // Cut short by a kill while it was written: its change never returned.
    m_lines.cutTornLine(journal);
    m_lines.note();
    if (m_lines.hasRows())
        m_lines.scheduleFold();
}

void CacheJournal::append(const std::string& line)
{
    // The first line after a fold names the file the lines build on.
    const bool fromStart = !m_lines.hasRows();
    m_lines.append(fromStart ? header() + "\n" + line : line, fromStart);
    m_lines.setHasRows(true);
}

void CacheJournal::appendUpsert(const std::string& name, const std::vector<const json::Value*>& rows)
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
    append(line);
}

void CacheJournal::appendDelete(const std::string& name, const std::vector<std::string>& keys)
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
    append(line);
    for (const std::string& key : keys)
        m_deletes.insert(deleteKey(name, key));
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
