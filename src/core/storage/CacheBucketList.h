#pragma once
// The buckets of cache_items.json in file order, found by name without a scan: a file of 40,000 buckets is
// read in one pass. A bucket's name never changes once it is in the list.

#include "core/storage/CacheBucket.h"

#include <string>
#include <unordered_map>
#include <vector>

class CacheBucketList {
public:
    CacheBucket* find(const std::string& name);
    CacheBucket& add(CacheBucket bucket);
    void clear();
    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }
    std::vector<CacheBucket>::iterator begin() { return m_entries.begin(); }
    std::vector<CacheBucket>::iterator end() { return m_entries.end(); }

private:
    std::vector<CacheBucket> m_entries;
    std::unordered_map<std::string, std::size_t> m_index;
};
