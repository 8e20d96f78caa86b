/*
 * Builds a bucket's text and its row index side by side. Each row passes through startRow(), which
 * writes the separator and key, then through a writer for the value, and only then enters the
 * index. Pieces built apart are joined by moving the later offsets on.
 */
#include "core/storage/RowTexts.h"

#include "core/utils/LargePages.h"

RowTexts::RowTexts(QString bucket)
    : m_bucket(std::move(bucket))
    , m_rowName("A row of \"" + m_bucket.toStdString() + "\"")
{
}

RowTexts RowTexts::sameAsFile(QString bucket, FileTextCompare::Span span, RowTexts changed,
                              std::vector<std::string> deleted)
{
    // Repeats already found for `changed` are not carried over; the result starts with none found.
    RowTexts rows(std::move(bucket));
    rows.m_text = std::move(changed.m_text);
    rows.m_index = std::move(changed.m_index);
    span.rows.reset(); // the file's row index served the comparison only
    rows.m_sameAsFile = std::move(span);
    rows.m_deleted = std::move(deleted);
    return rows;
}

// The number 12 and the string "12" give the same key, so such rows count as repeats.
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
    // The depth check comes before any writing, so a row it refuses leaves text and index as they
    // were.
    addWritten(*key, [&row](std::string& text) { json::writeTo(text, row); });
}

std::size_t RowTexts::startRow(std::string_view key)
{
    m_text += m_text.empty() ? '{' : ',';
    // For a first key "12" the text becomes {"12": with the key at 1 and its value at 6.
    const std::size_t keyAt = m_text.size();
    json::writeStringTo(m_text, key);
    m_text += ':';
    return keyAt;
}

void RowTexts::reserve(std::size_t rows, std::size_t bytes)
{
    if (bytes > m_text.capacity()) {
        m_text.reserve(bytes);
        preferLargePages(m_text.data(), m_text.capacity());
    }
    m_index.reserve(rows);
}

void RowTexts::append(RowTexts&& later)
{
    if (later.m_index.empty())
        return;
    // Their opening brace becomes the comma between the two.
    const std::size_t shift = m_text.size();
    // After 100 bytes, the later text's brace at 0 becomes the comma at 100, and its first key
    // moves from 1 to 101.
    m_text += m_text.empty() ? '{' : ',';
    m_text.append(later.m_text, 1);
    m_index.append(later.m_index, shift);
    later = RowTexts(later.m_bucket);
    m_repeatsFound = false;
}

void RowTexts::findRepeatedKeys()
{
    m_repeats = m_index.repeatedKeys(m_text);
    m_repeatsFound = true;
}
