/*
 * Buckets sit in a vector, and a map gives each name's position there.
 */
#include "core/storage/CacheBucketList.h"

CacheBucket* CacheBucketList::find(const std::string& name)
{
    const auto at = m_index.find(name);
    return at == m_index.end() ? nullptr : &m_entries[at->second];
}

CacheBucket& CacheBucketList::add(CacheBucket bucket)
{
    // Runs before the append, while size() is still the new position and the name is unmoved.
    m_index.emplace(bucket.name, m_entries.size());
    return m_entries.emplace_back(std::move(bucket));
}

void CacheBucketList::clear()
{
    m_entries.clear();
    m_index.clear();
}
