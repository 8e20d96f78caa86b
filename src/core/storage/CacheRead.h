#pragma once
// A read of one cache bucket's rows whose decoding runs beside the event loop (CachedList::records): begun on
// the store's thread, where it takes an immutable copy of what it needs (the file's bytes, or the kept rows,
// and the journal's rows), worked through on any threads, then finished on the store's thread, which keeps
// what it learned about the file unless a step changed the store meanwhile. The rows come in the order
// AppDatabase::readCacheRows gives. Anything the reading rules would mend or set aside (a row that is not an
// object, a key twice, a file that is not JSON) makes it `damaged`: the caller then reads with readCacheRows,
// which applies those rules.

#include "core/json/Json.h"
#include "core/storage/CacheBucket.h"
#include "core/storage/CacheBucketList.h"
#include "core/storage/FileBytes.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CacheRead {
public:
    struct State;
    CacheRead() = default;
    explicit CacheRead(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    // Finds the rows in the copy (the file's two outer levels are read, rows only skipped); false when
    // the copy is damaged. Call once, before the others, on any thread.
    bool scan();
    std::size_t size() const;
    // Decodes the rows [begin, end) and hands each to `take` with its index; false when one is damaged.
    // Chunks may be decoded on several threads at once.
    bool rows(std::size_t begin, std::size_t end,
              const std::function<void(std::size_t index, const json::Value& row)>& take) const;
    // Once every row was read: lets go of the copy of the file (on the thread that did the work).
    void release();

private:
    friend class CacheFile;
    std::shared_ptr<State> m_state;
};

struct CacheRead::State {
    std::string name;
    bool fromFile = false; // the file was read for this: the buckets it holds are found by scan()
    bool damaged = false;
    quint64 generation = 0;
    // The copy the rows are read from: the file's bytes, the kept bucket's text or its tree.
    std::optional<FileBytes> file;
    std::string text;
    std::string_view rowsText; // within `file` or `text`
    std::shared_ptr<const json::Value> tree;
    // The journal's rows: of every bucket when the file is read, else of this one.
    std::unordered_map<std::string, CacheBucket> journal;
    CacheBucket::Rows pending;
    CacheBucketList buckets; // what scan() found in the file
    // A row: where it lies in `rowsText`, or the journal's row that takes its place (or follows).
    struct Row {
        std::size_t start = 0;
        std::size_t end = 0;
        const json::Value* newer = nullptr;
    };
    std::vector<Row> rows;
    // A kept bucket's index, copied where the read began, for scan() to plan its rows from beside the event
    // loop (a catalog of 300k rows took the window's thread 30 ms), and where its text starts in `rowsText`.
    std::optional<RowIndex> indexToPlan;
    std::size_t planBase = 0;

    // The bucket's rows as readCacheRows gives them: the journal's rows in the place of the bucket's of the
    // same key, its other rows after them. `base` is where the bucket's text starts in `rowsText`.
    void plan(const RowIndex& index, std::size_t base, const CacheBucket::Rows& upserted);
};
