#include "core/json/ListReader.h"

#include "core/json/ValueBuilder.h"

#include <boost/json/basic_parser_impl.hpp>

#include <optional>
#include <utility>
#include <vector>

namespace json {

namespace {

using boost::system::error_code;

// Builds the document as ValueBuilder does, except inside the list: there each element is built on a
// stack of its own, in an arena, handed over whole and let go before the next one.
class ListHandler {
public:
    static constexpr std::size_t max_object_size = ValueBuilder::max_object_size;
    static constexpr std::size_t max_array_size = ValueBuilder::max_array_size;
    static constexpr std::size_t max_key_size = ValueBuilder::max_key_size;
    static constexpr std::size_t max_string_size = ValueBuilder::max_string_size;

    ListHandler(std::string key, ListReader::Begin begin, ListReader::Element each, std::size_t budget)
        : m_key(std::move(key))
        , m_begin(std::move(begin))
        , m_each(std::move(each))
        , m_budget(budget)
    {
        outer.st.reset();
        outer.setBudget(budget);
    }

    ValueBuilder outer;
    ListReader::Storage storage;

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }

    bool on_object_begin(error_code& ec)
    {
        if (m_inList)
            return opened(element().on_object_begin(ec));
        valueBegins();
        m_kinds.push_back(true);
        return outer.on_object_begin(ec);
    }
    bool on_object_end(std::size_t n, error_code& ec)
    {
        if (m_inList)
            return closed(m_inner.on_object_end(n, ec));
        m_kinds.pop_back();
        return outer.on_object_end(n, ec);
    }
    bool on_array_begin(error_code& ec)
    {
        if (m_inList)
            return opened(element().on_array_begin(ec));
        valueBegins(true);
        if (atTheList()) {
            m_inList = true;
            m_inData = m_kinds.size() == 2;
            m_begun[m_inData] = true;
            if (m_begin)
                m_begin(m_inData);
            return true;
        }
        m_kinds.push_back(false);
        return outer.on_array_begin(ec);
    }
    bool on_array_end(std::size_t n, error_code& ec)
    {
        if (m_inList && m_depth == 0) { // the list's own end: it stays in the document, empty
            m_inList = false;
            outer.st.push_array(0);
            return true;
        }
        if (m_inList)
            return closed(m_inner.on_array_end(n, ec));
        m_kinds.pop_back();
        return outer.on_array_end(n, ec);
    }

    bool on_key_part(boost::json::string_view s, std::size_t n, error_code& ec)
    {
        if (m_inList)
            return m_inner.on_key_part(s, n, ec);
        m_keyText.append(s.data(), s.size());
        return outer.on_key_part(s, n, ec);
    }
    bool on_key(boost::json::string_view s, std::size_t n, error_code& ec)
    {
        if (m_inList)
            return m_inner.on_key(s, n, ec);
        m_keyText.append(s.data(), s.size());
        if (m_kinds.size() == 1)
            m_keys[0] = m_keyText;
        else if (m_kinds.size() == 2)
            m_keys[1] = m_keyText;
        m_keyText.clear();
        m_keyed = true;
        return outer.on_key(s, n, ec);
    }

    bool on_string_part(boost::json::string_view s, std::size_t n, error_code& ec)
    {
        return m_inList ? element().on_string_part(s, n, ec) : (valueBegins(), outer.on_string_part(s, n, ec));
    }
    bool on_string(boost::json::string_view s, std::size_t n, error_code& ec)
    {
        return m_inList ? scalar(element().on_string(s, n, ec)) : (valueBegins(), outer.on_string(s, n, ec));
    }
    bool on_number_part(boost::json::string_view s, error_code& ec)
    {
        return m_inList ? element().on_number_part(s, ec) : (valueBegins(), outer.on_number_part(s, ec));
    }
    bool on_int64(std::int64_t i, boost::json::string_view s, error_code& ec)
    {
        return m_inList ? scalar(element().on_int64(i, s, ec)) : (valueBegins(), outer.on_int64(i, s, ec));
    }
    bool on_uint64(std::uint64_t u, boost::json::string_view s, error_code& ec)
    {
        return m_inList ? scalar(element().on_uint64(u, s, ec)) : (valueBegins(), outer.on_uint64(u, s, ec));
    }
    bool on_double(double d, boost::json::string_view s, error_code& ec)
    {
        return m_inList ? scalar(element().on_double(d, s, ec)) : (valueBegins(), outer.on_double(d, s, ec));
    }
    bool on_bool(bool b, error_code& ec)
    {
        return m_inList ? scalar(element().on_bool(b, ec)) : (valueBegins(), outer.on_bool(b, ec));
    }
    bool on_null(error_code& ec) { return m_inList ? scalar(element().on_null(ec)) : (valueBegins(), outer.on_null(ec)); }
    bool on_comment_part(boost::json::string_view, error_code&) { return true; }
    bool on_comment(boost::json::string_view, error_code&) { return true; }

private:
    // A member's value begins. The document keeps the last value of a key given twice, as a whole parse does:
    // a value that is not a list where a list began, or a "data" given again after a list began in it, leaves
    // none of the elements read at that place, so the reader is told to begin afresh there (and finds no list
    // this time).
    void valueBegins(bool array = false)
    {
        if (!m_keyed)
            return;
        m_keyed = false;
        if (!m_begin || (array && atTheList()))
            return;
        if (atTheList()) {
            if (m_begun[m_kinds.size() == 2])
                m_begin(m_kinds.size() == 2);
        } else if (m_kinds.size() == 1 && m_kinds[0] && m_keys[0] == "data" && m_begun[1]) {
            m_begin(true);
        }
    }

    // The member being read is the list: under the key in the document's object, or in its "data" object.
    bool atTheList() const
    {
        if (m_kinds.size() == 1)
            return m_kinds[0] && m_keys[0] == m_key;
        if (m_kinds.size() == 2)
            return m_kinds[0] && m_kinds[1] && m_keys[0] == "data" && m_keys[1] == m_key;
        return false;
    }

    // The builder of the element being read, started on its first piece.
    ValueBuilder& element()
    {
        if (!m_started) {
            m_value.reset();
            m_arena.reset();
            if (storage) {
                m_inner.st.reset(storage());
            } else {
                m_arena.emplace(m_buffer, sizeof m_buffer);
                m_inner.st.reset(boost::json::storage_ptr(&*m_arena));
            }
            m_inner.setBudget(m_budget);
            m_started = true;
        }
        return m_inner;
    }
    bool opened(bool ok)
    {
        ++m_depth;
        return ok;
    }
    bool closed(bool ok)
    {
        if (--m_depth == 0 && ok)
            handOver();
        return ok;
    }
    bool scalar(bool ok)
    {
        if (m_depth == 0 && ok)
            handOver();
        return ok;
    }
    void handOver()
    {
        m_value.emplace(m_inner.st.release());
        m_started = false;
        m_each(*m_value, m_inData);
    }

    std::string m_key;
    ListReader::Begin m_begin;
    ListReader::Element m_each;
    std::size_t m_budget;
    std::vector<bool> m_kinds; // the open containers outside the list: true for an object
    std::string m_keys[2];     // the key being read at the first and the second level
    std::string m_keyText;
    bool m_keyed = false;        // a key was read outside the list, and its value has not begun yet
    bool m_begun[2] = {false, false}; // a list began in the answer, in "data"
    bool m_inList = false;
    bool m_inData = false;
    // Inside the list: how deep in the current element, and whether it started.
    int m_depth = 0;
    bool m_started = false;
    // In this order: an element cut off by an error is let go before the arena that holds it.
    unsigned char m_buffer[16 * 1024];
    std::optional<boost::json::monotonic_resource> m_arena;
    ValueBuilder m_inner;
    std::optional<Value> m_value;
};

} // namespace

struct ListReader::Impl {
    Impl(std::string key, Begin begin, Element each, std::size_t budget)
        : feeder(std::move(key), std::move(begin), std::move(each), budget)
    {
    }
    PieceFeeder<ListHandler> feeder;
};

ListReader::ListReader(std::string key, Begin begin, Element each, std::size_t budget)
    : m_impl(std::make_unique<Impl>(std::move(key), std::move(begin), std::move(each), budget))
{
}

ListReader::~ListReader() = default;

void ListReader::buildElementsIn(Storage storage) { m_impl->feeder.handler().storage = std::move(storage); }

void ListReader::write(std::string_view piece) { m_impl->feeder.write(piece); }

Value ListReader::finish()
{
    m_impl->feeder.finish();
    return m_impl->feeder.handler().outer.st.release();
}

Value ListReader::read(std::string_view text)
{
    write(text);
    return finish();
}

} // namespace json
