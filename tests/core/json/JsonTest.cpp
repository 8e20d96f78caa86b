/*
 * Pins the JSON layer from both ends: the exact bytes the writer produces, the errors the parser
 * raises, and how the readers pull typed values out of an object. The writer tests compare whole
 * strings, so member order, number form and escapes all count as part of the stored format.
 * Several of them feed written text back through the parser and write it again, which must change
 * nothing. The reader tests contrast lenient readers, which convert or fall back to a default,
 * with strict ones, which throw TypeError on a wrong type.
 */
#include "core/json/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

// A double gets the fewest digits that read back to the same value, plus ".0" when neither a point
// nor an exponent would mark it as a double. Plain notation holds up to 1e20 and down to 0.000001;
// 1e21 and 1.5e-7 switch to an exponent. JSON has no NaN, so it becomes null.
TEST(JsonWriter, DoublesInShortestRoundTripFormWithPointZero)
{
    const std::pair<double, const char*> cases[] = {
        {150.0, "150.0"}, {0.1, "0.1"},       {12.5, "12.5"},    {-3.0, "-3.0"},         {0.0, "0.0"},
        {1e21, "1e+21"},  {1e20, "100000000000000000000.0"},    {1.5e-7, "1.5e-7"},     {0.000001, "0.000001"},
        {1.005, "1.005"}, {123456.789, "123456.789"},          {2.5e22, "2.5e+22"},    {-0.5, "-0.5"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(json::formatDouble(value), text) << value;
    EXPECT_EQ(json::formatDouble(std::numeric_limits<double>::quiet_NaN()), "null");
}

TEST(JsonWriter, KeepsInsertionOrderAndIntegerKinds)
{
    json::Object o;
    o["zeta"] = 1;
    // Assigned as a double, so it is written 150.0, while the int 12 below stays 12. Reading the
    // text back therefore restores the same kind of number.
    o["alpha"] = 150.0;
    o["id"] = 12;
    o["name"] = "Caf\xc3\xa9 \"A\"\n";
    o["list"] = json::Array{1, 2.5, nullptr, true};
    EXPECT_EQ(json::write(o), R"({"zeta":1,"alpha":150.0,"id":12,"name":"Café \"A\"\n","list":[1,2.5,null,true]})");
}

TEST(JsonWriter, RoundTripIsByteStable)
{
    const std::string text = R"({"b":{"y":[1,2.0,"x"],"a":null},"a":-0.25,"c":1e+21,"ctl":"\u0001"})";
    EXPECT_EQ(json::write(json::parse(text)), text);
}

TEST(JsonWriter, WriteToAppendsTheSameText)
{
    const std::string_view text =
        R"({"name":"plain run \"quoted\" tab\t ctl\u001f end","n":[-7,18446744073709551615,0.5]})";
    const json::Value v = json::parse(text);
    // Starting from a filled string shows that writeTo appends and leaves what was there.
    std::string out = "prefix:";
    json::writeTo(out, v);
    EXPECT_EQ(out, "prefix:" + std::string(text));
}

// Every kind of value, every escape and nesting: the text stored files and request bodies already hold,
// byte for byte. The three ways of writing agree, and a value nested too deep leaves `out` as it was.
TEST(JsonWriter, WritesAVariedDocumentByteForByteAsStoredFilesHoldIt)
{
    using Limits64 = std::numeric_limits<std::int64_t>;
    json::Object doc;
    // Members are added in neither alphabetical nor reverse order, so sorting in the writer would
    // show up in the comparison.
    doc["zulu"] = 0;
    doc["ints"] = json::Array{std::int64_t(-1), std::int64_t(9),   std::int64_t(10), std::int64_t(-9999),
                              Limits64::min(),  Limits64::max(),   std::numeric_limits<std::uint64_t>::max()};
    // Covers the sign of negative zero, the smallest subnormal double (5e-324) and the largest
    // finite one. Infinity and NaN at the end both come out as null.
    doc["doubles"] = json::Array{0.0,    -0.0,   150.0, -3.0,   0.1,    12.5,     1.005,   1e21,
                                 1e20,   1.5e-7, 1e-6,  2.5e22, 5e-324, 1.7976931348623157e308, -123456.789,
                                 std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    doc["text"] = "plain \"quoted\" back\\slash /slash \b\f\n\r\t \x01\x1f\x7f";
    // The literal is split before the 5 because a hex escape takes in all hex digits that follow,
    // so "\xac5" would be read as one oversized escape.
    doc["unicode"] = "Caf\xc3\xa9 \xe2\x82\xac" "5 \xf0\x9f\x9b\x92 \xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a";
    doc["key \"quoted\"\n\xc3\xa9"] = nullptr;
    json::Object inner;
    inner["b"] = true;
    inner["a"] = false;
    inner["empty"] = json::Object{};
    inner["none"] = json::Array{};
    doc["nested"] = json::Array{inner, json::Array{json::Array{1, json::Array{"x"}}}, ""};

    // Raw literals do not process escapes, so the pieces holding raw bytes such as \x7f are
    // ordinary literals joined in between.
    const std::string expected =
        R"({"zulu":0,"ints":[-1,9,10,-9999,-9223372036854775808,9223372036854775807,18446744073709551615],)"
        R"("doubles":[0.0,-0.0,150.0,-3.0,0.1,12.5,1.005,1e+21,100000000000000000000.0,1.5e-7,0.000001,2.5e+22,)"
        R"(5e-324,1.7976931348623157e+308,-123456.789,null,null],)"
        R"("text":"plain \"quoted\" back\\slash /slash \b\f\n\r\t \u0001\u001f)" "\x7f" R"(",)"
        R"("unicode":"Caf)" "\xc3\xa9 \xe2\x82\xac" "5 \xf0\x9f\x9b\x92 \xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a" R"(",)"
        R"("key \"quoted\"\n)" "\xc3\xa9" R"(":null,)"
        R"("nested":[{"b":true,"a":false,"empty":{},"none":[]},[[1,["x"]]],""]})";
    EXPECT_EQ(json::write(doc), expected);
    EXPECT_EQ(json::writeBytes(doc).toStdString(), expected);
    EXPECT_EQ(json::writeString(doc), QString::fromUtf8(expected.data(), qsizetype(expected.size())));
    // An object or an array written as it is, and a bare text as a string, give the text of the value.
    std::string asObject = "x";
    json::writeTo(asObject, doc);
    EXPECT_EQ(asObject, "x" + expected);
    std::string asArray = "y";
    json::writeTo(asArray, doc.at("nested").as_array());
    EXPECT_EQ(asArray, "y" + json::write(doc.at("nested")));
    std::string asString = "z";
    json::writeStringTo(asString, doc.at("text").as_string());
    EXPECT_EQ(asString, "z" + json::write(doc.at("text")));

    // The loop runs maxDepth + 1 times, which puts the value one array beyond the limit. The last
    // of the three calls peels off one array and puts an object in its place, so objects count
    // towards the depth just as arrays do.
    json::Value deep = 1;
    for (int i = 0; i <= json::maxDepth; ++i)
        deep = json::Array{deep};
    std::string out = "kept";
    EXPECT_THROW(json::writeTo(out, deep), json::DepthError);
    EXPECT_THROW(json::writeTo(out, deep.as_array()), json::DepthError);
    EXPECT_THROW(json::writeTo(out, json::Object{{"deep", deep.as_array()[0]}}), json::DepthError);
    // The same string went through all three failed calls, so none of them may leave partial
    // output behind.
    EXPECT_EQ(out, "kept");
}

// A text put together from bytes that are not UTF-8 (a damaged line of a file, say) is written so that the
// parser reads it back: each byte that starts no character becomes U+FFFD, and well-formed characters of every
// length, at the edges of their ranges, pass as they are.
TEST(JsonWriter, WritesEveryTextSoThatTheParserReadsItBack)
{
    // The three bytes are the UTF-8 form of U+FFFD.
    const std::string fffd = "\xEF\xBF\xBD";
    // Replacement goes byte by byte, not sequence by sequence: the three bytes of the surrogate
    // \xED\xA0\x80 give three replacement characters. The last row must pass unchanged; it holds
    // U+0080, U+07FF, U+0800, U+D7FF, U+E000, U+FFFF, U+10000 and U+10FFFF, the first and last
    // characters of each multi-byte range on either side of the surrogates.
    const std::pair<std::string, std::string> cases[] = {
        {"caf\xE9", "caf" + fffd},                            // a Latin-1 byte: one flipped high bit
        {"a\x80z", "a" + fffd + "z"},                         // a stray continuation byte
        {"\xC0\x80", fffd + fffd},                            // an overlong NUL
        {"\xE0\x9F\xBF", fffd + fffd + fffd},                 // an overlong three-byte form
        {"\xED\xA0\x80", fffd + fffd + fffd},                 // a surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},      // past U+10FFFF
        {"\xF5\x80", fffd + fffd},                            // a byte no character starts with
        {"end \xE2\x82", "end " + fffd + fffd},               // cut short at the end
        {"\xE2\x82\"", fffd + fffd + "\\\""},                 // cut short before an escape
        {"\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
    };
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        // The value is built straight from the bytes instead of being parsed, so the ill-formed
        // text reaches the writer as it is.
        const json::Value value(boost::json::string_view(bytes.data(), bytes.size()));
        const std::string expected = "\"" + text + "\"";
        EXPECT_EQ(json::write(value), expected);
        EXPECT_EQ(json::writeBytes(value).toStdString(), expected);
        // Member names go through the same replacement as string values.
        json::Object keyed;
        keyed[boost::json::string_view(bytes.data(), bytes.size())] = 1;
        EXPECT_EQ(json::write(keyed), "{" + expected + ":1}");
        // Read back, and written again, it stays the same.
        EXPECT_EQ(json::write(json::parse(json::write(json::Array{value, keyed}))),
                  "[" + expected + ",{" + expected + ":1}]");
    }
}

TEST(JsonParse, MalformedTextFailsWithClearError)
{
    // In order: an unclosed object, empty input, a trailing comma, text after a complete value,
    // and a literal cut short.
    for (const char* bad : {"{", "", "[1,]", "{\"a\":1} x", "nul"}) {
        try {
            json::parse(std::string_view(bad));
            // FAIL records a fatal failure and returns from the test, so the remaining texts are
            // not tried once one of them parses.
            FAIL() << "parsed: " << bad;
        } catch (const json::ParseError& e) {
            // rfind with position 0 can match at the start alone, so this checks that the message
            // begins with the prefix.
            EXPECT_EQ(std::string(e.what()).rfind("Invalid JSON: ", 0), 0u) << e.what();
        }
        EXPECT_FALSE(json::tryParse(std::string_view(bad)).has_value());
    }
    EXPECT_TRUE(json::parse(QByteArray("[1]")).is_array());
}

TEST(JsonErase, KeepsTheOrderOfTheOtherKeys)
{
    // Taking out "b" must close the gap. Moving the last member into the hole, as a plain erase on
    // a Boost.JSON object does, would give a, d, c.
    json::Object o{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}};
    EXPECT_TRUE(json::eraseKey(o, "b"));
    EXPECT_FALSE(json::eraseKey(o, "zz"));
    EXPECT_EQ(json::write(o), R"({"a":1,"c":3,"d":4})");
}

TEST(JsonReaders, LenientReadersTakeTextNumbersSynonymsAndDefaults)
{
    const json::Object o = json::parse(std::string_view(R"({
        "id": 12, "price": "19.90", "qty": "3", "ratio": 2.0, "name": null, "title": "Shop",
        "flag": "true", "off": 0, "nested": {"x": 1}, "list": ["a", 2, {"no": 1}, 1.5],
        "bad": "abc", "big": 12.9
    })")).as_object();

    EXPECT_EQ(json::readString(o, "id"), "12");
    EXPECT_EQ(json::readString(o, "ratio"), "2.0");
    EXPECT_EQ(json::readString(o, {"name", "title"}), "Shop");     // null skipped, synonym used
    EXPECT_EQ(json::readString(o, "missing", "dflt"), "dflt");
    // An object has no string form for this reader, so the default is used.
    EXPECT_EQ(json::readString(o, "nested", "dflt"), "dflt");
    EXPECT_DOUBLE_EQ(json::readDouble(o, "price"), 19.9);
    // "abc" holds no number, so the default of -1 comes back instead of an error.
    EXPECT_DOUBLE_EQ(json::readDouble(o, "bad", -1), -1);
    EXPECT_EQ(json::readInt(o, "qty"), 3);
    EXPECT_EQ(json::readInt(o, "big"), 12);
    // Text takes the same path as a number: "19.90" is read as 19.9 and cut to 19.
    EXPECT_EQ(json::readInt(o, "price"), 19);
    EXPECT_TRUE(json::readBool(o, "flag"));
    // The number 0 counts as a real false, so the default of true does not apply.
    EXPECT_FALSE(json::readBool(o, "off", true));
    EXPECT_FALSE(json::readOptInt(o, "missing").has_value());
    EXPECT_EQ(json::readObject(o, "nested").size(), 1u);
    EXPECT_TRUE(json::readArray(o, "nested").empty());
    const auto list = json::readStringList(o, "list");
    // The object inside the list is left out while the numbers become text, so four entries give
    // three.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1], "2");
    EXPECT_EQ(list[2], "1.5");
}

TEST(JsonReaders, StrictReadersRejectOtherTypes)
{
    const json::Object o = json::parse(std::string_view(R"({"price":"19.90","qty":2,"rate":2.5,"n":null})")).as_object();
    EXPECT_THROW(json::strictDouble(o, "price"), json::TypeError);
    EXPECT_DOUBLE_EQ(json::strictDouble(o, "qty"), 2.0);
    // strictInt refuses 2.5, whereas strictWhole would cut it to 2.
    EXPECT_THROW(json::strictInt(o, "rate"), json::TypeError);
    // Null counts as not sent, so even a strict reader returns the default for it.
    EXPECT_EQ(json::strictInt(o, "n", 7), 7);
    EXPECT_EQ(json::strictString(o, "missing", "x"), "x");
    EXPECT_THROW(json::strictString(o, "qty"), json::TypeError);
    try {
        json::strictBool(o, "qty");
    } catch (const json::TypeError& e) {
        // The message has to name the member in quotes, so that a failed answer can be traced to
        // its key.
        EXPECT_NE(std::string(e.what()).find("\"qty\""), std::string::npos);
    }
}

TEST(JsonReaders, UnwrapDataOnlyForAnObject)
{
    const json::Value wrapped = json::parse(std::string_view(R"({"success":true,"data":{"id":1}})"));
    EXPECT_EQ(json::write(json::unwrapData(wrapped)), R"({"id":1})");
    const json::Value list = json::parse(std::string_view(R"({"data":[1]})"));
    // A list under "data" is not unwrapped. Comparing addresses shows that the caller gets its own
    // value back by reference and not a copy.
    EXPECT_EQ(&json::unwrapData(list), &list);
}
