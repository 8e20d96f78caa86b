/*
 * Builds rows, columns, grids, boxes, tabs and accordions from JSON descriptions and checks the
 * resulting widgets. ComponentHost supplies the window and layout: build() returns the widget for
 * a description, and where positions matter the layout is activated before they are read. Two
 * things are shared beyond a single host, the current theme and the tabs view that SduiTabAdvancer
 * talks to, so the order in which these are set up and destroyed matters. Navigation configuration
 * is the exception, being read straight from parsed JSON without a widget.
 */
#include "ComponentHost.h"

#include "core/config/ThemeMode.h"
#include "core/config/ThemeProvider.h"
#include "core/sdui/SduiTabAdvancer.h"
#include "core/sdui/widgets/SchemaTabsView.h"
#include "core/sdui/widgets/SduiDecoratedBox.h"
#include "core/sdui/widgets/SduiGridLayout.h"
#include "core/sdui/widgets/SduiLayoutComponents.h"
#include "core/storage/AppPreferences.h"
#include "core/widgets/CurrentTheme.h"
#include "support/JsonSamples.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Finds the first label with exactly this text and gives its rectangle in window coordinates, so
// that labels with different parents can be compared. Without a match the result is an empty
// QRect.
QRect geometryOf(const ComponentHost& host, const QString& text)
{
    for (QLabel* label : host.window->findChildren<QLabel*>()) {
        if (label->text() == text)
            return QRect(label->mapTo(host.window.get(), QPoint(0, 0)), label->size());
    }
    return {};
}

} // namespace

TEST(SduiLayoutComponentsTest, RowSharesTheFreeWidthByFlex)
{
    // An icon keeps its width; a plain text and an expanded child share the rest half and half, the text
    // using only what it needs.
    ComponentHost host(1000, 400);
    QWidget* row = host.build(R"({"type": "row", "children": [
        {"type": "icon", "icon": "home", "size": 40},
        {"type": "text", "text": "Hi"},
        {"type": "container", "expanded": true, "height": 10, "children": [{"type": "text", "text": "E"}]}]})");
    host.window->resize(1000, 400);
    host.layout->activate();
    EXPECT_EQ(row->width(), 1000);
    // Direct children only, since a container's own labels would otherwise be counted as parts of
    // the row.
    const QList<QWidget*> children = row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(children.size(), 3);
    EXPECT_EQ(children[0]->width(), 40);
    // Its share would be 480 like that of the expanded child, but a text takes no more than it
    // needs.
    EXPECT_LT(children[1]->width(), 100);
    EXPECT_EQ(children[2]->width(), 480); // (1000 − 40) / 2
    // The share the text leaves is free space at the end, not handed on.
    EXPECT_EQ(children[2]->x(), children[1]->x() + children[1]->width());

    // Flex 2 and flex 1 take two thirds and one third of what the gap leaves.
    ComponentHost flex(1000, 400);
    QWidget* shares = flex.build(R"({"type": "row", "spacing": 10, "children": [
        {"type": "container", "flex": 2, "height": 5}, {"type": "container", "flex": 1, "height": 5}]})");
    flex.layout->activate();
    const QList<QWidget*> parts = shares->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(parts.size(), 2);
    // The gap comes off first: 1000 - 10 leaves 990, split 660 to 330, and the second part starts
    // at 660 + 10 = 670.
    EXPECT_EQ(parts[0]->width(), 660);
    EXPECT_EQ(parts[1]->width(), 330);
    EXPECT_EQ(parts[1]->x(), 670);
}

TEST(SduiLayoutComponentsTest, RowVariantsAndColumnGaps)
{
    ComponentHost host(600, 400);
    QWidget* wrap = host.build(R"({"type": "row", "wrap": true, "main_axis_alignment": "center", "children": [{"type": "text", "text": "a"}]})");
    // The object name tells which variant was built: wrapping, scrolling or plain.
    EXPECT_EQ(wrap->objectName(), QStringLiteral("sduiWrap"));
    // The description has no "spacing", so this is the default gap of a wrapping row.
    EXPECT_EQ(static_cast<SduiFlowLayout*>(wrap->layout())->gap(), 8);
    QWidget* scrolling = host.build(R"({"type": "row", "scrollable": true, "main_axis_alignment": "end", "children": [{"type": "text", "text": "s"}]})");
    EXPECT_EQ(scrolling->objectName(), QStringLiteral("sduiRowScroll"));
    // Only JSON true turns a flag on.
    QWidget* plain = host.build(R"({"type": "row", "scrollable": "true", "wrap": 1, "children": []})");
    EXPECT_EQ(plain->objectName(), QStringLiteral("sduiRow"));

    QWidget* column = host.build(R"({"type": "column", "spacing": 10, "children": [
        {"type": "container", "height": 20}, {"type": "container", "height": 20}, {"type": "container", "height": 20}]})");
    host.layout->activate();
    // Three children have two gaps between them and none at the ends, which makes 80.
    EXPECT_EQ(column->height(), 3 * 20 + 2 * 10);
}

TEST(SduiLayoutComponentsTest, GridColumnsAreClampedAndCellsShareTheWidth)
{
    struct Case {
        const char* description;
        int columns;
    };
    // Numbers are held between 1 and 12 and lose their fraction, so 2.9 gives 2. A number written
    // as a string is not converted: "4" gives the default of 2, just like a missing value.
    const Case cases[] = {{R"({"type": "grid_view", "cross_axis_count": 0})", 1},
                          {R"({"type": "grid_view", "cross_axis_count": 20})", 12},
                          {R"({"type": "grid_view", "cross_axis_count": 2.9})", 2},
                          {R"({"type": "grid_view", "cross_axis_count": "4"})", 2},
                          {R"({"type": "grid_view"})", 2}};
    ComponentHost host;
    for (const Case& c : cases)
        EXPECT_EQ(host.build(c.description)->property("columns").toInt(), c.columns) << c.description;

    const SduiGridLayout grid(3, 12, 12);
    // Three columns have two gaps of 12, so each cell gets (1000 - 24) / 3. At a width of 10 the
    // gaps alone are wider than the grid, and the result stops at 0 instead of going negative.
    EXPECT_NEAR(grid.cellWidth(1000), 325.333, 0.001);
    EXPECT_EQ(grid.cellWidth(10), 0);

    ComponentHost wide(1000, 600);
    QWidget* cells = wide.build(R"({"type": "grid_view", "cross_axis_count": 3, "children": [
        {"type": "container", "height": 30}, {"type": "container", "height": 50}, {"type": "container", "height": 10},
        {"type": "container", "height": 20}]})");
    wide.layout->activate();
    const QList<QWidget*> items = cells->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(items.size(), 4);
    // The second cell starts after one cell and one gap, 325.33 + 12. The tolerance of 1 allows
    // for widgets sitting on whole pixels.
    EXPECT_NEAR(items[1]->x(), 337.33, 1);
    EXPECT_NEAR(items[1]->width(), 325.33, 1);
    EXPECT_EQ(items[3]->y(), 50 + 12); // below the tallest of the first line
}

TEST(SduiLayoutComponentsTest, ContainerAndCardKeepLightColoursOffTheDarkTheme)
{
    QTemporaryDir dir;
    // The preferences live in a temporary directory, so setting the theme mode does not touch
    // stored settings.
    AppPreferences prefs(dir.filePath(QStringLiteral("prefs.ini")));
    ThemeProvider theme(prefs);
    ThemeProvider::setCurrent(&theme);
    theme.setThemeMode(ThemeMode::dark);
    // Read only after the dark mode is set, because the expected colours below come from it.
    const AppTheme dark = currentTheme();
    struct Case {
        const char* description;
        std::optional<QColor> background;
        std::optional<QColor> border;
    };
    // A light fill turns into the dark surface unless "force_light" is true, while a fill that is
    // already dark stays as given. Light borders are replaced in the same way. std::nullopt means
    // nothing is painted: a plain container has neither fill nor border by default, whereas a card
    // without a colour gets the surface and one without a border colour gets the theme's border.
    const Case cases[] = {
        {R"({"type": "container", "color": "#FFFFFF"})", dark.surface(), std::nullopt},
        {R"({"type": "container", "color": "#FFFFFF", "force_light": true})", QColor(Qt::white), std::nullopt},
        {R"({"type": "container", "color": "card"})", dark.surface(), std::nullopt},
        {R"({"type": "container", "color": "#1E293B"})", QColor(0x1E, 0x29, 0x3B), std::nullopt},
        {R"({"type": "container", "border_radius": 8})", std::nullopt, std::nullopt},
        {R"({"type": "container", "border_color": "#E5E7EB"})", std::nullopt, QColor(0x33, 0x41, 0x55)},
        {R"({"type": "card", "border_color": "#E5E7EB"})", dark.surface(), QColor(0x33, 0x41, 0x55)},
        {R"({"type": "card", "color": "#FAFAFA", "force_light": true})", QColor(0xFA, 0xFA, 0xFA), dark.border()},
    };
    {
        // The inner block destroys the host and its widgets while the theme they were built with
        // still exists and is current.
        ComponentHost host;
        for (const Case& c : cases) {
            QWidget* element = host.build(c.description);
            // The component can be the decorated box itself or a widget that has the box inside,
            // so both are tried.
            auto* box = qobject_cast<SduiDecoratedBox*>(element);
            if (!box)
                box = element->findChild<SduiDecoratedBox*>();
            ASSERT_NE(box, nullptr) << c.description;
            EXPECT_EQ(box->background(), c.background) << c.description;
            EXPECT_EQ(box->borderColor(), c.border) << c.description;
        }
        const auto* rounded = qobject_cast<SduiDecoratedBox*>(host.build(R"({"type": "container", "border_radius": 8})"));
        ASSERT_NE(rounded, nullptr);
        // A radius alone counts as decoration, even with no fill and no border.
        EXPECT_TRUE(rounded->isDecorated());
        EXPECT_EQ(rounded->radius(), 8);
    }
    ThemeProvider::setCurrent(nullptr);
}

TEST(SduiLayoutComponentsTest, ContainerChildrenAndSize)
{
    ComponentHost host;
    QWidget* none = host.build(R"({"type": "container", "width": 50, "height": 30})");
    EXPECT_EQ(none->size(), QSize(50, 30));
    QWidget* two = host.build(R"({"type": "container", "children": [{"type": "text", "text": "a"}, {"type": "text", "text": "b"}]})");
    host.layout->activate();
    // Without a direction in the description the children are stacked, the first one on top.
    EXPECT_LT(geometryOf(host, QStringLiteral("a")).bottom(), geometryOf(host, QStringLiteral("b")).top());
    // The count matters beside the comparison above: an empty QRect has bottom -1 and top 0, so
    // two labels that were not found would compare the same way.
    EXPECT_EQ(two->findChildren<QLabel*>().size(), 2);
}

TEST(SduiLayoutComponentsTest, TabsClampTheirFirstTabAndAnswerTheAdvancer)
{
    // No tabs view exists yet, so there is nothing to advance.
    EXPECT_FALSE(SduiTabAdvancer::advanceTo(0));
    struct Case {
        const char* description;
        int current;
        bool scrollable;
    };
    // The starting tab is clamped to the list: 7 of three tabs gives 2, and -2 gives 0.
    // "active_index" works too and loses its fraction. Without "is_scrollable" three tabs stay
    // fixed while four scroll, and "title" is accepted for "label".
    const Case cases[] = {
        {R"({"type": "tabs", "initial_index": 7, "tabs": [{"label": "A"}, {"label": "B"}, {"label": "C"}]})", 2, false},
        {R"({"type": "tabs", "initial_index": -2, "tabs": [{"label": "A"}, {"label": "B"}, {"label": "C"}]})", 0, false},
        {R"({"type": "tabs", "active_index": 1.7, "is_scrollable": true, "tabs": [{"label": "A"}, {"label": "B"}]})", 1, true},
        {R"({"type": "tabs", "tabs": [{"label": "A"}, {"label": "B"}, {"label": "C"}, {"title": "D"}]})", 0, true},
    };
    for (const Case& c : cases) {
        // A host per case, so that its view is destroyed before the next one is built.
        ComponentHost host;
        auto* view = qobject_cast<SchemaTabsView*>(host.build(c.description));
        ASSERT_NE(view, nullptr) << c.description;
        EXPECT_EQ(view->currentIndex(), c.current) << c.description;
        EXPECT_EQ(view->isScrollable(), c.scrollable) << c.description;
    }
    // The last view went away with its host: nothing is registered.
    EXPECT_FALSE(SduiTabAdvancer::advanceTo(0));

    ComponentHost host;
    // Tabs that are not a list, or a list without a single object in it, give the empty element
    // instead of a view.
    EXPECT_TRUE(DynamicSchemaParser::isEmptyElement(host.build(R"({"type": "tabs", "tabs": "A"})")));
    EXPECT_TRUE(DynamicSchemaParser::isEmptyElement(host.build(R"({"type": "tabs", "tabs": [1, "x"]})")));
    // The order of these two builds matters: the view built last is the one the advancer reaches.
    auto* older = qobject_cast<SchemaTabsView*>(host.build(R"({"type": "tabs", "tabs": [{"label": "A"}, {"label": "B"}]})"));
    auto* view = qobject_cast<SchemaTabsView*>(host.build(R"({"type": "tabs", "tabs": [{"label": "A", "children": [{"type": "text", "text": "first"}]}, {"label": "B"}, {"label": "C"}]})"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->tabText(0), QStringLiteral("A"));
    EXPECT_TRUE(SduiTabAdvancer::advanceTo(2));
    EXPECT_EQ(view->currentIndex(), 2);
    // Unlike the starting tab, an index outside the tabs is refused and not clamped; the current
    // tab stays at 2.
    EXPECT_FALSE(SduiTabAdvancer::advanceTo(3));
    EXPECT_FALSE(SduiTabAdvancer::advanceTo(-1));
    EXPECT_EQ(view->currentIndex(), 2);
    // An older view going away leaves the newer one registered.
    delete older;
    EXPECT_TRUE(SduiTabAdvancer::advanceTo(1));
    EXPECT_EQ(view->currentIndex(), 1);
    delete view;
    // The older view is not registered again when the newer one goes; it has been deleted as well.
    EXPECT_FALSE(SduiTabAdvancer::advanceTo(0));
    // 624 is 78 percent of 800. The same share would be 312 for 400 and 1560 for 2000, which end
    // at the limits of 420 and 900.
    EXPECT_EQ(SchemaTabsView::pageAreaHeight(400), 420);
    EXPECT_EQ(SchemaTabsView::pageAreaHeight(800), 624);
    EXPECT_EQ(SchemaTabsView::pageAreaHeight(2000), 900);
}

// A sideways swipe over a page goes to the neighbouring tab in reading order; at either end it stays.
TEST(SduiLayoutComponentsTest, SwipingAPageSwitchesTabs)
{
    struct Case {
        Qt::LayoutDirection direction;
        int start;
        int wheelX;   // 0: a drag instead
        int dragX;
        int expected;
    };
    // Left to right, a negative delta leads to the next tab; right to left the sign is mirrored.
    // The wheel step of 40 and the drag of 50 are too short to switch, and at the first or last
    // tab a swipe outwards changes nothing.
    const Case cases[] = {
        {Qt::LeftToRight, 0, -120, 0, 1},  {Qt::LeftToRight, 1, 120, 0, 0},   {Qt::LeftToRight, 2, -120, 0, 2},
        {Qt::RightToLeft, 0, 120, 0, 1},   {Qt::RightToLeft, 0, -120, 0, 0},  {Qt::LeftToRight, 0, -40, 0, 0},
        {Qt::LeftToRight, 0, 0, -120, 1},  {Qt::LeftToRight, 1, 0, 120, 0},   {Qt::LeftToRight, 0, 0, -50, 0},
        {Qt::RightToLeft, 0, 0, 120, 1},
    };
    for (const Case& c : cases) {
        ComponentHost host(600, 500);
        host.window->setLayoutDirection(c.direction);
        auto* view = qobject_cast<SchemaTabsView*>(host.build(
            R"({"type": "tabs", "tabs": [{"label": "A", "children": [{"type": "text", "text": "a"}]}, {"label": "B"}, {"label": "C"}]})"));
        ASSERT_NE(view, nullptr);
        view->advanceTo(c.start);
        // Picks the scroll area of the current page by the tab's index, which relies on the areas
        // being found in tab order.
        auto* scroll = view->findChildren<QAbstractScrollArea*>()[c.start];
        QWidget* viewport = scroll->viewport();
        const QPointF at(100, 100);
        if (c.wheelX != 0) {
            // The pixel delta is left empty, so the angle delta alone carries the sideways
            // movement.
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(c.wheelX, 0), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            // sendEvent delivers directly and returns when the event is handled, so the current
            // tab can be read without waiting.
            QApplication::sendEvent(viewport, &wheel);
        } else {
            QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &press);
            // The drag also drifts 10 pixels down: a swipe need not be perfectly level. No move
            // events are sent, so the press and release points alone have to be enough.
            const QPointF end = at + QPointF(c.dragX, 10);
            QMouseEvent release(QEvent::MouseButtonRelease, end, viewport->mapToGlobal(end), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &release);
        }
        EXPECT_EQ(view->currentIndex(), c.expected) << c.direction << " " << c.start << " " << c.wheelX << " " << c.dragX;
    }
}

TEST(SduiLayoutComponentsTest, NavigationConfigurationFromAComponent)
{
    // Sections without items in "nav_config": the "sections" list is used.
    const std::optional<NavConfig> fromSections = SduiLayoutComponents::navigationConfigFromSchema(parsedObject(R"({
        "nav_config": {"sections": [{"key": "main", "title": "Main"}]},
        "sections": [{"key": "main", "title": "Main", "items": [{"key": "pos", "title": "POS"}]}]})"));
    // An ASSERT, because the next line reads through the optional.
    ASSERT_TRUE(fromSections.has_value());
    EXPECT_FALSE(fromSections->items.empty());
    // "items" that are plain entries are no list of sections.
    EXPECT_FALSE(SduiLayoutComponents::navigationConfigFromSchema(parsedObject(R"({"items": [{"key": "pos"}]})")).has_value());
    EXPECT_FALSE(SduiLayoutComponents::navigationConfigFromSchema(parsedObject(R"({"sections": []})")).has_value());
    // An entry with "children" does count as a section, so here "items" is accepted as the list.
    EXPECT_TRUE(SduiLayoutComponents::navigationConfigFromSchema(parsedObject(R"({"items": [{"key": "s", "children": [{"key": "a"}]}]})")).has_value());
}

TEST(SduiLayoutComponentsTest, AccordionOpensAndCloses)
{
    ComponentHost host;
    host.build(R"({"type": "accordion", "title": "More", "children": [{"type": "text", "text": "inside"}]})");
    // The body exists from the start and is merely hidden, so it can be looked up before the
    // header is pressed.
    auto* body = host.find(QStringLiteral("sduiAccordionBody"));
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isVisible());
    QTest::mouseClick(host.find<QAbstractButton>(QStringLiteral("sduiAccordionHeader")), Qt::LeftButton);
    // isVisible() also needs every parent to be visible, so this holds only with the host's window
    // shown.
    EXPECT_TRUE(body->isVisible());
}
