#include "core/json/ElementChunks.h"

#include <boost/json/monotonic_resource.hpp>

#include <algorithm>

namespace json {

ElementChunks::ElementChunks(std::size_t chunkSize) : m_chunkSize(std::max<std::size_t>(chunkSize, 1)) {}

void ElementChunks::add(const Value& element)
{
    if (m_chunks.empty() || m_chunks.back().values.size() >= m_chunkSize) {
        // Values in the vector share the chunk's arena; reserved, so that none moves while the chunk fills.
        Chunk fresh{boost::json::make_shared_resource<boost::json::monotonic_resource>(), {}};
        fresh.values.reserve(m_chunkSize);
        m_chunks.push_back(std::move(fresh));
    }
    Chunk& last = m_chunks.back();
    last.values.emplace_back(element, last.arena);
    ++m_size;
}

void ElementChunks::clear()
{
    m_chunks.clear();
    m_size = 0;
}

} // namespace json
