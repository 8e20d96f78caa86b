#include "core/models/SduiNavSectionSchema.h"
#include "features/home/NavMenuEditorState.h"
#include "features/home/NavMenuRowsModel.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

// One section of a test menu: its key and its entries as "key" or "key>parent".
struct SectionSpec {
    const char* key;
    std::vector<const char*> entries;
};

class NavMenuEditorStateTest : public ::testing::Test {
protected:
    // Loads the sections; "a>b" makes a child of b through an override.
    void load(const std::vector<SectionSpec>& specs)
    {
        std::vector<NavSectionDescriptor> descriptors;
        NavConfig config;
        for (const SectionSpec& spec : specs) {
            NavSectionDescriptor d{QString::fromLatin1(spec.key), QString::fromLatin1(spec.key).toUpper(), {}, std::nullopt};
            for (const char* entry : spec.entries) {
                const QStringList parts = QString::fromLatin1(entry).split(u'>');
                d.tiles.push_back({parts[0], parts[0].toUpper()});
                if (parts.size() > 1) {
                    NavItemConfig item;
                    item.key = parts[0];
                    item.section = d.key;
                    item.parent = parts[1];
                    config.items.push_back(item);
                }
            }
            descriptors.push_back(std::move(d));
        }
        state.load(descriptors, config);
    }

    const NavWorkingSection& section(const char* key) const
    {
        for (const NavWorkingSection& s : state.sections()) {
            if (s.key == QLatin1String(key))
                return s;
        }
        throw std::runtime_error("no such section");
    }
    int sectionIndex(const char* key) const
    {
        for (int i = 0; i < int(state.sections().size()); ++i) {
            if (state.sections()[size_t(i)].key == QLatin1String(key))
                return i;
        }
        return -1;
    }
    // "key:depth" per entry, in display order.
    QString shape(const char* key) const
    {
        QStringList out;
        const NavWorkingSection& s = section(key);
        for (const NavWorkingItem& item : s.items)
            out << QStringLiteral("%1:%2").arg(item.key).arg(NavMenuEditorState::depthOf(s, item.key));
        return out.join(u' ');
    }
    std::optional<QString> parentOf(const char* sectionKey, const char* key) const
    {
        const NavWorkingSection& s = section(sectionKey);
        return s.items[size_t(s.indexOf(QString::fromLatin1(key)))].parent;
    }
    // The row of an entry in the single list.
    int rowOf(const char* key) const
    {
        const std::vector<NavUnifiedEntry> rows = state.unifiedEntries();
        for (int r = 0; r < int(rows.size()); ++r) {
            const NavUnifiedEntry& row = rows[size_t(r)];
            if (!row.isHeader() && state.sections()[size_t(row.sectionIndex)].items[size_t(*row.itemIndex)].key == QLatin1String(key))
                return r;
        }
        return -1;
    }
    int headerRow(const char* sectionKey) const
    {
        const std::vector<NavUnifiedEntry> rows = state.unifiedEntries();
        for (int r = 0; r < int(rows.size()); ++r) {
            if (rows[size_t(r)].isHeader() && state.sections()[size_t(rows[size_t(r)].sectionIndex)].key == QLatin1String(sectionKey))
                return r;
        }
        return -1;
    }
    // A drag of an entry's handle, pressed at x = 100 and moved sideways by dx, dropped in place.
    void sidewaysDrag(const char* sectionKey, const char* key, double dx)
    {
        const int s = sectionIndex(sectionKey);
        state.beginItemPointer(s, section(sectionKey).indexOf(QString::fromLatin1(key)), 100);
        state.onUnifiedDragStart(rowOf(key));
        state.handleItemPointerMove(QString::fromLatin1(key), 100 + dx);
        state.scheduleFinishItemDrag();
        state.finishItemDrag();
    }

    NavMenuEditorState state;
};

// Sideways drags: below 20 px nothing changes, from 20 px one level, from 50 px two levels, as far as the
// place allows.
TEST_F(NavMenuEditorStateTest, SidewaysDragThresholds)
{
    struct Case {
        double dx;
        const char* shape;
    };
    // b sits directly below a main entry: at most a sub-menu.
    for (const Case& c : {Case{19, "a:0 b:0 c:0"}, Case{19.9, "a:0 b:0 c:0"}, Case{20, "a:0 b:1 c:0"},
                          Case{49, "a:0 b:1 c:0"}, Case{300, "a:0 b:1 c:0"}, Case{-40, "a:0 b:0 c:0"}}) {
        load({{"s", {"a", "b", "c"}}});
        sidewaysDrag("s", "b", c.dx);
        EXPECT_EQ(shape("s"), QString::fromLatin1(c.shape)) << c.dx;
    }
    load({{"s", {"a", "b", "c"}}});
    sidewaysDrag("s", "b", 20);
    EXPECT_EQ(parentOf("s", "b"), QStringLiteral("a"));

    // Below a sub-menu entry: 50 px gives a sub-sub-menu under it.
    load({{"s", {"a", "a1>a", "b"}}});
    sidewaysDrag("s", "b", 50);
    EXPECT_EQ(shape("s"), QStringLiteral("a:0 a1:1 b:2"));
    EXPECT_EQ(parentOf("s", "b"), QStringLiteral("a1"));
    // Dragged left from depth 2 by 40 px: 60 - 40 = 20 is depth 1, under the nearest main entry.
    sidewaysDrag("s", "b", -40);
    EXPECT_EQ(shape("s"), QStringLiteral("a:0 a1:1 b:1"));
    EXPECT_EQ(parentOf("s", "b"), QStringLiteral("a"));
}

// An entry with children goes at most to depth 1, one with grandchildren stays a main entry.
TEST_F(NavMenuEditorStateTest, SubtreeHeightLimitsTheDepth)
{
    load({{"s", {"a", "a1>a", "b", "b1>b"}}});
    sidewaysDrag("s", "b", 200);
    EXPECT_EQ(shape("s"), QStringLiteral("a:0 a1:1 b:1 b1:2"));

    load({{"s", {"a", "a1>a", "b", "b1>b", "b2>b1"}}});
    const int s = sectionIndex("s");
    state.beginItemPointer(s, 2, 0);
    EXPECT_EQ(state.dragMaxDepth(), 0);
    state.handleItemPointerMove(QStringLiteral("b"), 200);
    EXPECT_EQ(state.dragDepth(), 0);
}

// The depth asked for is applied 350 ms after the drag ended; a press on another handle before then
// cancels it.
TEST_F(NavMenuEditorStateTest, FinishTimerAppliesOrIsCancelled)
{
    load({{"s", {"a", "b", "c"}}});
    const int s = sectionIndex("s");
    state.beginItemPointer(s, 1, 100);
    state.handleItemPointerMove(QStringLiteral("b"), 130);
    EXPECT_EQ(state.dragDepth(), 1);
    EXPECT_EQ(shape("s"), QStringLiteral("a:0 b:0 c:0")); // shown on the row, not yet applied
    state.scheduleFinishItemDrag();
    EXPECT_TRUE(state.finishPending());
    ASSERT_TRUE(eventually([&] { return !state.finishPending(); }));
    EXPECT_EQ(shape("s"), QStringLiteral("a:0 b:1 c:0"));
    EXPECT_FALSE(state.dragItemKey());

    state.beginItemPointer(s, 2, 100);
    state.handleItemPointerMove(QStringLiteral("c"), 130);
    state.scheduleFinishItemDrag();
    state.beginItemPointer(s, 0, 100); // another handle within 350 ms
    EXPECT_FALSE(state.finishPending());
    state.scheduleFinishItemDrag();
    ASSERT_TRUE(eventually([&] { return !state.finishPending(); }));
    EXPECT_EQ(shape("s"), QStringLiteral("a:0 b:1 c:0"));
}

// Moves report "to" after taking the row out: one row down is from + 1. An entry moves with its subtree,
// and a two-row subtree dropped just before a later entry lands directly before it.
TEST_F(NavMenuEditorStateTest, ReorderMovesSubtrees)
{
    load({{"s", {"a", "b", "c"}}});
    state.onUnifiedReorder(rowOf("a"), rowOf("a") + 1);
    EXPECT_EQ(shape("s"), QStringLiteral("b:0 a:0 c:0"));
    EXPECT_TRUE(state.dragReordered());
    state.finishItemDrag();

    load({{"s", {"a", "a1>a", "b", "c"}}});
    // Rows: header, a, a1, b, c. Without a: header, a1, b, c; "just before c" is position 3.
    state.beginItemPointer(0, 0, 10);
    state.onUnifiedDragStart(rowOf("a"));
    state.onUnifiedReorder(rowOf("a"), 3);
    EXPECT_EQ(shape("s"), QStringLiteral("b:0 a:0 a1:1 c:0"));
    EXPECT_EQ(parentOf("s", "a1"), QStringLiteral("a"));
    state.finishItemDrag();

    // Upwards, to the top of the section.
    state.onUnifiedReorder(rowOf("a"), 1);
    EXPECT_EQ(shape("s"), QStringLiteral("a:0 a1:1 b:0 c:0"));
}

// Headers are boundaries: moving one reorders the sections and hands entries to the neighbour.
TEST_F(NavMenuEditorStateTest, HeaderMovesReassignEntries)
{
    load({{"A", {"a", "b"}}, {"B", {"c"}}});
    state.onUnifiedDragStart(headerRow("B"));
    state.onUnifiedReorder(headerRow("B"), 0);
    ASSERT_EQ(state.sections().size(), 2u);
    EXPECT_EQ(state.sections()[0].key, QStringLiteral("B"));
    EXPECT_TRUE(state.sections()[0].items.empty());
    EXPECT_EQ(shape("A"), QStringLiteral("a:0 b:0 c:0"));

    load({{"A", {"a", "b"}}, {"B", {"c"}}});
    // Rows: A, a, b, B, c. Without B: A, a, b, c; between a and b is position 2.
    state.onUnifiedReorder(headerRow("B"), 2);
    EXPECT_EQ(shape("A"), QStringLiteral("a:0"));
    EXPECT_EQ(shape("B"), QStringLiteral("b:0 c:0"));
}

// Into another section: first under the header it loses its parent and shows its stored level; the move
// button appends it with its subtree.
TEST_F(NavMenuEditorStateTest, MovesBetweenSections)
{
    load({{"A", {"a", "b>a"}}, {"B", {"c"}}});
    // Rows: A, a, b, B, c. Without b: A, a, B, c; first under B is position 3.
    state.beginItemPointer(0, 1, 0);
    state.onUnifiedReorder(rowOf("b"), 3);
    EXPECT_EQ(shape("A"), QStringLiteral("a:0"));
    EXPECT_EQ(shape("B"), QStringLiteral("b:1 c:0"));
    EXPECT_FALSE(parentOf("B", "b"));
    state.finishItemDrag();

    load({{"A", {"a", "b>a", "b1>b"}}, {"B", {"c"}}});
    state.moveItemBetweenSections(sectionIndex("A"), QStringLiteral("b"), sectionIndex("B"));
    EXPECT_EQ(shape("A"), QStringLiteral("a:0"));
    // b keeps its stored level; b1 counts its one ancestor in this section.
    EXPECT_EQ(shape("B"), QStringLiteral("c:0 b:1 b1:1"));
    EXPECT_FALSE(parentOf("B", "b"));
    EXPECT_EQ(parentOf("B", "b1"), QStringLiteral("b"));
    // Same section or a missing one: nothing.
    state.moveItemBetweenSections(0, QStringLiteral("c"), 0);
    state.moveItemBetweenSections(0, QStringLiteral("c"), 7);
    EXPECT_EQ(shape("B"), QStringLiteral("c:0 b:1 b1:1"));
}

TEST_F(NavMenuEditorStateTest, LevelMenu)
{
    // "Main Menu" keeps the children, now at depth 1.
    load({{"s", {"a", "a1>a", "a2>a1"}}});
    state.changeItemDepth(0, QStringLiteral("a1"), 0);
    EXPECT_EQ(shape("s"), QStringLiteral("a:0 a1:0 a2:1"));
    // "Sub-Menu" for an entry with children makes them main entries, also when it was one already.
    load({{"s", {"a", "b", "b1>b"}}});
    state.changeItemDepth(0, QStringLiteral("b"), 1);
    EXPECT_EQ(shape("s"), QStringLiteral("a:0 b:1 b1:0"));
    load({{"s", {"a", "b>a", "b1>b"}}});
    state.changeItemDepth(0, QStringLiteral("b"), 1);
    EXPECT_EQ(shape("s"), QStringLiteral("a:0 b:1 b1:0"));
    // "Sub-Sub-Menu" directly below a sub-menu entry nests under it.
    load({{"s", {"a", "a1>a", "x"}}});
    state.changeItemDepth(0, QStringLiteral("x"), 2);
    EXPECT_EQ(shape("s"), QStringLiteral("a:0 a1:1 x:2"));
    EXPECT_EQ(parentOf("s", "x"), QStringLiteral("a1"));
    // The first entry of a section is indented without a parent.
    state.changeItemDepth(0, QStringLiteral("a"), 2);
    EXPECT_EQ(shape("s"), QStringLiteral("a:2 a1:0 x:1"));
}

// Repair: the first entry in list order whose chain loops loses its parent and shows its stored level;
// a parent in another section is dropped; chains deeper than three are cut.
TEST_F(NavMenuEditorStateTest, RepairOfParentLinks)
{
    NavWorkingSection looped{QStringLiteral("s"), QStringLiteral("S"), {},
                             {{QStringLiteral("x"), QStringLiteral("X"), true, QStringLiteral("y"), 2},
                              {QStringLiteral("y"), QStringLiteral("Y"), true, QStringLiteral("x"), 0},
                              {QStringLiteral("z"), QStringLiteral("Z"), true, QStringLiteral("elsewhere"), 1}}};
    NavMenuEditorState::repairAndArrange(looped);
    ASSERT_EQ(looped.items.size(), 3u);
    EXPECT_EQ(looped.items[0].key, QStringLiteral("x"));
    EXPECT_FALSE(looped.items[0].parent);
    EXPECT_EQ(NavMenuEditorState::depthOf(looped, QStringLiteral("x")), 2);
    EXPECT_EQ(looped.items[1].key, QStringLiteral("y"));
    EXPECT_EQ(NavMenuEditorState::depthOf(looped, QStringLiteral("y")), 1);
    EXPECT_FALSE(looped.items[2].parent);
    EXPECT_EQ(NavMenuEditorState::depthOf(looped, QStringLiteral("z")), 1);

    // Children listed before their parents are arranged depth-first.
    NavWorkingSection early{QStringLiteral("s"), QStringLiteral("S"), {},
                            {{QStringLiteral("c"), QStringLiteral("C"), true, QStringLiteral("p"), 0},
                             {QStringLiteral("q"), QStringLiteral("Q"), true, std::nullopt, 0},
                             {QStringLiteral("p"), QStringLiteral("P"), true, std::nullopt, 0}}};
    NavMenuEditorState::repairAndArrange(early);
    EXPECT_EQ(early.items[1].key, QStringLiteral("p"));
    EXPECT_EQ(early.items[2].key, QStringLiteral("c"));
    EXPECT_EQ(early.items[2].level, 1);
}

// The saved configuration: orders among siblings, levels from the depth, section order and titles.
TEST_F(NavMenuEditorStateTest, SavedOrdersAndTitles)
{
    load({{"s", {"A", "A1>A", "B", "B1>B"}}, {"t", {"C"}}});
    state.setCustomTitle(QStringLiteral("s"), QStringLiteral("  Front desk "));
    state.setCustomTitle(QStringLiteral("t"), QStringLiteral("c")); // the first entry's title: not saved
    state.setVisible(0, QStringLiteral("B1"), false);
    const NavConfig config = state.buildConfig();
    ASSERT_EQ(config.items.size(), 5u);
    QStringList got;
    for (const NavItemConfig& item : config.items)
        got << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(item.key, *item.section, item.parent.value_or(QStringLiteral("-")))
                   .arg(item.level)
                   .arg(*item.order)
                   .arg(item.visible);
    EXPECT_EQ(got, (QStringList{"A s - 0 0 1", "A1 s A 1 0 1", "B s - 0 1 1", "B1 s B 1 0 0", "C t - 0 0 1"}));
    ASSERT_EQ(config.sections.size(), 2u);
    EXPECT_EQ(config.sections[0].customTitle, QStringLiteral("Front desk"));
    EXPECT_EQ(config.sections[1].order, 1);
    EXPECT_FALSE(config.sections[1].customTitle);
}

// Loading: overrides move, hide and order entries; a move to an unknown section is ignored; a stored
// title that repeats the section's is dropped; sections follow the stored order.
TEST_F(NavMenuEditorStateTest, LoadAppliesOverrides)
{
    const json::Value schema = json::parse(std::string_view(R"({"sections": [
        {"key": "sales", "title": "Sales", "items": [
            {"key": "pos", "title": "Counter", "children": [{"id": "held", "label": "Held"}, {"key": "pos"}]},
            {"key": "quotes"}, {"key": "orders", "title": "Orders"}]},
        {"key": "admin", "label": "Admin", "children": [{"key": "users", "title": "Users"}]},
        {"title": "no key"}]})"));
    const std::vector<NavSectionDescriptor> descriptors = NavMenuEditorState::sectionsFromSchema(schema.get_object());
    ASSERT_EQ(descriptors.size(), 2u);
    QStringList tiles;
    for (const NavTileDescriptor& tile : descriptors[0].tiles)
        tiles << tile.key + u'=' + tile.title + u'<' + tile.parent.value_or(QString());
    EXPECT_EQ(tiles, (QStringList{"pos=Counter<", "held=Held<pos", "quotes=quotes<", "orders=Orders<"}));

    const NavConfig config = NavConfig::fromJson(json::parse(std::string_view(R"({
        "sections": [{"key": "admin", "order": 0, "custom_title": "ADMIN"}, {"key": "sales", "order": 1, "custom_title": "Till"}],
        "items": [{"key": "orders", "section": "sales", "order": 0},
                  {"key": "quotes", "section": "nowhere", "visible": false},
                  {"key": "users", "section": "sales", "order": 9}]})")));
    state.load(descriptors, config);
    ASSERT_EQ(state.sections().size(), 2u);
    EXPECT_EQ(state.sections()[0].key, QStringLiteral("admin"));
    EXPECT_TRUE(state.sections()[0].customTitle.isEmpty());
    EXPECT_TRUE(state.sections()[0].items.empty());
    EXPECT_EQ(state.sections()[1].customTitle, QStringLiteral("Till"));
    // Equal orders keep the server's order ("orders", order 0, after "pos", position 0); "held", which
    // no override names, stays nested where the server's menu has it.
    EXPECT_EQ(shape("sales"), QStringLiteral("pos:0 held:1 orders:0 quotes:0 users:0"));
    EXPECT_FALSE(section("sales").items[3].visible);
}

// A Save without a change posts the menu as loaded: nesting the server gives by "children" or by "parent_id",
// read from its schema maps or from the bootstrap's typed sections, survives with its depths.
TEST_F(NavMenuEditorStateTest, UnchangedSaveKeepsTheServersNesting)
{
    const char* byChildren = R"([{"key": "s", "items": [
        {"key": "A", "children": [{"key": "A1", "children": [{"key": "A2"}]}]}, {"key": "B"}]}])";
    const char* byParentId = R"([{"key": "s", "items": [
        {"key": "A"}, {"key": "A1", "parent_id": "A"}, {"key": "A2", "parent_id": "A1"}, {"key": "B", "parent_id": ""}]}])";
    const char* byParent = R"([{"key": "s", "items": [
        {"key": "A"}, {"key": "A1", "parent": "A"}, {"key": "A2", "parent": "A1"}, {"key": "B"}]}])";
    for (const char* text : {byChildren, byParentId, byParent}) {
        const json::Value value = json::parse(std::string_view(text));
        std::vector<SduiNavSectionSchema> typed;
        for (const json::Value& element : value.get_array())
            typed.push_back(SduiNavSectionSchema::fromJson(element));
        for (const auto& descriptors :
             {NavMenuEditorState::parseSectionCollection(&value), NavMenuEditorState::parseSectionCollection(typed)}) {
            NavMenuEditorState fresh;
            fresh.load(descriptors, NavConfig{});
            QStringList got;
            for (const NavItemConfig& item : fresh.buildConfig().items)
                got << QStringLiteral("%1<%2:%3").arg(item.key, item.parent.value_or(QStringLiteral("-"))).arg(item.level);
            EXPECT_EQ(got, (QStringList{"A<-:0", "A1<A:1", "A2<A1:2", "B<-:0"})) << text;
        }
    }
}

// The list model follows the state: same rows update in place, moved rows reset it.
TEST_F(NavMenuEditorStateTest, RowsModelFollowsTheState)
{
    load({{"s", {"a", "b", "c"}}});
    NavMenuRowsModel model(state);
    ASSERT_EQ(model.rowCount(), 4);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy updates(&model, &QAbstractItemModel::dataChanged);
    state.beginItemPointer(0, 1, 0);
    state.handleItemPointerMove(QStringLiteral("b"), 25);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_GE(updates.count(), 1);
    EXPECT_EQ(model.data(model.index(model.rowOf(QStringLiteral("nav-item-b"))), NavMenuRowsModel::depthRole).toInt(), 1);
    EXPECT_TRUE(model.data(model.index(2), NavMenuRowsModel::draggedRole).toBool());
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    state.onUnifiedReorder(2, 3);
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(model.rowOf(QStringLiteral("nav-item-b")), 3);
    EXPECT_EQ(model.data(model.index(3), NavMenuRowsModel::keyRole).toString(), QStringLiteral("b"));
    EXPECT_EQ(model.data(model.index(2), NavMenuRowsModel::keyRole).toString(), QStringLiteral("c"));
    state.finishItemDrag();

    // A subtree carried across a header is one moved block too.
    load({{"A", {"a", "a1>a", "b"}}, {"B", {"c"}}});
    // Rows: A, a, a1, b, B, c. Without a: A, a1, b, B, c; just below B's header is position 4.
    state.onUnifiedReorder(rowOf("a"), headerRow("B"));
    EXPECT_EQ(moves.count(), 2);
    EXPECT_EQ(model.rowOf(QStringLiteral("nav-item-a")), 3);
    EXPECT_EQ(model.rowOf(QStringLiteral("nav-item-a1")), 4);
    state.finishItemDrag();
    const qsizetype resetsBefore = resets.count();
    state.changeItemDepth(1, QStringLiteral("c"), 0); // nothing moves
    EXPECT_EQ(resets.count(), resetsBefore);
    EXPECT_EQ(moves.count(), 2);
}

} // namespace
