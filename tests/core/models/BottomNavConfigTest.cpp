/*
 * Pins how navigation bar settings are read from JSON and written back. Each test parses a small
 * text, passes it to fromJson and compares the resulting fields; two also check the text that
 * toJson gives. Reading accepts several key spellings and fills gaps with defaults, while writing
 * uses one spelling, so a record can come back equal although its text has changed.
 */
#include "core/models/BottomNavConfig.h"
#include "support/JsonSamples.h"

#include <gtest/gtest.h>

TEST(BottomNavConfig, EmptyObjectGivesTheDefaultCentreAction)
{
    const BottomNavConfig c = BottomNavConfig::fromJson(json::Object());
    EXPECT_TRUE(c.items.empty());
    EXPECT_EQ(c.centerAction.id, "quick_checkout");
    EXPECT_EQ(c.centerAction.icon, "point_of_sale");
    EXPECT_EQ(c.centerAction.targetRoute, "/pos");
    EXPECT_FALSE(c.config.has_value());
    // The items and the centre action are written even when nothing was read, whereas an absent
    // label, arguments or config leaves no key behind.
    EXPECT_EQ(json::write(c.toJson()),
              R"({"items":[],"center_action":{"id":"quick_checkout","icon":"point_of_sale","target_route":"/pos"}})");
    EXPECT_EQ(BottomNavConfig::fromJson(json::Value(nullptr)), c);
}

TEST(BottomNavConfig, ItemSynonymsAndIconRule)
{
    struct Case {
        const char* json;
        const char* label;
        const char* icon;
        const char* route;
    };
    // icon_name wins over icon, and a name inside icon wins over a code point; with neither, the
    // id serves as the icon. Code points become hex text, so 255 gives "0xff" and the text "e8b6"
    // gives "0xe8b6". A bare number in icon yields to code_point: 57545 is 0xe0c9, while 57544
    // would have given 0xe0c8.
    const Case cases[] = {
        {R"({"id": "sales", "title": "Sales", "target_route": "/sales"})", "Sales", "sales", "/sales"},
        {R"({"id": "x", "icon": {"code_point": 255}})", "", "0xff", "/home"},
        {R"({"id": "x", "icon": "", "icon_code": 255})", "", "0xff", "/home"},
        {R"({"id": "x", "icon": {"code_point": "e8b6"}})", "", "0xe8b6", "/home"},
        {R"({"id": "x", "icon": {"name": "", "code_point": null}})", "", "x", "/home"},
        {R"({"id": "x", "icon_name": "store", "icon": "ignored"})", "", "store", "/home"},
        {R"({"id": "x", "icon": {"name": "inventory"}, "code_point": 1})", "", "inventory", "/home"},
        {R"({"id": "x", "icon": [1, 2]})", "", "x", "/home"},
        {R"({"id": "x", "icon": 57544, "code_point": 57545})", "", "0xe0c9", "/home"},
        {R"({"id": "quick_checkout", "label": "Pay", "title": "ignored", "route": "/pos", "target_route": "/x"})",
         "Pay", "point_of_sale", "/pos"},
        {R"({})", "", "home", "/home"},
        {R"({"id": 9, "label": 12})", "12", "9", "/home"},
    };
    for (const Case& c : cases) {
        const BottomNavItemConfig item = BottomNavItemConfig::fromJson(parsed(c.json));
        EXPECT_EQ(item.label, QString::fromUtf8(c.label)) << c.json;
        EXPECT_EQ(item.icon, QString::fromUtf8(c.icon)) << c.json;
        EXPECT_EQ(item.route, QString::fromUtf8(c.route)) << c.json;
    }
}

TEST(BottomNavConfig, RealisticPayloadRoundTrips)
{
    const BottomNavConfig c = BottomNavConfig::fromJson(parsed(R"({
        "items": [
            {"id": "home", "label": "Home", "icon": "home", "route": "/home"},
            {"id": "sales", "title": "Sales", "icon": {"code_point": 59596}, "target_route": "/sales",
             "arguments": {"tab": 2}},
            {"id": "customers", "label": "Customers", "icon_code": "e7ef"}
        ],
        "centerAction": {"id": "scan", "icon_name": "qr_code_scanner", "targetRoute": "/scan", "label": "Scan",
                         "arguments": {"mode": "barcode"}},
        "store_navigation_config": {"floating": true, "height": 64}
    })"));
    // This has to stop the test on failure, because the next lines index items 1 and 2.
    ASSERT_EQ(c.items.size(), 3u);
    EXPECT_EQ(c.items[1].icon, "0xe8cc");
    EXPECT_EQ(c.items[2].icon, "0xe7ef");
    EXPECT_EQ(c.centerAction.targetRoute, "/scan");
    EXPECT_EQ(c.centerAction.label, "Scan");
    ASSERT_TRUE(c.config.has_value());

    const json::Object written = c.toJson();
    // Read under centerAction, icon_name and targetRoute, the action is written under the
    // snake-case keys; store_navigation_config likewise comes out as config.
    EXPECT_EQ(json::write(written.at("center_action")),
              R"({"id":"scan","icon":"qr_code_scanner","target_route":"/scan","label":"Scan","arguments":{"mode":"barcode"}})");
    EXPECT_EQ(json::write(written.at("config")), R"({"floating":true,"height":64})");
    EXPECT_EQ(BottomNavConfig::fromJson(written), c);
}

TEST(BottomNavConfig, NonObjectItemMakesTheRecordUnreadable)
{
    // One item that is not an object fails the whole read, even after a good one. An items value
    // that is not an array is milder and counts as no items.
    EXPECT_THROW(BottomNavConfig::fromJson(parsed(R"({"items": [{"id": "a"}, "b"]})")), json::TypeError);
    EXPECT_TRUE(BottomNavConfig::fromJson(parsed(R"({"items": {"a": {"id": "a"}}})")).items.empty());
    // A centre action that is not an object reads as all defaults.
    EXPECT_EQ(BottomNavConfig::fromJson(parsed(R"({"center_action": "scan"})")).centerAction, CenterActionConfig());
}
