#pragma once
// "cache_items.journal": upserts and deletes of rows of cache_items.json appended as lines (see AppendJournal)
// instead of rewriting a large file. Its first line names the cache_items.json it builds on (size,
// modification time and file number, which every atomic rewrite changes), then one line per change:
//   {"bucket": name, "rows": [row, ...]}      upserted rows (each keyed by its "id")
//   {"bucket": name, "delete": [key, ...]}    deleted rows
//   {"bucket": name, "replace": {key: row}}  the bucket as a replace left it (a small one), in its stored form
// The rows wait in the kept buckets (CacheBucket::pending) until the file is next written.
//
// A write of the file while the journal holds lines first appends a line that names the file it will put in
// the file's place (its size, and the time it gives it to the nanosecond, which no other writer leaves):
//   {"cache_items.json written": {"size": n, "modified": "seconds.nanoseconds"}}
// so that a write cut short after its rename, before it emptied the journal, is known for what it is. Such a
// write may carry changes on top of the journal's that no line says (a row upserted again after its delete,
// a catalog replaced), so the file need not hold what the lines make.
//
// Lines on top of another file than the one on disk are read as stale: when the last of them names the file on
// disk, or names no write (a journal of an older client) and the file holds every change they make, they
// belong to a write that was cut short after its rename, and are dropped; otherwise the file was touched,
// copied or put back under the journal, and the journal is set aside as damaged (see AppendJournal), as it is
// when one of its lines cannot be read. The cache then starts afresh from the file: the server gives its lists
// again. A line that names a write whose file never took the file's place (the write failed) is passed over.

#include "core/storage/AppendJournal.h"
#include "core/storage/CacheBucket.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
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
    // Before the file is written with `size` bytes: the time the write must give the file, named in the
    // journal first when it holds lines (see above). Throws StorageException when the line cannot be appended.
    std::filesystem::file_time_type announceWrite(std::size_t size);
    // Whether changes of a file of `fileSize` go to the journal.
    bool takes(qint64 fileSize) const { return fileSize >= m_lines.from() && !header().empty(); }

    // What read() found.
    enum class Verdict {
        Fresh,   // the rows in `into` are the journal's changes on top of the file
        Stale,   // the journal is on top of another file: its rows in `into` are for settleStale()
        SetAside // a line could not be read: the journal was set aside, `into` is empty
    };
    // Reads the journal's rows into the buckets' pending rows (`into`, by bucket name, before the buckets are
    // read). A torn last line is kept or cut (see AppendJournal).
    Verdict read(std::unordered_map<std::string, CacheBucket>& into);
    // After a stale read, once the buckets are read: `inFile` tells that the file holds every change the
    // journal's rows make; it is then emptied, otherwise set aside.
    void settleStale(bool inFile);
    // Appends one line of upserted rows (keyed) or deleted keys of the bucket `name`.
    void appendUpsert(const std::string& name, const std::vector<const json::Value*>& rows);
    void appendDelete(const std::string& name, const std::vector<std::string>& keys);
    // The lines themselves, for a change of several steps that goes to the journal in one append.
    static std::string upsertLine(const std::string& name, const std::vector<const json::Value*>& rows);
    static std::string deleteLine(const std::string& name, const std::vector<std::string>& keys);
    // `bucketText` is the bucket's stored form, {key: row, ...}.
    static std::string replaceLine(const std::string& name, std::string_view bucketText);
    // Appends whole lines made above with one write and one sync: on failure none of them is in the journal
    // and the error is thrown. The caller then notes the deletes and replaces they hold.
    void appendLines(const std::string& lines);
    void noteDeleted(const std::string& name, const std::vector<std::string>& keys);
    void noteReplaced(const std::string& name);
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
    static std::string deleteKey(const std::string& bucket, const std::string& key);
    // Whether `line`, a line that names a write, names the file on disk now.
    bool landedUnder(std::string_view line) const;

    KeptFile& m_file;
    AppendJournal m_lines;
    std::unordered_set<std::string> m_deletes;
};
