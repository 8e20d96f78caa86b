/*
 * Checks how a permission grid is read from a server answer and how presets and toggles change it.
 * A bundle parsed from JSON supplies both the starting grid and the list of modules, and the
 * grid's calls take their modules from that bundle. The first test applies presets one after
 * another to the same grid, so each expected value also proves that the step before was
 * overwritten. The second covers the defaults of an empty answer and the error raised for wrongly
 * typed values.
 */
#include "features/staff/PermissionGrid.h"
#include "features/staff/PermissionGridBundle.h"
#include "support/JsonSamples.h"

#include <gtest/gtest.h>

namespace {

// Two listed modules and one the grid knows but the bundle does not list.
PermissionGridBundle bundle()
{
    return PermissionGridBundle::fromAnswer(parsed(R"({
        "user": {"name": "Leo Chen", "role": "cashier", "is_privileged": false},
        "modules": [
            {"slug": "sales", "label": "Sales", "actions": [
                {"slug": "view", "label": "View"}, {"slug": "create", "label": "Create"},
                {"slug": "delete", "label": "Delete"}]},
            {"slug": "stock", "label": "Stock", "actions": [
                {"slug": "view", "label": "View"}, {"slug": "edit", "label": "Edit"}]},
            {"slug": "empty", "label": "Nothing"}
        ],
        "grid": {"sales": {"view": true}, "stock": {}, "legacy": {"x": true}},
        "role_defaults": {"cashier": {"sales": ["view", "create"]}, "manager": {"stock": ["edit"]}}
    })").as_object());
}

TEST(PermissionGridTest, CountsPresetsAndTogglesTouchOnlyListedActions)
{
    const PermissionGridBundle b = bundle();
    PermissionGrid grid(b.grid);
    // Sales stores only "view", so one of its three listed actions counts. Stock has an empty
    // entry and the third module lists no actions, so both give 0.
    EXPECT_EQ(grid.enabledCount(b.modules[0]), 1);
    EXPECT_EQ(b.modules[0].actions.size(), 3u);
    EXPECT_EQ(grid.enabledCount(b.modules[1]), 0);
    EXPECT_EQ(grid.enabledCount(b.modules[2]), 0);
    EXPECT_TRUE(b.modules[2].actions.empty());

    // The preset writes an explicit false for a listed action it does not grant, so stock grows
    // from {} to two keys. The module without actions gets no entry.
    grid.applyPreset(b, QStringLiteral("view_only"));
    EXPECT_EQ(json::write(grid.toJson()),
              R"({"sales":{"view":true,"create":false,"delete":false},"stock":{"view":true,"edit":false},"legacy":{"x":true}})");

    // The role is "cashier", whose defaults name view and create for sales and nothing for stock,
    // so the stock view set just before goes back to false.
    grid.applyPreset(b, b.role);
    EXPECT_EQ(json::write(grid.toJson()),
              R"({"sales":{"view":true,"create":true,"delete":false},"stock":{"view":false,"edit":false},"legacy":{"x":true}})");
    // A role the defaults do not list turns everything off.
    grid.applyPreset(b, QStringLiteral("auditor"));
    EXPECT_EQ(grid.enabledCount(b.modules[0]) + grid.enabledCount(b.modules[1]), 0);
    grid.applyPreset(b, QStringLiteral("full"));
    // Three sales actions and two stock actions make 5.
    EXPECT_EQ(grid.enabledCount(b.modules[0]) + grid.enabledCount(b.modules[1]), 5);
    grid.applyPreset(b, QStringLiteral("clear"));
    EXPECT_EQ(grid.enabledCount(b.modules[0]) + grid.enabledCount(b.modules[1]), 0);

    // Toggle all: on when any is off, off when all are on; an action absent from the grid counts as off.
    PermissionGrid partial(parsed(R"({"sales":{"view":true}})").as_object());
    partial.toggleModule(b.modules[0]);
    EXPECT_EQ(partial.enabledCount(b.modules[0]), 3);
    partial.toggleModule(b.modules[0]);
    EXPECT_EQ(partial.enabledCount(b.modules[0]), 0);
    // A listed module the grid lacks gets its entry.
    partial.toggleModule(b.modules[1]);
    EXPECT_TRUE(partial.isOn(QStringLiteral("stock"), QStringLiteral("edit")));
    EXPECT_TRUE(grid.toJson().contains("legacy"));
}

TEST(PermissionGridTest, BundleReadsTheTopLevelAndRefusesValuesOfTheWrongType)
{
    const PermissionGridBundle empty = PermissionGridBundle::fromAnswer(json::Object{});
    EXPECT_TRUE(empty.userName.isEmpty());
    EXPECT_FALSE(empty.isPrivileged);
    EXPECT_TRUE(empty.modules.empty());

    // The answer is read as it is: a "data" wrapper is not looked into.
    const PermissionGridBundle wrapped = PermissionGridBundle::fromAnswer(
        parsed(R"({"data": {"user": {"name": "X"}}})").as_object());
    EXPECT_TRUE(wrapped.userName.isEmpty());

    // A missing key falls back to a default, but a present value of the wrong type throws; nothing
    // is converted, not even 1 to true.
    for (const char* bad : {
             R"({"grid": {"sales": {"view": 1}}})",
             R"({"grid": {"sales": true}})",
             R"({"role_defaults": {"cashier": {"sales": ["view", 2]}}})",
             R"({"user": {"is_privileged": "yes"}})",
             R"({"modules": [{"slug": 5}]})",
             R"({"modules": {}})",
         }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(PermissionGridBundle::fromAnswer(parsed(bad).as_object()), json::TypeError);
    }
}

} // namespace
