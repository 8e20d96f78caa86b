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
// takes is counted as it is built (each value as Boost lays it out, texts and keys by their length) and the
// parse stops with sizeErrorCode() once it would pass the budget.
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

    void setBudget(std::size_t bytes)
    {
        budget_ = bytes;
        used_ = 0;
    }
    // Lets the value take at least `bytes` from now on, counting what it took so far.
    void widenBudget(std::size_t bytes) { budget_ = std::max(budget_, bytes); }
    // What the value built so far takes, as counted against the budget.
    std::size_t used() const { return used_; }

    bool on_document_begin(boost::system::error_code&) { return true; }
    bool on_document_end(boost::system::error_code&) { return true; }
    bool on_object_begin(boost::system::error_code&) { return true; }
    bool on_object_end(std::size_t n, boost::system::error_code& ec)
    {
        if (!charge(sizeof(boost::json::value), ec))
            return false;
        st.push_object(n);
        return true;
    }
    bool on_array_begin(boost::system::error_code&) { return true; }
    bool on_array_end(std::size_t n, boost::system::error_code& ec)
    {
        if (!charge(sizeof(boost::json::value), ec))
            return false;
        st.push_array(n);
        return true;
    }
    bool on_key_part(boost::json::string_view s, std::size_t, boost::system::error_code& ec)
    {
        if (!charge(s.size(), ec))
            return false;
        st.push_chars(s);
        return true;
    }
    bool on_key(boost::json::string_view s, std::size_t, boost::system::error_code& ec)
    {
        // A member's place beside its value: the key's pointer and length.
        if (!charge(s.size() + sizeof(boost::json::key_value_pair) - sizeof(boost::json::value), ec))
            return false;
        st.push_key(s);
        return true;
    }
    bool on_string_part(boost::json::string_view s, std::size_t, boost::system::error_code& ec)
    {
        if (!charge(s.size(), ec))
            return false;
        st.push_chars(s);
        return true;
    }
    bool on_string(boost::json::string_view s, std::size_t, boost::system::error_code& ec)
    {
        if (!charge(s.size() + sizeof(boost::json::value), ec))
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
        if (!charge(sizeof(boost::json::value), ec))
            return false;
        numberStart_.clear();
        st.push_int64(i);
        return true;
    }
    bool on_uint64(std::uint64_t u, boost::json::string_view, boost::system::error_code& ec)
    {
        if (!charge(sizeof(boost::json::value), ec))
            return false;
        numberStart_.clear();
        st.push_uint64(u);
        return true;
    }
    bool on_double(double d, boost::json::string_view s, boost::system::error_code& ec)
    {
        if (!charge(sizeof(boost::json::value), ec))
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
        if (!charge(sizeof(boost::json::value), ec))
            return false;
        st.push_bool(b);
        return true;
    }
    bool on_null(boost::system::error_code& ec)
    {
        if (!charge(sizeof(boost::json::value), ec))
            return false;
        st.push_null();
        return true;
    }
    bool on_comment_part(boost::json::string_view, boost::system::error_code&) { return true; }
    bool on_comment(boost::json::string_view, boost::system::error_code&) { return true; }

private:
    bool charge(std::size_t bytes, boost::system::error_code& ec)
    {
        if (bytes > budget_ - used_) {
            ec = sizeErrorCode();
            return false;
        }
        used_ += bytes;
        return true;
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
