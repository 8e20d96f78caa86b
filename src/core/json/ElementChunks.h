#pragma once
// A long list's elements as a reader hands them over, kept in chunks with memory of their own, for work that
// runs later on other threads, a chunk per task. An element the reader built in its chunk's memory (see
// storage()) is moved in, not copied: the thread that reads the text does nothing more per element than
// decoding it. The memory goes with the chunk, in one piece.

#include "core/json/Json.h"

#include <cstddef>
#include <vector>

namespace json {

class ElementChunks {
public:
    explicit ElementChunks(std::size_t chunkSize = 2048);

    // The memory the next element is to be built in: its chunk's.
    boost::json::storage_ptr storage();
    // Keeps the element, moved: built in storage(), it stays where it was built.
    void add(Value&& element);
    void clear();

    std::size_t size() const { return m_size; }
    std::size_t chunkCount() const { return m_chunks.size(); }
    const std::vector<Value>& chunk(std::size_t i) const { return m_chunks[i].values; }

private:
    void startChunkIfFull();

    struct Chunk {
        boost::json::storage_ptr arena;
        std::vector<Value> values;
    };
    std::vector<Chunk> m_chunks;
    std::size_t m_chunkSize;
    std::size_t m_size = 0;
};

} // namespace json
