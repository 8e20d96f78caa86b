#include "support/AdminScreenFixture.h"

#include "core/config/BootstrapCache.h"
#include "core/config/NavDockProvider.h"
#include "core/models/NavConfig.h"
#include "l10n/AppLocalizations.h"
#include "core/services/DynamicStringService.h"
#include "core/sdui/widgets/DynamicSchemaPage.h"
#include "core/sdui/widgets/SduiComponentRegistry.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/HelpSupportSheet.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "features/auth/screens/LoginScreen.h"
#include "features/home/HomeShellRules.h"
#include "features/home/screens/DashboardScreen.h"
#include "features/home/widgets/DockChip.h"
#include "features/home/widgets/NavigationDrawer.h"
#include "features/home/widgets/NavigationTree.h"
#include "core/widgets/SplitNavigationTile.h"
#include "features/home/widgets/ProfileMenuPopup.h"
#include "support/EnglishLeftovers.h"
#include "features/stores/screens/StoreSwitcherSheet.h"
#include "test-server/ServerReply.h"
#include "support/CounterSaleProviders.h"
#include "support/JsonSamples.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <algorithm>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QToolButton>
#include <functional>
#include <vector>

namespace {

class DashboardScreenTest : public AdminScreenFixture {
protected:
    void addProviders(AppProviders::Given& given) override
    {
        navDock = std::make_unique<NavDockProvider>(*prefs);
        given.navDock = navDock.get();
        counterSale.provide(given, *api, *prefs, dir.filePath(QStringLiteral("offline")));
    }

    void SetUp() override
    {
        AdminScreenFixture::SetUp();
        UrlLauncher::setCurrent(&launcher);
    }

    void TearDown() override
    {
        UrlLauncher::setCurrent(nullptr);
        counterSale.waitIdle();
        AdminScreenFixture::TearDown();
        navDock.reset();
        counterSale.release();
    }

    // A change of what a part of the shell shows, and whether the part made anew shows it.
    struct ShownChange {
        const char* what;
        std::function<void()> make;
        std::function<bool()> shown;
    };

    // Each change, in turn, makes the widget named `name` anew, showing the change.
    void expectEachMadeAnew(DashboardScreen* shell, const QString& name, const std::vector<ShownChange>& changes)
    {
        for (const ShownChange& change : changes) {
            QWidget* before = named(shell, name);
            change.make();
            QCoreApplication::processEvents();
            QWidget* after = named(shell, name);
            ASSERT_NE(after, nullptr) << change.what;
            EXPECT_NE(after, before) << change.what;
            EXPECT_TRUE(change.shown()) << change.what;
        }
    }

    // The demo owner signed in with the demo tenant's menu; the shell shown at `width` with the dock and
    // home layout given.
    DashboardScreen* openShell(int width, NavDockPosition position, DashboardLayout layout = DashboardLayout::posh)
    {
        signInAsOwner();
        run(providers->bootstrap().refresh(QStringLiteral("en"), *api));
        navDock->setPosition(position);
        navDock->setDashboardLayout(layout);
        window->resize(width, 800);
        auto* screen = show(new DashboardScreen);
        EXPECT_TRUE(eventually([&] { return stores().currentStore().has_value(); }));
        return screen;
    }

    template <typename T = QWidget>
    T* named(const QWidget* parent, const QString& name) const
    {
        return parent->findChild<T*>(name);
    }

    static void tap(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
    }

    std::unique_ptr<NavDockProvider> navDock;
    CounterSaleProviders counterSale;
};

// Narrow and docked left: a drawer whose rows carry "drawer-item-<key>" for every entry, nested in branches;
// a tap selects the entry, closes the drawer and opens its screen.
TEST_F(DashboardScreenTest, DrawerShowsEveryEntryAndOpensTheTappedOne)
{
    DashboardScreen* shell = openShell(560, NavDockPosition::left);
    EXPECT_TRUE(shell->surfaces().drawer);
    EXPECT_FALSE(shell->surfaces().leftRail);
    tap(named(shell, QStringLiteral("openDrawerButton")));
    NavigationDrawer* drawer = shell->drawer();
    ASSERT_TRUE(drawer->isOpen());
    const std::vector<FeatureTile> features = shell->features();
    ASSERT_GE(features.size(), 20u);
    for (const FeatureTile& tile : features)
        EXPECT_NE(named(drawer, QStringLiteral("drawer-item-") + tile.key), nullptr) << tile.key.toStdString();
    EXPECT_NE(named(drawer, QStringLiteral("drawer-item-home")), nullptr);
    EXPECT_NE(named(drawer, QStringLiteral("drawer-branch-finance-insights")), nullptr);
    EXPECT_NE(named(drawer, QStringLiteral("drawer-item-change-password")), nullptr);
    // The lead entry of the counter-sale section is never shown; the demo's menu holds every other screen,
    // consignments included.
    EXPECT_EQ(named(drawer, QStringLiteral("drawer-item-lead_management")), nullptr);
    EXPECT_NE(named(drawer, QStringLiteral("drawer-item-consignments")), nullptr);

    // Open the branch, then its entry.
    tap(named(drawer, QStringLiteral("drawer-item-catalog_setup")));
    QWidget* categories = named(drawer, QStringLiteral("drawer-item-categories"));
    ASSERT_TRUE(eventually([&] { return categories->isVisible(); }));
    tap(categories);
    EXPECT_FALSE(drawer->isOpen());
    EXPECT_EQ(shell->selectedKey(), QStringLiteral("categories"));
    EXPECT_EQ(nav->depth(), 2);
    nav->pop();
    // Back on the home page, the menu shows Home selected.
    EXPECT_EQ(shell->selectedKey(), QStringLiteral("home"));
    // A stale destination does nothing.
    const int depth = nav->depth();
    shell->onDockItemSelected(int(features.size()) + 5);
    EXPECT_EQ(nav->depth(), depth);
}

// The company's module list arrives with the sign-in and reaches the menu: a pharmacy without the retail
// module gets no counter-sale section, one that lists "retail" keeps it.
TEST_F(DashboardScreenTest, ThePharmacyTenantsModulesDecideTheCounterSaleSection)
{
    struct Case {
        std::vector<const char*> modules;
        bool cashierSection;
    };
    for (const Case& c : {Case{{"pharmacy"}, false}, Case{{"pharmacy", "retail"}, true}}) {
        demo->setBusinessMode(QStringLiteral("pharmacy"));
        boost::json::array modules;
        for (const char* m : c.modules)
            modules.emplace_back(m);
        demo->company()["modules"] = modules;
        DashboardScreen* shell = openShell(1280, NavDockPosition::left);
        const std::vector<NavSection> sections = shell->sections();
        ASSERT_FALSE(sections.empty());
        EXPECT_EQ(std::any_of(sections.begin(), sections.end(), [](const NavSection& s) { return s.key == u"cashier_sales"; }),
                  c.cashierSection)
            << c.modules.size();
        nav->pop();
    }
}

// The store chip names the tenant's own business, by its label, never its code: a company record that names
// no type of its own (the demo's gives only its "pos_mode") must not pass its default "RETAIL" off as one; a
// type it names comes first.
TEST_F(DashboardScreenTest, TheStoreChipNamesTheTenantsBusiness)
{
    struct Case {
        const char* mode;
        const char* companyType; // null: the company record names none
        const char* chip;
    };
    const Case cases[] = {
        {"auto_repair", nullptr, "Auto repair"},
        {"pharmacy", nullptr, "Pharmacy"},
        {"retail", nullptr, "Retail"},
        {"pharmacy", "Salon", "Salon"},
        {"tech_services", nullptr, "Tech services"},
    };
    for (const Case& c : cases) {
        demo->setBusinessMode(QString::fromLatin1(c.mode));
        demo->company()["pos_mode"] = c.mode;
        if (c.companyType)
            demo->company()["business_type"] = c.companyType;
        else
            demo->company().erase("business_type");
        DashboardScreen* shell = openShell(1280, NavDockPosition::left);
        ASSERT_TRUE(shell->surfaces().topBarHeader);
        auto* chip = named<QLabel>(shell, QStringLiteral("topBarHeaderBadge"));
        ASSERT_NE(chip, nullptr) << c.mode;
        EXPECT_EQ(chip->text(), QString::fromLatin1(c.chip)) << c.mode;
        nav->pop();
    }
}

// The account menu: "Log Out" in red, and the theme row with a switch showing the theme in effect, which
// sets the mode it is flipped to.
TEST_F(DashboardScreenTest, AccountMenuHasARedLogOutAndAThemeSwitch)
{
    for (const bool dark : {false, true}) {
        applyTheme(dark);
        auto* popup = new ProfileMenuPopup(std::nullopt, [] {}, window.get());
        QMenu* menu = popup->buildMenu();
        QWidget* logout = menu->findChild<QWidget*>(QStringLiteral("profileMenuRow-logout"));
        ASSERT_NE(logout, nullptr);
        auto* text = logout->findChild<QLabel*>(QStringLiteral("profileMenuRowText"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), QStringLiteral("Log Out"));
        EXPECT_TRUE(text->styleSheet().contains(QStringLiteral("#d32f2f"), Qt::CaseInsensitive)) << text->styleSheet().toStdString();
        auto* themeSwitch = menu->findChild<QAbstractButton*>(QStringLiteral("profileMenuThemeSwitch"));
        ASSERT_NE(themeSwitch, nullptr);
        EXPECT_EQ(themeSwitch->isChecked(), dark);
        themeSwitch->click();
        EXPECT_EQ(theme->themeMode(), dark ? ThemeMode::light : ThemeMode::dark);
        delete popup;
    }
}

// In Arabic every entry of the account menu, its role chip and the button's tooltip read in Arabic, in either
// theme; a role the client has no name for keeps the server's word, in capitals as the chip writes roles.
TEST_F(DashboardScreenTest, TheAccountMenuReadsInArabic)
{
    AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("ar")));
    const auto restore = qScopeGuard([] { AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("en"))); });
    const auto arabic = [](const QString& text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; });
    };
    UserModel user;
    user.name = QStringLiteral("Ada Lovelace");
    user.email = QStringLiteral("ada@demo.merka");
    user.role = QStringLiteral("owner");
    for (const bool dark : {false, true}) {
        applyTheme(dark);
        auto* popup = new ProfileMenuPopup(user, [] {}, window.get());
        EXPECT_TRUE(arabic(popup->toolTip())) << popup->toolTip().toStdString();
        QMenu* menu = popup->buildMenu();
        int entries = 0;
        for (QLabel* text : menu->findChildren<QLabel*>(QStringLiteral("profileMenuRowText"))) {
            ++entries;
            EXPECT_TRUE(arabic(text->text())) << text->text().toStdString();
        }
        EXPECT_EQ(entries, 6);
        auto* role = menu->findChild<QLabel*>(QStringLiteral("profileMenuRole"));
        ASSERT_NE(role, nullptr);
        EXPECT_TRUE(arabic(role->text())) << role->text().toStdString();
        EXPECT_EQ(latinLeftovers(menu, {user.name, user.email}).join(u" | ").toStdString(), "");
        delete popup;
    }
    user.role = QStringLiteral("store_keeper");
    auto* popup = new ProfileMenuPopup(user, [] {}, window.get());
    QMenu* menu = popup->buildMenu();
    EXPECT_EQ(menu->findChild<QLabel*>(QStringLiteral("profileMenuRole"))->text(), QStringLiteral("STORE_KEEPER"));
    delete popup;
    // In English the chip reads as the server's role in capitals.
    AppLocalizations::setCurrent(AppLocalizations());
    user.role = QStringLiteral("owner");
    popup = new ProfileMenuPopup(user, [] {}, window.get());
    menu = popup->buildMenu();
    EXPECT_EQ(menu->findChild<QLabel*>(QStringLiteral("profileMenuRole"))->text(), QStringLiteral("OWNER"));
    delete popup;
}

// In Arabic the home page's own texts (greeting, figures, chart, quick actions, transactions, the floating
// bar) read in Arabic: none of them shows its English text.
TEST_F(DashboardScreenTest, TheHomeReadsInArabic)
{
    AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("ar")));
    DynamicStringService::instance().activate(QStringLiteral("ar"));
    const auto restore = qScopeGuard([] {
        DynamicStringService::instance().activate(QStringLiteral("en"));
        AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("en")));
    });
    DashboardScreen* shell = openShell(1280, NavDockPosition::left, DashboardLayout::redesigned);
    QWidget* home = nullptr;
    ASSERT_TRUE(eventually([&] {
        for (QWidget* w : shell->findChildren<QWidget*>())
            home = w->property("homeDashboard").toBool() && w->isVisible() ? w : home;
        return home != nullptr;
    }));
    QTest::qWait(100);
    // The home's fixed English texts (the greeting is one of the first three).
    const QStringList english = {QStringLiteral("Good Morning"), QStringLiteral("Good Afternoon"),
                                 QStringLiteral("Good Evening"), QStringLiteral("Total Sales"),
                                 QStringLiteral("Total Orders"), QStringLiteral("Total Customers"),
                                 QStringLiteral("Low Stock Items"), QStringLiteral("Quick Actions"),
                                 QStringLiteral("Add Product"), QStringLiteral("Create Order"),
                                 QStringLiteral("View Reports"), QStringLiteral("Recent Transactions"),
                                 QStringLiteral("View All"), QStringLiteral("Sales Overview"),
                                 QStringLiteral("Last 7 Days"), QStringLiteral("This Month"), QStringLiteral("Orders")};
    QWidget* bar = named(shell, QStringLiteral("floatingBottomBar"));
    ASSERT_NE(bar, nullptr);
    QStringList shown;
    int texts = 0;
    for (QWidget* w : home->findChildren<QWidget*>() + bar->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            text = button->text();
        text = text.trimmed();
        if (text.isEmpty())
            continue;
        ++texts;
        // The greeting keeps the user's name after its words.
        for (const QString& words : english) {
            if (text == words || text.startsWith(words + u','))
                shown << text;
        }
    }
    EXPECT_GT(texts, 20);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" | ")).toStdString();
}

// A menu label longer than its row ends in "…" inside the row, the whole label its tooltip: the tree rail
// of the demo menu at 1024 pixels, where several labels are longer than the rail is wide.
TEST_F(DashboardScreenTest, LongMenuLabelsEndInAnEllipsis)
{
    DashboardScreen* shell = openShell(1024, NavDockPosition::left, DashboardLayout::redesigned);
    window->resize(1024, 720);
    QTest::qWait(100);
    int cut = 0;
    for (QLabel* label : shell->findChildren<QLabel*>()) {
        const bool entry = label->objectName() == u"navEntryLabel";
        if ((!entry && label->objectName() != u"splitNavigationTitle") || !label->isVisible())
            continue;
        // The whole label: the tooltip of the row it sits in.
        QString full;
        for (const QWidget* w = label; w && full.isEmpty(); w = w->parentWidget())
            full = w->toolTip();
        const int room = label->contentsRect().width();
        if (full.isEmpty() || label->fontMetrics().horizontalAdvance(full) <= room)
            continue;
        ++cut;
        EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << full.toStdString() << " shows " << label->text().toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), room) << full.toStdString();
        EXPECT_TRUE(full.startsWith(label->text().chopped(1))) << full.toStdString();
    }
    EXPECT_GE(cut, 2);
}

// Whether a widget shows anything in the window's picture: more than its background colour.
bool dashboardInkIn(const QImage& shot, const QWidget* window, const QWidget* widget)
{
    const QRect area = QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()) & shot.rect();
    if (area.isEmpty())
        return false;
    const QColor background = shot.pixelColor(area.topLeft());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (shot.pixelColor(x, y) != background)
                return true;
        }
    }
    return false;
}

// Right to left, Latin-only texts still show (a custom section title "MONEY" in the drawer and in the tree
// rail), and the change-password, help and more entries are in Arabic.
TEST_F(DashboardScreenTest, LatinLabelsShowOnAnArabicPage)
{
    AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("ar")));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    const auto restore = qScopeGuard([] {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("en")));
    });
    DashboardScreen* shell = openShell(560, NavDockPosition::left);
    const std::vector<NavSection> before = shell->sections();
    ASSERT_GE(before.size(), 2u);
    const QString money = before[1].key;
    NavConfig nav = providers->bootstrap().nav();
    NavSectionOrder order;
    order.key = money;
    order.order = 1;
    order.customTitle = QStringLiteral("MONEY");
    nav.sections.push_back(order);
    providers->bootstrap().applyNav(nav);
    for (const bool dark : {false, true}) {
        applyTheme(dark);
        window->resize(560, 720);
        shell->openDrawer();
        QTest::qWait(50);
        NavigationDrawer* drawer = shell->drawer();
        ASSERT_TRUE(drawer && drawer->isOpen());
        QWidget* entry = named(drawer, QStringLiteral("drawer-item-change-password"));
        ASSERT_NE(entry, nullptr);
        auto* entryText = entry->findChild<QLabel*>(QStringLiteral("navEntryLabel"));
        ASSERT_NE(entryText, nullptr);
        // The shell's own texts that the server leaves untranslated read in Arabic, not in English.
        EXPECT_EQ(entryText->text(), QStringLiteral("تغيير كلمة المرور"));
        QWidget* help = named(drawer, QStringLiteral("drawerHelpSupport"));
        ASSERT_NE(help, nullptr);
        bool helpInArabic = false;
        for (const QLabel* label : help->findChildren<QLabel*>())
            helpInArabic = helpInArabic || label->text() == QStringLiteral("المساعدة والدعم");
        EXPECT_TRUE(helpInArabic);
        auto* more = named<QPushButton>(drawer, QStringLiteral("drawerMoreButton"));
        ASSERT_NE(more, nullptr);
        EXPECT_EQ(more->text(), QStringLiteral("المزيد"));
        auto* title = named<QLabel>(drawer, QStringLiteral("drawer-section-title-") + money);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), QStringLiteral("MONEY"));
        auto* scroll = drawer->findChild<QScrollArea*>(QStringLiteral("pos_main_navigation_drawer_scroll"));
        ASSERT_NE(scroll, nullptr);
        scroll->ensureWidgetVisible(entry);
        QTest::qWait(20);
        EXPECT_TRUE(dashboardInkIn(window->grab().toImage(), window.get(), entryText)) << dark;
        shoot(QStringLiteral("shell_drawer_ar_end_%1_560x720").arg(dark ? "dark" : "light"));
        scroll->ensureWidgetVisible(title);
        QTest::qWait(20);
        EXPECT_TRUE(dashboardInkIn(window->grab().toImage(), window.get(), title)) << dark;
        shoot(QStringLiteral("shell_drawer_ar_%1_560x720").arg(dark ? "dark" : "light"));
        drawer->close();

        window->resize(1280, 800);
        QLabel* railTitle = nullptr;
        ASSERT_TRUE(eventually([&] {
            const auto all = shell->findChildren<QLabel*>();
            for (QLabel* label : all) {
                if (label->objectName().endsWith(QStringLiteral("-section-title-") + money) && label->isVisible()
                    && !label->objectName().startsWith(QStringLiteral("drawer")))
                    railTitle = label;
            }
            return railTitle != nullptr;
        }));
        QTest::qWait(50);
        EXPECT_TRUE(dashboardInkIn(window->grab().toImage(), window.get(), railTitle)) << dark;
        shoot(QStringLiteral("shell_ar_%1_1280x800").arg(dark ? "dark" : "light"));
        window->resize(1024, 720);
        QTest::qWait(50);
        shoot(QStringLiteral("shell_ar_%1_1024x720").arg(dark ? "dark" : "light"));
    }
}

// The menu's widgets are made again only when what they show changes: the notifications of a sign-in and a
// sync that bring nothing new (the configuration fetched again, which notifies at its start and its end, the
// session reloaded, the dock settings, a restyle as a language refresh asks for) leave every surface as it
// was; a new menu override, business mode, language or theme shows at once.
TEST_F(DashboardScreenTest, TheMenuIsMadeAgainOnlyWhenWhatItShowsChanges)
{
    DashboardScreen* shell = openShell(1280, NavDockPosition::left, DashboardLayout::redesigned);
    QCoreApplication::processEvents();
    auto surfaces = [&] {
        return std::vector<QWidget*>{named(shell, QStringLiteral("treeRail")), named(shell, QStringLiteral("rail-item-brands")),
                                     named(shell, QStringLiteral("floatingBottomBar"))};
    };
    const std::vector<QWidget*> made = surfaces();
    ASSERT_TRUE(std::none_of(made.begin(), made.end(), [](QWidget* w) { return w == nullptr; }));
    const std::vector<QPointer<QWidget>> alive(made.begin(), made.end());

    run(providers->bootstrap().refresh(QStringLiteral("en"), *api));
    run(auth->reloadSession());
    navDock->setPosition(NavDockPosition::left);
    Q_EMIT navDock->changed();
    Q_EMIT theme->changed();
    QCoreApplication::processEvents();
    EXPECT_EQ(surfaces(), made);
    EXPECT_TRUE(std::all_of(alive.begin(), alive.end(), [](const QPointer<QWidget>& w) { return !w.isNull(); }));

    const auto restore = qScopeGuard([this] {
        AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("en")));
        applyTheme(false);
    });
    auto shownText = [&](const QString& row) {
        QWidget* entry = named(shell, row);
        auto* label = entry ? entry->findChild<QLabel*>(QStringLiteral("navEntryLabel")) : nullptr;
        return label ? label->text() : QString();
    };
    const std::vector<ShownChange> changes{
        {"an entry hidden by the tenant's overrides",
         [&] {
             NavConfig overrides = providers->bootstrap().nav();
             NavItemConfig hidden;
             hidden.key = QStringLiteral("brands");
             hidden.visible = false;
             overrides.items.push_back(hidden);
             providers->bootstrap().applyNav(overrides);
         },
         [&] { return named(shell, QStringLiteral("rail-item-brands")) == nullptr; }},
        {"another business mode without the counter sale",
         [&] {
             demo->setBusinessMode(QStringLiteral("pharmacy"));
             demo->company()["modules"] = boost::json::array{"pharmacy"};
             run(auth->reloadSession());
             run(providers->bootstrap().refresh(QStringLiteral("en"), *api));
         },
         [&] {
             const std::vector<NavSection> now = shell->sections();
             return std::none_of(now.begin(), now.end(), [](const NavSection& s) { return s.key == u"cashier_sales"; })
                    && named(shell, QStringLiteral("rail-section-title-cashier_sales")) == nullptr;
         }},
        {"another language",
         [&] {
             AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("ar")));
             Q_EMIT theme->changed();
         },
         [&] {
             return shownText(QStringLiteral("rail-item-home"))
                    == AppLocalizations::forLanguage(QStringLiteral("ar")).text(QStringLiteral("navHome"));
         }},
        {"the dark theme", [&] { applyTheme(true); }, [] { return true; }},
    };
    expectEachMadeAnew(shell, QStringLiteral("treeRail"), changes);
}

// The side rail switches from the compact rail to the tree rail between 1023 and 1024 px.
TEST_F(DashboardScreenTest, RailSwitchesAt1024)
{
    DashboardScreen* shell = openShell(1023, NavDockPosition::left);
    QWidget* slot = named(shell, QStringLiteral("leftRailSlot"));
    EXPECT_TRUE(shell->surfaces().leftRail);
    EXPECT_FALSE(shell->surfaces().treeRail);
    ASSERT_TRUE(eventually([&] { return named(shell, QStringLiteral("compactRail")) != nullptr; }));
    EXPECT_EQ(slot->width(), 89);
    EXPECT_EQ(named(shell, QStringLiteral("treeRail")), nullptr);

    window->resize(1024, 800);
    ASSERT_TRUE(eventually([&] { return named(shell, QStringLiteral("treeRail")) != nullptr && slot->width() == 265; }));
    EXPECT_TRUE(shell->surfaces().topBarHeader);
    EXPECT_NE(named(shell, QStringLiteral("rail-item-categories")), nullptr);
    EXPECT_NE(named(shell, QStringLiteral("topBarHeader")), nullptr);
    // A rail row opens its entry; back on the home page, Home is shown selected on every surface.
    tap(named(shell, QStringLiteral("rail-item-brands")));
    EXPECT_EQ(shell->selectedKey(), QStringLiteral("brands"));
    nav->pop();
    EXPECT_EQ(shell->selectedIndex(), 0);
    navDock->setPosition(NavDockPosition::top);
    auto* chip = named<DockChip>(shell, QStringLiteral("dock-chip-0"));
    ASSERT_NE(chip, nullptr);
    EXPECT_TRUE(chip->isSelected());
}

// A page that covers the home page hides its menu until it closes, and closing it selects Home again: the
// menu is not made again for the entry that opened the page, in the turns the page takes to open, nor when
// it closes.
TEST_F(DashboardScreenTest, APageThatCoversTheHomePageLeavesTheMenuAsItWas)
{
    DashboardScreen* shell = openShell(1280, NavDockPosition::left);
    ASSERT_TRUE(eventually([&] { return named(shell, QStringLiteral("rail-item-brands")) != nullptr; }));
    const QPointer<QWidget> rail = named(shell, QStringLiteral("treeRail"));
    tap(named(shell, QStringLiteral("rail-item-brands")));
    EXPECT_EQ(nav->depth(), 2);
    EXPECT_EQ(shell->selectedKey(), QStringLiteral("brands"));
    QTest::qWait(50);
    EXPECT_EQ(named(shell, QStringLiteral("treeRail")), rail.data());
    nav->pop();
    QTest::qWait(50);
    EXPECT_EQ(shell->selectedKey(), QStringLiteral("home"));
    EXPECT_EQ(named(shell, QStringLiteral("treeRail")), rail.data());
    auto* tree = named<NavigationTree>(rail.data(), QString());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->activeRow(), named(rail.data(), QStringLiteral("rail-item-home")));
}

// Each dock position gives its surfaces; the docks hold Home and every entry.
TEST_F(DashboardScreenTest, EachDockPositionRenders)
{
    DashboardScreen* shell = openShell(1280, NavDockPosition::top);
    const int destinations = int(shell->features().size()) + 1;
    struct Case {
        NavDockPosition position;
        DashboardLayout layout;
        const char* surface;
    };
    const std::vector<Case> cases{
        {NavDockPosition::top, DashboardLayout::posh, "topDock"},
        {NavDockPosition::bottom, DashboardLayout::posh, "bottomDock"},
        {NavDockPosition::right, DashboardLayout::posh, "treeRail"},
        {NavDockPosition::left, DashboardLayout::redesigned, "floatingBottomBar"},
    };
    for (const Case& c : cases) {
        navDock->setDashboardLayout(c.layout);
        navDock->setPosition(c.position);
        QWidget* surface = nullptr;
        ASSERT_TRUE(eventually([&] {
            surface = named(shell, QString::fromLatin1(c.surface));
            return surface && surface->isVisible();
        })) << c.surface;
        if (c.position == NavDockPosition::top || c.position == NavDockPosition::bottom) {
            EXPECT_NE(named(surface, QStringLiteral("dock-chip-%1").arg(destinations - 1)), nullptr);
            EXPECT_EQ(named(surface, QStringLiteral("dock-chip-%1").arg(destinations)), nullptr);
        }
    }
    EXPECT_TRUE(named(shell, QStringLiteral("rightRailSlot"))->isHidden());
    // A dock chip opens its destination.
    navDock->setDashboardLayout(DashboardLayout::posh);
    navDock->setPosition(NavDockPosition::bottom);
    tap(named(shell, QStringLiteral("dock-chip-1")));
    EXPECT_EQ(shell->selectedIndex(), 1);
    EXPECT_EQ(nav->depth(), 2);
}

// From the demo tenant's menu every entry opens a screen, a server page or its placeholder without an error.
TEST_F(DashboardScreenTest, EveryEntryOfTheDemoMenuOpens)
{
    // The top dock: the lightest surface to rebuild after each selection.
    DashboardScreen* shell = openShell(1280, NavDockPosition::top);
    const std::vector<FeatureTile> features = shell->features();
    std::vector<std::pair<QString, QPointer<QWidget>>> pages;
    for (int i = 1; i <= int(features.size()); ++i) {
        const FeatureTile& tile = features[size_t(i - 1)];
        const int depth = nav->depth();
        launcher.opened.clear();
        shell->onDockItemSelected(i);
        if (tile.isExternal) {
            EXPECT_EQ(nav->depth(), depth) << tile.key.toStdString();
            ASSERT_EQ(launcher.opened.size(), 1u);
            EXPECT_EQ(launcher.opened.front().toString(), auth->company()->resolveLiveStoreUrl());
            continue;
        }
        ASSERT_EQ(nav->depth(), depth + 1) << tile.key.toStdString();
        pages.emplace_back(tile.key, nav->top());
    }
    // The pages stay stacked while their first loads end.
    ASSERT_TRUE(eventually([&] {
        for (const auto& [key, page] : pages) {
            auto* server = qobject_cast<DynamicSchemaPage*>(page.data());
            if (server && !server->schema() && !server->findChild<ErrorView*>())
                return false;
        }
        return true;
    }));
    QCoreApplication::processEvents();
    for (const auto& [key, page] : pages) {
        ASSERT_TRUE(page) << key.toStdString();
        for (ErrorView* error : page->findChildren<ErrorView*>())
            EXPECT_FALSE(error->isVisibleTo(page)) << key.toStdString() << ": " << error->message().toStdString();
    }
}

// The view's bell count wins over the unread-count answer; the bell opens the alerts sheet.
TEST_F(DashboardScreenTest, BellShowsTheViewsCount)
{
    server.route("GET", QStringLiteral("/api/v1/tenant/notifications/unread-count"),
                 testserver::ServerReply::json(json::Object{{"unread_count", 7}}));
    DashboardScreen* shell = openShell(1280, NavDockPosition::left);
    ASSERT_TRUE(eventually([&] {
        auto* badge = named<QLabel>(shell, QStringLiteral("notificationBadge"));
        return badge && badge->text() == u"4";
    }));
    EXPECT_EQ(shell->unreadCount(), 4);
}

// A long count ("99+") sits on the bell's shoulder and widens the button: the bell's glyph stays uncovered,
// left to right and right to left.
TEST_F(DashboardScreenTest, TheBadgeOfALongCountLeavesTheBellVisible)
{
    server.route("GET", QStringLiteral("/api/tenant/views/dashboard"),
                 testserver::ServerReply::json(parsedObject(
                     R"({"schema": {"app_bar": {"actions": [{"type": "notification_bell", "badge_count": 150}]}}})")));
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QApplication::setLayoutDirection(direction);
        DashboardScreen* shell = openShell(1280, NavDockPosition::left);
        QLabel* badge = nullptr;
        ASSERT_TRUE(eventually([&] {
            badge = named<QLabel>(shell, QStringLiteral("notificationBadge"));
            return badge && badge->text() == u"99+";
        }));
        auto* bell = qobject_cast<QToolButton*>(badge->parentWidget());
        ASSERT_NE(bell, nullptr);
        const QRect glyph(QPoint((bell->width() - 22) / 2, (bell->height() - 22) / 2), QSize(22, 22));
        EXPECT_FALSE(badge->geometry().contains(glyph.center())) << int(direction);
        EXPECT_GE((badge->geometry() & glyph).width(), 0);
        EXPECT_LE((badge->geometry() & glyph).width(), 9) << int(direction);
        EXPECT_TRUE(bell->rect().contains(badge->geometry())) << int(direction);
        nav->pop();
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

// Sign-out from the account menu asks first, then returns to the sign-in page.
TEST_F(DashboardScreenTest, TheProfileMenuOpensInsideTheWindowOnARightToLeftPage)
{
    signInAsOwner();
    run(providers->bootstrap().refresh(QStringLiteral("en"), *api));
    show(new AuthGate);
    ASSERT_TRUE(reachedHome());
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        QApplication::setLayoutDirection(direction); // as the client does for an Arabic language
        auto* account = named<ProfileMenuPopup>(nav->top(), QStringLiteral("profileMenuButton"));
        ASSERT_NE(account, nullptr);
        account->click();
        QMenu* menu = nullptr;
        ASSERT_TRUE(eventually([&] {
            menu = account->findChild<QMenu*>();
            return menu && menu->isVisible();
        }));
        const QRect frame(window->mapToGlobal(QPoint(0, 0)), window->size());
        // Sideways: the menu stays between the window's edges (its height is the menu's own).
        const QRect shown = menu->geometry();
        EXPECT_GE(shown.left(), frame.left()) << int(direction);
        EXPECT_LE(shown.right(), frame.right()) << int(direction);
        menu->close();
        menu->deleteLater();
        QCoreApplication::processEvents();
    }
}

TEST_F(DashboardScreenTest, SignOutReturnsToTheSignInPage)
{
    signInAsOwner();
    run(providers->bootstrap().refresh(QStringLiteral("en"), *api));
    show(new AuthGate);
    ASSERT_TRUE(reachedHome());
    auto* account = named<ProfileMenuPopup>(nav->top(), QStringLiteral("profileMenuButton"));
    ASSERT_NE(account, nullptr);
    account->choose(QStringLiteral("logout"));
    QPushButton* confirm = nullptr;
    ASSERT_TRUE(eventually([&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* found = top->findChild<QPushButton*>(QStringLiteral("confirmDialogConfirm")); found && found->isVisible())
                confirm = found;
        }
        return confirm != nullptr;
    }));
    confirm->click();
    ASSERT_TRUE(eventually([&] { return !auth->user().has_value(); }));
    auto* gate = qobject_cast<AuthGate*>(nav->top());
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(eventually([&] { return gate->view() == AuthGate::View::signIn && gate->findChild<LoginScreen*>(); }));
}

// Signing in asks for the figures once, for the store they show: not once before the store is known and
// again when it is, nor again when the home layout arrives (the figures already loaded take the layout).
TEST_F(DashboardScreenTest, SigningInLoadsTheAnalyticsOnce)
{
    signInAsOwner();
    server.clearRequests();
    window->resize(1280, 800);
    auto* shell = show(new DashboardScreen);
    QSignalSpy settled(shell, &DashboardScreen::analyticsSettled);
    run(providers->bootstrap().refresh(QStringLiteral("en"), *api));
    ASSERT_TRUE(eventually([&] { return stores().currentStore().has_value() && settled.count() >= 1; }));
    navDock->setDashboardLayout(DashboardLayout::kelmo);
    navDock->setPosition(NavDockPosition::left);
    QTest::qWait(200);
    const auto calls = server.requestsTo(QStringLiteral("/api/v1/pos/analytics"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].header("X-Store-Id"), QByteArray::number(stores().currentStore()->id));
    EXPECT_EQ(settled.count(), 1);

    // A refresh asks again.
    shell->refresh();
    ASSERT_TRUE(eventually([&] { return settled.count() == 2; }));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/analytics")).size(), 2u);
}

// A store switched from the app bar's switcher names the new store on the requests that follow.
TEST_F(DashboardScreenTest, StoreSwitchFromTheAppBarChangesTheStoreOfLaterRequests)
{
    DashboardScreen* shell = openShell(800, NavDockPosition::top);
    QSignalSpy settled(shell, &DashboardScreen::analyticsSettled);
    tap(named(shell, QStringLiteral("storeSwitcherTitle")));
    StoreSwitcherSheet* sheet = nullptr;
    ASSERT_TRUE(eventually([&] { return (sheet = openSheet<StoreSwitcherSheet>()) != nullptr; }));
    QPushButton* row = nullptr;
    ASSERT_TRUE(eventually([&] { return (row = sheet->findChild<QPushButton*>(QStringLiteral("storeRow_2"))) != nullptr; }));
    server.clearRequests();
    click(row);
    ASSERT_TRUE(eventually([&] { return stores().currentStore() && stores().currentStore()->id == 2; }));
    // The shell reloads the home body for the new store.
    ASSERT_TRUE(eventually([&] { return !server.requestsTo(QStringLiteral("/api/v1/pos/analytics")).empty(); }));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/analytics")).back().header("X-Store-Id"), QByteArray("2"));
    EXPECT_EQ(named<QLabel>(shell, QStringLiteral("storeLabel"))->text(), stores().currentStore()->name.left(4));
}

// The shell in each dock position, light and dark, at 1280 x 800, and at 1024 x 720.
TEST_F(DashboardScreenTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    DashboardScreen* shell = openShell(1280, NavDockPosition::left, DashboardLayout::redesigned);
    for (const bool dark : {false, true}) {
        applyTheme(dark);
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        struct Shot {
            NavDockPosition position;
            DashboardLayout layout;
            QSize size;
        };
        const std::vector<Shot> shots{
            {NavDockPosition::left, DashboardLayout::redesigned, {1280, 800}}, {NavDockPosition::left, DashboardLayout::posh, {1280, 800}},
            {NavDockPosition::right, DashboardLayout::kelmo, {1280, 800}},     {NavDockPosition::top, DashboardLayout::posh, {1280, 800}},
            {NavDockPosition::bottom, DashboardLayout::posh, {1280, 800}},     {NavDockPosition::left, DashboardLayout::posh, {1024, 720}},
            {NavDockPosition::left, DashboardLayout::posh, {1023, 720}},       {NavDockPosition::left, DashboardLayout::posh, {560, 720}},
            {NavDockPosition::left, DashboardLayout::redesigned, {1024, 720}},
        };
        for (const Shot& shot : shots) {
            window->resize(shot.size);
            navDock->setDashboardLayout(shot.layout);
            navDock->setPosition(shot.position);
            eventually([&] {
                const QList<QWidget*> all = shell->findChildren<QWidget*>();
                return std::any_of(all.begin(), all.end(), [](QWidget* w) { return w->property("homeDashboard").toBool(); });
            });
            QTest::qWait(50);
            shoot(QStringLiteral("shell_%1_%2_%3_%4x%5")
                      .arg(nameOf(shot.position), nameOf(shot.layout), mode)
                      .arg(shot.size.width())
                      .arg(shot.size.height()));
        }
        window->resize(560, 720);
        navDock->setPosition(NavDockPosition::left);
        shell->openDrawer();
        QTest::qWait(50);
        shoot(QStringLiteral("shell_drawer_%1_560x720").arg(mode));
        window->resize(1280, 800);
        navDock->setDashboardLayout(DashboardLayout::redesigned); // the drawer beside the rail
        shell->openDrawer();
        QTest::qWait(50);
        shoot(QStringLiteral("shell_drawer_%1_1280x800").arg(mode));
        shell->drawer()->close();
    }
}

// The floating bar of the redesigned home turns its taps into route names: the counter sale, the drawer,
// home, and any other name through the registry.
TEST_F(DashboardScreenTest, FloatingBarDispatchesRouteNames)
{
    DashboardScreen* shell = openShell(1280, NavDockPosition::left, DashboardLayout::redesigned);
    QWidget* bar = named(shell, QStringLiteral("floatingBottomBar"));
    ASSERT_NE(bar, nullptr);
    auto screenClass = [&] {
        const QVariant standIn = nav->top()->property(SduiComponentRegistry::placeholderClassProperty);
        return standIn.isValid() ? standIn.toString() : QString::fromLatin1(nav->top()->metaObject()->className());
    };

    tap(named(bar, QStringLiteral("bottom-bar-center")));
    ASSERT_EQ(nav->depth(), 2);
    EXPECT_EQ(screenClass(), QStringLiteral("PosScreen"));
    nav->pop();

    // The demo's "More" item names "menu": the drawer opens.
    tap(named(bar, QStringLiteral("bottom-bar-item-3")));
    EXPECT_TRUE(shell->drawer()->isOpen());
    shell->drawer()->close();

    shell->handleDynamicNavigation(QStringLiteral("  POS "));
    EXPECT_EQ(screenClass(), QStringLiteral("PosScreen"));
    nav->pop();
    shell->handleDynamicNavigation(QStringLiteral("restaurant_terminal"));
    EXPECT_EQ(screenClass(), QStringLiteral("RestaurantPosScreen"));
    nav->pop();
    shell->onDockItemSelected(2);
    shell->handleDynamicNavigation(QStringLiteral("/dashboard"));
    EXPECT_EQ(shell->selectedIndex(), 0);
    nav->pop();
    const int depth = nav->depth();
    shell->handleDynamicNavigation(QStringLiteral("Sample-Grid"));
    ASSERT_EQ(nav->depth(), depth + 1);
    EXPECT_NE(qobject_cast<DynamicSchemaPage*>(nav->top()), nullptr);
}

// A range chosen for the home body reloads it with that range's code; a custom range sends its dates.
TEST_F(DashboardScreenTest, TheHomeBodyLoadsTheChosenRange)
{
    // Figures that call for both banners.
    server.posRoute("GET", QStringLiteral("/analytics"),
                    testserver::ServerReply::json(json::Object{
                        {"kpis", json::Object{{"low_stock_count", 3}, {"total_receivables", 1250.5}}}}));
    DashboardScreen* shell = openShell(1280, NavDockPosition::left);
    QSignalSpy settled(shell, &DashboardScreen::analyticsSettled);
    ASSERT_TRUE(eventually([&] { return shell->findChild<QWidget*>(QStringLiteral("lowStockBanner")) != nullptr; }));
    EXPECT_EQ(named<QLabel>(shell, QStringLiteral("receivablesBannerSubtitle"))->text(), QStringLiteral("$1,250.50 outstanding"));
    const QString path = QStringLiteral("/api/v1/pos/analytics");
    EXPECT_EQ(server.requestsTo(path).back().queryValue(QStringLiteral("range")), QStringLiteral("month"));

    ASSERT_TRUE(after(settled, [&] { shell->setAnalyticsRange(AnalyticsRange::last7); }));
    EXPECT_EQ(server.requestsTo(path).back().queryValue(QStringLiteral("range")), QStringLiteral("last7"));
    ASSERT_TRUE(after(settled, [&] {
        shell->setAnalyticsRange(AnalyticsRange::custom, DateRange(QDate(2024, 6, 1), QDate(2024, 6, 9)));
    }));
    const testserver::RecordedRequest custom = server.requestsTo(path).back();
    EXPECT_EQ(custom.queryValue(QStringLiteral("range")), QStringLiteral("custom"));
    EXPECT_EQ(custom.queryValue(QStringLiteral("from")), QStringLiteral("2024-06-01"));
    EXPECT_EQ(custom.queryValue(QStringLiteral("to")), QStringLiteral("2024-06-09"));

    // A failed request shows the fallback card, whose button tries again.
    server.posRoute("GET", QStringLiteral("/analytics"),
                    testserver::ServerReply::json(json::Object{{"success", false}, {"message", "Down"}}, 500));
    ASSERT_TRUE(after(settled, [&] { shell->refresh(); }));
    EXPECT_NE(shell->findChild<QWidget*>(QStringLiteral("homeFallbackCard")), nullptr);
    EXPECT_EQ(named<QLabel>(shell, QStringLiteral("homeFallbackName"))->text(), auth->company()->tradeName.isEmpty()
                                                                                  ? auth->company()->name
                                                                                  : auth->company()->tradeName);
}

// Switching to dark redraws the home body's shortcuts and banners in dark colours from the answer already
// held, without asking the server again.
TEST_F(DashboardScreenTest, ANewThemeRedrawsTheHomeBody)
{
    server.posRoute("GET", QStringLiteral("/analytics"),
                    testserver::ServerReply::json(json::Object{{"kpis", json::Object{{"total_receivables", 80.0}}}}));
    applyTheme(false);
    DashboardScreen* shell = openShell(1280, NavDockPosition::left);
    ASSERT_TRUE(eventually([&] { return named(shell, QStringLiteral("receivablesBanner")) != nullptr; }));
    const size_t asked = server.requestsTo(QStringLiteral("/api/v1/pos/analytics")).size();
    auto surfaceOf = [&](const QString& name) {
        const QWidget* widget = named(shell, name);
        return widget ? widget->styleSheet() : QString();
    };
    const QString lightBanner = surfaceOf(QStringLiteral("receivablesBanner"));
    const QStringList shortcuts = [&] {
        QStringList names;
        for (const QWidget* w : shell->findChildren<QWidget*>())
            if (w->objectName().startsWith(QStringLiteral("shortcut-")))
                names << w->objectName();
        return names;
    }();
    ASSERT_FALSE(shortcuts.isEmpty());
    const QString lightShortcut = surfaceOf(shortcuts.first());

    applyTheme(true);
    ASSERT_TRUE(eventually([&] { return surfaceOf(QStringLiteral("receivablesBanner")) != lightBanner; }));
    const QString darkSurface = theme->darkTheme(AppPageTransition::slide).surface().name();
    EXPECT_TRUE(surfaceOf(shortcuts.first()).contains(darkSurface, Qt::CaseInsensitive))
        << surfaceOf(shortcuts.first()).toStdString();
    EXPECT_NE(surfaceOf(shortcuts.first()), lightShortcut);
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/analytics")).size(), asked);
    applyTheme(false);
}

// Pictures of the home in Arabic (redesigned and classic layouts), the help sheet and the account menu, light
// and dark, at 1280 x 800 and 1024 x 720.
TEST_F(DashboardScreenTest, ArabicScreenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    for (const bool rtl : {false, true}) {
        const QString language = rtl ? QStringLiteral("ar") : QStringLiteral("en");
        AppLocalizations::setCurrent(AppLocalizations::forLanguage(language));
        DynamicStringService::instance().activate(language);
        QApplication::setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        const auto restore = qScopeGuard([] {
            QApplication::setLayoutDirection(Qt::LeftToRight);
            DynamicStringService::instance().activate(QStringLiteral("en"));
            AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("en")));
        });
        DashboardScreen* shell = openShell(1280, NavDockPosition::left, DashboardLayout::redesigned);
        for (const bool dark : {false, true}) {
            applyTheme(dark);
            const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
            for (const DashboardLayout layout : {DashboardLayout::redesigned, DashboardLayout::posh}) {
                for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
                    window->resize(size);
                    navDock->setDashboardLayout(layout);
                    eventually([&] {
                        const QList<QWidget*> all = shell->findChildren<QWidget*>();
                        return std::any_of(all.begin(), all.end(), [](QWidget* w) { return w->property("homeDashboard").toBool(); });
                    });
                    QTest::qWait(80);
                    shoot(QStringLiteral("home_%1_%2_%3_%4x%5")
                              .arg(language, nameOf(layout), mode)
                              .arg(size.width())
                              .arg(size.height()));
                }
            }
            window->resize(1280, 800);
            QTest::qWait(50);
            auto* popup = shell->findChild<ProfileMenuPopup*>();
            ASSERT_NE(popup, nullptr);
            QMenu* menu = popup->buildMenu();
            menu->popup(window->mapToGlobal(QPoint(rtl ? 20 : 900, 60)));
            QTest::qWait(80);
            screenshots::save(menu, QStringLiteral("account_menu_%1_%2").arg(language, mode));
            menu->close();
            QTest::qWait(20);

            for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
                window->resize(size);
                QTest::qWait(50);
                // At these widths the tree rail beside the pages holds the help row.
                QWidget* help = named(shell, QStringLiteral("railHelpSupport"));
                ASSERT_NE(help, nullptr);
                QTest::mouseClick(help, Qt::LeftButton);
                HelpSupportSheet* sheet = nullptr;
                ASSERT_TRUE(eventually([&] {
                    for (QWidget* top : QApplication::topLevelWidgets()) {
                        if (auto* found = top->findChild<HelpSupportSheet*>(); found && found->isVisible())
                            sheet = found;
                    }
                    return sheet != nullptr;
                }));
                QTest::qWait(80);
                shoot(QStringLiteral("help_sheet_%1_%2_%3x%4").arg(language, mode).arg(size.width()).arg(size.height()),
                      sheet);
                AdaptiveSheetHost::close(sheet, {});
                QTest::qWait(50);
            }
        }
    }
}

// The app bar follows every notification the menu follows, and most leave what it shows as it was: it is
// made again only when something it shows changed.
TEST_F(DashboardScreenTest, TheAppBarIsMadeAgainOnlyWhenWhatItShowsChanges)
{
    DashboardScreen* shell = openShell(800, NavDockPosition::top);
    QSignalSpy chromeLoaded(shell, &DashboardScreen::chromeLoaded);
    ASSERT_TRUE(eventually([&] { return named(shell, QStringLiteral("notificationBadge")) != nullptr; }));
    QCoreApplication::processEvents();
    QWidget* made = named(shell, QStringLiteral("homeAppBar"));
    ASSERT_NE(made, nullptr);
    const QPointer<QWidget> alive(made);

    run(providers->bootstrap().refresh(QStringLiteral("en"), *api));
    run(auth->reloadSession());
    Q_EMIT navDock->changed();
    Q_EMIT theme->changed();
    ASSERT_TRUE(after(chromeLoaded, [&] { shell->refresh(); }));
    window->resize(820, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(named(shell, QStringLiteral("homeAppBar")), made);
    EXPECT_FALSE(alive.isNull());

    const auto restore = qScopeGuard([this] {
        AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("en")));
        applyTheme(false);
    });
    auto storeLabel = [&] {
        auto* label = named<QLabel>(shell, QStringLiteral("storeLabel"));
        return label ? label->text() : QString();
    };
    const std::vector<ShownChange> changes{
        {"another store",
         [&] {
             const std::vector<StoreBranch> all = stores().activeStores();
             ASSERT_GE(all.size(), 2u);
             const StoreBranch other = all.front().id == stores().currentStore()->id ? all[1] : all.front();
             run(stores().switchTo(other));
         },
         [&] { return storeLabel() == HomeShellRules::storeLabel(stores().currentStore(), auth->company()); }},
        {"another language",
         [&] {
             AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("ar")));
             Q_EMIT theme->changed();
         },
         [&] {
             auto* refresh = named(shell, QStringLiteral("homeRefreshButton"));
             const QString arabic = AppLocalizations::forLanguage(QStringLiteral("ar")).text(QStringLiteral("refresh"));
             return refresh && refresh->toolTip().contains(arabic);
         }},
        {"the dark theme", [&] { applyTheme(true); },
         [&] {
             const QString surface = theme->darkTheme(AppPageTransition::slide).surface().name();
             return named(shell, QStringLiteral("homeAppBar"))->styleSheet().contains(surface, Qt::CaseInsensitive);
         }},
        {"the store header beside a wide rail",
         [&] {
             navDock->setPosition(NavDockPosition::left);
             window->resize(1280, 800);
         },
         [&] { return named(shell, QStringLiteral("topBarHeader")) != nullptr; }},
    };
    expectEachMadeAnew(shell, QStringLiteral("homeAppBar"), changes);
}

// Opening the drawer makes its rows only when something they show changed; rows made before open with their
// branches as freshly made ones would (only those holding the selection open).
TEST_F(DashboardScreenTest, TheDrawerIsMadeAgainOnlyWhenWhatItShowsChanges)
{
    DashboardScreen* shell = openShell(560, NavDockPosition::left);
    NavigationDrawer* drawer = shell->drawer();
    shell->openDrawer();
    ASSERT_TRUE(drawer->isOpen());
    NavigationTree* made = drawer->tree();
    auto* branch = named<SplitNavigationTile>(drawer, QStringLiteral("drawer-branch-finance-insights"));
    ASSERT_NE(branch, nullptr);
    ASSERT_TRUE(branch->hasChildren());
    ASSERT_FALSE(branch->isExpanded());
    branch->toggle();
    drawer->close();

    run(providers->bootstrap().refresh(QStringLiteral("en"), *api));
    Q_EMIT theme->changed();
    shell->openDrawer();
    EXPECT_EQ(drawer->tree(), made);
    EXPECT_FALSE(branch->isExpanded()) << "a branch the user opened is closed again, as in a drawer made anew";
    drawer->close();

    const auto restore = qScopeGuard([this] {
        AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("en")));
        applyTheme(false);
    });
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Change> changes{
        {"another store in the header",
         [&] {
             const std::vector<StoreBranch> all = stores().activeStores();
             ASSERT_GE(all.size(), 2u);
             run(stores().switchTo(all.front().id == stores().currentStore()->id ? all[1] : all.front()));
         }},
        {"another language", [&] { AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("ar"))); }},
        {"the dark theme", [&] { applyTheme(true); }},
    };
    for (const Change& change : changes) {
        NavigationTree* before = drawer->tree();
        change.make();
        QCoreApplication::processEvents();
        shell->openDrawer();
        EXPECT_NE(drawer->tree(), before) << change.what;
        drawer->close();
    }
}

} // namespace
