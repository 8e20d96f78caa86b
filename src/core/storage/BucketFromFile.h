#pragma once
// A bucket left in cache_items.json (a catalog's text), written into the file that replaces it straight from
// where it lies, with the journal's rows put in (see CacheBucket::settleRows): read a piece at a time and put
// into the new file as it comes, so a write of the file holds no copy of the catalog's text beside the
// records of the screen that shows it. Without journal rows its text is copied as it stands.
//
// The write's length is named before it starts (see CacheJournal::announceWrite), so the text's length is
// planned first from the row index, without reading the rows: the rows the journal's rows take the place of
// are found by their keys' hashes, and every other row comes out as long as it lies in the file, as it does
// in a file this store wrote. A text written otherwise (spaces between rows, keys with escapes the store would
// not write) comes out another length: the write then fails before it lands, `missedPlan` says so, and the
// text is planned again by making it once without keeping it.
//
// Safe on any thread, one at a time: touches nothing but what it was given, and the file.

#include "core/storage/CacheBucket.h"
#include "core/storage/FilePieces.h"
#include "core/storage/KeptFile.h"
#include "core/storage/RowIndex.h"

#include <QString>

#include <cstddef>

class BucketFromFile {
public:
    // The bucket's text lies in [begin, end) of the file at `path` as `stamp` describes it, its rows where
    // `index` places them (from `begin`); `rows` are the journal's rows to put in (CacheBucket::pending).
    BucketFromFile(QString path, KeptFile::Stamp stamp, std::size_t begin, std::size_t end, RowIndex index,
                   CacheBucket::Rows rows);

    // Plans the text's length: from the row index (only the keys of rows whose hash a journal's row shares are
    // read), or, `exactly`, by making the text once without keeping it. Throws StorageException when the file
    // cannot be read or is no longer the one the stamp describes.
    void plan(bool exactly);
    std::size_t size() const { return m_size; }

    // Hands the text to `put`, a stretch at a time. False when `put` refused it, or when the text came out
    // another length than planned (missedPlan()). Throws StorageException when the file cannot be read or
    // changed meanwhile: bytes of another file than the one the offsets point into say nothing.
    bool make(const FilePieces::Put& put);
    bool missedPlan() const { return m_missed; }
    // The rows' keys and places in the text made last.
    const RowIndex& index() const { return m_made; }

private:
    // Makes the text into `put`, counting its bytes into `length`; the index of it into m_made.
    bool produce(const FilePieces::Put& put, std::size_t& length);
    void checkUnchanged() const;

    QString m_path;
    KeptFile::Stamp m_stamp;
    std::size_t m_begin;
    std::size_t m_end;
    RowIndex m_index;
    CacheBucket::Rows m_rows;
    std::size_t m_size = 0;
    bool m_missed = false;
    RowIndex m_made;
};
