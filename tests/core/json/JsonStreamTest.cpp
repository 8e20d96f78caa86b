#include "core/json/Json.h"
#include "core/json/ListReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace {

// What parse() makes of the text: its written value, or "error".
std::string wholeParse(std::string_view text)
{
    const std::optional<json::Value> v = json::tryParse(text);
    return v ? json::write(*v) : std::string("error");
}

// The same text fed in the given pieces.
std::string pieceParse(const std::vector<std::string_view>& pieces)
{
    try {
        json::StreamParser parser;
        for (std::string_view p : pieces)
            parser.write(p);
        return json::write(parser.finish());
    } catch (const json::ParseError&) {
        return "error";
    }
}

} // namespace

TEST(JsonStream, PiecesGiveWhatTheWholeTextGives)
{
    std::string tooDeep(json::maxDepth + 1, '[');
    tooDeep += std::string(json::maxDepth + 1, ']');
    const std::string texts[] = {
        R"({"a":[1,2.5,"x\u00e9y",true,null],"b":{"c":-0.1}})",
        "\xEF\xBB\xBF[1]", // a byte-order mark, which may arrive split
        "12345678901234567890",
        "0.30000000000000004",
        " \n {\"k\":\"v\"} \t ",
        R"("text")",
        R"({"a":1} x)", // something after the value
        R"({"a":1)",    // ended early
        "",
        "\xEF\xBB",
        "\"\xff\"", // not UTF-8
        tooDeep,
        "<html>portal</html>",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::string expected = wholeParse(text);
        EXPECT_EQ(pieceParse({text}), expected);
        // Every place a text can be split, and one byte at a time.
        for (std::size_t at = 0; at <= text.size(); ++at) {
            const std::string_view view(text);
            ASSERT_EQ(pieceParse({view.substr(0, at), view.substr(at)}), expected) << "split at " << at;
        }
        std::vector<std::string_view> bytes;
        for (std::size_t i = 0; i < text.size(); ++i)
            bytes.push_back(std::string_view(text).substr(i, 1));
        EXPECT_EQ(pieceParse(bytes), expected);
    }
}

TEST(JsonStream, ATreeStopsAsSoonAsItOutgrowsItsBudget)
{
    // Two bytes of text a value: as a tree, many times the text's size.
    std::string zeros = "[";
    for (int i = 0; i < 100000; ++i)
        zeros += "0,";
    zeros += "0]";
    const std::string longText = "[\"" + std::string(200000, 'x') + "\"]";

    for (const std::string* text : {&std::as_const(zeros), &longText}) {
        json::StreamParser generous(std::size_t(8) << 20);
        generous.write(*text);
        EXPECT_NO_THROW(generous.finish());

        // Fed in 1 KB pieces, the parse stops within the budget's worth of text, not at the end.
        json::StreamParser tight(64 * 1024);
        std::size_t fed = 0;
        EXPECT_THROW(
            {
                while (fed < text->size()) {
                    tight.write(std::string_view(*text).substr(fed, 1024));
                    fed += 1024;
                }
                tight.finish();
            },
            json::SizeError);
        EXPECT_LT(fed, std::size_t(70 * 1024));
    }

    // The list reader's budget holds for the document and for each element on its own: many small
    // elements pass, one large one does not.
    std::string manySmall = R"({"products":[)";
    for (int i = 0; i < 5000; ++i)
        manySmall += std::string(i ? "," : "") + R"({"id":)" + std::to_string(i) + "}";
    manySmall += "]}";
    int handed = 0;
    json::ListReader small("products", {}, [&handed](const json::Value&, bool) { ++handed; }, 4096);
    EXPECT_EQ(json::write(small.read(manySmall)), R"({"products":[]})");
    EXPECT_EQ(handed, 5000);
    json::ListReader large("products", {}, [](const json::Value&, bool) {}, 4096);
    EXPECT_THROW(large.read(R"({"products":[)" + zeros + "]}"), json::SizeError);
}

TEST(JsonListReader, AListGivenTwiceBeginsAgain)
{
    std::vector<std::string> events;
    json::ListReader reader(
        "products", [&events](bool inData) { events.push_back(inData ? "begin data" : "begin"); },
        [&events](const json::Value& element, bool) { events.push_back(json::write(element)); });
    // In pieces, split inside elements and keys.
    const std::string text = R"({"products":[1,{"a":2}],"data":{"products":[3]},"products":[4]})";
    for (std::size_t at = 0; at < text.size(); at += 5)
        reader.write(std::string_view(text).substr(at, 5));
    EXPECT_EQ(json::write(reader.finish()), R"({"products":[],"data":{"products":[]}})");
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "1", R"({"a":2})", "begin data", "3", "begin", "4"}));
}

TEST(JsonListReader, TheElementsKeptAreTheListAWholeParseFindsThere)
{
    // Whatever the text holds twice, the elements that follow the last begin at a place are the list a whole
    // parse finds there: none where the last value is no list.
    const char* texts[] = {
        R"({"products":[1,2],"products":"x"})",
        R"({"products":[1,2],"products":{"a":[3]}})",
        R"({"products":[1],"products":null,"data":{"products":[2]}})",
        R"({"data":{"products":[3]},"data":{}})",
        R"({"data":{"products":[3]},"data":7})",
        R"({"data":{"products":[3],"products":false}})",
        R"({"data":{"products":[3]},"data":{"products":[4,5]}})",
        R"({"products":"x","products":[6]})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::vector<std::string> kept[2];
        json::ListReader reader(
            "products", [&kept](bool inData) { kept[inData].clear(); },
            [&kept](const json::Value& element, bool inData) { kept[inData].push_back(json::write(element)); });
        reader.read(text);
        const json::Object whole = json::parse(std::string_view(text)).as_object();
        const json::Object* data = json::asObject(whole.if_contains("data"));
        const json::Array* lists[2] = {json::asArray(whole.if_contains("products")),
                                       data ? json::asArray(data->if_contains("products")) : nullptr};
        for (const bool inData : {false, true}) {
            std::vector<std::string> expected;
            for (const json::Value& element : lists[inData] ? *lists[inData] : json::Array())
                expected.push_back(json::write(element));
            EXPECT_EQ(kept[inData], expected) << (inData ? "in data" : "in the answer");
        }
    }
}
