#pragma once
// Decodes values where they lie in a text: buckets one level down in the file, rows two. A row read for a
// reader lives in a small arena that the next row reuses: no allocation per row and no tree left to free.

#include "core/json/Json.h"
#include "core/storage/CacheFileText.h"

#include <boost/json/monotonic_resource.hpp>

#include <optional>

class CacheRowParser {
public:
    json::Value bucketAt(CacheFileText& text) { return text.parse(m_buckets); }
    json::Value rowValueAt(CacheFileText& text) { return text.parse(m_rows); }

    // Valid until the next row is read.
    const json::Value& rowAt(CacheFileText& text)
    {
        m_row.reset();
        m_arena.reset();
        m_arena.emplace(m_buffer, sizeof m_buffer);
        // Constructed, not assigned: an assignment would copy the row out of the arena into the heap.
        return m_row.emplace(text.parse(m_rows, boost::json::storage_ptr(&*m_arena)));
    }

private:
    json::ValueReader m_buckets{1};
    json::ValueReader m_rows{2};
    unsigned char m_buffer[16 * 1024];
    std::optional<boost::json::monotonic_resource> m_arena;
    std::optional<json::Value> m_row;
};
