#pragma once
// "cache_items.journal": upserts and deletes of rows of cache_items.json appended as lines (see AppendJournal)
// instead of rewriting a large file. Its first line names the cache_items.json it builds on (size,
// modification time and file number, which every atomic rewrite changes), then one line per change:
//   {"bucket": name, "rows": [row, ...]}      upserted rows (each keyed by its "id")
//   {"bucket": name, "delete": [key, ...]}    deleted rows
// Lines on top of another file than the one on disk belong to a fold that was cut short after its rewrite:
// dropped. The rows wait in the kept buckets (CacheBucket::pending) until the file is next written.

#include "core/storage/AppendJournal.h"
#include "core/storage/CacheBucket.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class KeptFile;
class StoreDirectory;

class CacheJournal {
public:
    // The most rows the journal keeps before it is folded; a larger change rewrites the file.
    static constexpr std::size_t kFoldRows = 4096;

    CacheJournal(KeptFile& file, std::function<void()> fold);

    AppendJournal& lines() { return m_lines; }
    bool hasRows() const { return m_lines.hasRows(); }
    // The first line for the file on disk now; empty where there is none (no file, or outside Unix).
    std::string header() const;
    // Whether changes of a file of `fileSize` go to the journal.
    bool takes(qint64 fileSize) const { return fileSize >= m_lines.from() && !header().empty(); }

    // Reads the journal's rows into the buckets' pending rows (`into`, by bucket name, before the buckets are
    // read). A torn last line is cut off; a journal on top of another file is emptied.
    void read(std::unordered_map<std::string, CacheBucket>& into);
    // Appends one line of upserted rows (keyed) or deleted keys of the bucket `name`.
    void appendUpsert(const std::string& name, const std::vector<const json::Value*>& rows);
    void appendDelete(const std::string& name, const std::vector<std::string>& keys);
    // Whether the row was deleted through the journal since it was last emptied, whether or not the kept
    // buckets took the delete in since: a row upserted again must come last, which a line after its delete
    // could not say.
    bool deleted(const std::string& bucket, const std::string& key) const;
    bool anyDeleted() const { return !m_deletes.empty(); }
    // After the file was written with every row.
    void empty();
    // Whether the journal grew large enough (`pendingRows` waiting) to be folded now; otherwise the fold is
    // scheduled for when the changes pause.
    bool dueForFold(std::size_t pendingRows);

private:
    void append(const std::string& line);
    static std::string deleteKey(const std::string& bucket, const std::string& key);

    KeptFile& m_file;
    AppendJournal m_lines;
    std::unordered_set<std::string> m_deletes;
};
