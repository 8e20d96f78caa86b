/*
 * Checks the edges of what the json functions accept and keep: nesting depth, a leading byte-order
 * mark, doubles and integer ranges. The depth tests build text with nested() and hold parse(),
 * write(), depthOf() and checkDepth() to the same maxDepth. The number tests go from text to value
 * and back, comparing the written text or the exact bits, so a loss in either direction shows. The
 * last test covers conversions to integers, which give no value, a default or an exception when
 * the number does not fit.
 */
#include "core/json/Json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

// Wraps `inner` in `depth` levels, arrays at even levels and objects at odd ones: depth 3 gives
// [{"k":[1]}], depth 0 gives `inner` alone. The text has no spaces, so it can be compared directly
// with what write() gives.
std::string nested(int depth, std::string_view inner = "1")
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += i % 2 ? "{\"k\":" : "[";
    text += inner;
    // Closes from the innermost level outwards, using the same parity as the opening loop so that
    // each bracket meets its partner.
    for (int i = depth - 1; i >= 0; --i)
        text += i % 2 ? "}" : "]";
    return text;
}

} // namespace

TEST(JsonDepth, ParseAndWriteShareOneLimit)
{
    const std::string atLimit = nested(json::maxDepth);
    const json::Value value = json::parse(atLimit);
    EXPECT_EQ(json::depthOf(value), json::maxDepth);
    EXPECT_EQ(json::write(value), atLimit);

    const std::string deeper = nested(json::maxDepth + 1);
    try {
        json::parse(deeper);
        FAIL() << "nesting past the limit must not parse";
    } catch (const json::ParseError& e) {
        // Pins the number in the message: if maxDepth changes, this text must change with it.
        EXPECT_NE(std::string(e.what()).find("nested deeper than 64 levels"), std::string::npos) << e.what();
    }
    // The writer refuses what the parser would refuse: a value built in memory one level too deep.
    json::Value tooDeep = json::Array{value};
    EXPECT_THROW(json::write(tooDeep), json::DepthError);
    EXPECT_EQ(json::depthOf(tooDeep), json::maxDepth + 1);

    // A value placed inside a document counts the levels around it.
    const json::Value row = json::parse(nested(json::maxDepth - 2));
    // The row is maxDepth - 2 levels deep, so two levels around it reach the limit exactly and a
    // third passes it.
    EXPECT_NO_THROW(json::checkDepth(row, 2));
    EXPECT_THROW(json::checkDepth(row, 3), json::DepthError);
    // A plain value has no levels, while an empty array or object counts as one: [[],{}] is 2
    // deep.
    EXPECT_EQ(json::depthOf(json::Value(7)), 0);
    EXPECT_EQ(json::depthOf(json::parse(std::string_view("[[],{}]"))), 2);
}

// An object or an array taken as it is counts the levels the value made of it counts, at and around the
// limit: a row is checked this way before it is stored.
TEST(JsonDepth, ObjectsAndArraysCountAsTheirValues)
{
    for (int levels : {0, 1, json::maxDepth - 4, json::maxDepth - 3, json::maxDepth - 2, json::maxDepth - 1, json::maxDepth}) {
        const json::Value inner = json::parse(nested(levels));
        // Both containers are levels + 1 deep. The plain number beside `inner` must not hide the
        // deeper member, whether it comes after it or, in the array, before it.
        const json::Value inObject = json::Object{{"k", inner}, {"flat", 1}};
        const json::Value inArray = json::Array{1, inner};
        // These limits lie below, at and above the real depth; the container and the value made of
        // it must agree for each.
        for (int limit : {0, levels, levels + 1, json::maxDepth}) {
            EXPECT_EQ(json::depthOf(inObject.as_object(), limit), json::depthOf(inObject, limit)) << levels << " " << limit;
            EXPECT_EQ(json::depthOf(inArray.as_array(), limit), json::depthOf(inArray, limit)) << levels << " " << limit;
        }
        // With levels = maxDepth - 3 the containers are maxDepth - 2 deep: two enclosing levels
        // fit and three do not. With levels = maxDepth they are already one too deep, even with
        // nothing around them.
        for (int enclosing : {0, 1, 2, 3}) {
            const bool objectFits = json::depthOf(inObject) + enclosing <= json::maxDepth;
            const bool arrayFits = json::depthOf(inArray) + enclosing <= json::maxDepth;
            if (objectFits)
                EXPECT_NO_THROW(json::checkDepth(inObject.as_object(), enclosing)) << levels << " " << enclosing;
            else
                EXPECT_THROW(json::checkDepth(inObject.as_object(), enclosing), json::DepthError) << levels << " " << enclosing;
            if (arrayFits)
                EXPECT_NO_THROW(json::checkDepth(inArray.as_array(), enclosing)) << levels << " " << enclosing;
            else
                EXPECT_THROW(json::checkDepth(inArray.as_array(), enclosing), json::DepthError) << levels << " " << enclosing;
        }
    }
}

TEST(JsonParse, AcceptsALeadingByteOrderMarkOnly)
{
    EXPECT_EQ(json::write(json::parse(std::string_view("\xEF\xBB\xBF{\"a\":[1,2.5]}"))), R"({"a":[1,2.5]})");
    // The literal is split because a hex escape takes in each hex digit that follows: \xBF1 would
    // be read as one escape.
    EXPECT_THROW(json::parse(std::string_view("[\xEF\xBB\xBF" "1]")), json::ParseError);
    // A mark with nothing after it leaves no value to parse.
    EXPECT_THROW(json::parse(std::string_view("\xEF\xBB\xBF")), json::ParseError);
}

TEST(JsonNumbers, ParseGivesTheDoubleNearestTheText)
{
    // Texts whose nearest double Boost 1.81's own conversion misses by an ulp.
    const std::pair<const char*, const char*> cases[] = {
        {"1183.8479999999997", "1183.8479999999997"},
        {"44e45", "4.4e+46"},
        {"4.3999999999999996e+46", "4.3999999999999996e+46"},
        {"0.30000000000000004", "0.30000000000000004"},
        {"2.2250738585072014e-308", "2.2250738585072014e-308"},
        {"1.7976931348623157e308", "1.7976931348623157e+308"},
        {"-0.0", "-0.0"},
        {"123456789012345678901234567890", "1.2345678901234568e+29"},
    };
    // The second text is what write() must give: 44e45 and 4.3999999999999996e+46 have to stay two
    // different doubles, and -0.0 has to keep its sign.
    for (const auto& [text, written] : cases)
        EXPECT_EQ(json::write(json::parse(std::string_view(text))), written) << text;
    // Integers keep their kind.
    EXPECT_TRUE(json::parse(std::string_view("9223372036854775807")).is_int64());
    // This is 2^64 - 1, too large for int64, so it is held as unsigned rather than rounded to a
    // double.
    EXPECT_TRUE(json::parse(std::string_view("18446744073709551615")).is_uint64());
}

// Writes 100,000 doubles, reads them back and writes them again; bits, kind and text must all
// survive.
TEST(JsonNumbers, WriteParseWriteIsByteIdenticalForEveryFiniteDouble)
{
    // The fixed seed repeats the same values on each run, so a failure can be reproduced.
    std::mt19937_64 random(20261215);
    json::Array values;
    values.reserve(100000);
    // Money as a till computes it: prices in cents times quantities, discounts and tax rates.
    std::uniform_int_distribution<int> cents(1, 500000);
    std::uniform_int_distribution<int> quantity(1, 48);
    const double rates[] = {0.0, 0.05, 0.075, 0.16, 0.18, 0.2, 1.0 / 3.0};
    for (int i = 0; i < 50000; ++i) {
        const double price = cents(random) / 100.0;
        // For example, at i = 1 a price of 10.00 and a quantity of 3 give 10 * 3 * 1.05 - 0.1 =
        // 31.4, usually with a rounding error in the last digits. Odd turns store this, even ones
        // price * 1.1.
        const double line = price * quantity(random) * (1.0 + rates[i % 7]) - (i % 3) * 0.1;
        values.emplace_back(i % 2 ? line : price * 1.1);
    }
    // Any bit pattern that is a finite double: subnormals, huge and tiny exponents.
    while (values.size() < 100000) {
        // JSON has no text for infinities or NaN, so such patterns are skipped and the loop draws
        // on until the array is full.
        const double d = std::bit_cast<double>(random());
        if (std::isfinite(d))
            values.emplace_back(d);
    }

    const std::string first = json::write(values);
    const json::Value reread = json::parse(first);
    ASSERT_EQ(reread.as_array().size(), values.size());
    // Counts mismatches instead of reporting each one. Bits are compared because == would take
    // -0.0 for 0.0, and the kind is tested first because get_double() requires a double.
    int differing = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const json::Value& v = reread.as_array()[i];
        // A whole double such as 150.0 may come back as the integer 150; the next write gives "150.0" only
        // for a double, so the kind must hold too.
        if (!v.is_double() || std::bit_cast<std::uint64_t>(v.get_double()) != std::bit_cast<std::uint64_t>(values[i].get_double()))
            ++differing;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(json::write(reread), first);
}

TEST(JsonIntegers, ConversionsStayInRange)
{
    const json::Object o = json::parse(std::string_view(
        R"({"a":1e300,"b":"9e99","c":-9.3e18,"d":18446744073709551615,"e":42.9,"f":"-7","g":-42.9,)"
        R"("h":9223372036854775807,"i":3e9,"j":"12.7","k":9.2233720368547748e18})")).as_object();
    // Fractions are cut towards zero, in numbers and in texts: 42.9 gives 42, -42.9 gives -42,
    // "12.7" gives 12. "c" lies just below the int64 minimum and "d" above the maximum, so neither
    // has a value. "k" is the largest double under 2^63, which is 2^63 - 1024.
    const std::pair<const char*, std::optional<qint64>> integers[] = {
        {"a", std::nullopt}, {"b", std::nullopt}, {"c", std::nullopt}, {"d", std::nullopt},
        {"e", 42},           {"f", -7},           {"g", -42},          {"h", std::numeric_limits<qint64>::max()},
        {"i", 3000000000},   {"j", 12},           {"k", 9223372036854774784},
    };
    for (const auto& [key, expected] : integers)
        EXPECT_EQ(json::integerOf(o.at(key)), expected) << key;
    // A number out of range gives the caller's default here, whereas strictInt() below throws.
    EXPECT_EQ(json::readInt(o, "a", 5), 5);
    // 3e9 fits in 64 bits but is over the int maximum of 2147483647.
    EXPECT_EQ(json::intOf(o.at("i")), std::nullopt);
    EXPECT_EQ(json::intOf(o.at("e")), 42);
    EXPECT_EQ(json::wholeOf(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(json::wholeOf(-std::numeric_limits<double>::infinity()), std::nullopt);
    // -2^63 is exactly a double and also the smallest qint64, so the lower bound is included.
    EXPECT_EQ(json::wholeOf(-9223372036854775808.0), std::numeric_limits<qint64>::min());
    EXPECT_THROW(json::strictInt(o, "d"), json::TypeError);
}
