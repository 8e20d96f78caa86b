#include "core/storage/RowTexts.h"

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
    json::checkDepth(row, 2, "A row of \"" + m_bucket.toStdString() + "\"");
    // Sized from the first rows once they are written: 60 MB of text would otherwise be moved to a larger
    // buffer again and again as it grows.
    constexpr std::size_t kSample = 64;
    if (m_keys.size() == kSample && m_expected > kSample)
        m_text.reserve(m_text.size() / kSample * m_expected / 10 * 11);
    m_starts.push_back(m_text.size());
    json::writeTo(m_text, row);
    m_ends.push_back(m_text.size());
    m_keys.push_back(std::move(*key));
}

void RowTexts::reserve(std::size_t rows)
{
    m_expected = rows;
    m_starts.reserve(rows);
    m_ends.reserve(rows);
    m_keys.reserve(rows);
}
