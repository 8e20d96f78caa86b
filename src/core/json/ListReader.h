#pragma once
// Reads a JSON object whose list under one key may run to 100k elements (a catalog): each element is
// handed over as it is read, decoded into a small arena the next element reuses, and the list itself
// stays out of the object read. The list is looked for in the object and in its "data" object, where
// answers of the server put their content.

#include "core/json/Json.h"

#include <functional>
#include <string>
#include <string_view>

namespace json {

class ListReader {
public:
    // An element of the list, valid during the call; `inData` when the list stands in "data". With the
    // length of the whole text, for a caller that sizes what it builds from the elements.
    using Element = std::function<void(const Value& element, bool inData, std::size_t textSize)>;

    ListReader(std::string key, Element each);

    // The document, with each list under the key (an array) read out through `each` and left empty.
    // Throws ParseError for text that is not JSON (the elements read until then were handed over).
    Value read(std::string_view text);

private:
    std::string m_key;
    Element m_each;
};

} // namespace json
