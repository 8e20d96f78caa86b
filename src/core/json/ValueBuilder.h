#pragma once
// The handler our parsers give Boost's basic_parser: shared by the whole-text parse and the readers that
// hand values over piece by piece, so every one of them reads numbers the same way.

#include "core/json/Json.h"

#include <boost/json.hpp>
#include <boost/json/basic_parser.hpp>
#include <boost/system/errc.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace json {

// Builds the value as Boost's own parser does, except for doubles: Boost 1.81 computes them with a rounding
// error of up to an ulp, so each one is read again from its text, exactly. With a budget, the room the value
// takes is counted as it is built and the parse stops with sizeErrorCode() once it would pass the budget. The
// count is what the heap gives for it, not what the bytes come to: each block of a container, long text or
// key as the allocator rounds it, and the parser's own stack of values not yet in their container, which
// doubles as it fills and is held until the parse ends. Counted by the bytes of its values alone, a tree of
// short keys and texts would seem half its size.
class ValueBuilder {
public:
    static constexpr std::size_t max_object_size = boost::json::object::max_size();
    static constexpr std::size_t max_array_size = boost::json::array::max_size();
    static constexpr std::size_t max_key_size = boost::json::string::max_size();
    static constexpr std::size_t max_string_size = boost::json::string::max_size();

    boost::json::value_stack st;

    // A parser's options for values that sit `enclosing` levels down in their document.
    static boost::json::parse_options options(int enclosing = 0)
    {
        boost::json::parse_options options;
        options.max_depth = std::size_t(std::max(maxDepth - enclosing, 1));
        return options;
    }
    // Editors on Windows put a byte-order mark in front of UTF-8 text; it is no part of the document. Takes
    // it off `text` and gives how many bytes that was.
    static std::size_t skipByteOrderMark(std::string_view& text)
    {
        constexpr std::string_view bom = "\xEF\xBB\xBF";
        if (text.substr(0, bom.size()) != bom)
            return 0;
        text.remove_prefix(bom.size());
        return bom.size();
    }
    static std::string reasonOf(const boost::system::error_code& ec, int enclosing = 0)
    {
        if (ec == sizeErrorCode())
            return "larger than allowed once read";
        return ec == boost::json::error::too_deep
            ? "nested deeper than " + std::to_string(maxDepth - enclosing) + " levels"
            : ec.message();
    }
    static boost::system::error_code sizeErrorCode()
    {
        return boost::system::errc::make_error_code(boost::system::errc::value_too_large);
    }

    // Starts counting a new value from nothing.
    void setBudget(std::size_t bytes)
    {
        budget_ = bytes;
        used_ = 0;
        pending_ = 0;
        pendingChars_ = 0;
        stackValues_ = 0;
        stackBlock_ = 0;
    }
    // What the value built so far takes, with the parser's stack, as counted against the budget.
    std::size_t used() const { return used_; }

    // What the heap takes for a block of `bytes`: glibc's malloc adds a word of its own, rounds to 16 bytes
    // and gives no block under 32 (other allocators round alike).
    static constexpr std::size_t heapBlock(std::size_t bytes)
    {
        return std::max<std::size_t>(32, (bytes + 8 + 15) & ~std::size_t(15));
    }

    bool on_document_begin(boost::system::error_code&) { return true; }
    bool on_document_end(boost::system::error_code&) { return true; }
    bool on_object_begin(boost::system::error_code&) { return true; }
    bool on_object_end(std::size_t n, boost::system::error_code& ec)
    {
        // An object's keys wait on the stack beside its values.
        if (!closeContainer(2 * n, n ? heapBlock(kObjectHead + n * objectSlot(n)) : 0, ec))
            return false;
        st.push_object(n);
        return true;
    }
    bool on_array_begin(boost::system::error_code&) { return true; }
    bool on_array_end(std::size_t n, boost::system::error_code& ec)
    {
        if (!closeContainer(n, n ? heapBlock(kArrayHead + n * sizeof(boost::json::value)) : 0, ec))
            return false;
        st.push_array(n);
        return true;
    }
    bool on_key_part(boost::json::string_view s, std::size_t, boost::system::error_code& ec)
    {
        if (!stackChars(s.size(), ec))
            return false;
        st.push_chars(s);
        return true;
    }
    bool on_key(boost::json::string_view s, std::size_t, boost::system::error_code& ec)
    {
        // A key is always a block of its own, with its terminating zero.
        const std::size_t length = pendingChars_ + s.size();
        if (!pushValue(heapBlock(length + 1), ec))
            return false;
        st.push_key(s);
        return true;
    }
    bool on_string_part(boost::json::string_view s, std::size_t, boost::system::error_code& ec)
    {
        if (!stackChars(s.size(), ec))
            return false;
        st.push_chars(s);
        return true;
    }
    bool on_string(boost::json::string_view s, std::size_t, boost::system::error_code& ec)
    {
        if (!pushValue(textBlock(pendingChars_ + s.size()), ec))
            return false;
        st.push_string(s);
        return true;
    }
    // A number split over two pieces of input: parse() hands over the whole text at once, and a text read
    // in pieces splits few numbers, so this is rare.
    bool on_number_part(boost::json::string_view s, boost::system::error_code& ec)
    {
        if (!charge(s.size(), ec)) // a number without end is text held all the same
            return false;
        numberStart_.append(s.data(), s.size());
        return true;
    }
    bool on_int64(std::int64_t i, boost::json::string_view, boost::system::error_code& ec)
    {
        if (!pushValue(0, ec))
            return false;
        numberStart_.clear();
        st.push_int64(i);
        return true;
    }
    bool on_uint64(std::uint64_t u, boost::json::string_view, boost::system::error_code& ec)
    {
        if (!pushValue(0, ec))
            return false;
        numberStart_.clear();
        st.push_uint64(u);
        return true;
    }
    bool on_double(double d, boost::json::string_view s, boost::system::error_code& ec)
    {
        if (!pushValue(0, ec))
            return false;
        if (numberStart_.empty() && boostIsExact(s)) {
            st.push_double(d);
            return true;
        }
        const char* first = s.data();
        const char* last = s.data() + s.size();
        if (!numberStart_.empty()) {
            numberStart_.append(s.data(), s.size());
            first = numberStart_.data();
            last = first + numberStart_.size();
        }
        double exact = 0.0;
        // Out of the double's range Boost's infinity or zero stands.
        const auto read = std::from_chars(first, last, exact);
        if (read.ec == std::errc() && read.ptr == last)
            d = exact;
        numberStart_.clear();
        st.push_double(d);
        return true;
    }
    bool on_bool(bool b, boost::system::error_code& ec)
    {
        if (!pushValue(0, ec))
            return false;
        st.push_bool(b);
        return true;
    }
    bool on_null(boost::system::error_code& ec)
    {
        if (!pushValue(0, ec))
            return false;
        st.push_null();
        return true;
    }
    bool on_comment_part(boost::json::string_view, boost::system::error_code&) { return true; }
    bool on_comment(boost::json::string_view, boost::system::error_code&) { return true; }

private:
    // Boost's layout: an array's block starts with its size and capacity, an object's also with the salt of
    // its hash; an object of more than 18 members has a bucket index after its members. A text of up to 14
    // bytes sits inside its value; a longer one has a block of its own (a header, at least 30 bytes of room
    // and a terminating zero).
    static constexpr std::size_t kArrayHead = 8;
    static constexpr std::size_t kObjectHead = 16;
    static constexpr std::size_t kSmallObject = 18;
    static constexpr std::size_t kInlineText = 14;
    static constexpr std::size_t kStackFirstValues = 16;
    static constexpr std::size_t objectSlot(std::size_t members)
    {
        return sizeof(boost::json::key_value_pair) + (members > kSmallObject ? sizeof(std::uint32_t) : 0);
    }
    static constexpr std::size_t textBlock(std::size_t length)
    {
        return length <= kInlineText ? 0 : heapBlock(8 + std::max<std::size_t>(length, 30) + 1);
    }

    bool charge(std::size_t bytes, boost::system::error_code& ec)
    {
        if (bytes > budget_ - used_) {
            ec = sizeErrorCode();
            return false;
        }
        used_ += bytes;
        return true;
    }
    // Makes the stack hold `values` values and the text pending after them. Growing, it takes a block twice
    // as large (the old one is let go only once moved) and keeps it.
    bool stackFor(std::size_t values, std::size_t chars, boost::system::error_code& ec)
    {
        constexpr std::size_t slot = sizeof(boost::json::value);
        const std::size_t needed = values + (chars ? 1 + (chars + slot - 1) / slot : 0);
        if (needed <= stackValues_)
            return true;
        std::size_t capacity = std::max(stackValues_, kStackFirstValues);
        while (capacity < needed)
            capacity *= 2;
        const std::size_t block = heapBlock(capacity * sizeof(boost::json::value));
        if (!charge(block, ec))
            return false;
        used_ -= stackBlock_;
        stackBlock_ = block;
        stackValues_ = capacity;
        return true;
    }
    bool stackChars(std::size_t chars, boost::system::error_code& ec)
    {
        if (!stackFor(pending_, pendingChars_ + chars, ec))
            return false;
        pendingChars_ += chars;
        return true;
    }
    // One more value on the stack, with `heap` bytes of its own elsewhere; the text pending becomes its.
    bool pushValue(std::size_t heap, boost::system::error_code& ec)
    {
        if (!stackFor(pending_ + 1, 0, ec) || !charge(heap, ec))
            return false;
        ++pending_;
        pendingChars_ = 0;
        return true;
    }
    // The last `values` values of the stack move into a block of `heap` bytes, and it takes their place.
    bool closeContainer(std::size_t values, std::size_t heap, boost::system::error_code& ec)
    {
        // The list reader puts its emptied list on the stack itself, unseen here: the count stops at nothing.
        if (!charge(heap, ec))
            return false;
        pending_ -= std::min(pending_, values);
        return pushValue(0, ec);
    }

    // Boost multiplies or divides the number's digits, taken as an integer, by a power of ten. With at most
    // 15 digits and no exponent both are exact doubles (below 2^53 and at most 10^15), so that one operation
    // rounds correctly: prices and totals, most numbers of a file, need no second reading.
    static bool boostIsExact(boost::json::string_view s)
    {
        std::size_t digits = 0;
        for (const char c : s) {
            if (c >= '0' && c <= '9')
                ++digits;
            else if (c == 'e' || c == 'E')
                return false;
        }
        return digits <= 15;
    }

    std::string numberStart_;
    std::size_t budget_ = std::numeric_limits<std::size_t>::max();
    std::size_t used_ = 0;
    // The model of the parser's stack: the values on it, the text of a split string or key after them, its
    // room in values and the size of its block.
    std::size_t pending_ = 0;
    std::size_t pendingChars_ = 0;
    std::size_t stackValues_ = 0;
    std::size_t stackBlock_ = 0;
};

// Feeds the pieces of one text to a parser with one of the handlers above, as they arrive: a byte-order
// mark in front is skipped even when it is split over pieces, anything but white space after the value is
// refused, and an error names its offset in the whole text. Throws ParseError, or SizeError when the
// handler's budget ran out.
template <typename Handler>
class PieceFeeder {
public:
    template <typename... Args>
    explicit PieceFeeder(Args&&... handlerArgs) : m_parser(ValueBuilder::options(), std::forward<Args>(handlerArgs)...)
    {
    }

    Handler& handler() { return m_parser.handler(); }

    void write(std::string_view piece)
    {
        if (m_head) {
            // Until three bytes are in, a byte-order mark may still be forming.
            m_head->append(piece.data(), piece.size());
            if (m_head->size() < 3)
                return;
            std::string head = std::move(*m_head);
            m_head.reset();
            std::string_view text(head);
            m_offset += ValueBuilder::skipByteOrderMark(text);
            feed(text);
            return;
        }
        feed(piece);
    }

    void finish()
    {
        if (m_head) {
            std::string head = std::move(*m_head);
            m_head.reset();
            std::string_view text(head);
            m_offset += ValueBuilder::skipByteOrderMark(text);
            feed(text);
        }
        if (m_parser.done())
            return;
        boost::system::error_code ec;
        m_parser.write_some(false, nullptr, 0, ec);
        if (!ec && !m_parser.done())
            ec = boost::json::error::incomplete;
        if (ec)
            fail(ec);
    }

private:
    void feed(std::string_view text)
    {
        if (text.empty())
            return;
        boost::system::error_code ec;
        const std::size_t used = m_parser.write_some(true, text.data(), text.size(), ec);
        m_offset += used;
        // Short of an error, the parser stops early only at what follows a finished value.
        if (!ec && used < text.size())
            ec = boost::json::error::extra_data;
        if (ec)
            fail(ec);
    }

    [[noreturn]] void fail(const boost::system::error_code& ec)
    {
        const std::string what = "Invalid JSON: " + ValueBuilder::reasonOf(ec) + " at offset " + std::to_string(m_offset);
        if (ec == ValueBuilder::sizeErrorCode())
            throw SizeError(what);
        throw ParseError(what);
    }

    boost::json::basic_parser<Handler> m_parser;
    std::optional<std::string> m_head = std::string();
    std::size_t m_offset = 0;
};

} // namespace json
