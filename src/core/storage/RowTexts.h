#pragma once
// Rows for a cache bucket in their stored text, in order, each under the text of its "id". A sync run
// replaces the catalog bucket with 100k rows: written one at a time as they are made, they never stand as
// a tree beside the text the file needs (which doubled the run's memory and most of its time went into
// fresh pages for it).

#include "core/json/Json.h"
#include "core/storage/FileTextCompare.h"
#include "core/storage/RowIndex.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class RowTexts {
public:
    explicit RowTexts(QString bucket);
    // Not the rows made for the bucket, but word that they were its rows where `span` says in the file, byte
    // for byte, but for `changed` (rows that differ or are new, in order) and `deleted` (keys of rows they
    // left out): a replace with them makes those changes alone, as upserts and deletes, as long as the bucket
    // still stands there (see CacheBatch and FileTextCompare). The rows of this are the changed ones.
    static RowTexts sameAsFile(QString bucket, FileTextCompare::Span span, RowTexts changed,
                               std::vector<std::string> deleted);

    // The key a row is stored under: its "id" in text form (12 becomes "12"). None for a missing or null
    // id, and for one that has no text form at all (an object or a list).
    static std::optional<std::string> keyOf(const json::Object& row);

    // Adds `row`, as a replace of the bucket would take it: a row without a key is left out. Throws
    // json::DepthError for a row nested too deep to be read back from the file.
    void add(const json::Object& row);
    // Adds a row under `key` (the text form of its "id") whose text `write(text)` appends to the text it is
    // given: what add() does for that row, for a caller that writes rows straight from its records (a
    // catalog of 300k products, made into as many objects only to be written, took most of a sync's time).
    // The text must be the one the writer gives the row, and the row no deeper than add() takes.
    template <typename Write>
    void addWritten(std::string_view key, Write&& write)
    {
        const std::size_t keyAt = startRow(key);
        const std::size_t start = m_text.size();
        write(m_text);
        m_index.add(key, keyAt, start, m_text.size());
        m_repeatsFound = false;
    }
    // Room for `rows` rows and `bytes` of their text, as far as the caller can tell.
    void reserve(std::size_t rows, std::size_t bytes = 0);
    // The rows of `later` after these, as if they had been added here: rows made in pieces on several
    // threads come together in one text, byte for byte as one pass gives it.
    void append(RowTexts&& later);
    // The length of the text so far, and the text ("{", then the rows, comma-separated, without the closing
    // brace).
    std::size_t textSize() const { return m_text.size(); }
    std::string_view allText() const { return m_text; }
    const std::optional<FileTextCompare::Span>& sameAsFile() const { return m_sameAsFile; }
    const std::vector<std::string>& deletedFromFile() const { return m_deleted; }

    // Keys given more than once: the later row wins, at the first one's place. Each pair is (first, later),
    // in the order a replace takes them in (the last pair of a first gives its text). Found once and kept,
    // through sorted hashes, without a set of 100k keys; a caller on another thread finds them there, so
    // that the replace does not sort 300k keys on the event loop. Adding rows forgets them.
    void findRepeatedKeys();
    bool repeatedKeysFound() const { return m_repeatsFound; }
    const std::vector<std::pair<std::size_t, std::size_t>>& repeatedKeys() const { return m_repeats; }

    const QString& bucket() const { return m_bucket; }
    std::size_t size() const { return m_index.size(); }
    std::string key(std::size_t i) const { return m_index.key(i, m_text); }
    std::string_view text(std::size_t i) const { return m_index.value(i, m_text); }
    // Row `i` as it stands in a bucket's text: its key's text, the colon and its value.
    std::string_view entry(std::size_t i) const
    {
        return std::string_view(m_text).substr(m_index.keyAt(i), m_index.end(i) - m_index.keyAt(i));
    }

private:
    // Writes the separator and the key of the next row; gives where the key starts.
    std::size_t startRow(std::string_view key);

    friend class CacheBuckets; // takes the text whole as the bucket's when every row stays where it was added

    QString m_bucket;
    std::string m_rowName; // how a depth error names a row
    // The rows as the bucket's text holds them: "{", then "key":row for each, comma-separated, without the
    // closing brace. Built once where the bucket will keep it: a second copy of 60 MB is as many fresh
    // pages, which cost more than writing the rows.
    std::string m_text;
    RowIndex m_index;
    std::vector<std::pair<std::size_t, std::size_t>> m_repeats;
    bool m_repeatsFound = false;
    std::optional<FileTextCompare::Span> m_sameAsFile;
    std::vector<std::string> m_deleted;
};
