#pragma once
// Copies of a long list's elements as a reader hands them over (each is valid only during its call), kept in
// chunks with memory of their own, for work that runs later on another thread, a chunk per task. Copying an
// element into its chunk's arena costs little beside making a record of it, so the thread that reads the
// text does only that; the memory goes with the chunk, in one piece.

#include "core/json/Json.h"

#include <cstddef>
#include <vector>

namespace json {

class ElementChunks {
public:
    explicit ElementChunks(std::size_t chunkSize = 2048);

    void add(const Value& element);
    void clear();

    std::size_t size() const { return m_size; }
    std::size_t chunkCount() const { return m_chunks.size(); }
    const std::vector<Value>& chunk(std::size_t i) const { return m_chunks[i].values; }

private:
    struct Chunk {
        boost::json::storage_ptr arena;
        std::vector<Value> values;
    };
    std::vector<Chunk> m_chunks;
    std::size_t m_chunkSize;
    std::size_t m_size = 0;
};

} // namespace json
