/*
 * Builds users from JSON and asks can() about permission keys. fromJson turns the permissions
 * value into an ordered list of key and flag pairs, and can() answers from that list together with
 * the role. Denials are weighed before roles, the wildcard and single grants, so a false entry
 * wins over an owner role. The last test checks that writing a user and reading it again loses
 * nothing.
 */
#include "core/models/UserModel.h"

#include <gtest/gtest.h>

namespace {

// Takes the permissions as JSON text because their shape matters: object, list, plain string and
// null are each read differently.
UserModel user(const char* role, const char* permissionsJson)
{
    json::Object o;
    o["role"] = role;
    o["permissions"] = json::parse(std::string_view(permissionsJson));
    return UserModel::fromJson(o);
}

} // namespace

TEST(UserModel, PermissionMapFromObjectOrList)
{
    const UserModel u = user("", R"({"sales.view": true, "pos": "true", "reports": 1, "9": false, "x": null})");
    // Only a real true grants: the text "true" and the number 1 are kept as false, which then
    // counts as a denial. The pairs stand in the order of the JSON, so the comparison also covers
    // the order.
    const std::vector<std::pair<QString, bool>> expected = {
        {"sales.view", true}, {"pos", false}, {"reports", false}, {"9", false}, {"x", false}};
    EXPECT_EQ(u.permissions, expected);

    // From a list only "*" is taken; "sales.view" beside it leaves no entry at all, neither
    // granted nor denied.
    EXPECT_EQ(user("", R"(["sales.view", "*"])").permissions, (std::vector<std::pair<QString, bool>>{{"*", true}}));
    EXPECT_TRUE(user("", R"(["sales.view"])").permissions.empty());
    EXPECT_TRUE(user("", R"("*")").permissions.empty());
    EXPECT_TRUE(user("", "null").permissions.empty());
}

TEST(UserModel, CanFollowsDenialsGrantsParentsAndAliases)
{
    struct Case {
        const char* role;
        const char* permissions;
        const char* key;
        bool granted;
    };
    // A bare key and its ".view" form are companions and answer for each other: reports.view
    // grants reports, but not reports.export. A parent grants its actions, as sales does for
    // sales.refund. For templates.invoices.manage the direct parent is templates.invoices, so a
    // denial of templates alone does not reach it. Alias names such as quotes and quotations share
    // their bare and view keys, while quotes.edit stays ungranted by quotations.view.
    const Case cases[] = {
        // Explicit denials beat every grant, owner roles included.
        {"owner", R"({"sales": false})", "sales.view", false},
        {"owner", R"({"sales.view": false})", "sales", false},         // companion of a bare key
        {"admin", R"({"pos.edit": false})", "pos.edit", false},
        {"", R"({"*": true, "reports": false})", "reports.export", false},
        {"", R"({"loyalty": true, "loyalty.redeem_points": false})", "loyalty.redeem_points", false},
        // Only the direct parent closes an action.
        {"", R"({"templates": false, "templates.invoices.manage": true})", "templates.invoices.manage", true},
        {"", R"({"templates.invoices": false, "*": true})", "templates.invoices.manage", false},
        // Lead group: a denial of any member closes all four.
        {"owner", R"({"lead_management.view": false})", "leads", false},
        {"", R"({"leads": false, "lead_management": true})", "lead_management", false},
        {"", R"({"leads": false, "*": true})", "leads.create", false},           // through the parent
        {"", R"({"lead_management": false, "*": true})", "leads.create", true},   // not a group key
        // Never granted.
        {"owner", "{}", "loyalty.bypass_otp", false},
        {"", R"({"*": true, "loyalty.bypass_otp": true, "loyalty": true})", "loyalty.bypass_otp", false},
        // Roles.
        {"owner", "{}", "anything.at_all", true},
        {"  SuperAdmin ", "{}", "staff.delete", true},
        {"Administrator", "[]", "settings", true},
        {"manager", "{}", "sales.view", false},
        {"cashier", R"(["sales.view"])", "sales.view", false},
        // Wildcard, key, parent, companion.
        {"", R"({"*": true})", "inventory.adjust", true},
        {"", R"(["*"])", "customers", true},
        {"", R"({"pos.edit": true})", "pos.edit", true},
        {"", R"({"loyalty": true})", "loyalty.redeem_points", true},
        {"", R"({"reports.view": true})", "reports", true},
        {"", R"({"reports": true})", "reports.view", true},
        {"", R"({"reports.view": true})", "reports.export", false},
        {"", R"({"pos": "true"})", "pos", false},
        // Alias groups.
        {"", R"({"quotations.view": true})", "quotes", true},
        {"", R"({"quotes": true})", "quotations.view", true},
        {"", R"({"lead_management": true})", "leads.view", true},
        {"", R"({"consignments.view": true})", "consignments", true},
        {"", R"({"quotations.view": true})", "quotes.edit", false},
        {"", R"({"quotations.view": true, "quotes": false})", "quotes", false},
        {"", R"({"sales": true})", "sales.refund", true},
        {"", "{}", "sales", false},
    };
    for (const Case& c : cases) {
        // The role is passed as written, so the padding and capitals of "  SuperAdmin " are
        // handled by the model and not by the test.
        EXPECT_EQ(user(c.role, c.permissions).can(QString::fromLatin1(c.key)), c.granted)
            << "role '" << c.role << "' permissions " << c.permissions << " key " << c.key;
    }
}

TEST(UserModel, RoundTripKeepsOrderAndTextForms)
{
    const UserModel u = UserModel::fromJson(json::parse(std::string_view(R"({
        "id": 17, "name": "Amina Otieno", "email": "amina@casaverde.example", "role": "cashier",
        "company_id": 42, "permissions": {"pos": true, "sales.view": true, "sales.refund": false}, "avatar": null
    })")));
    // Numeric ids are held as text, and toJson writes them as text: 17 comes back as "17".
    EXPECT_EQ(u.id, "17");
    EXPECT_EQ(u.companyId, "42");
    const json::Object written = u.toJson();
    // Compared as text to pin the key order: sales.view stays ahead of sales.refund, which sorting
    // would swap. The null avatar is left out of the output.
    EXPECT_EQ(json::write(written),
              R"({"id":"17","name":"Amina Otieno","email":"amina@casaverde.example","role":"cashier",)"
              R"("company_id":"42","permissions":{"pos":true,"sales.view":true,"sales.refund":false}})");
    EXPECT_EQ(UserModel::fromJson(written), u);
    // A null in place of a user gives the default user and does not throw.
    EXPECT_EQ(UserModel::fromJson(json::Value(nullptr)), UserModel());
}
