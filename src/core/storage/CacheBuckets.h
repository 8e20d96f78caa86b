#pragma once
// The buckets of cache_items.json as the store keeps them (see CacheBucket), and the changes made to them
// before the file is written: replacing a bucket, upserting and removing rows, putting in the rows that wait
// in the cache journal. A bucket whose text was left in the file is read back from it only when a change
// needs it; a bucket not decoded is read and changed in its text, row by row.

#include "core/json/Json.h"
#include "core/storage/CacheBucketList.h"
#include "core/storage/KeptFile.h"
#include "core/storage/KeptRows.h"
#include "core/storage/WaitingChanges.h"

#include <QStringList>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class RowTexts;

class CacheBuckets {
public:
    using RowVisitor = std::function<void(const json::Value& row, std::size_t rowCount)>;

    explicit CacheBuckets(KeptFile& file) : m_file(file) {}

    CacheBucketList& list() { return m_list; }
    CacheBucket* find(const std::string& name) { return m_list.find(name); }

    // The buckets read from the file, with the journal's rows (by bucket) pending in them.
    void adopt(CacheBucketList buckets, std::unordered_map<std::string, CacheBucket>& journal);

    // ---- reading a bucket ----
    // Bytes of cache_items.json as the kept buckets know it; fails when the file changed since it was read.
    std::string readText(std::size_t begin, std::size_t length);
    // Whether the file at `path`, still as `stamp` describes it, holds `text` at `begin`. Throws when it cannot
    // be read or changed since. Safe on any thread.
    static bool fileHoldsText(const QString& path, const KeptFile::Stamp& stamp, std::size_t begin,
                              std::string_view text);
    // The file's bytes [begin, begin + length), the file still as `stamp` describes it; throws otherwise. Safe
    // on any thread.
    static std::string fileText(const QString& path, const KeptFile::Stamp& stamp, std::size_t begin,
                                std::size_t length);
    // Reads back the text of a bucket that left it in the file.
    void ensureText(CacheBucket& entry);
    // Row `index` of a bucket that is not decoded, from its text in memory or in the file.
    json::Value undecodedRow(const CacheBucket& entry, std::size_t index);
    // The key of row `index` of a bucket not decoded, from its text in memory or in the file.
    std::string undecodedKey(const CacheBucket& entry, std::size_t index);
    // The row of `key` in a bucket not decoded (the journal's rows aside); the row count when it holds none.
    std::size_t undecodedFind(const CacheBucket& entry, std::string_view key);
    // Decodes a bucket that is not decoded yet, from its text.
    void decode(CacheBucket& entry);
    // The bucket as it now stands, with the rows it is behind put in. Copied first only when a reader
    // still holds the old rows; `forChange` also copies a tree a reader holds, so the caller may change it.
    json::Value& currentValue(CacheBucket& entry, bool forChange = false);
    // Whether the bucket, with the journal's rows, holds a row of this key.
    bool holds(const CacheBucket& entry, const std::string& key);
    // Hands the bucket's rows, with the journal's in their place, to `take`; the bucket is not decoded.
    void visitText(CacheBucket& entry, const RowVisitor& take);

    // ---- changes; each gives whether a bucket changed ----
    bool stageReplace(const std::string& name, json::Array rows, const WaitingChanges::Records* changes,
                      KeptRows* kept);
    bool stageReplace(const std::string& name, RowTexts& rows, const WaitingChanges::Records* changes,
                      KeptRows* kept);
    bool stageUpsert(const std::string& name, json::Array rows);
    bool stageRemove(const std::string& name, const QStringList& ids);
    // Puts the rows the journal holds for the bucket into it (value or text); the journal keeps them until
    // the file is written.
    void settlePending(CacheBucket& entry);

    // Buckets a replace put in the place of ones whose text was still in the file, as they were: the
    // comparison with the file is left to the write, and an unchanged bucket gets its place back.
    std::vector<CacheBucket>& compared() { return m_compared; }
    // Rows of the journal not yet put into the buckets.
    std::size_t& pendingRows() { return m_pendingRows; }
    // How many times a bucket's whole text was decoded.
    std::size_t decodes() const { return m_decodes; }
    // The sum of `of` over the kept buckets and those kept aside for a comparison.
    std::size_t bytesHeld(std::size_t (*of)(const CacheBucket&));

private:
    // The bucket becomes these rows, unless it already holds them in this order. True when it changed.
    bool putBucket(const std::string& name, json::Object rows);
    // Puts a bucket given as text (not decoded) in the place of the one of its name; false when that one
    // already had this text.
    bool putText(CacheBucket fresh);
    bool upsertInto(CacheBucket& entry, json::Array rows);
    bool removeFrom(CacheBucket& entry, const QStringList& ids);

    KeptFile& m_file;
    CacheBucketList m_list;
    std::vector<CacheBucket> m_compared;
    std::size_t m_pendingRows = 0;
    std::size_t m_decodes = 0;
};
