#include "core/storage/FileTextCompare.h"

#include "core/storage/RowTexts.h"

#include <algorithm>
#include <limits>
#include <utility>

FileTextCompare::FileTextCompare(Span span)
    : m_span(std::move(span))
    , m_file(m_span.rows ? *m_span.rows : m_noRows)
    , m_text(m_span.path, m_span.stamp, m_span.begin, m_span.end)
    , m_changes(std::make_unique<RowTexts>(QString()))
{
    // Without the places of the file's rows there is nothing to compare with; rows are numbered in 32 bits
    // when sorted by hash (a bucket of 2^32 rows would take a text of 24 GB at the least).
    if (!m_span.rows || m_file.size() > std::numeric_limits<std::uint32_t>::max())
        giveUp();
}

FileTextCompare::~FileTextCompare() = default;

void FileTextCompare::giveUp()
{
    m_same = false;
    m_changes.reset();
    std::vector<std::string>().swap(m_deleted);
    std::vector<std::uint64_t>().swap(m_byHash);
    m_text.close();
}

std::optional<std::string_view> FileTextCompare::fileRow(std::size_t row)
{
    const std::size_t keyAt = m_file.keyAt(row);
    return m_text.bytes(m_span.begin + keyAt, m_file.end(row) - keyAt);
}

std::optional<std::string> FileTextCompare::fileKey(std::size_t row)
{
    const std::size_t keyAt = m_file.keyAt(row);
    const std::optional<std::string_view> text = m_text.aside(m_span.begin + keyAt, m_file.start(row) - keyAt);
    if (!text)
        return std::nullopt;
    return std::string(RowIndex::keyIn(*text, 0, m_scratch));
}

void FileTextCompare::sortByHash()
{
    if (!m_byHash.empty() || m_file.empty())
        return;
    // Each hash with its row in one 64-bit word, which sorts fastest.
    m_byHash.resize(m_file.size());
    for (std::size_t i = 0; i < m_file.size(); ++i)
        m_byHash[i] = std::uint64_t(m_file.hash(i)) << 32 | std::uint64_t(i);
    std::sort(m_byHash.begin(), m_byHash.end());
}

std::optional<std::size_t> FileTextCompare::fileRowOf(const std::string& key)
{
    sortByHash();
    const std::uint64_t hash = RowIndex::hashOf(key);
    for (auto at = std::lower_bound(m_byHash.begin(), m_byHash.end(), hash << 32);
         at != m_byHash.end() && (*at >> 32) == hash; ++at) {
        const std::size_t row = std::size_t(*at & 0xFFFFFFFFu);
        const std::optional<std::string> candidate = fileKey(row);
        if (!candidate)
            return std::nullopt;
        if (*candidate == key)
            return row;
    }
    return m_file.size();
}

std::optional<bool> FileTextCompare::fileKeysUnique()
{
    sortByHash();
    // Only rows of one hash have their keys read: almost always none.
    std::vector<std::string> keys;
    for (std::size_t run = 0; run < m_byHash.size();) {
        std::size_t end = run + 1;
        while (end < m_byHash.size() && (m_byHash[end] >> 32) == (m_byHash[run] >> 32))
            ++end;
        if (end - run > 1) {
            keys.clear();
            for (std::size_t a = run; a < end; ++a) {
                std::optional<std::string> key = fileKey(std::size_t(m_byHash[a] & 0xFFFFFFFFu));
                if (!key)
                    return std::nullopt;
                keys.push_back(std::move(*key));
            }
            std::sort(keys.begin(), keys.end());
            if (std::adjacent_find(keys.begin(), keys.end()) != keys.end())
                return false;
        }
        run = end;
    }
    return true;
}

bool FileTextCompare::tooMany() const { return m_changes->size() + m_deleted.size() > kMostChanges; }

void FileTextCompare::keep(const RowTexts& rows, std::size_t i)
{
    const std::string_view text = rows.text(i);
    m_changes->addWritten(rows.key(i), [text](std::string& out) { out += text; });
    if (tooMany())
        giveUp();
}

void FileTextCompare::drop(std::size_t row)
{
    std::optional<std::string> key = fileKey(row);
    if (!key) {
        giveUp();
        return;
    }
    m_deleted.push_back(std::move(*key));
    if (tooMany())
        giveUp();
}

bool FileTextCompare::next(const RowTexts& rows)
{
    for (std::size_t i = 0; i < rows.size() && m_same; ++i) {
        const std::string_view entry = rows.entry(i);
        m_compared += entry.size() + 1; // and the comma, or brace, before it
        if (!m_appending && m_nextRow < m_file.size()) {
            // Most often the file's next row, byte for byte.
            const std::optional<std::string_view> cached = fileRow(m_nextRow);
            if (!cached) {
                giveUp();
                break;
            }
            if (*cached == entry) {
                ++m_nextRow;
                continue;
            }
            if (RowIndex::keyIn(*cached, 0, m_scratch) == rows.key(i)) {
                keep(rows, i); // the same row, changed
                ++m_nextRow;
                continue;
            }
        }
        // Not the file's next row: where does the file hold its key?
        const std::optional<std::size_t> row = fileRowOf(rows.key(i));
        if (!row) {
            giveUp();
            break;
        }
        if (*row == m_file.size()) {
            // New: last, after every row the file holds.
            m_appending = true;
            keep(rows, i);
            continue;
        }
        if (m_appending || *row < m_nextRow) {
            giveUp(); // after a new row, or before a row already passed: moved
            break;
        }
        // The rows between are left out (should one of them come later, it moved, and that gives up then).
        for (; m_nextRow < *row && m_same; ++m_nextRow)
            drop(m_nextRow);
        if (!m_same)
            break;
        const std::optional<std::string_view> cached = fileRow(m_nextRow);
        if (!cached) {
            giveUp();
            break;
        }
        if (*cached != entry)
            keep(rows, i);
        ++m_nextRow;
    }
    return m_same;
}

std::optional<RowTexts> FileTextCompare::finish(QString bucket)
{
    // The file's rows after the last one the rows hold are left out.
    for (; m_same && m_nextRow < m_file.size(); ++m_nextRow)
        drop(m_nextRow);
    if (!m_same)
        return std::nullopt;
    if (m_changes->size() > 0 || !m_deleted.empty()) {
        // Upserts and deletes make the rows only where every key stands once: a key the file holds twice
        // reads as its later row at the first one's place, and a key given twice in the rows likewise.
        const std::optional<bool> unique = fileKeysUnique();
        m_changes->findRepeatedKeys();
        if (!unique || !*unique || !m_changes->repeatedKeys().empty()) {
            giveUp();
            return std::nullopt;
        }
    }
    // The rows were compared with the file the span was taken of; said as changes, they are changes of the
    // file the path names, which must still be that one.
    if (!KeptFile::unchangedOnDisk(m_span.path, m_span.stamp)) {
        giveUp();
        return std::nullopt;
    }
    m_text.close();
    RowTexts same = RowTexts::sameAsFile(std::move(bucket), m_span, std::move(*m_changes), std::move(m_deleted));
    m_changes = std::make_unique<RowTexts>(QString());
    m_deleted.clear();
    return same;
}
