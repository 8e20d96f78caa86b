#pragma once
// The handler our parsers give Boost's basic_parser: shared by the whole-text parse and the readers that
// hand values over piece by piece, so every one of them reads numbers the same way.

#include "core/json/Json.h"

#include <boost/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace json {

// Builds the value as Boost's own parser does, except for doubles: Boost 1.81 computes them with a rounding
// error of up to an ulp, so each one is read again from its text, exactly.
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
        return ec == boost::json::error::too_deep
            ? "nested deeper than " + std::to_string(maxDepth - enclosing) + " levels"
            : ec.message();
    }

    bool on_document_begin(boost::system::error_code&) { return true; }
    bool on_document_end(boost::system::error_code&) { return true; }
    bool on_object_begin(boost::system::error_code&) { return true; }
    bool on_object_end(std::size_t n, boost::system::error_code&)
    {
        st.push_object(n);
        return true;
    }
    bool on_array_begin(boost::system::error_code&) { return true; }
    bool on_array_end(std::size_t n, boost::system::error_code&)
    {
        st.push_array(n);
        return true;
    }
    bool on_key_part(boost::json::string_view s, std::size_t, boost::system::error_code&)
    {
        st.push_chars(s);
        return true;
    }
    bool on_key(boost::json::string_view s, std::size_t, boost::system::error_code&)
    {
        st.push_key(s);
        return true;
    }
    bool on_string_part(boost::json::string_view s, std::size_t, boost::system::error_code&)
    {
        st.push_chars(s);
        return true;
    }
    bool on_string(boost::json::string_view s, std::size_t, boost::system::error_code&)
    {
        st.push_string(s);
        return true;
    }
    // A number split over two pieces of input; parse() hands over the whole text at once, so this is rare.
    bool on_number_part(boost::json::string_view s, boost::system::error_code&)
    {
        numberStart_.append(s.data(), s.size());
        return true;
    }
    bool on_int64(std::int64_t i, boost::json::string_view, boost::system::error_code&)
    {
        numberStart_.clear();
        st.push_int64(i);
        return true;
    }
    bool on_uint64(std::uint64_t u, boost::json::string_view, boost::system::error_code&)
    {
        numberStart_.clear();
        st.push_uint64(u);
        return true;
    }
    bool on_double(double d, boost::json::string_view s, boost::system::error_code&)
    {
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
    bool on_bool(bool b, boost::system::error_code&)
    {
        st.push_bool(b);
        return true;
    }
    bool on_null(boost::system::error_code&)
    {
        st.push_null();
        return true;
    }
    bool on_comment_part(boost::json::string_view, boost::system::error_code&) { return true; }
    bool on_comment(boost::json::string_view, boost::system::error_code&) { return true; }

private:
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
};

} // namespace json
