/*
 * Maps keys to their places by views into the constructor's rows, so those rows must outlive the
 * object; the hashes only sift, the map decides.
 */
#include "core/storage/CachePendingKeys.h"

CachePendingKeys::CachePendingKeys(const CacheBucket::Rows& rows)
{
    m_at.reserve(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        m_hashes.insert(RowIndex::hashOf(rows[k].first));
        // For a key given twice, emplace keeps the first place.
        m_at.emplace(rows[k].first, k);
    }
}

std::size_t CachePendingKeys::find(const RowIndex& index, std::size_t i, std::string_view text)
{
    if (!mayHold(index.hash(i)))
        return npos;
    return find(index.key(i, text, m_scratch));
}

std::size_t CachePendingKeys::find(std::string_view key) const
{
    const auto at = m_at.find(key);
    return at == m_at.end() ? npos : at->second;
}
