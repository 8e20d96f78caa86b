#pragma once
// The journal's rows of a cache bucket by key, for a pass over the bucket's rows: a row's key is read from the
// text only when its hash is one of theirs.

#include "core/storage/CacheBucket.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

class CachePendingKeys {
public:
    static constexpr std::size_t npos = std::size_t(-1);

    explicit CachePendingKeys(const CacheBucket::Rows& rows);

    // The place among the rows of the key of row `i` of `index` (read from `text`); npos when none has it.
    std::size_t find(const RowIndex& index, std::size_t i, std::string_view text);
    // Whether a row of a key of this hash may be among them; the place of `key` among them (npos: none).
    bool mayHold(std::uint32_t hash) const { return !m_at.empty() && m_hashes.count(hash) > 0; }
    std::size_t find(std::string_view key) const;

private:
    std::unordered_set<std::uint32_t> m_hashes;
    std::unordered_map<std::string_view, std::size_t> m_at;
    std::string m_scratch;
};
