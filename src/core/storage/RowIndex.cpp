/*
 * Keeps three offsets and a 32-bit key hash per row in parallel vectors, so that row i owns hash i
 * and places 3i, 3i+1 and 3i+2. Changes made in place go through ownRows() first, which keeps
 * copies apart. Larger offsets are checked against the limit before they are stored, and widen()
 * turns the whole index to 64 bits when one would not fit. A lookup picks candidate rows by hash,
 * then keyIn() reads their keys from the caller's text to settle it.
 */
#include "core/storage/RowIndex.h"

#include "core/json/Json.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

const RowIndex::Rows RowIndex::kNoRows;

// Once this index is the only holder, a further call copies nothing and gives the same object.
// That is why a caller's `r` stays valid across widen(), which calls this again.
RowIndex::Rows& RowIndex::ownRows()
{
    if (!m_rows)
        m_rows = std::make_shared<Rows>();
    else if (m_rows.use_count() > 1) // shared: another index (maybe on another thread) reads these
        m_rows = std::make_shared<Rows>(*m_rows);
    return *m_rows;
}

void RowIndex::clear()
{
    // Let go rather than emptied: another index may share them.
    m_rows.reset();
}

void RowIndex::reserve(std::size_t rows)
{
    Rows& r = ownRows();
    r.hashes.reserve(rows);
    if (r.wide)
        r.widePlaces.reserve(3 * rows);
    else
        r.places.reserve(3 * rows);
}

void RowIndex::widen()
{
    Rows& r = ownRows();
    if (r.wide)
        return;
    std::vector<std::uint64_t> wide(r.places.begin(), r.places.end());
    // reserve() makes room only in the vector in use at the time, so that room is carried over
    // here.
    wide.reserve(std::max<std::size_t>(r.places.capacity(), wide.size()));
    r.widePlaces = std::move(wide);
    r.places = {};
    r.wide = true;
}

void RowIndex::setPlace(std::size_t k, std::size_t value)
{
    Rows& r = ownRows();
    if (!r.wide && value > m_narrowLimit)
        widen();
    if (r.wide)
        r.widePlaces[k] = value;
    else
        r.places[k] = std::uint32_t(value);
}

void RowIndex::add(std::string_view key, std::size_t keyAt, std::size_t start, std::size_t end)
{
    Rows& r = ownRows();
    // The end is the largest of the three.
    if (!r.wide && end > m_narrowLimit)
        widen();
    if (r.wide) {
        r.widePlaces.insert(r.widePlaces.end(), {keyAt, start, end});
    } else {
        r.places.insert(r.places.end(), {std::uint32_t(keyAt), std::uint32_t(start), std::uint32_t(end)});
    }
    r.hashes.push_back(hashOf(key));
}

void RowIndex::append(const RowIndex& later, std::size_t by)
{
    if (later.empty())
        return;
    // Held first: `later` may share this index's rows, which ownRows() then copies.
    const std::shared_ptr<Rows> keep = later.m_rows;
    const Rows& from = *keep;
    Rows& r = ownRows();
    // The last row's end is the largest place in `later`, so it decides for all of them: with the
    // limit at 4294967295, an end of 300 moved on by 4294967000 gives 4294967300, and the index
    // widens before anything is cast to 32 bits.
    if (!r.wide && (from.wide || later.end(later.size() - 1) + by > m_narrowLimit))
        widen();
    // Counted before the inserts: `later` may be this very index, whose size grows with them.
    const std::size_t places = 3 * later.size();
    const std::size_t rowCount = later.size();
    r.hashes.insert(r.hashes.end(), from.hashes.begin(), from.hashes.begin() + std::ptrdiff_t(rowCount));
    if (r.wide) {
        r.widePlaces.reserve(r.widePlaces.size() + places);
        for (std::size_t k = 0; k < places; ++k)
            r.widePlaces.push_back((from.wide ? std::size_t(from.widePlaces[k]) : from.places[k]) + by);
    } else {
        r.places.reserve(r.places.size() + places);
        for (std::size_t k = 0; k < places; ++k)
            r.places.push_back(std::uint32_t(from.places[k] + by));
    }
}

void RowIndex::setEnd(std::size_t i, std::size_t end)
{
    // Only this row's end moves. When the value's length changed, the rows after it need shift(i +
    // 1, difference) to point at their own text again.
    setPlace(3 * i + 2, end);
}

void RowIndex::shift(std::size_t from, std::ptrdiff_t by)
{
    if (by == 0 || from >= size())
        return;
    Rows& r = ownRows();
    // The last row's end is the largest place.
    if (!r.wide && by > 0 && end(size() - 1) + std::size_t(by) > m_narrowLimit)
        widen();
    const std::size_t places = 3 * size();
    if (r.wide) {
        for (std::size_t k = 3 * from; k < places; ++k)
            r.widePlaces[k] = std::uint64_t(std::int64_t(r.widePlaces[k]) + by);
    } else {
        // Modulo 2^32, which is exact: every result fits.
        const auto step = std::uint32_t(by);
        // A move of -5 becomes a step of 4294967291, and 100 plus that wraps round to 95.
        for (std::size_t k = 3 * from; k < places; ++k)
            r.places[k] += step;
    }
}

std::string RowIndex::key(std::size_t i, std::string_view text) const
{
    std::string scratch;
    return std::string(key(i, text, scratch));
}

std::size_t RowIndex::nextOfHash(std::uint32_t hash, std::size_t from) const
{
    const std::vector<std::uint32_t>& hashes = rows().hashes;
    // The clamp keeps the starting iterator inside the vector for a `from` past the last row; the
    // search then gives size().
    const auto at = std::find(hashes.begin() + std::ptrdiff_t(std::min(from, size())), hashes.end(), hash);
    return std::size_t(at - hashes.begin());
}

std::size_t RowIndex::find(std::string_view key, std::string_view text) const
{
    std::string scratch;
    // Each call may overwrite `scratch`, which is fine because findBy() compares a key before it
    // asks for the next.
    return findBy(key, [&](std::size_t i) { return this->key(i, text, scratch); });
}

std::vector<std::pair<std::size_t, std::size_t>> RowIndex::repeatedKeys(std::string_view text) const
{
    std::vector<std::pair<std::size_t, std::size_t>> repeats;
    const std::size_t count = size();
    // Sorted hashes, without a set of 100k keys: only the rows of one hash have their keys read. Each hash
    // goes with its row in one 64-bit word, which sorts fastest; 2^32 rows would take a text of 24 GB at
    // the least.
    if (count > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("RowIndex: more rows than a bucket can hold");
    std::vector<std::uint64_t> hashes(count);
    // With the hash in the upper half, sorting brings equal hashes together and orders the rows
    // within them: hash 5 in row 3 sorts just before hash 5 in row 8.
    for (std::size_t i = 0; i < count; ++i)
        hashes[i] = std::uint64_t(hash(i)) << 32 | i;
    std::sort(hashes.begin(), hashes.end());
    const auto hashAt = [&](std::size_t a) { return std::uint32_t(hashes[a] >> 32); };
    const auto rowAt = [&](std::size_t a) { return std::size_t(hashes[a] & 0xFFFFFFFFu); };
    std::vector<std::string> keys;
    std::vector<bool> dropped;
    for (std::size_t run = 0; run < count;) {
        std::size_t end = run + 1;
        while (end < count && hashAt(end) == hashAt(run))
            ++end;
        if (end - run > 1) {
            keys.clear();
            for (std::size_t a = run; a < end; ++a)
                keys.push_back(key(rowAt(a), text));
            dropped.assign(end - run, false);
            for (std::size_t a = 0; a < end - run; ++a) {
                if (dropped[a])
                    continue;
                for (std::size_t b = a + 1; b < end - run; ++b) {
                    if (!dropped[b] && keys[b] == keys[a]) {
                        // If rows 2, 5 and 7 hold one key, this gives (2, 5) and (2, 7); 5 and 7
                        // are then marked dropped, so no pair (5, 7) follows. Different keys that
                        // merely share a hash give no pair.
                        repeats.emplace_back(rowAt(run + a), rowAt(run + b));
                        dropped[b] = true;
                    }
                }
            }
        }
        run = end;
    }
    return repeats;
}

std::size_t RowIndex::bytesHeld() const
{
    const Rows& r = rows();
    return r.hashes.capacity() * sizeof(std::uint32_t) + r.places.capacity() * sizeof(std::uint32_t)
        + r.widePlaces.capacity() * sizeof(std::uint64_t);
}

std::uint32_t RowIndex::hashOf(std::string_view key)
{
    const std::size_t h = std::hash<std::string_view>()(key);
    // Folds the upper half into the lower, so that all bits of a 64-bit hash count.
    return std::uint32_t(h ^ (std::uint64_t(h) >> 32));
}

std::string_view RowIndex::keyIn(std::string_view text, std::size_t at, std::string& scratch)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
        ++at;
    // After the opening quote: the key is the bytes up to the closing one unless an escape comes first.
    std::size_t close = at + 1;
    bool escaped = false;
    for (; close < text.size() && text[close] != '"'; ++close) {
        if (text[close] == '\\') {
            escaped = true;
            // Steps over the escaped character, so an escaped quote does not end the key: in
            // "a\"b" the backslash is at 2, the quote at 3 is skipped, and the closing one is
            // found at 5.
            ++close;
        }
    }
    if (!escaped)
        return text.substr(at + 1, close - at - 1);
    const json::Value decoded = json::parse(text.substr(at, close + 1 - at));
    scratch.assign(decoded.get_string().data(), decoded.get_string().size());
    return scratch;
}
