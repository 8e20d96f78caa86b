/*
 * Pins how strictWhole and textForm turn parsed JSON values into whole numbers and into text.
 */
#include "core/json/Json.h"

#include <gtest/gtest.h>

TEST(JsonStrictWhole, TakesAnyNumberTruncatedTowardZero)
{
    // The fraction is dropped, not rounded, so 30.9 gives 30 and -30.9 gives -30. The last two
    // members are numbers as well, but both lie above the signed 64-bit maximum and throw like the
    // wrong types.
    const json::Object o = json::parse(std::string_view(
        R"({"a":30,"b":30.9,"c":-30.9,"d":null,"e":"30","f":true,"g":1e300,"h":18446744073709551615})")).as_object();
    EXPECT_EQ(json::strictWhole(o, "a"), 30);
    EXPECT_EQ(json::strictWhole(o, "b"), 30);
    EXPECT_EQ(json::strictWhole(o, "c"), -30);
    EXPECT_EQ(json::strictWhole(o, "d", 7), 7);
    EXPECT_EQ(json::strictWhole(o, "missing", 7), 7);
    EXPECT_FALSE(json::strictOptWhole(o, "d").has_value());
    for (const char* bad : {"e", "f", "g", "h"})
        EXPECT_THROW(json::strictWhole(o, bad), json::TypeError) << bad;
}

TEST(JsonTextForm, GivesEveryValueAText)
{
    // 12 and 12.0 get different texts because the parser keeps integers and doubles as separate
    // kinds.
    const json::Array a = json::parse(std::string_view(R"(["x",12,12.0,12.5,true,null,{"k":1},[1,"a"]])")).as_array();
    const char* expected[] = {"x", "12", "12.0", "12.5", "true", "null", R"({"k":1})", R"([1,"a"])"};
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(json::textForm(a[i]), QString::fromUtf8(expected[i])) << i;
}
