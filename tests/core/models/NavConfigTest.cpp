/*
 * Checks navigation settings in both of their forms: a flat list of items that name their parent,
 * and a nested tree grouped by section. Reading a tree flattens it into items, and tree() rebuilds
 * the nesting from items, so the two directions have to agree. Reading is lenient about types and
 * drops entries it cannot use. Building the tree must end whatever parent links the items hold,
 * and it works out levels and sibling order on the way. Several tree tests compare a short outline
 * text, which makes the nesting easy to see.
 */
#include "core/models/NavConfig.h"
#include "support/JsonSamples.h"

#include <gtest/gtest.h>

namespace {

NavConfig config(const char* text) { return NavConfig::fromJson(parsed(text)); }

// "section[key(child ...) key]" per section, for readable tree assertions.
QString outlineNodes(const json::Array& nodes)
{
    QStringList parts;
    for (const json::Value& n : nodes) {
        const json::Object& o = n.as_object();
        QString part = json::toQString(o.at("key").as_string());
        // Brackets are added only for a node with children, so a leaf prints as its bare key.
        if (!o.at("children").as_array().empty())
            part += "(" + outlineNodes(o.at("children").as_array()) + ")";
        parts << part;
    }
    return parts.join(' ');
}

QString outline(const json::Array& tree)
{
    QStringList parts;
    for (const json::Value& s : tree)
        parts << json::toQString(s.at("key").as_string()) + "[" + outlineNodes(s.at("items").as_array()) + "]";
    return parts.join(' ');
}

// Returns the first item with this key, or null if there is none. The pointer leads into c.items,
// so it is good only while c lives and its list is unchanged.
const NavItemConfig* findItem(const NavConfig& c, const char* key)
{
    for (const NavItemConfig& item : c.items) {
        if (item.key == QLatin1String(key))
            return &item;
    }
    return nullptr;
}

} // namespace

TEST(NavConfig, EmptyObjectAndOddShapes)
{
    // A part of the wrong kind counts as missing. With no items to place, toJson leaves the "tree"
    // key out altogether.
    for (const char* text : {"{}", "null", "[]", R"({"items": 5, "sections": "x", "tree": true})"}) {
        const NavConfig c = config(text);
        EXPECT_TRUE(c.sections.empty()) << text;
        EXPECT_TRUE(c.items.empty()) << text;
        EXPECT_EQ(json::write(c.toJson()), R"({"sections":[],"items":[]})") << text;
    }
}

TEST(NavConfig, ItemFieldsAreReadLeniently)
{
    // Items may also come as an object, whose members are read in order. Seven go in and five come
    // out: the text "f" and the empty object "g" are dropped.
    const NavConfig c = config(R"({"items": {
        "a": {"key": "a", "visible": "0", "level": "7", "order": "3"},
        "b": {"key": "b", "visible": "no", "level": -1, "order": 2.9},
        "c": {"key": "c", "parent_id": "", "parent": "sales"},
        "d": {"key": "d", "parent_id": null, "parent": "sales", "section": ""},
        "e": {"key": 5, "visible": " FALSE ", "order": "x"},
        "f": "not an object", "g": {}
    }})");
    ASSERT_EQ(c.items.size(), 5u);
    EXPECT_FALSE(c.items[0].visible);
    // Levels are held between 0 and 2, so the text "7" ends up as 2, and -1 below as 0.
    EXPECT_EQ(c.items[0].level, 2);
    EXPECT_EQ(c.items[0].order, 3);
    // "no" is not one of the words for false, so the item stays visible, while "0" and " FALSE "
    // hide theirs.
    EXPECT_TRUE(c.items[1].visible);
    EXPECT_EQ(c.items[1].level, 0);
    // The fraction is cut off: 2.9 gives 2.
    EXPECT_EQ(c.items[1].order, 2);
    // An empty parent_id still counts as given and means no parent, so "parent" is not consulted.
    // A null one, as in d, is passed over and "parent" is used.
    EXPECT_FALSE(c.items[2].parent.has_value());
    EXPECT_EQ(c.items[3].parent, "sales");
    EXPECT_FALSE(c.items[3].section.has_value());
    EXPECT_EQ(c.items[4].key, "5");
    EXPECT_FALSE(c.items[4].visible);
    // An order that cannot be read stays unset, which is not the same as 0.
    EXPECT_FALSE(c.items[4].order.has_value());
    EXPECT_TRUE(NavItemConfig::fromJson(json::Object()).visible);
}

TEST(NavConfig, SectionsReadTrimmedTitles)
{
    const NavConfig c = config(R"({"sections": [{"key": "a", "order": "2", "custom_title": "  Front  "},
                                               {"key": "b", "custom_title": "   "}, 7]})");
    // The bare 7 in the list is dropped.
    ASSERT_EQ(c.sections.size(), 2u);
    EXPECT_EQ(c.sections[0].order, 2);
    EXPECT_EQ(c.sections[0].customTitle, "Front");
    // A title that is blank after trimming counts as none and is left out when written. A missing
    // section order, by contrast, becomes 0.
    EXPECT_FALSE(c.sections[1].customTitle.has_value());
    EXPECT_EQ(json::write(c.sections[1].toJson()), R"({"key":"b","order":0})");
}

TEST(NavConfig, FlattensTheTreeAndMovesLeadsAndConsignments)
{
    const NavConfig c = config(R"({"tree": [
        {"key": "cashier_sales", "order": 0, "custom_title": "Sales", "items": [
            {"key": "leads", "children": [{"key": "lead_management"}]},
            {"key": "sales", "children": [{"key": "consignments", "children": [{"key": "consignment_returns"}]}]}
        ]},
        {"key": "", "items": [{"key": "skipped"}]},
        {"key": "catalog", "items": [{"key": "products", "level": 2, "children": [{"key": "brands"}]}]}
    ]})");
    std::vector<QString> keys;
    for (const NavItemConfig& item : c.items)
        keys.push_back(item.key);
    // The tree is walked depth first, with each parent ahead of its children. "skipped" is missing
    // because its section has an empty key.
    EXPECT_EQ(keys, (std::vector<QString>{"leads", "lead_management", "sales", "consignments",
                                          "consignment_returns", "products", "brands"}));

    const NavItemConfig* leads = findItem(c, "leads");
    const NavItemConfig* leadManagement = findItem(c, "lead_management");
    // The tree holds leads under cashier_sales, but reading moves it to lead_ops. Its child goes
    // along and keeps its parent and level.
    EXPECT_EQ(leads->section, "lead_ops");
    EXPECT_EQ(leadManagement->section, "lead_ops");
    EXPECT_EQ(leadManagement->parent, "leads");
    EXPECT_EQ(leadManagement->level, 1);

    const NavItemConfig* consignments = findItem(c, "consignments");
    // Consignments is lifted out from under sales to the top of the same section.
    EXPECT_FALSE(consignments->parent.has_value());
    EXPECT_EQ(consignments->level, 0);
    EXPECT_EQ(consignments->section, "cashier_sales");
    EXPECT_EQ(findItem(c, "consignment_returns")->parent, "consignments");
    // The child keeps the level from its place in the tree, leads excepted or not moved: two steps
    // down gives 2, although its parent now has level 0.
    EXPECT_EQ(findItem(c, "consignment_returns")->level, 2);

    EXPECT_EQ(findItem(c, "products")->level, 2); // a top entry keeps its own level
    EXPECT_EQ(findItem(c, "brands")->level, 2);   // depth 3, capped

    // Sections come from the tree's top entries when "sections" is empty.
    ASSERT_EQ(c.sections.size(), 3u);
    EXPECT_EQ(c.sections[0].customTitle, "Sales");
    // The section with the empty key is still listed, even though its items were skipped.
    EXPECT_EQ(c.sections[1].key, "");
}

TEST(NavConfig, WritesItemsAndTreeInOrder)
{
    // Both the sections and the first two items are listed against their order values, so the
    // sorting shows in the result.
    const NavConfig c = config(R"({
        "sections": [{"key": "cashier_sales", "order": 1, "custom_title": " Sales "}, {"key": "catalog", "order": 0}],
        "items": [
            {"key": "pos", "section": "cashier_sales", "order": 2},
            {"key": "sales", "section": "cashier_sales", "order": 1},
            {"key": "sales_history", "section": "cashier_sales", "parent_id": "sales", "level": 1},
            {"key": "products", "section": "catalog", "visible": false}
        ]})");
    const json::Object written = c.toJson();
    // The sections and items lists keep the input order, while the tree is sorted and its siblings
    // are numbered again from 0: sales goes from 1 to 0 and pos from 2 to 1. The parent is written
    // under two keys, and the hidden products item stays in the tree with visible set to false.
    EXPECT_EQ(json::write(written),
              R"({"sections":[{"key":"cashier_sales","order":1,"custom_title":"Sales"},{"key":"catalog","order":0}],)"
              R"("items":[)"
              R"({"key":"pos","section":"cashier_sales","parent":null,"parent_id":null,"level":0,"order":2,"visible":true},)"
              R"({"key":"sales","section":"cashier_sales","parent":null,"parent_id":null,"level":0,"order":1,"visible":true},)"
              R"({"key":"sales_history","section":"cashier_sales","parent":"sales","parent_id":"sales","level":1,"order":null,"visible":true},)"
              R"({"key":"products","section":"catalog","parent":null,"parent_id":null,"level":0,"order":null,"visible":false}],)"
              R"("tree":[{"key":"catalog","order":0,"items":[)"
              R"({"key":"products","section":"catalog","parent":null,"parent_id":null,"level":0,"order":0,"visible":false,"children":[]}]},)"
              R"({"key":"cashier_sales","order":1,"custom_title":"Sales","items":[)"
              R"({"key":"sales","section":"cashier_sales","parent":null,"parent_id":null,"level":0,"order":0,"visible":true,"children":[)"
              R"({"key":"sales_history","section":"cashier_sales","parent":"sales","parent_id":"sales","level":1,"order":0,"visible":true,"children":[]}]},)"
              R"({"key":"pos","section":"cashier_sales","parent":null,"parent_id":null,"level":0,"order":1,"visible":true,"children":[]}]}]})");

    // Both forms are present here and the items must win: pos has order 2 among the items but 1 in
    // the tree, so reading the tree would give a different model.
    EXPECT_EQ(NavConfig::fromJson(written), c);
    // The written tree alone reads back to the same tree.
    json::Object treeOnly;
    treeOnly["tree"] = written.at("tree");
    EXPECT_EQ(json::write(NavConfig::fromJson(treeOnly).tree()), json::write(written.at("tree")));
}

TEST(NavConfig, TreePlacesBrokenParentsAtTheTop)
{
    // An item that cannot be hung under its parent is raised to the top of its own section and not
    // dropped, so ten items go in and ten come out. This covers a parent that does not exist and
    // an item that names itself.
    const NavConfig c = config(R"({"sections": [{"key": "s", "order": 0}, {"key": "t", "order": 1}], "items": [
        {"key": "a", "section": "s"},
        {"key": "b", "section": "s", "parent": "a"},
        {"key": "c", "section": "s", "parent": "b"},
        {"key": "d", "section": "s", "parent": "c"},
        {"key": "other", "section": "s", "parent": "x"},
        {"key": "x", "section": "t"},
        {"key": "orphan", "section": "s", "parent": "nobody"},
        {"key": "p", "section": "t", "parent": "q"},
        {"key": "q", "section": "t", "parent": "p"},
        {"key": "self", "section": "t", "parent": "self"}
    ]})");
    // d has three ancestors; other's parent is in another section; p and q name each other.
    EXPECT_EQ(outline(c.tree()), "s[a(b(c)) d other orphan] t[x p q self]");
}

TEST(NavConfig, TreeSectionsAndSiblingOrder)
{
    // Both sections have order 5, so the listed order decides and b comes before a.
    const NavConfig c = config(R"({"sections": [{"key": "b", "order": 5}, {"key": "a", "order": 5}], "items": [
        {"key": "two", "section": "a", "order": 2},
        {"key": "none", "section": "a"},
        {"key": "one", "section": "a", "order": 1},
        {"key": "z", "section": "zz"},
        {"key": "y", "section": "b"}
    ]})");
    const json::Array tree = c.tree();
    // Siblings with an order come first, and those without one go last. Section zz is not listed,
    // so it is added after the listed ones.
    EXPECT_EQ(outline(tree), "b[y] a[one two none] zz[z]");
    std::vector<qint64> orders;
    for (const json::Value& n : tree[1].at("items").as_array())
        orders.push_back(n.at("order").as_int64());
    // Orders are numbered afresh by position: 1, 2 and unset become 0, 1 and 2.
    EXPECT_EQ(orders, (std::vector<qint64>{0, 1, 2}));
    EXPECT_EQ(tree[2].at("order").as_int64(), 2);

    // A single item without a section is enough to give up the whole tree, and then the key is not
    // written either.
    NavConfig withoutSection = c;
    withoutSection.items.push_back(NavItemConfig{.key = "loose"});
    EXPECT_TRUE(withoutSection.tree().empty());
    EXPECT_FALSE(withoutSection.toJson().contains("tree"));
}

TEST(NavConfig, TreeLevels)
{
    const NavConfig c = config(R"({"items": [
        {"key": "top", "section": "s", "level": 1},
        {"key": "child", "section": "s", "parent": "top", "level": 0},
        {"key": "grandchild", "section": "s", "parent": "child"}
    ]})");
    // Kept in a named variable because the references below point into it.
    const json::Array tree = c.tree();
    const json::Object& top = tree[0].at("items").as_array()[0].as_object();
    const json::Object& child = top.at("children").as_array()[0].as_object();
    const json::Object& grandchild = child.at("children").as_array()[0].as_object();
    // A top item keeps its own level. Below it the level is the parent's plus one, capped at 2:
    // the child asks for 0 but gets 1 + 1 = 2, and the grandchild would reach 3 and is held at 2.
    EXPECT_EQ(top.at("level").as_int64(), 1);
    EXPECT_EQ(child.at("level").as_int64(), 2);
    EXPECT_EQ(grandchild.at("level").as_int64(), 2);
}

TEST(NavConfig, DuplicateKeysThatNameEachOtherDoNotLoop)
{
    const NavConfig c = config(R"({"items": [
        {"key": "a", "section": "s", "parent": "b"},
        {"key": "b", "section": "s", "parent": "a"},
        {"key": "a", "section": "s"},
        {"key": "b", "section": "s"}
    ]})");
    // Parents are looked up by key, so the repeated keys make a hold b and b hold a again. The
    // nesting ends at the third level, which keeps the walk finite and lets a key show up more
    // than once.
    EXPECT_EQ(outline(c.tree()), "s[a(b(a)) b(a(b))]");
}

TEST(NavItemConfig, CopyWithKeepsIdentity)
{
    const NavItemConfig item = NavItemConfig::fromJson(parsed(
        R"({"key": "sales", "section": "a", "parent": "p", "level": 1, "order": 4, "visible": false,
            "children": [{"key": "c1"}, 3, {}]})"));
    // The 3 and the empty object are dropped from the children, which leaves c1.
    ASSERT_EQ(item.children.size(), 1u);
    // An unset field means keep the old value. Clearing the parent therefore needs its own flag,
    // and an empty children list that is given differs from one left out: it removes the children.
    const NavItemConfig moved = item.copyWith({.section = "b", .level = 0, .children = std::vector<NavItemConfig>{},
                                               .clearParent = true});
    EXPECT_EQ(moved.section, "b");
    EXPECT_EQ(moved.level, 0);
    EXPECT_TRUE(moved.children.empty());
    EXPECT_FALSE(moved.parent.has_value());
    EXPECT_EQ(moved.key, "sales");
    EXPECT_EQ(moved.order, 4);
    EXPECT_FALSE(moved.visible);
    EXPECT_EQ(item.copyWith({}), item);
    EXPECT_EQ(NavItemConfig::fromJson(item.toJson()), item);
}
