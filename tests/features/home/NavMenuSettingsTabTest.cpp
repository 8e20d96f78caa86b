/*
 * Drives the menu editor page with mouse events on its list and checks the editor state, the
 * requests a test server recorded and the widgets that result. A typical test opens the editor on
 * a refreshed bootstrap, looks up the rectangle of a painted row part, presses or drags there, and
 * waits with eventually() before reading the state, since drops and saves finish later than the
 * event that starts them. The fixtures own the providers they lend to the base fixture as raw
 * pointers, so they release them only after the base has torn down. A second fixture lends a
 * bootstrap that has not been refreshed, to show the editor while it waits.
 */
#include "support/AdminScreenFixture.h"

#include "core/config/BootstrapCache.h"
#include "core/config/NavDockProvider.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/SnackBar.h"
#include "features/home/NavMenuEditorState.h"
#include "features/home/NavMenuRowsModel.h"
#include "features/home/screens/DashboardScreen.h"
#include "features/home/widgets/NavMenuListView.h"
#include "features/home/widgets/NavMenuSettingsTab.h"
#include "features/home/widgets/NavigationDrawer.h"
#include "test-server/DemoTenant.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// Adds a dock provider to the admin fixture, along with the helpers that turn row and part ids
// into mouse positions and section keys into working sections.
class NavMenuSettingsTabTest : public AdminScreenFixture {
protected:
    void addProviders(AppProviders::Given& given) override
    {
        // Built from prefs, which must therefore exist before providers are requested. The fixture
        // keeps ownership and hands over only the raw pointer.
        navDock = std::make_unique<NavDockProvider>(*prefs);
        given.navDock = navDock.get();
    }

    void TearDown() override
    {
        // The base goes first: whatever it tears down may still hold the raw navDock pointer,
        // which would dangle if the provider were reset before.
        AdminScreenFixture::TearDown();
        navDock.reset();
    }

    // The demo owner signed in with the demo tenant's menu, and the editor opened as a page.
    NavMenuSettingsTab* openEditor()
    {
        signInAsOwner();
        // The refresh has to finish before the tab is created. That is why the tab can be expected
        // to be loaded right after show(), with no waiting.
        run(providers->bootstrap().refresh(QStringLiteral("en"), *api));
        auto* tab = show(new NavMenuSettingsTab);
        EXPECT_TRUE(tab->state().isLoaded());
        // Forgets the sign-in and bootstrap traffic, so that later counts cover only what the test
        // itself causes. The check that a refused save fetches no bootstrap depends on this.
        server.clearRequests();
        return tab;
    }

    // The centre of a painted part of a row, after scrolling the row into view.
    static QPoint centreOf(NavMenuSettingsTab* tab, const QString& rowId, const QString& partId,
                           QAbstractItemView::ScrollHint hint = QAbstractItemView::PositionAtCenter)
    {
        // Row parts are painted and are not child widgets, so they are located by rectangle
        // instead of findChild(). Scrolling comes first because it shifts the rows; the returned
        // point is in viewport coordinates and goes stale with the next scroll. An empty rectangle
        // is recorded as a failure, but the test carries on with its centre.
        NavMenuListView* list = tab->list();
        auto* model = static_cast<NavMenuRowsModel*>(list->model());
        list->scrollTo(model->index(model->rowOf(rowId)), hint);
        const QRect rect = list->partRect(partId);
        EXPECT_FALSE(rect.isEmpty()) << partId.toStdString();
        return rect.center();
    }

    // Gives an empty string when the window has no snack bar, so a missing message shows up as a
    // failed comparison and not as a null access.
    static QString snackText(const QWidget* window)
    {
        const auto* bar = window->findChild<SnackBar*>(QStringLiteral("snackBar"));
        return bar ? bar->text() : QString();
    }

    // Returns a reference into the live state, not a copy, so the tests look the section up again
    // after an edit. An unknown key throws, as there is no section to refer to.
    static const NavWorkingSection& section(const NavMenuSettingsTab* tab, const char* key)
    {
        for (const NavWorkingSection& s : tab->state().sections()) {
            if (s.key == QLatin1String(key))
                return s;
        }
        throw std::runtime_error("no such section");
    }

    std::unique_ptr<NavDockProvider> navDock;
};

// A loading bootstrap keeps the editor waiting with Save disabled; it loads the tenant's menu once the
// navigation arrives.
class NavMenuLoadingTest : public NavMenuSettingsTabTest {
protected:
    // Calls the parent first so that the dock provider is still supplied, then puts its own cache
    // in as the bootstrap. Nothing refreshes it here; the test decides when the navigation
    // arrives.
    void addProviders(AppProviders::Given& given) override
    {
        NavMenuSettingsTabTest::addProviders(given);
        cache = std::make_unique<BootstrapCache>(*prefs);
        given.bootstrap = cache.get();
    }
    void TearDown() override
    {
        // Same order as in the parent fixture: the cache outlives everything the inherited
        // teardown takes apart.
        NavMenuSettingsTabTest::TearDown();
        cache.reset();
    }
    std::unique_ptr<BootstrapCache> cache;
};

// Finds an entry of a posted body by its key, or gives nullptr. The result points into the body,
// so the caller has to keep that value alive while using it.
const json::Object* savedItem(const json::Value& body, const QString& key)
{
    for (const json::Value& item : body.at("items").as_array()) {
        if (item.at("key") == json::Value(json::str(key)))
            return &item.as_object();
    }
    return nullptr;
}

// A sideways drag with the mouse: 19 px shows nothing, 20 px one level in; after the drop the entry is a
// sub-menu of the nearest main entry above it. Saved, the body and the home shell's drawer show it there.
TEST_F(NavMenuSettingsTabTest, MouseDragNestsAnEntryAndTheShellShowsIt)
{
    NavMenuSettingsTab* tab = openEditor();
    // Alone on a page: its own title bar and the indent legend.
    auto* titleBar = tab->findChild<PageTitleBar*>(QStringLiteral("navMenuTitleBar"));
    ASSERT_NE(titleBar, nullptr);
    EXPECT_TRUE(titleBar->isVisible());
    EXPECT_EQ(titleBar->title(), QStringLiteral("Navigation Menu"));
    EXPECT_EQ(tab->findChildren<QLabel*>(QStringLiteral("navIndentLegend")).size(), 3);
    NavMenuEditorState& state = tab->state();
    QWidget* viewport = tab->list()->viewport();
    // Suppliers follows the Catalog Setup group (whose last entry, Units, is a sub-menu).
    const QPoint start = centreOf(tab, QStringLiteral("nav-item-suppliers"), QStringLiteral("nav-drag-suppliers"));
    // Measured after centreOf() has scrolled and before the press, while the entry is still at
    // depth 0. It is the base for the 30 px indent checked during the drag.
    const int mainLeft = tab->list()->partRect(QStringLiteral("nav-item-suppliers")).left();
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // The offsets are all taken from the press point and do not add up: the last move is 19 px in
    // total, one short of the first level.
    for (int dx : {4, 10, 19})
        QTest::mouseMove(viewport, start + QPoint(dx, 0));
    EXPECT_EQ(state.dragDepth(), 0);
    QTest::mouseMove(viewport, start + QPoint(20, 0));
    EXPECT_EQ(state.dragDepth(), 1);
    // 34 px stays between the 20 px and 50 px thresholds. Units, the row above, is already a
    // sub-menu, so going past 50 px could ask for a second level here.
    QTest::mouseMove(viewport, start + QPoint(34, 2));
    EXPECT_EQ(state.dragDepth(), 1);
    // The dragged row shows the indent it asks for.
    EXPECT_EQ(tab->list()->partRect(QStringLiteral("nav-item-suppliers")).left(), mainLeft + 30);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(34, 2));
    // The release does not apply the depth at once. The dragged key is cleared when the delayed
    // finish has run, and only then do parent and depth hold their final values.
    ASSERT_TRUE(eventually([&] { return !state.dragItemKey() && !tab->list()->isDragging(); }));
    const NavWorkingSection& products = section(tab, "products_inventory");
    EXPECT_EQ(NavMenuEditorState::depthOf(products, QStringLiteral("suppliers")), 1);
    // The row directly above is Units, but depth 1 needs a main entry as parent, so the search
    // goes on up to catalog_setup.
    EXPECT_EQ(products.items[size_t(products.indexOf(QStringLiteral("suppliers")))].parent, QStringLiteral("catalog_setup"));

    QTest::mouseClick(tab->saveButton(), Qt::LeftButton);
    // Checked without waiting: the button is disabled within the click itself, so a second click
    // cannot post the menu again while the first save is running.
    EXPECT_FALSE(tab->saveButton()->isEnabled());
    ASSERT_TRUE(eventually([&] { return !tab->isSaving(); }));
    EXPECT_TRUE(tab->saveButton()->isEnabled());
    EXPECT_EQ(snackText(window.get()), QStringLiteral("Navigation menu updated."));
    const auto posts = server.requestsTo(QStringLiteral("/api/v1/pos/settings/nav-config"));
    ASSERT_EQ(posts.size(), 1u);
    const json::Value body = posts.front().jsonBody();
    const json::Object* suppliers = savedItem(body, QStringLiteral("suppliers"));
    ASSERT_NE(suppliers, nullptr);
    EXPECT_EQ(suppliers->at("section"), json::Value("products_inventory"));
    EXPECT_EQ(suppliers->at("parent"), json::Value("catalog_setup"));
    EXPECT_EQ(suppliers->at("level"), json::Value(1));
    // Orders count from 0 among the children of one parent: categories 0, brands 1, units 2, and
    // so suppliers 3.
    EXPECT_EQ(suppliers->at("order"), json::Value(3)); // after categories, brands, units
    // The bootstrap fetched again after the save carries the saved menu.
    EXPECT_FALSE(server.requestsTo(QStringLiteral("/api/v1/pos/app/bootstrap")).empty());
    EXPECT_EQ(providers->bootstrap().nav(), NavConfig::fromJson(*demo->savedNavConfig()));

    // Dock position, layout and window width are set before the dashboard is created, so it is
    // built with them.
    navDock->setPosition(NavDockPosition::left);
    navDock->setDashboardLayout(DashboardLayout::posh);
    window->resize(560, 800);
    auto* shell = show(new DashboardScreen);
    ASSERT_TRUE(eventually([&] { return stores().currentStore().has_value(); }));
    QWidget* openDrawer = shell->findChild<QWidget*>(QStringLiteral("openDrawerButton"));
    ASSERT_NE(openDrawer, nullptr);
    QTest::mouseClick(openDrawer, Qt::LeftButton, {}, openDrawer->rect().center());
    // The entry is searched inside the branch widget of its group. Finding it anywhere in the
    // drawer would not prove that it is nested.
    QWidget* group = shell->drawer()->findChild<QWidget*>(QStringLiteral("drawer-branch-products_inventory-catalog_setup"));
    ASSERT_NE(group, nullptr);
    EXPECT_NE(group->findChild<QWidget*>(QStringLiteral("drawer-item-suppliers")), nullptr);
}

// A vertical drag with the mouse carries the entry's subtree across a section header.
TEST_F(NavMenuSettingsTabTest, MouseDragMovesASubtreeIntoTheNextSection)
{
    NavMenuSettingsTab* tab = openEditor();
    NavMenuListView* list = tab->list();
    QWidget* viewport = list->viewport();
    // Scrolling the entry to the top leaves the height of the viewport below it for the rows to
    // cross, down to the finance header. The header's rectangle is read after this scroll for the
    // same reason.
    const QPoint start = centreOf(tab, QStringLiteral("nav-item-catalog_setup"), QStringLiteral("nav-drag-catalog_setup"),
                                  QAbstractItemView::PositionAtTop);
    const QPoint target = list->partRect(QStringLiteral("nav-section-finance")).bottomLeft();
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // Walks down in eight equal parts with x unchanged, so no level change is asked for. Over a
    // distance of 100 px the offsets are 12, 25, 37 and so on up to exactly 100, which is the
    // release point 4 px below the header's bottom edge.
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(viewport, QPoint(start.x(), start.y() + (target.y() + 4 - start.y()) * step / 8));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(start.x(), target.y() + 4));
    ASSERT_TRUE(eventually([&] { return !tab->state().dragItemKey() && !list->isDragging(); }));
    const NavWorkingSection& finance = section(tab, "finance");
    // The group and its three children make four entries. Asserting the size first keeps the index
    // 3 below within range.
    ASSERT_GE(finance.items.size(), 4u);
    EXPECT_EQ(finance.items[0].key, QStringLiteral("catalog_setup"));
    EXPECT_EQ(finance.items[1].key, QStringLiteral("categories"));
    EXPECT_EQ(finance.items[3].key, QStringLiteral("units"));
    EXPECT_EQ(section(tab, "products_inventory").indexOf(QStringLiteral("brands")), -1);
}

// The level menu, the visibility box and the move dialog, pressed on the painted rows.
TEST_F(NavMenuSettingsTabTest, RowButtons)
{
    NavMenuSettingsTab* tab = openEditor();
    QWidget* viewport = tab->list()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {},
                      centreOf(tab, QStringLiteral("nav-item-sales"), QStringLiteral("nav-visible-sales")));
    EXPECT_FALSE(section(tab, "cashier_sales").items[size_t(section(tab, "cashier_sales").indexOf(QStringLiteral("sales")))].visible);

    QTest::mouseClick(viewport, Qt::LeftButton, {},
                      centreOf(tab, QStringLiteral("nav-item-sales"), QStringLiteral("nav-level-sales")));
    // The same id names two things: the painted part that was clicked and the QMenu that the click
    // opened.
    auto* menu = tab->findChild<QMenu*>(QStringLiteral("nav-level-sales"));
    ASSERT_NE(menu, nullptr);
    auto* option = menu->findChild<QAction*>(QStringLiteral("nav-level-option-sales-1"));
    ASSERT_NE(option, nullptr);
    option->trigger();
    // Triggering the action from code does not close the popup as a click on it would, and an open
    // popup would take the next mouse click.
    menu->close();
    const NavWorkingSection& cashier = section(tab, "cashier_sales");
    EXPECT_EQ(cashier.items[size_t(cashier.indexOf(QStringLiteral("sales")))].parent, QStringLiteral("pos"));

    QTest::mouseClick(viewport, Qt::LeftButton, {},
                      centreOf(tab, QStringLiteral("nav-item-sales"), QStringLiteral("nav-move-sales")));
    QPushButton* finance = nullptr;
    // The dialog is a window of its own and not necessarily there when the click returns, so all
    // top-level widgets are polled. Buttons that exist but are not visible are passed over.
    ASSERT_TRUE(eventually([&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* found = top->findChild<QPushButton*>(QStringLiteral("move-target-finance")); found && found->isVisible())
                finance = found;
        }
        return finance != nullptr;
    }));
    QTest::mouseClick(finance, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return section(tab, "finance").indexOf(QStringLiteral("sales")) >= 0; }));
    const NavWorkingSection& moved = section(tab, "finance");
    // The move button appends to the target section, unlike a drag, which lands where it is
    // dropped. The parent is gone because pos stayed behind in cashier_sales.
    EXPECT_EQ(moved.items.back().key, QStringLiteral("sales"));
    EXPECT_FALSE(moved.items.back().parent);
    EXPECT_EQ(section(tab, "cashier_sales").indexOf(QStringLiteral("sales")), -1);
}

// A refused save shows the server's message and gives Save back; the edits stay.
TEST_F(NavMenuSettingsTabTest, RefusedSaveIsReported)
{
    NavMenuSettingsTab* tab = openEditor();
    demo->setNavConfigRefusal(QStringLiteral("Menu editing is locked on this plan."));
    tab->state().changeItemDepth(0, QStringLiteral("sales"), 1);
    // A copy, not a reference: compared with the live state it would otherwise always match
    // itself.
    const std::vector<NavWorkingSection> edited = tab->state().sections();
    QTest::mouseClick(tab->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return !tab->isSaving(); }));
    EXPECT_TRUE(tab->saveButton()->isEnabled());
    EXPECT_EQ(snackText(window.get()), QStringLiteral("Menu editing is locked on this plan."));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/settings/nav-config")).size(), 1u);
    // Only a successful save fetches the bootstrap again. A fetch after a refusal could replace
    // the edits with the stored menu.
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/pos/app/bootstrap")).empty());
    ASSERT_EQ(tab->state().sections().size(), edited.size());
    EXPECT_EQ(tab->state().sections()[0].items, edited[0].items);
}

// Reverses the order used by openEditor(): the tab is shown first and the bootstrap refreshed
// afterwards, so the editor has to pick up the navigation while it is already on screen.
TEST_F(NavMenuLoadingTest, WaitsForTheTenantsNavigation)
{
    signInAsOwner();
    auto* tab = show(new NavMenuSettingsTab);
    EXPECT_FALSE(tab->state().isLoaded());
    EXPECT_FALSE(tab->saveButton()->isEnabled());
    EXPECT_FALSE(tab->list()->isVisible());
    run(cache->refresh(QStringLiteral("en"), *api));
    ASSERT_TRUE(eventually([&] { return tab->state().isLoaded(); }));
    EXPECT_TRUE(tab->saveButton()->isEnabled());
    EXPECT_GE(section(tab, "products_inventory").indexOf(QStringLiteral("suppliers")), 0);
    // The overrides are the tenant's: the finance section carries the title given there.
    EXPECT_EQ(section(tab, "finance").customTitle, QStringLiteral("Money"));
}

// On a server page the editor is embedded: sections from the description, no legend, as tall as its rows.
TEST_F(NavMenuSettingsTabTest, EmbeddedInAServerPage)
{
    // Signs in without refreshing the bootstrap, so the sections checked below come from the
    // description alone.
    signInAsOwner();
    const json::Value description = json::parse(std::string_view(R"({"type": "navigation_builder", "sections": [
        {"key": "sales", "title": "Sales", "items": [{"key": "pos", "title": "Counter", "children": [{"key": "held", "title": "Held"}]}]},
        {"key": "admin", "title": "Admin", "items": []}]})"));
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    QWidget* built = DynamicSchemaParser::buildComponent(page, description);
    column->addWidget(built);
    // The stretch takes up the spare height of the page, so the list is not pulled taller than its
    // rows and can be compared with contentHeight().
    column->addStretch(1);
    show(page);
    auto* tab = qobject_cast<NavMenuSettingsTab*>(built);
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->isEmbedded());
    EXPECT_EQ(tab->findChild<QWidget*>(QStringLiteral("navIndentLegend")), nullptr);
    EXPECT_FALSE(tab->findChild<QWidget*>(QStringLiteral("navMenuTitleBar"))->isVisible());
    ASSERT_EQ(tab->state().sections().size(), 2u);
    // The nested entry counts too: a section keeps its entries in one flat list, here pos followed
    // by its child held.
    EXPECT_EQ(section(tab, "sales").items.size(), 2u);
    EXPECT_EQ(tab->list()->height(), tab->list()->contentHeight());
    // The section title is a real line edit inside the list, so findChild() reaches it, unlike the
    // painted row parts.
    EXPECT_NE(tab->list()->findChild<QLineEdit*>(QStringLiteral("section-title-admin")), nullptr);
    EXPECT_TRUE(tab->saveButton()->isEnabled());
}

// Pictures of the editor during a drag, light and dark, at the two window sizes.
TEST_F(NavMenuSettingsTabTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    // The layout direction belongs to the whole application. The guard restores it even when the
    // assertion in the loop returns early, so later tests do not run right to left.
    const auto back = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    for (const bool dark : {false, true}) {
        applyTheme(dark);
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
            // Right to left, only a still picture: the drag below is measured for a left-to-right page.
            QApplication::setLayoutDirection(Qt::RightToLeft);
            window->resize(size);
            openEditor();
            QTest::qWait(400);
            shoot(QStringLiteral("nav-menu-ar-%1-%2x%3").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                      .arg(size.width())
                      .arg(size.height()));
            nav->pop();
            QApplication::setLayoutDirection(Qt::LeftToRight);
            NavMenuSettingsTab* tab = openEditor();
            QTest::qWait(400); // the page transition
            QWidget* viewport = tab->list()->viewport();
            const QPoint start = centreOf(tab, QStringLiteral("nav-item-suppliers"), QStringLiteral("nav-drag-suppliers"));
            QTest::mousePress(viewport, Qt::LeftButton, {}, start);
            QTest::mouseMove(viewport, start + QPoint(15, -20));
            // 62 px is past the 50 px threshold, so the row asks for two levels, as far as its
            // place allows. The picture is taken before the release, with the drag still in
            // progress.
            QTest::mouseMove(viewport, start + QPoint(62, -40));
            shoot(QStringLiteral("nav-menu-drag-%1-%2x%3")
                                                .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                                .arg(size.width())
                                                .arg(size.height()));
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(62, -40));
            // Waits for the delayed finish, so that the next picture shows the entry at its final
            // place and depth.
            ASSERT_TRUE(eventually([&] { return !tab->state().dragItemKey() && !tab->list()->isDragging(); }));
            shoot(QStringLiteral("nav-menu-after-%1-%2x%3")
                                                .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                                .arg(size.width())
                                                .arg(size.height()));
            nav->pop();
        }
    }
}

} // namespace
