/*
 * Works in two steps over one bucket's text: plan() sets m_size, then make() streams the text
 * through produce() and compares the length that came out with that size. Exact planning runs the
 * same produce() with a sink that drops the bytes. Offsets in m_index count from m_begin, so row
 * reads add it, and a call that read the file checks its stamp again after the last read before it
 * succeeds.
 */
#include "core/storage/BucketFromFile.h"

#include "core/json/Json.h"
#include "core/storage/CachePendingKeys.h"
#include "core/storage/FileWindow.h"
#include "core/storage/StorageException.h"

#include <algorithm>
#include <string>

namespace {

// A text without journal rows is copied in stretches of this size.
constexpr std::size_t kCopyBytes = std::size_t(1) << 20;

} // namespace

BucketFromFile::BucketFromFile(QString path, KeptFile::Stamp stamp, std::size_t begin, std::size_t end,
                               RowIndex index, CacheBucket::Rows rows)
    : m_path(std::move(path))
    , m_stamp(stamp)
    , m_begin(begin)
    , m_end(end)
    , m_index(std::move(index))
    , m_rows(std::move(rows))
{
}

void BucketFromFile::checkUnchanged() const
{
    if (!KeptFile::unchangedOnDisk(m_path, m_stamp))
        throw StorageException(QStringLiteral("%1 changed while it was read; try again").arg(m_path), m_path);
}

void BucketFromFile::plan(bool exactly)
{
    m_missed = false;
    if (m_rows.empty()) {
        m_size = m_end - m_begin;
        return;
    }
    if (exactly) {
        std::size_t length = 0;
        produce([](std::string_view) { return true; }, length);
        m_size = length;
        // Only the length is wanted from this pass, so the index it built is dropped until make()
        // builds it again.
        m_made = RowIndex();
        return;
    }
    FileWindow file(m_path, m_stamp, m_begin, m_end);
    const CachePendingKeys newer(m_rows);
    std::string scratch;
    std::size_t rowsOut = 0;
    std::size_t bytes = 2; // the braces
    for (std::size_t i = 0; i < m_index.size(); ++i) {
        const std::size_t keyAt = m_index.keyAt(i);
        // A shared hash is only a hint: the key itself is read and compared, and a row that merely
        // collides still counts as kept.
        if (newer.mayHold(m_index.hash(i))) {
            const std::optional<std::string_view> key = file.aside(m_begin + keyAt, m_index.start(i) - keyAt);
            if (!key)
                throw StorageException(QStringLiteral("Cannot read %1").arg(m_path), m_path);
            if (newer.find(RowIndex::keyIn(*key, 0, scratch)) != CachePendingKeys::npos)
                continue; // the journal's row comes in its place, or it was deleted
        }
        ++rowsOut;
        bytes += m_index.end(i) - keyAt + 1; // and a comma
    }
    for (const auto& [key, row] : m_rows)
        rowsOut += row.is_null() ? 0 : 1;
    // With "a":1 kept and "b":2 from the journal: 2 for the braces, 5 + 1 for the kept row, 4 + 2
    // here, less one comma, gives 13, the length of {"a":1,"b":2}.
    bytes += CacheBucket::settledBytes(m_rows);
    m_size = bytes - std::min<std::size_t>(rowsOut, 1); // no comma before the first row
    checkUnchanged();
}

bool BucketFromFile::make(const FilePieces::Put& put)
{
    std::size_t length = 0;
    if (!produce(put, length))
        return false;
    // By now put has taken the whole text, so a wrong length can only be reported, not held back.
    m_missed = length != m_size;
    return !m_missed;
}

bool BucketFromFile::produce(const FilePieces::Put& put, std::size_t& length)
{
    const FilePieces::Put counted = [&put, &length](std::string_view bytes) {
        length += bytes.size();
        return put(bytes);
    };
    FileWindow file(m_path, m_stamp, m_begin, m_end);
    const auto cannotRead = [this] {
        // Throws first when the file changed, so that error takes the place of the plain read
        // failure.
        checkUnchanged();
        return StorageException(QStringLiteral("Cannot read %1").arg(m_path), m_path);
    };
    if (m_rows.empty()) {
        for (std::size_t at = m_begin; at < m_end; at += kCopyBytes) {
            const std::optional<std::string_view> bytes = file.bytes(at, std::min(kCopyBytes, m_end - at));
            if (!bytes)
                throw cannotRead();
            if (!counted(*bytes))
                return false;
        }
        checkUnchanged();
        // The text was copied byte for byte and the index counts from the bucket's start, so it
        // fits unaltered.
        m_made = m_index;
        return true;
    }
    const auto row = [&](std::size_t i) {
        const std::size_t keyAt = m_index.keyAt(i);
        const std::optional<std::string_view> bytes = file.bytes(m_begin + keyAt, m_index.end(i) - keyAt);
        if (!bytes)
            throw cannotRead();
        return *bytes;
    };
    std::optional<RowIndex> made;
    try {
        made = CacheBucket::settleRows(row, m_index, m_rows, counted);
    } catch (const json::ParseError&) {
        checkUnchanged(); // a key that does not read is one of another file
        throw;
    }
    if (!made)
        return false;
    // Comes before m_made is set, so a changed file leaves the earlier index in place.
    checkUnchanged();
    m_made = std::move(*made);
    return true;
}
