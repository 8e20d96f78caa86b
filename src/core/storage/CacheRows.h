#pragma once
// The rows of one cache bucket as a read gives them: every row is a JSON object, in stored order.
//
// A read does not copy the rows. It shares the store's decoded bucket, which the store never changes while
// a CacheRows still refers to it (a later change works on a fresh copy), so the rows stay exactly what
// was read for as long as they are held. Use toArray() for rows to change.

#include "core/json/Json.h"

#include <cstddef>
#include <iterator>
#include <memory>

class CacheRows {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = json::Value;
        using difference_type = std::ptrdiff_t;
        using pointer = const json::Value*;
        using reference = const json::Value&;

        const_iterator() = default;
        explicit const_iterator(const boost::json::key_value_pair* at) : m_at(at) {}
        reference operator*() const { return m_at->value(); }
        pointer operator->() const { return &m_at->value(); }
        reference operator[](difference_type n) const { return m_at[n].value(); }
        const_iterator& operator++() { ++m_at; return *this; }
        const_iterator operator++(int) { const_iterator old = *this; ++m_at; return old; }
        const_iterator& operator--() { --m_at; return *this; }
        const_iterator operator--(int) { const_iterator old = *this; --m_at; return old; }
        const_iterator& operator+=(difference_type n) { m_at += n; return *this; }
        const_iterator& operator-=(difference_type n) { m_at -= n; return *this; }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) { return a.m_at - b.m_at; }
        friend auto operator<=>(const const_iterator&, const const_iterator&) = default;

    private:
        const boost::json::key_value_pair* m_at = nullptr;
    };

    CacheRows() = default;
    // `bucket` holds an object whose values are all objects.
    explicit CacheRows(std::shared_ptr<const json::Value> bucket);

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    const json::Value& operator[](std::size_t index) const;
    const_iterator begin() const;
    const_iterator end() const;

    // Copies of the rows, to change or keep apart from the store.
    json::Array toArray() const;

private:
    std::shared_ptr<const json::Value> m_bucket;
};
