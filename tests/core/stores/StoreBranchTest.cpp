/*
 * Checks how a store is read from the server's JSON and written back. Every test feeds JSON text
 * through read() and compares the resulting fields, covering the name fallbacks, the yes/no flags,
 * the ID rules and the conversion of other values to text. The JSON under test is added to the
 * failure message in the table loops, so a failing row can be told apart.
 */
#include "core/stores/StoreBranch.h"

#include <gtest/gtest.h>

namespace {

StoreBranch read(std::string_view text) { return StoreBranch::fromJson(json::parse(text).as_object()); }

TEST(StoreBranchTest, ShortNameFallsBackToTheFirstFourCharactersOfTheLongestName)
{
    struct Case {
        const char* json;
        const char* fullName;
        const char* shortName;
    };
    // An empty full_name is kept as it is, yet does not count for the short name: "Harbour" with
    // full_name "" gives "Harb". A given short_name is used uncut.
    const Case cases[] = {
        {R"({"id":1,"name":"Downtown"})", "Downtown", "Down"},
        {R"({"id":1,"name":"Mall"})", "Mall", "Mall"},
        {R"({"id":1,"name":"Mall","full_name":"Mall of the East"})", "Mall of the East", "Mall"},
        {R"({"id":1,"name":"Harbour","full_name":""})", "", "Harb"},
        {R"({"id":1,"name":"Harbour","short_name":"HB"})", "Harbour", "HB"},
        {R"({"id":1})", "", ""},
    };
    for (const Case& c : cases) {
        const StoreBranch store = read(c.json);
        EXPECT_EQ(store.fullName, QString::fromUtf8(c.fullName)) << c.json;
        EXPECT_EQ(store.shortName, QString::fromUtf8(c.shortName)) << c.json;
    }
}

TEST(StoreBranchTest, FlagsFollowTheYesNoRuleAndActiveIsTheDefault)
{
    struct Case {
        const char* flags;
        bool primary;
        bool active;
        bool current;
    };
    // An absent or null is_active leaves the store active, while a present value that is not a
    // yes, such as "yes", turns it off. The number 2 is not a yes either.
    const Case cases[] = {
        {"", false, true, false},
        {R"(,"is_active":null)", false, true, false},
        {R"(,"is_active":"0")", false, false, false},
        {R"(,"is_active":false)", false, false, false},
        {R"(,"is_active":"yes")", false, false, false},
        {R"(,"is_primary":1,"is_active":"true","is_current":"1")", true, true, true},
        {R"(,"is_primary":"TRUE","is_current":2)", false, true, false},
    };
    for (const Case& c : cases) {
        // Each fragment brings its own leading comma, so the empty one still gives valid JSON,
        // {"id":5}.
        const std::string text = std::string(R"({"id":5)") + c.flags + "}";
        const StoreBranch store = read(text);
        EXPECT_EQ(store.isPrimary, c.primary) << text;
        EXPECT_EQ(store.isActive, c.active) << text;
        EXPECT_EQ(store.isCurrent, c.current) << text;
    }
}

TEST(StoreBranchTest, IdsAreCutOrParsedAndAnythingElseIsRefused)
{
    EXPECT_EQ(read(R"({"id":7})").id, 7);
    EXPECT_EQ(read(R"({"id":7.9})").id, 7);
    EXPECT_EQ(read(R"({"id":"12"})").id, 12);
    // A number may carry a fraction (7.9 gives 7) but a string may not, so "7.5" is refused.
    // 99999999999 does not fit in 32 bits.
    for (const char* bad : {R"({})", R"({"id":null})", R"({"id":"12a"})", R"({"id":"7.5"})", R"({"id":true})",
                            R"({"id":[1]})", R"({"id":99999999999})"}) {
        try {
            read(bad);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Store response has an invalid ID.") << bad;
        }
    }
}

TEST(StoreBranchTest, TextFieldsTakeTheTextFormAndWriteBackInOrder)
{
    const StoreBranch store = read(R"({"id":"3","name":"Main","code":101,"phone":null,"tax_id":12.5,"extra":1})");
    EXPECT_EQ(store.code, u"101");
    EXPECT_EQ(store.phone, u"");
    EXPECT_EQ(store.taxId, u"12.5");
    // Comparing the whole text fixes the key order too, and shows that the unknown key "extra" is
    // not carried over.
    EXPECT_EQ(json::write(store.toJson()),
              R"({"id":3,"name":"Main","full_name":"Main","short_name":"Main","code":"101","address":"",)"
              R"("phone":"","tax_id":"12.5","is_primary":false,"is_active":true,"is_current":false})");
    EXPECT_EQ(StoreBranch::fromJson(store.toJson()), store);
}

} // namespace
