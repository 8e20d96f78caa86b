/*
 * Passes JSON values of several types through two guards that hand back the matching object or
 * list with its order kept, and an empty container for the other types tried here.
 */
#include "core/navigation/NavigationProvider.h"

#include <gtest/gtest.h>

TEST(NavigationProvider, ShallowGuards)
{
    const json::Value object = json::parse(std::string_view(R"({"b": 1, "a": [2]})"));
    EXPECT_EQ(json::write(NavigationProvider::safeMap(object)), R"({"b":1,"a":[2]})");
    EXPECT_TRUE(NavigationProvider::safeMap(json::Value("x")).empty());
    EXPECT_TRUE(NavigationProvider::safeMap(json::Value(nullptr)).empty());

    EXPECT_EQ(json::write(NavigationProvider::safeList(json::parse(std::string_view("[1, null, {}]")))), "[1,null,{}]");
    // An object is not turned into a list of its values.
    EXPECT_TRUE(NavigationProvider::safeList(object).empty());
    EXPECT_TRUE(NavigationProvider::safeList(json::Value("abc")).empty());
}
