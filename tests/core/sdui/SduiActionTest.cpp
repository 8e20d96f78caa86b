/*
 * Runs tables of JSON actions, answers and form values through the static rules for
 * server-described actions. Types are brought to one spelling, endpoints are judged for offline
 * use and given an entity name, and answers are searched for a follow-up sheet or tab change. Form
 * values are then turned into the query of an address. Two builders make such queries, one for the
 * view filter and one for the sheet, and both must leave out the same secret fields. The rules
 * hold no state, so each row stands alone.
 */
#include "core/sdui/SduiAction.h"
#include "core/sdui/widgets/SduiComponentSheet.h"
#include "core/sdui/SduiOfflineRule.h"
#include "support/JsonSamples.h"

#include <gtest/gtest.h>

TEST(SduiActionTest, CanonicalTypes)
{
    struct Case {
        const char* action;
        std::optional<QString> type;
    };
    // The type is trimmed and lowercased, then known aliases are replaced: " Navigate_To " becomes
    // navigate_to and then navigate. A name without an alias passes through, so new types are not
    // lost. action_type counts only when type is null; with neither key there is no type, which
    // differs from an empty one.
    const Case cases[] = {
        {R"({"type": " Navigate_To "})", QStringLiteral("navigate")},
        {R"({"type": "OPEN_BOTTOM_SHEET"})", QStringLiteral("open_remote_sheet")},
        {R"({"type": "show_bottom_sheet"})", QStringLiteral("open_remote_sheet")},
        {R"({"type": "submit_form"})", QStringLiteral("form_submit")},
        {R"({"type": "show_quotation_sheet"})", QStringLiteral("open_quotation_modal")},
        {R"({"type": "reload_component"})", QStringLiteral("refresh_sheet")},
        {R"({"type": "Modal_Form"})", QStringLiteral("modal_form")},
        {R"({"type": null, "action_type": "api_post"})", QStringLiteral("api_post")},
        {R"({"type": "pop", "action_type": "api_post"})", QStringLiteral("pop")},
        {R"({"type": 12})", QStringLiteral("12")},
        {R"({"type": "something_new"})", QStringLiteral("something_new")},
        {R"({"endpoint": "/api/x"})", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SduiAction::canonicalType(json::parse(std::string_view(c.action)).as_object()), c.type) << c.action;
}

TEST(SduiActionTest, EndpointsThatNeedAConnectionAndEntityNames)
{
    // Each address holds a different marker, and the capitals in CHECKOUT show that case does not
    // matter. The customer notes below hold none and may wait offline.
    for (const char* endpoint : {"/api/v1/tenant/reports/daily", "/api/v1/pos/CHECKOUT", "/api/x?format=pdf",
                                 "/api/v1/tenant/devices/3/revoke", "/api/kds/tickets", "/api/v1/print-jobs",
                                 "/api/payment-gateway/intent", "/api/v1/billing", "/api/v1/exports"})
        EXPECT_TRUE(SduiOfflineRule::needsConnection(QString::fromUtf8(endpoint))) << endpoint;
    EXPECT_FALSE(SduiOfflineRule::needsConnection(QStringLiteral("/api/v1/tenant/customers/42/notes")));

    struct Case {
        const char* endpoint;
        const char* entity;
    };
    // The name is the last path part that is not a number, with hyphens made underscores: for
    // loyalty-tiers/7 the 7 is skipped and loyalty_tiers remains. A trailing slash and the query
    // do not count. When no such part is left, or the address cannot be read, the name is "sdui".
    const Case cases[] = {
        {"/api/v1/tenant/loyalty-tiers/7", "loyalty_tiers"},
        {"/api/v1/tenant/customers/42/notes", "notes"},
        {"/api/v1/tenant/customers/42/notes/?x=1", "notes"},
        {"http://127.0.0.1:80/api/v1/tenant/expense-claims", "expense_claims"},
        {"/12/34", "sdui"},
        {"", "sdui"},
        {"http://host:99999/x y", "sdui"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SduiOfflineRule::entityName(QString::fromUtf8(c.endpoint)), QString::fromUtf8(c.entity)) << c.endpoint;
}

TEST(SduiActionTest, PostSaleRequestsAndTabDirectivesOfAnswers)
{
    EXPECT_TRUE(SduiAction::postSaleData(parsedObject(R"({"post_sale_sheet": {"action": "show_post_sale_sheet", "data": {"sale_id": 3}}})")));
    // Unlike the action types above, this name is compared exactly, capitals included, and data
    // has to be an object; a list is refused.
    for (const char* answer : {R"({"post_sale_sheet": {"action": "SHOW_POST_SALE_SHEET", "data": {}}})",
                               R"({"post_sale_sheet": {"action": "show_post_sale_sheet", "data": [1]}})",
                               R"({"post_sale_sheet": {"data": {}}})", R"({"post_sale_sheet": "yes"})", "{}"})
        EXPECT_FALSE(SduiAction::postSaleData(parsedObject(answer))) << answer;

    struct Case {
        const char* answer;
        const char* action;
        std::optional<int> index; // none: no directive
        bool directive;
    };
    // The index is cut toward zero, also when it comes as text: "1.9" gives 1 and -0.5 gives 0.
    // Without a usable number the directive still stands, only without an index. A null
    // next_action in the answer counts as absent, so the action's own is used.
    const Case cases[] = {
        {R"({"next_action": {"type": " advance_tab ", "target_index": 2}})", "{}", 2, true},
        {"{}", R"({"next_action": {"type": "ADVANCE_TAB", "target_index": "1.9"}})", 1, true},
        {R"({"next_action": {"type": "ADVANCE_TAB", "target_index": -0.5}})", "{}", 0, true},
        {R"({"next_action": {"type": "ADVANCE_TAB", "target_index": "next"}})", "{}", std::nullopt, true},
        // The answer's own value wins, even when it is no directive.
        {R"({"next_action": {"type": "reload"}})", R"({"next_action": {"type": "ADVANCE_TAB"}})", std::nullopt, false},
        {R"({"next_action": null})", R"({"next_action": {"type": "ADVANCE_TAB", "is_final": true}})", std::nullopt, true},
    };
    for (const Case& c : cases) {
        const std::optional<json::Object> directive = SduiAction::tabDirective(parsedObject(c.answer), parsedObject(c.action));
        // A directive and its index are separate results, so a row can expect the first without
        // the second.
        ASSERT_EQ(directive.has_value(), c.directive) << c.answer << c.action;
        if (directive)
            EXPECT_EQ(SduiAction::tabTargetIndex(*directive), c.index) << c.answer << c.action;
    }
}

TEST(SduiActionTest, TheFilterQueryTakesTrimmedScalarFormValues)
{
    // Only q and n can reach an address: the blank text, the list and the null are left out,
    // whether or not the action names them.
    const json::Object values = parsedObject(R"({"q": "  red shoes ", "empty": "  ", "tags": ["a"], "n": 5, "none": null})");
    struct Case {
        const char* action;
        const char* address;
    };
    // "fields" limits the query to the names it lists; without it every usable value goes in.
    // "/api/v/list?page=2" already has a query, so the pairs follow with "&": q is trimmed to "red
    // shoes" and its space is written as "+".
    const Case cases[] = {
        {R"({"endpoint": "/api/v/list", "fields": ["q", "empty", "missing"]})", "/api/v/list?q=red+shoes"},
        {R"({"endpoint": "/api/v/list?page=2"})", "/api/v/list?page=2&q=red+shoes&n=5"},
        {R"({"endpoint": "/api/v/list", "fields": ["tags", "none"]})", "/api/v/list"},
        {R"({"endpoint": "/a", "fields": ["a&b"]})", "/a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SduiAction::filteredAddress(parsedObject(c.action), values), QString::fromUtf8(c.address)) << c.action;
    // The form above has no field called "a&b", so the encoding of names is checked here directly.
    EXPECT_EQ(SduiAction::formEncodedPair(QStringLiteral("a&b"), QStringLiteral("x=y z")), QStringLiteral("a%26b=x%3Dy+z"));
}

// Secrets never reach an address: the view filter and the remote sheet's reload leave out the same names.
TEST(SduiActionTest, SecretFormValuesStayOutOfTheViewFilterAndTheSheetReload)
{
    struct Case {
        const char* name;
        bool secret;
    };
    // A short word like pin counts only when it stands alone in the name, set off by an
    // underscore, a hyphen or a capital: staff_pin and userPin are secret, while shipping and
    // spinner merely contain the letters.
    const Case cases[] = {
        {"pin", true},        {"PIN", true},          {"staff_pin", true},   {"userPin", true},
        {"password", true},   {"new_password", true}, {"confirmPassword", true}, {"passcode", true},
        {"otp", true},        {"otp-code", true},     {"client_secret", true}, {"pwd", true},
        {"pincode", false},   {"shipping", false},    {"spinner", false},    {"q", false},
        {"passport_no", false}, {"topic", false},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(SduiAction::isSecretFieldName(name), c.secret) << c.name;
        json::Object values;
        values[json::toJsonString(name)] = "4321";
        values["q"] = "shoes";
        // For the name q the second assignment has replaced "4321" with "shoes", so one pair is
        // expected there, just as when a secret is dropped.
        const QString expected = c.secret || name == u"q" ? QStringLiteral("/v?q=shoes")
                                                          : QStringLiteral("/v?%1=4321&q=shoes").arg(name);
        json::Object action{{"endpoint", "/v"}};
        EXPECT_EQ(SduiAction::filteredAddress(action, values), expected) << c.name;
        // The same expected text is used for both builders, so a rule changed in only one of them
        // fails here.
        EXPECT_EQ(SduiComponentSheet::withFormValueQuery(QStringLiteral("/v"), values), expected) << c.name;
    }
    // A name that says nothing, on a field the page masks.
    json::Object values{{"access_key", "abcd"}, {"q", "shoes"}};
    const QSet<QString> masked{QStringLiteral("access_key")};
    EXPECT_EQ(SduiAction::filteredAddress(json::Object{{"endpoint", "/v"}}, values, masked), QStringLiteral("/v?q=shoes"));
    EXPECT_EQ(SduiComponentSheet::withFormValueQuery(QStringLiteral("/v"), values, masked), QStringLiteral("/v?q=shoes"));
    // Without the masked set the same field passes, which shows that the set, and not the name,
    // kept it out above.
    EXPECT_EQ(SduiAction::filteredAddress(json::Object{{"endpoint", "/v"}}, values),
              QStringLiteral("/v?access_key=abcd&q=shoes"));
}
