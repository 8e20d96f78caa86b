#include "core/storage/RowIndex.h"

#include "core/json/Json.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

void RowIndex::clear()
{
    m_hashes.clear();
    m_places.clear();
    m_widePlaces.clear();
    m_wide = false;
}

void RowIndex::reserve(std::size_t rows)
{
    m_hashes.reserve(rows);
    if (m_wide)
        m_widePlaces.reserve(3 * rows);
    else
        m_places.reserve(3 * rows);
}

void RowIndex::widen()
{
    if (m_wide)
        return;
    std::vector<std::uint64_t> wide(m_places.begin(), m_places.end());
    wide.reserve(std::max<std::size_t>(m_places.capacity(), wide.size()));
    m_widePlaces = std::move(wide);
    m_places = {};
    m_wide = true;
}

void RowIndex::setPlace(std::size_t k, std::size_t value)
{
    if (!m_wide && value > m_narrowLimit)
        widen();
    if (m_wide)
        m_widePlaces[k] = value;
    else
        m_places[k] = std::uint32_t(value);
}

void RowIndex::add(std::string_view key, std::size_t keyAt, std::size_t start, std::size_t end)
{
    // The end is the largest of the three.
    if (!m_wide && end > m_narrowLimit)
        widen();
    if (m_wide) {
        m_widePlaces.insert(m_widePlaces.end(), {keyAt, start, end});
    } else {
        m_places.insert(m_places.end(), {std::uint32_t(keyAt), std::uint32_t(start), std::uint32_t(end)});
    }
    m_hashes.push_back(hashOf(key));
}

void RowIndex::append(const RowIndex& later, std::size_t by)
{
    if (later.empty())
        return;
    if (!m_wide && (later.m_wide || later.end(later.size() - 1) + by > m_narrowLimit))
        widen();
    m_hashes.insert(m_hashes.end(), later.m_hashes.begin(), later.m_hashes.end());
    const std::size_t places = 3 * later.size();
    if (m_wide) {
        m_widePlaces.reserve(m_widePlaces.size() + places);
        for (std::size_t k = 0; k < places; ++k)
            m_widePlaces.push_back(later.place(k) + by);
    } else {
        m_places.reserve(m_places.size() + places);
        for (std::size_t k = 0; k < places; ++k)
            m_places.push_back(std::uint32_t(later.m_places[k] + by));
    }
}

void RowIndex::setEnd(std::size_t i, std::size_t end)
{
    setPlace(3 * i + 2, end);
}

void RowIndex::shift(std::size_t from, std::ptrdiff_t by)
{
    if (by == 0 || from >= size())
        return;
    // The last row's end is the largest place.
    if (!m_wide && by > 0 && end(size() - 1) + std::size_t(by) > m_narrowLimit)
        widen();
    const std::size_t places = 3 * size();
    if (m_wide) {
        for (std::size_t k = 3 * from; k < places; ++k)
            m_widePlaces[k] = std::uint64_t(std::int64_t(m_widePlaces[k]) + by);
    } else {
        // Modulo 2^32, which is exact: every result fits.
        const auto step = std::uint32_t(by);
        for (std::size_t k = 3 * from; k < places; ++k)
            m_places[k] += step;
    }
}

std::string RowIndex::key(std::size_t i, std::string_view text) const
{
    std::string scratch;
    return std::string(key(i, text, scratch));
}

std::size_t RowIndex::nextOfHash(std::uint32_t hash, std::size_t from) const
{
    const auto at = std::find(m_hashes.begin() + std::ptrdiff_t(std::min(from, size())), m_hashes.end(), hash);
    return std::size_t(at - m_hashes.begin());
}

std::size_t RowIndex::find(std::string_view key, std::string_view text) const
{
    std::string scratch;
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
    for (std::size_t i = 0; i < count; ++i)
        hashes[i] = std::uint64_t(m_hashes[i]) << 32 | i;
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
    return m_hashes.capacity() * sizeof(std::uint32_t) + m_places.capacity() * sizeof(std::uint32_t)
        + m_widePlaces.capacity() * sizeof(std::uint64_t);
}

std::uint32_t RowIndex::hashOf(std::string_view key)
{
    const std::size_t h = std::hash<std::string_view>()(key);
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
            ++close;
        }
    }
    if (!escaped)
        return text.substr(at + 1, close - at - 1);
    const json::Value decoded = json::parse(text.substr(at, close + 1 - at));
    scratch.assign(decoded.get_string().data(), decoded.get_string().size());
    return scratch;
}
