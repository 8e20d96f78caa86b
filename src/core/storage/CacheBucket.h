#pragma once
// One bucket of cache_items.json ({row id: row}, rows in insertion order) as the store keeps it: decoded, as
// text, or both. Buckets are kept one by one with their encoded text, so a change encodes only the buckets it
// touched; the decoded rows are shared with the readers (CacheRows). An upsert into a bucket that a reader
// still holds changes only the bucket's text; the rows it holds are brought up to date when a whole bucket is
// next needed (copied only if the reader still holds them then).

#include "core/json/Json.h"
#include "core/storage/FilePieces.h"
#include "core/storage/RowIndex.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class CacheBucket {
public:
    using Rows = std::vector<std::pair<std::string, json::Value>>;

    CacheBucket() = default;
    CacheBucket(std::string name, std::shared_ptr<json::Value> value)
        : name(std::move(name))
        , value(std::move(value))
    {
    }

    std::string name;
    // Shared with the CacheRows of readers. None while the bucket is not decoded: an object bucket that
    // was only read row by row since the file was read, whose rows live in `text` (and `index`) alone.
    std::shared_ptr<json::Value> value;
    std::string text; // the bucket encoded; empty until the next write needs it
    // For a bucket that is an object: where each row's key and encoded value lie in `text` (or in the
    // file, from `fileBegin`, while the text is left there), in row order, so an upsert splices the rows it
    // changed into the text instead of encoding the bucket again, and a bucket not decoded finds a row by
    // its key.
    RowIndex index;
    // Rows upserted into `text` alone while readers held `value` (which must not change under them):
    // their key and their place in the bucket, each row once however often it was upserted. `value` is behind
    // `text` for exactly these rows; rows placed at or after `value`'s size are new ones.
    std::vector<std::pair<std::string, std::size_t>> behind;
    // Rows upserted into the cache journal and not yet into the bucket (value or text), in the order
    // they were first upserted, each key once with its last row (null for a row deleted through the
    // journal); `pendingAt` finds a key's place.
    Rows pending;
    std::unordered_map<std::string, std::size_t> pendingAt;
    // Only in the journal's rows as they are read (CacheJournal::read): the journal replaced the bucket, so
    // that it holds `pending` alone, not the file's rows.
    bool replaced = false;
    // A bucket not decoded whose text was left in the file (between these offsets) when the file was
    // read for a reader: the records it was read into hold what the reader needs, and keeping the text
    // as well would hold the bucket twice. The next change reads it back.
    bool textInFile = false;
    std::size_t fileBegin = 0;
    std::size_t fileEnd = 0;
    // A large bucket left in the file by a load that read only the others (see CacheFileScan::outlineOf):
    // where it lies is all that is known of it, not its rows (its index is empty) nor that they read as JSON.
    // Whoever needs it has the file read whole first.
    bool outlined = false;

    bool decoded() const { return value != nullptr; }
    const json::Value* pendingRow(const std::string& key) const
    {
        const auto at = pendingAt.find(key);
        return at == pendingAt.end() ? nullptr : &pending[at->second].second;
    }
    void addPending(std::string key, json::Value row);
    // Takes the place of this bucket whole. The old one goes first: a string moved onto keeps its own
    // buffer when the one moved in is short, so a catalog's text would stay held as the spare room of an
    // empty text (or of a bucket left in the file).
    void replaceWith(CacheBucket&& other);
    void clearText()
    {
        text.clear();
        index.clear();
    }

    // Encodes the decoded bucket into its text, noting where each row starts and ends.
    void encode();
    // Puts one row into the text at `at` (the row count for a new row, which goes last).
    void spliceRow(std::size_t at, std::string_view key, const json::Value& row);

    // A bucket's text with the journal's rows put in: a pending row in the place of the bucket's of the same
    // key (null ones, deleted, left out), the others after the bucket's rows; and its rows' keys and places.
    struct SettledText {
        std::string text;
        RowIndex index;
    };
    // Safe on any thread: touches nothing but its arguments.
    static SettledText settleText(std::string_view bucketText, const RowIndex& index, const Rows& rows);
    // The same with each row of the bucket's text ("key":value, as `index` places it) given by `entry(i)`,
    // valid until its next call, and the text handed to `put` a stretch at a time (false: not taken, and the
    // settling stops there): a bucket left in the file is read a piece at a time and written straight into the
    // file that replaces it, never held whole. Gives the index of the text put; none when `put` refused.
    using Put = FilePieces::Put;
    static std::optional<RowIndex> settleRows(const std::function<std::string_view(std::size_t)>& entry,
                                              const RowIndex& index, const Rows& rows, const Put& put);
    // What the journal's rows take in a settled text: each one not deleted as "key":row and a comma.
    static std::size_t settledBytes(const Rows& rows);
};
