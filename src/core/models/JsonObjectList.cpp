#include "core/models/JsonObjectList.h"

#include <utility>

JsonObjectList::JsonObjectList(std::vector<boost::json::object> objects)
{
    // An empty vector leaves the pointer null. empty() tests only the pointer, so a non-null
    // pointer must hold at least one object.
    if (!objects.empty())
        m_objects = std::make_unique<std::vector<boost::json::object>>(std::move(objects));
}

JsonObjectList::JsonObjectList(const JsonObjectList& other)
{
    if (other.m_objects)
        m_objects = std::make_unique<std::vector<boost::json::object>>(*other.m_objects);
}

JsonObjectList& JsonObjectList::operator=(const JsonObjectList& other)
{
    // The copy is complete before it is moved in, so a failed allocation leaves this list
    // unchanged.
    if (this != &other)
        *this = JsonObjectList(other);
    return *this;
}

const std::vector<boost::json::object>& JsonObjectList::objects() const
{
    static const std::vector<boost::json::object> none;
    return m_objects ? *m_objects : none;
}
