#include "core/storage/RowTexts.h"

#include "core/utils/LargePages.h"

#include <algorithm>
#include <functional>

RowTexts::RowTexts(QString bucket)
    : m_bucket(std::move(bucket))
    , m_rowName("A row of \"" + m_bucket.toStdString() + "\"")
{
}

std::optional<std::string> RowTexts::keyOf(const json::Object& row)
{
    const json::Value* id = row.if_contains("id");
    if (!id)
        return std::nullopt;
    switch (id->kind()) {
    case boost::json::kind::string: return std::string(id->get_string());
    case boost::json::kind::int64: return std::to_string(id->get_int64());
    case boost::json::kind::uint64: return std::to_string(id->get_uint64());
    case boost::json::kind::double_: return json::formatDouble(id->get_double());
    case boost::json::kind::bool_: return std::string(id->get_bool() ? "true" : "false");
    default: return std::nullopt;
    }
}

void RowTexts::add(const json::Object& row)
{
    std::optional<std::string> key = keyOf(row);
    if (!key)
        return;
    // Rows sit two levels down in the file (its object, then the bucket's).
    json::checkDepth(row, 2, m_rowName);
    m_text += m_text.empty() ? '{' : ',';
    json::writeStringTo(m_text, *key);
    m_text += ':';
    m_starts.push_back(m_text.size());
    json::writeTo(m_text, row);
    m_ends.push_back(m_text.size());
    m_keys.push_back(std::move(*key));
    m_repeatsFound = false;
}

void RowTexts::reserve(std::size_t rows, std::size_t bytes)
{
    if (bytes > m_text.capacity()) {
        m_text.reserve(bytes);
        preferLargePages(m_text.data(), m_text.capacity());
    }
    m_starts.reserve(rows);
    m_ends.reserve(rows);
    m_keys.reserve(rows);
}

void RowTexts::append(RowTexts&& later)
{
    if (later.m_keys.empty())
        return;
    // Their opening brace becomes the comma between the two.
    const std::size_t shift = m_text.size();
    m_text += m_text.empty() ? '{' : ',';
    m_text.append(later.m_text, 1);
    m_starts.reserve(m_starts.size() + later.m_starts.size());
    m_ends.reserve(m_ends.size() + later.m_ends.size());
    m_keys.reserve(m_keys.size() + later.m_keys.size());
    for (std::size_t i = 0; i < later.m_keys.size(); ++i) {
        m_starts.push_back(later.m_starts[i] + shift);
        m_ends.push_back(later.m_ends[i] + shift);
        m_keys.push_back(std::move(later.m_keys[i]));
    }
    later = RowTexts(later.m_bucket);
    m_repeatsFound = false;
}

void RowTexts::findRepeatedKeys()
{
    m_repeats.clear();
    const std::size_t count = m_keys.size();
    std::vector<std::pair<std::size_t, std::size_t>> hashes(count);
    for (std::size_t i = 0; i < count; ++i)
        hashes[i] = {std::hash<std::string>()(m_keys[i]), i};
    std::sort(hashes.begin(), hashes.end());
    std::vector<bool> dropped(count, false);
    for (std::size_t run = 0; run < count;) {
        std::size_t end = run + 1;
        while (end < count && hashes[end].first == hashes[run].first)
            ++end;
        for (std::size_t a = run; a < end; ++a) {
            const std::size_t first = hashes[a].second;
            if (dropped[first])
                continue;
            for (std::size_t b = a + 1; b < end; ++b) {
                const std::size_t later = hashes[b].second;
                if (!dropped[later] && m_keys[later] == m_keys[first]) {
                    m_repeats.emplace_back(first, later);
                    dropped[later] = true;
                }
            }
        }
        run = end;
    }
    m_repeatsFound = true;
}
