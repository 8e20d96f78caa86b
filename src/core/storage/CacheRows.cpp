/*
 * Reads rows straight out of the shared bucket object, copying them only in toArray(). With no
 * bucket the size is 0 and begin() equals end(), so loops do nothing.
 */
#include "core/storage/CacheRows.h"

CacheRows::CacheRows(std::shared_ptr<const json::Value> bucket)
    : m_bucket(std::move(bucket))
{
}

std::size_t CacheRows::size() const { return m_bucket ? m_bucket->get_object().size() : 0; }

// No range check: index must be below size().
const json::Value& CacheRows::operator[](std::size_t index) const { return begin()[std::ptrdiff_t(index)]; }

CacheRows::const_iterator CacheRows::begin() const
{
    return m_bucket ? const_iterator(m_bucket->get_object().begin()) : const_iterator();
}

CacheRows::const_iterator CacheRows::end() const
{
    return m_bucket ? const_iterator(m_bucket->get_object().end()) : const_iterator();
}

json::Array CacheRows::toArray() const
{
    json::Array rows;
    rows.reserve(size());
    for (const json::Value& row : *this)
        rows.push_back(row);
    return rows;
}
