/*
 * Checks how a navigation menu is compiled from section schemas, user overrides, the active
 * business mode, a company record and a user's permissions. Small helpers build the JSON entries,
 * overrides and users, and feed them to sectionsFor or compile. The resulting sections are
 * flattened to strings or keys, so a single comparison covers both content and order. Later tests
 * take compiled sections further, into the drawer's grouping and the menu comparison. The tests
 * share no state: each one builds its own inputs.
 */
#include "features/home/HomeMenu.h"

#include <QColor>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The key doubles as the label. A null permission or an empty child list leaves its field out of
// the object altogether, so the parser sees an absent field and not a null or an empty array.
json::Object entry(const char* key, const char* permission = nullptr, json::Array children = {})
{
    json::Object o{{"key", key}, {"label", key}, {"icon", "widgets"}};
    if (permission)
        o["permission"] = permission;
    if (!children.empty())
        o["children"] = std::move(children);
    return o;
}

// Goes through fromJson instead of filling the schema directly, so the tests also depend on the
// parser reading nested "children" and "permission" fields.
SduiNavSectionSchema section(const char* key, json::Array items, const char* title = nullptr)
{
    json::Object o{{"key", key}, {"label", title ? title : key}, {"items", std::move(items)}};
    return SduiNavSectionSchema::fromJson(o);
}

// An empty optional means the override has no say on that point: with no sectionKey the entry
// stays in its own section, and with no parent the level decides the nesting. The name is legal
// because override is a keyword only after a member function's declarator.
NavItemConfig override(const char* key, std::optional<QString> sectionKey, std::optional<QString> parent, int level,
                       std::optional<qint64> order = std::nullopt, bool visible = true)
{
    NavItemConfig item;
    item.key = QString::fromLatin1(key);
    item.section = std::move(sectionKey);
    item.parent = std::move(parent);
    item.level = level;
    item.order = order;
    item.visible = visible;
    return item;
}

// "section:key>parent" per entry, sections in order.
QStringList shape(const std::vector<NavSection>& sections)
{
    // parentOf.value gives an empty string for a key it does not hold, so top-level entries print
    // without the ">" part. Entry b under a in section s becomes "s:b>a", while a itself becomes
    // "s:a".
    QStringList out;
    for (const NavSection& s : sections) {
        for (const FeatureTile& t : s.tiles) {
            const QString parent = s.parentOf.value(t.key);
            out << s.key + u':' + t.key + (parent.isEmpty() ? QString() : u'>' + parent);
        }
    }
    return out;
}

HomeMenu::Inputs demoInputs()
{
    // Holds eleven keys, counting the two children of catalog_setup. "lead_management" and
    // "languages" are included although no expected menu lists them, and catalog_setup carries no
    // permission, which matters to the permission cases.
    HomeMenu::Inputs in;
    in.sections = {
        section("cashier_sales", json::Array{entry("pos", "pos"), entry("sales", "sales"), entry("customers", "customers"),
                                            entry("lead_management", "leads"), entry("languages")}),
        section("products_inventory",
                json::Array{entry("inventory", "products"),
                            entry("catalog_setup", nullptr,
                                  json::Array{entry("categories", "products"), entry("brands", "products.edit")})}),
        section("administration", json::Array{entry("staff", "staff"), entry("settings", "settings")}),
    };
    // Each key resolves to a builder that exists but creates no widget. That is enough here,
    // because the tests look only at whether an entry has a builder and never run one.
    in.resolve = [](const QString&, const std::optional<QString>&, const QString&) {
        return FeatureTile::Builder([](QWidget*) -> QWidget* { return nullptr; });
    };
    return in;
}

// Each pair is a permission key and whether it is granted, so a key can be present and still
// refused.
UserModel userWith(std::vector<std::pair<QString, bool>> permissions, const char* role = "cashier")
{
    UserModel user;
    user.name = QStringLiteral("Leo Chen");
    user.role = QString::fromLatin1(role);
    user.permissions = std::move(permissions);
    return user;
}

} // namespace

TEST(HomeMenu, CompilesNestedSectionsWithoutLanguageOrLeadEntries)
{
    const HomeMenu::Inputs in = demoInputs();
    const auto sections = HomeMenu::sectionsFor(in, std::nullopt, std::nullopt);
    EXPECT_EQ(shape(sections), (QStringList{"cashier_sales:pos", "cashier_sales:sales", "cashier_sales:customers",
                                            "products_inventory:inventory", "products_inventory:catalog_setup",
                                            "products_inventory:categories>catalog_setup",
                                            "products_inventory:brands>catalog_setup", "administration:staff",
                                            "administration:settings"}));
    // A group never gets a screen, however its item is described; leaves do.
    const auto all = HomeMenu::features(sections);
    // Eleven keys go in and two are dropped, which leaves nine. The check is an ASSERT because the
    // next lines index the list: 4 is catalog_setup, after pos, sales, customers and inventory,
    // and 5 is its child categories.
    ASSERT_EQ(all.size(), 9u);
    EXPECT_TRUE(all[4].isGroup());
    EXPECT_FALSE(all[5].isGroup());
    // Loading: no section, no entry.
    HomeMenu::Inputs loading = in;
    // Only the sections are emptied; the resolver stays in place, so the empty result comes from
    // the missing sections alone.
    loading.sections.clear();
    EXPECT_TRUE(HomeMenu::sectionsFor(loading, std::nullopt, std::nullopt).empty());
}

TEST(HomeMenu, DuplicateKeysKeepTheFirstAndDropTheDuplicatesChildren)
{
    HomeMenu::Inputs in;
    // Keys are unique across nesting levels as well as among siblings. The "a" inside the first g
    // loses to the top-level "a", so that g keeps only b. The second g is dropped whole, and c
    // disappears with it instead of joining the first g.
    in.sections = {section("s", json::Array{entry("a"), entry("g", nullptr, json::Array{entry("a"), entry("b")}),
                                            entry("g", nullptr, json::Array{entry("c")})})};
    EXPECT_EQ(shape(HomeMenu::sectionsFor(in, std::nullopt, std::nullopt)), (QStringList{"s:a", "s:g", "s:b>g"}));
}

// Each row: the permissions the user holds, and the keys of the entries they see.
TEST(HomeMenu, UsersSeeOnlyTheEntriesTheirPermissionsAllow)
{
    struct Case {
        const char* name;
        std::optional<UserModel> user;
        QStringList visible;
    };
    // A bare key such as "sales" is satisfied by "sales.view", or by "pos" held under its own
    // name, while "products.edit" is matched as it stands, so a products viewer sees categories
    // but not brands. catalog_setup asks for no permission and therefore stays even for the
    // cashier, who sees none of its children. The owner row has both the "*" permission and the
    // owner role, so it does not tell which of them opens the menu.
    const std::vector<Case> cases{
        {"no user sees everything", std::nullopt,
         {"pos", "sales", "customers", "inventory", "catalog_setup", "categories", "brands", "staff", "settings"}},
        {"cashier with pos and sales",
         userWith({{"pos", true}, {"sales.view", true}}),
         {"pos", "sales", "catalog_setup"}},
        {"products viewer without edit",
         userWith({{"products.view", true}}),
         {"inventory", "catalog_setup", "categories"}},
        {"owner", userWith({{"*", true}}, "owner"),
         {"pos", "sales", "customers", "inventory", "catalog_setup", "categories", "brands", "staff", "settings"}},
    };
    for (const Case& c : cases) {
        // Keys are collected in menu order, so the comparison fails on a wrong order as well as on
        // a missing or extra entry.
        QStringList keys;
        for (const FeatureTile& tile : HomeMenu::features(HomeMenu::sectionsFor(demoInputs(), std::nullopt, c.user)))
            keys << tile.key;
        EXPECT_EQ(keys, c.visible) << c.name;
    }
}

// The business mode drops the counter-sale section of a tenant in another mode without the retail module; the
// module list is the one the company record read from the server.
TEST(HomeMenu, BusinessModeRule)
{
    struct Case {
        const char* mode;
        QStringList modules;
        bool withCompany;
        bool cashierSection;
    };
    // The section goes only when everything lines up: a company is given, its module list is not
    // empty and lacks "retail", and the mode is neither retail nor general. The last two rows
    // remove one condition each: an empty module list and an absent company both keep the section.
    const std::vector<Case> cases{
        {"retail", {"pharmacy"}, true, true},
        {"general", {"pharmacy"}, true, true},
        {"pharmacy", {"pharmacy"}, true, false},
        {"pharmacy", {"pharmacy", "retail"}, true, true},
        {"pharmacy", {}, true, true},
        {"pharmacy", {"pharmacy"}, false, true},
    };
    for (const Case& c : cases) {
        HomeMenu::Inputs in = demoInputs();
        in.activeMode = QString::fromLatin1(c.mode);
        // An entry moved into the section goes with it.
        in.nav.items = {override("inventory", QStringLiteral("cashier_sales"), std::nullopt, 0)};
        // The company is parsed from a record so that the module list takes the same route as
        // server data. It is compared with the row's list first, which separates a parsing failure
        // from a failure of the mode rule.
        boost::json::object record{{"id", "c1"}, {"name", "Shop"}};
        boost::json::array modules;
        for (const QString& m : c.modules)
            modules.emplace_back(json::str(m));
        record["modules"] = std::move(modules);
        const CompanyModel company = CompanyModel::fromJson(record);
        EXPECT_EQ(company.modules, c.modules);
        const auto sections = HomeMenu::sectionsFor(in, c.withCompany ? std::optional(company) : std::nullopt, std::nullopt);
        const bool has = std::any_of(sections.begin(), sections.end(), [](const NavSection& s) { return s.key == u"cashier_sales"; });
        EXPECT_EQ(has, c.cashierSection) << c.mode << " " << c.modules.join(',').toStdString();
        const auto all = HomeMenu::features(sections);
        // The override moved inventory out of products_inventory, so its presence has to match
        // that of cashier_sales. If it fell back to its own section when cashier_sales is dropped,
        // this would fail in the third row.
        EXPECT_EQ(std::any_of(all.begin(), all.end(), [](const FeatureTile& t) { return t.key == u"inventory"; }), c.cashierSection);
    }
}

TEST(HomeMenu, OverridesMoveHideOrderAndRetitle)
{
    HomeMenu::Inputs in = demoInputs();
    in.nav.items = {
        override("staff", QStringLiteral("cashier_sales"), std::nullopt, 0, 0), // moved; ties with pos, made later
        override("sales", std::nullopt, std::nullopt, 0, std::nullopt, false),  // hidden
        override("brands", QStringLiteral("no_such_section"), std::nullopt, 0), // stays in its section, on top
        override("customers", std::nullopt, std::nullopt, 0, -1),                // before pos at position 0
    };
    // Sections take order overrides too: -1 lifts administration from last place to first. The
    // padded title must come out trimmed, as checked at the end.
    NavSectionOrder admin;
    admin.key = QStringLiteral("administration");
    admin.order = -1;
    admin.customTitle = QStringLiteral("  Back Office  ");
    in.nav.sections = {admin};
    const auto sections = HomeMenu::sectionsFor(in, std::nullopt, std::nullopt);
    // Within cashier_sales, customers has -1 and comes first, then pos and staff share 0 and pos
    // wins the tie. Administration keeps only settings, since staff moved away. An unknown section
    // name does not lose brands: it remains in products_inventory, but its level of 0 without a
    // parent takes it out of catalog_setup.
    EXPECT_EQ(shape(sections), (QStringList{"administration:settings", "cashier_sales:customers", "cashier_sales:pos",
                                            "cashier_sales:staff", "products_inventory:inventory",
                                            "products_inventory:catalog_setup", "products_inventory:categories>catalog_setup",
                                            "products_inventory:brands"}));
    EXPECT_EQ(sections[0].title, QStringLiteral("Back Office"));
}

// Parents named by overrides: accepted up to two levels within the section; chains that loop, leave the
// section or run deeper fall back to the top level; "settings" never nests; levels without a parent nest
// under the last row that ended at the top level.
TEST(HomeMenu, ParentsThatLoopOrRunTooDeepAreRejected)
{
    HomeMenu::Inputs in;
    // Section t exists only to offer x, a real entry that is no valid parent for anything in s.
    in.sections = {section("s", json::Array{entry("a"), entry("b"), entry("c"), entry("d"), entry("e"), entry("settings")}),
                   section("t", json::Array{entry("x")})};
    struct Case {
        const char* name;
        std::vector<NavItemConfig> items;
        QStringList expected;
    };
    // A refused parent never removes an entry; it only returns it to the top level in its usual
    // place. In the third-level case c already sits two deep under b, so d cannot go below it. In
    // the last case b is the nearest top-level row before c, giving c>b. Both d and e ask for
    // level 2 and land under c, so e becomes a sibling of d and not its child.
    const std::vector<Case> cases{
        {"two levels",
         {override("b", std::nullopt, QStringLiteral("a"), 1), override("c", std::nullopt, QStringLiteral("b"), 2)},
         {"s:a", "s:b>a", "s:c>b", "s:d", "s:e", "s:settings", "t:x"}},
        {"a third level is refused",
         {override("b", std::nullopt, QStringLiteral("a"), 1), override("c", std::nullopt, QStringLiteral("b"), 2),
          override("d", std::nullopt, QStringLiteral("c"), 2)},
         {"s:a", "s:b>a", "s:c>b", "s:d", "s:e", "s:settings", "t:x"}},
        {"a loop is refused",
         {override("a", std::nullopt, QStringLiteral("b"), 1), override("b", std::nullopt, QStringLiteral("a"), 1)},
         {"s:a", "s:b", "s:c", "s:d", "s:e", "s:settings", "t:x"}},
        {"a parent in another section is refused",
         {override("a", std::nullopt, QStringLiteral("x"), 1)},
         {"s:a", "s:b", "s:c", "s:d", "s:e", "s:settings", "t:x"}},
        {"its own parent is none", {override("a", std::nullopt, QStringLiteral("a"), 1)},
         {"s:a", "s:b", "s:c", "s:d", "s:e", "s:settings", "t:x"}},
        {"settings stays on top", {override("settings", std::nullopt, QStringLiteral("a"), 1)},
         {"s:a", "s:b", "s:c", "s:d", "s:e", "s:settings", "t:x"}},
        {"levels without a parent",
         {override("b", std::nullopt, std::nullopt, 0), override("c", std::nullopt, std::nullopt, 1),
          override("d", std::nullopt, std::nullopt, 2), override("e", std::nullopt, std::nullopt, 2)},
         {"s:a", "s:b", "s:c>b", "s:d>c", "s:e>c", "s:settings", "t:x"}},
    };
    for (const Case& c : cases) {
        // Overrides go into a fresh copy, so one case cannot leak into the next.
        HomeMenu::Inputs withOverrides = in;
        withOverrides.nav.items = c.items;
        EXPECT_EQ(shape(HomeMenu::sectionsFor(withOverrides, std::nullopt, std::nullopt)), c.expected) << c.name;
    }
}

TEST(HomeMenu, GroupingForTheDrawerFollowsParentsAndLevels)
{
    HomeMenu::Inputs in = demoInputs();
    const auto sections = HomeMenu::sectionsFor(in, std::nullopt, std::nullopt);
    // Index 1 is products_inventory, as no override reorders the sections here.
    const NavSection& products = sections[1];
    const GroupedSection grouped = HomeMenu::group(products, in.nav);
    ASSERT_EQ(grouped.topLevel.size(), 2u);
    EXPECT_EQ(grouped.topLevel[1]->key, QStringLiteral("catalog_setup"));
    // The children are looked up by their parent's key; these two are categories and brands.
    ASSERT_EQ(grouped.children.value(QStringLiteral("catalog_setup")).size(), 2u);
    // A level-1 override without a parent goes under the last top-level entry.
    NavConfig nav;
    nav.items = {override("catalog_setup", std::nullopt, std::nullopt, 1)};
    // Copies the tiles but not parentOf, so nothing but the levels in nav can nest an entry.
    // catalog_setup then goes under inventory, the top-level entry before it, while categories and
    // brands, having neither parent nor override, rise to the top: four tiles make three top-level
    // entries and one child.
    NavSection flat;
    flat.key = QStringLiteral("p");
    for (const FeatureTile& tile : products.tiles)
        flat.tiles.push_back(tile);
    const GroupedSection regrouped = HomeMenu::group(flat, nav);
    ASSERT_EQ(regrouped.topLevel.size(), 3u); // inventory, categories, brands
    EXPECT_EQ(regrouped.children.value(QStringLiteral("inventory")).size(), 1u);
}

TEST(HomeMenu, VisibleToAppendsViewToBareModuleKeys)
{
    FeatureTile tile;
    // The padding is deliberate: " reports " has to be trimmed before ".view" is appended, or the
    // user's "reports.view" would not match.
    tile.permission = QStringLiteral(" reports ");
    // With no user there is nothing to check against, so the entry shows.
    EXPECT_TRUE(tile.visibleTo(std::nullopt));
    EXPECT_TRUE(tile.visibleTo(userWith({{"reports.view", true}})));
    // Holding the key is not enough; its flag must be true.
    EXPECT_FALSE(tile.visibleTo(userWith({{"reports.view", false}})));
    // An empty permission asks for nothing, so even a user with no permissions passes.
    tile.permission = QStringLiteral("");
    EXPECT_TRUE(tile.visibleTo(userWith({})));
}

// Two compilations of the same inputs show the same menu; a difference in anything an entry or a section
// shows or opens by counts, a screen's builder only by whether there is one.
TEST(HomeMenuTest, SameMenusNoticesEveryShownDifference)
{
    HomeMenu::Inputs inputs = demoInputs();
    inputs.resolve = [](const QString&, const std::optional<QString>&, const QString&) {
        return FeatureTile::Builder([](QWidget*) { return static_cast<QWidget*>(nullptr); });
    };
    const std::vector<NavSection> menu = HomeMenu::compile(inputs);
    // The changes below index sections 0 and 1 and swap the first two tiles of section 1, so
    // smaller menus must stop the test here and not reach out-of-range access.
    ASSERT_GE(menu.size(), 2u);
    ASSERT_GE(menu[1].tiles.size(), 2u);
    EXPECT_TRUE(HomeMenu::sameMenus(menu, HomeMenu::compile(inputs)));

    struct Change {
        const char* what;
        std::function<void(std::vector<NavSection>&)> apply;
    };
    // Each change alters one thing, mostly on inventory, the first tile of section 1. That entry
    // has a builder, sits at the top level and was given neither address nor badge, so clearing
    // the builder or setting the others is a real difference.
    const std::vector<Change> changes{
        {"key", [](auto& m) { m[1].tiles[0].key += u'x'; }},
        {"label", [](auto& m) { m[1].tiles[0].label += u'x'; }},
        {"icon", [](auto& m) { m[1].tiles[0].icon.codePoint += 1; }},
        {"icon style",
         [](auto& m) {
             // Flips to whichever style the icon does not have, so the change is real whatever
             // style the registry picked.
             auto& style = m[1].tiles[0].icon.style;
             style = style == SduiIconRegistry::Style::rounded ? SduiIconRegistry::Style::filled : SduiIconRegistry::Style::rounded;
         }},
        {"no screen", [](auto& m) { m[1].tiles[0].builder = nullptr; }},
        {"permission", [](auto& m) { m[1].tiles[0].permission = QStringLiteral("other.view"); }},
        {"external", [](auto& m) { m[1].tiles[0].isExternal = !m[1].tiles[0].isExternal; }},
        {"address", [](auto& m) { m[1].tiles[0].url = QStringLiteral("https://shop.example/"); }},
        {"badge", [](auto& m) { m[1].tiles[0].badge = QStringLiteral("3"); }},
        {"an entry fewer", [](auto& m) { m[1].tiles.pop_back(); }},
        {"entries swapped", [](auto& m) { std::swap(m[1].tiles[0], m[1].tiles[1]); }},
        {"parent", [](auto& m) { m[1].parentOf.insert(m[1].tiles[0].key, QStringLiteral("staff")); }},
        {"section title", [](auto& m) { m[0].title += u'x'; }},
        {"section colour", [](auto& m) { m[0].color = QColor(Qt::red); }},
        {"a section fewer", [](auto& m) { m.pop_back(); }},
    };
    for (const Change& change : changes) {
        // Starts again from the untouched menu, so a difference is never hidden by, or owed to, an
        // earlier change.
        std::vector<NavSection> other = menu;
        change.apply(other);
        EXPECT_FALSE(HomeMenu::sameMenus(menu, other)) << change.what;
    }
    // Another builder for the same entry opens the same: no surface keeps it.
    std::vector<NavSection> rebuilt = menu;
    rebuilt[1].tiles[0].builder = [](QWidget*) { return static_cast<QWidget*>(nullptr); };
    EXPECT_TRUE(HomeMenu::sameMenus(menu, rebuilt));
}
