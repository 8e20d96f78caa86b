#pragma once
// A short list of JSON objects kept inside a record that most of the time holds none (a product's
// variants, add-ons and spice levels): one pointer, where a vector takes three. A catalog of 300k products
// keeps three of these each, nearly all empty. Read like the vector it wraps; a copy copies the objects.

#include <boost/json/object.hpp>

#include <cstddef>
#include <memory>
#include <vector>

class JsonObjectList {
public:
    JsonObjectList() = default;
    JsonObjectList(std::vector<boost::json::object> objects);
    JsonObjectList(const JsonObjectList& other);
    JsonObjectList(JsonObjectList&&) noexcept = default;
    JsonObjectList& operator=(const JsonObjectList& other);
    JsonObjectList& operator=(JsonObjectList&&) noexcept = default;
    ~JsonObjectList() = default;

    bool empty() const { return !m_objects; }
    std::size_t size() const { return m_objects ? m_objects->size() : 0; }
    const boost::json::object& operator[](std::size_t i) const { return (*m_objects)[i]; }
    const boost::json::object* begin() const { return m_objects ? m_objects->data() : nullptr; }
    const boost::json::object* end() const { return m_objects ? m_objects->data() + m_objects->size() : nullptr; }

    // The objects as a vector (an empty one when there are none).
    const std::vector<boost::json::object>& objects() const;

    bool operator==(const JsonObjectList& other) const { return objects() == other.objects(); }

private:
    // Null when the list is empty, so an empty list allocates nothing.
    std::unique_ptr<std::vector<boost::json::object>> m_objects;
};
