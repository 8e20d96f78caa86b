#include "core/json/ElementChunks.h"

#include <boost/json/monotonic_resource.hpp>

#include <algorithm>

namespace json {

ElementChunks::ElementChunks(std::size_t chunkSize) : m_chunkSize(std::max<std::size_t>(chunkSize, 1)) {}

void ElementChunks::startChunkIfFull()
{
    if (!m_chunks.empty() && m_chunks.back().values.size() < m_chunkSize)
        return;
    // Values in the vector live in the chunk's arena; reserved, so that the vector never moves them.
    Chunk fresh{boost::json::make_shared_resource<boost::json::monotonic_resource>(), {}};
    fresh.values.reserve(m_chunkSize);
    m_chunks.push_back(std::move(fresh));
}

boost::json::storage_ptr ElementChunks::storage()
{
    startChunkIfFull();
    return m_chunks.back().arena;
}

void ElementChunks::add(Value&& element)
{
    startChunkIfFull();
    // A value keeps the memory it was built in, counted: should it come from another chunk's arena, that
    // arena lives on with it.
    m_chunks.back().values.push_back(std::move(element));
    ++m_size;
}

void ElementChunks::clear()
{
    m_chunks.clear();
    m_size = 0;
}

} // namespace json
