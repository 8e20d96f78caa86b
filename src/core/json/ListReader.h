#pragma once
// Reads a JSON object whose list under one key may run to 100k elements (a catalog): each element is
// handed over as it is read, decoded into a small arena the next element reuses (or into memory the caller
// names, to keep the element without a copy), and the list itself stays out of the object read. The list is
// looked for in the object and in its "data" object, where answers of the server put their content. The
// text may come in pieces, as an answer arrives.

#include "core/json/Json.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace json {

class ListReader {
public:
    // A list under the key begins; `inData` when it stands in "data". A key the text holds twice begins its
    // list again: the document keeps the last of the two, as a whole parse does, so whatever came of the
    // elements of the earlier list at that place is to be dropped. The same is told when the later value is
    // no list at all, or when "data" itself is given again: no elements follow then.
    using Begin = std::function<void(bool inData)>;
    // An element of the list, valid during the call; it may be moved from (see buildElementsIn).
    using Element = std::function<void(Value& element, bool inData)>;
    // The memory the next element is to be built in.
    using Storage = std::function<boost::json::storage_ptr()>;

    // `budget` bounds the room the document outside the list takes, and each element on its own, once
    // built (see StreamParser).
    ListReader(std::string key, Begin begin, Element each, std::size_t budget = std::size_t(-1));
    ~ListReader();
    ListReader(const ListReader&) = delete;
    ListReader& operator=(const ListReader&) = delete;

    // Each element is built in the memory `storage` gives when it begins, instead of the reader's own
    // (reused for the next element), so that the element can be moved out of the call and kept without a
    // copy. Called before the first piece.
    void buildElementsIn(Storage storage);

    // Takes the next piece of the text, handing over the elements it completes. Throws ParseError as soon
    // as the text can no longer be JSON (the elements read until then were handed over), SizeError past
    // the budget; an exception of `begin` or `each` passes through.
    void write(std::string_view piece);
    // The document, with each list under the key (an array) read out and left empty, once the whole text
    // is in. Throws ParseError for a text that ended early.
    Value finish();

    // The whole text at once.
    Value read(std::string_view text);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace json
