#pragma once
// A bucket's rows made piece by piece (the sale screen's catalog answer, made into the rows the cache keeps),
// compared as they are made with the bucket's rows where "cache_items.json" holds them. While they agree, the
// rows need not be held at all (the file holds them), which at 300k products is the largest thing the opening
// would hold beside the records. Rows that differ are kept, and the replace becomes the changes they make
// (RowTexts::sameAsFile): a catalog that differs from the cached one in a product or two (a sale on another
// till) costs those rows, not a write of the whole file.
//
// Changes are upserts and deletes, which is all the cache journal can say of a bucket: an upserted row keeps
// its place, a new one goes last. So the rows the file holds must come in the file's order (those the answer
// leaves out are deleted), and rows the file lacks after all of them. Anything else gives up: a row moved, a
// new row between others, a key given twice, more changes than the journal takes at once, a file that cannot
// be read or is no longer the one the span was taken of. The caller then holds the rows and replaces the
// bucket with them, as it would without the comparison.

#include "core/storage/CacheJournal.h"
#include "core/storage/FileWindow.h"
#include "core/storage/KeptFile.h"
#include "core/storage/RowIndex.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class RowTexts;

class FileTextCompare {
public:
    // Where a bucket's text lies in the file, and the file as it was when that was read.
    struct Span {
        QString path;
        KeptFile::Stamp stamp;
        std::size_t begin = 0;
        std::size_t end = 0;
        // Where each of its rows lies, from `begin` on: the bucket's own row index, as it was then. Only the
        // comparison needs it.
        std::shared_ptr<const RowIndex> rows;
    };

    // The most rows a comparison keeps as changes (upserted and deleted rows together): the most the cache
    // journal takes in one change. Past it the bucket is written whole anyway.
    static constexpr std::size_t kMostChanges = CacheJournal::kFoldRows;

    explicit FileTextCompare(Span span);
    ~FileTextCompare();
    FileTextCompare(const FileTextCompare&) = delete;
    FileTextCompare& operator=(const FileTextCompare&) = delete;

    // Takes the next rows, in order. False once the rows can no longer be said as changes of the file's (see
    // above): then, and at every later call.
    bool next(const RowTexts& rows);
    // Whether the rows so far can still be said as changes of the file's.
    bool same() const { return m_same; }
    // The length of the rows' text so far (as a RowTexts of them would hold it).
    std::size_t compared() const { return m_compared; }

    // Once the last rows were taken: the replace of `bucket` with them, as the changes they make to the file's
    // rows (none when they are the file's, byte for byte); none when they cannot be said so, or when the file
    // is no longer the one the span was taken of.
    std::optional<RowTexts> finish(QString bucket);

private:
    void giveUp();
    // Row `row` of the file: its key's text and its value ("key":value), and its key decoded.
    std::optional<std::string_view> fileRow(std::size_t row);
    std::optional<std::string> fileKey(std::size_t row);
    // The file's row of `key`: the file's row count when it holds none; none when the file cannot be read.
    std::optional<std::size_t> fileRowOf(const std::string& key);
    // Sorts the file's rows by the hash of their key, once.
    void sortByHash();
    // Whether no key stands twice among the file's rows; none when the file cannot be read.
    std::optional<bool> fileKeysUnique();
    // Keeps row `i` of `rows` as a change; notes row `row` of the file as deleted.
    void keep(const RowTexts& rows, std::size_t i);
    void drop(std::size_t row);
    bool tooMany() const;

    Span m_span;
    const RowIndex m_noRows;
    const RowIndex& m_file;
    // Read by whichever thread joins the rows, one at a time.
    FileWindow m_text;
    std::string m_scratch;

    bool m_same = true;
    std::size_t m_compared = 0;
    std::size_t m_nextRow = 0; // the file's row the next row should be
    bool m_appending = false;  // a row the file lacks came: every later one must be new too
    std::unique_ptr<RowTexts> m_changes;
    std::vector<std::string> m_deleted;
    std::vector<std::uint64_t> m_byHash; // hash << 32 | row, sorted; empty until needed
};
