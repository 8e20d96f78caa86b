/*
 * Runs the dashboard home, its three layouts and the analytics screen against a demo server, and
 * the layout widgets alone in windows of their own. Expected figures are worked out again from the
 * demo sales by demoFigures and compared with the texts on screen, so nothing depends on the day
 * of the run. The shell tests go through openShell, which signs in, loads the bootstrap data and
 * sets the layout before the screen is made. Loading ends with a signal, so tests spy on it and
 * poll with eventually instead of assuming a reply has come. Widget tests feed sampleModel or an
 * empty model and need no shell.
 */
#include "support/AdminScreenFixture.h"
#include "support/ScreenTheme.h"
#include "support/Screenshots.h"

#include "app/AppRoutes.h"
#include "core/config/BootstrapCache.h"
#include "core/config/NavDockProvider.h"
#include "core/models/SaleModel.h"
#include "core/providers/DashboardProvider.h"
#include "core/services/DynamicStringService.h"
#include "core/widgets/ClickableFrame.h"
#include "core/widgets/PosDateRangeDialog.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/charts/BarChart.h"
#include "core/widgets/charts/LineChart.h"
#include "core/widgets/charts/RadarChart.h"
#include "core/widgets/charts/Sparkline.h"
#include "features/dashboard/screens/AnalyticsScreen.h"
#include "features/dashboard/widgets/DashboardParts.h"
#include "features/dashboard/widgets/KelmoDashboardHome.h"
#include "features/dashboard/widgets/PoshDashboardHome.h"
#include "features/dashboard/widgets/RedesignedMetricDashboard.h"
#include "features/dashboard/widgets/SalesOverviewChart.h"
#include "features/dashboard/DashboardFigures.h"
#include "features/home/screens/DashboardScreen.h"
#include "l10n/AppLocalizations.h"
#include "features/sales/screens/SalesScreen.h"
#include "test-server/ServerReply.h"

#include <QLabel>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTextLayout>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testserver::ServerReply;

// Gives a readable marker instead of failing on a null label, so it can be polled while a page is
// being built again: "<missing metricValue-sales>" just doesn't match yet, and in a failed check
// it tells which name was absent.
QString shown(const QWidget* root, const QString& name)
{
    const auto* label = root->findChild<QLabel*>(name);
    return label ? DashboardParts::fullText(label) : QStringLiteral("<missing %1>").arg(name);
}

// Count and revenue of the demo sales (not cancelled) whose day in the tenant's zone lies in from..to, of
// one store (sales naming no store count for every store).
struct Figures {
    qint64 orders = 0;
    // Summed as a plain double. The tests compare it only after CurrencyFormatter has turned it
    // into text, so tiny binary remainders from the additions don't matter.
    double revenue = 0;
};

// Both ends of the range count. An empty store means sales of all stores; a given store drops only
// sales that name a different one. The day is taken after moving the UTC time into the tenant's
// zone: a sale at 02:00 UTC on 5 March is 21:00 on 4 March in New York and belongs to the 4th.
Figures demoFigures(const json::Array& sales, const QDate& from, const QDate& to, std::optional<int> store)
{
    const QTimeZone zone("America/New_York");
    Figures f;
    for (const json::Value& v : sales) {
        const SaleModel sale = SaleModel::fromJson(v);
        const std::optional<qint64> saleStore = json::readOptInt(v.as_object(), "store_id");
        // A sale without a creation time can't be put on a day, so it is left out here, before
        // createdAt is dereferenced below.
        if (sale.isCancelled() || !sale.createdAt || (store && saleStore && *saleStore != *store))
            continue;
        const QDate day = sale.createdAt->toTimeZone(zone).date();
        if (day >= from && day <= to) {
            ++f.orders;
            f.revenue += sale.total;
        }
    }
    return f;
}

// Must use the same zone as demoFigures, or the ranges would shift by a day for part of each day.
// At 03:00 UTC on 10 January it is still the 9th in New York, whatever the clock of the machine
// running the test says.
QDate tenantToday() { return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("America/New_York")).date(); }

class DashboardScreensTest : public AdminScreenFixture {
protected:
    void addProviders(AppProviders::Given& given) override
    {
        // The fixture's providers get a bare pointer; the ownership stays in this class. That is
        // why navDock is released last in TearDown.
        navDock = std::make_unique<NavDockProvider>(*prefs);
        given.navDock = navDock.get();
    }

    void SetUp() override
    {
        AdminScreenFixture::SetUp();
        AppRoutes::define();
    }

    void TearDown() override
    {
        // The order matters: the standalone windows go first, while the services of the fixture
        // still exist, then the fixture itself, and navDock only when the fixture that was handed
        // its pointer has been taken down.
        owned.clear();
        AdminScreenFixture::TearDown();
        navDock.reset();
    }

    // Returns once a current store is known, since callers dereference storeId() or filter the
    // demo sales by it. It doesn't wait for the analytics figures; for those a test calls setRange
    // or refresh. The check is an EXPECT because a gtest ASSERT can't be used in a function that
    // returns a value.
    DashboardScreen* openShell(DashboardLayout layout, int width = 1280)
    {
        signInAsOwner();
        run(providers->bootstrap().refresh(QStringLiteral("en"), *api));
        // Position and layout are set before the screen is made, so the shell comes up in the
        // wanted layout and isn't built twice.
        navDock->setPosition(NavDockPosition::left);
        navDock->setDashboardLayout(layout);
        window->resize(width, 800);
        auto* shell = show(new DashboardScreen);
        EXPECT_TRUE(eventually([&] { return stores().currentStore().has_value(); }));
        return shell;
    }

    // Sets the home range and waits for its figures.
    void setRange(DashboardScreen* shell, AnalyticsRange range)
    {
        // The spy has to exist before the range changes, otherwise a signal sent during the call
        // would be missed and the wait would run out. A failed ASSERT leaves this helper only, not
        // the calling test.
        QSignalSpy settled(shell, &DashboardScreen::analyticsSettled);
        shell->setAnalyticsRange(range);
        ASSERT_TRUE(eventually([&] { return settled.count() > 0; }));
    }

    // A visible child, laid out at the page's width (a page builds anew once its width is known).
    template <typename T = QWidget>
    T* waitFor(const QWidget* root, const QString& name)
    {
        // Looked up afresh on each poll, because a rebuild can replace the widget between two
        // looks. When the time runs out, the result of the last look is returned as it is, so
        // callers still check for null.
        T* found = nullptr;
        eventually([&] {
            found = root->findChild<T*>(name);
            return found && found->isVisible() && found->height() >= 20 && found->width() >= 20;
        });
        return found;
    }

    // Sends the click straight to the widget, so it arrives even when the widget is scrolled out
    // of sight or covered. Use clickThroughWindow where it matters that the user can really reach
    // the spot.
    static void tap(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
    }

    // A widget of its own at a width (a window, so the width is exactly the one asked for).
    template <typename W>
    W* standalone(W* widget, int width)
    {
        // Ownership is taken before anything can fail. The returned pointer stays valid until
        // TearDown clears the list, so callers must not delete it, and the widget must come
        // without a parent to be a window.
        owned.emplace_back(widget);
        widget->resize(width, 900);
        widget->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(widget));
        return widget;
    }

    std::vector<std::unique_ptr<QWidget>> owned;

    // A click where a user would click: at the widget's centre in the window, delivered to what lies there.
    void clickThroughWindow(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        const QPoint at = widget->mapTo(window.get(), widget->rect().center());
        // Goes to the native window, and Qt then finds the widget under the point. The target must
        // therefore be scrolled into view first, or the click lands on whatever is there instead.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    }

    std::optional<int> storeId() { return stores().currentStore() ? std::optional<int>(stores().currentStore()->id) : std::nullopt; }

    std::unique_ptr<NavDockProvider> navDock;
};

// The numbers are picked so that each expected text can be worked out by hand: revenue 150 against
// 100 is +50%, and 3 orders against 0 exercises the zero base. The nine months run from 40 down to
// 32 in one count and from 0 up to 8 in the other, so a mix-up of months or of the two counts
// shows. The seven days earn 0 to 600. The transaction names no customer.
AnalyticsModel sampleModel()
{
    AnalyticsModel m;
    m.rangeLabel = QStringLiteral("Last 30 Days");
    m.rangeRevenue = 150;
    m.prevRangeRevenue = 100;
    m.rangeOrders = 3;
    m.prevRangeOrders = 0;
    m.productCount = 8;
    m.customerCount = 2;
    m.popularTags = {QStringLiteral("Summer Sale"), QStringLiteral("Bakery")};
    for (int i = 0; i < 9; ++i)
        m.monthlyActivity.push_back({QStringLiteral("M%1").arg(i), 2026, 40 - i, i});
    for (int i = 0; i < 7; ++i)
        m.revenueTrend.push_back({QStringLiteral("2026-03-0%1").arg(i + 1), QStringLiteral("D%1").arg(i), 100.0 * i});
    TransactionEntry t;
    t.reference = QStringLiteral("INV-1");
    t.date = QStringLiteral("Mar 3");
    t.amount = 12.5;
    m.recentTransactions = {t};
    return m;
}

// The home body of each layout against the demo server: a range change shows the figures the demo sales
// give for the new range.
TEST_F(DashboardScreensTest, HomeBodyOfEachLayoutFollowsTheDemoSales)
{
    DashboardScreen* shell = openShell(DashboardLayout::posh);
    const QDate t = tenantToday();
    const json::Array sales = demo->listedSales();
    const CurrencyFormatter money(QStringLiteral("$"));

    setRange(shell, AnalyticsRange::last7);
    auto* posh = waitFor(shell, QStringLiteral("poshDashboard"));
    ASSERT_TRUE(posh);
    // Seven days including today, hence six days back; the 30-day range below goes back 29 for the
    // same reason.
    const Figures week = demoFigures(sales, t.addDays(-6), t, storeId());
    EXPECT_EQ(shown(posh, QStringLiteral("poshTileValue-sales")), QString::number(week.orders));
    EXPECT_EQ(shown(posh, QStringLiteral("poshTileValue-earnings")), money.format(week.revenue));
    EXPECT_EQ(posh->findChild<QPushButton*>(QStringLiteral("poshFilterButton"))->text(), QStringLiteral("Filter · Last 7 Days"));
    // Asked for, though not always last: the month the shell opened with may still be on its way, and the
    // server may take the two in either order.
    const auto analytics = server.requestsTo(QStringLiteral("/api/v1/pos/analytics"));
    EXPECT_TRUE(std::any_of(analytics.begin(), analytics.end(), [](const auto& r) { return r.rawQuery == "range=last7"; }));

    setRange(shell, AnalyticsRange::last30);
    posh = waitFor(shell, QStringLiteral("poshDashboard"));
    const Figures month = demoFigures(sales, t.addDays(-29), t, storeId());
    ASSERT_NE(month.orders, week.orders); // the demo history is spread over weeks
    EXPECT_EQ(shown(posh, QStringLiteral("poshTileValue-sales")), QString::number(month.orders));
    EXPECT_EQ(shown(posh, QStringLiteral("poshTileValue-earnings")), money.format(month.revenue));
    EXPECT_EQ(shown(posh, QStringLiteral("poshTileValue-catalogue")), QStringLiteral("8 items"));

    // Another layout shows the figures already loaded: nothing is asked of the server again.
    QSignalSpy settled(shell, &DashboardScreen::analyticsSettled);
    // Taken before the first layout switch and compared after the second one, so one number covers
    // both switches, and the spy above must likewise still be at zero by then.
    const std::size_t asked = server.requestsTo(QStringLiteral("/api/v1/pos/analytics")).size();
    navDock->setDashboardLayout(DashboardLayout::kelmo);
    auto* kelmo = waitFor(shell, QStringLiteral("kelmoDashboard"));
    ASSERT_TRUE(kelmo);
    EXPECT_EQ(shown(kelmo, QStringLiteral("kelmoStatValue-orders")), QString::number(month.orders));
    EXPECT_EQ(shown(kelmo, QStringLiteral("kelmoStatValue-sales")), money.format(month.revenue));
    // A start in year 1 stands for no lower limit. The delivered tile counts the store's whole
    // history up to today, unlike the two figures above it, which follow the chosen range.
    const Figures all = demoFigures(sales, QDate(1, 1, 1), t, storeId());
    EXPECT_EQ(shown(kelmo, QStringLiteral("kelmoTileValue-delivered")), QString::number(all.orders));
    EXPECT_TRUE(kelmo->findChild<LineChart*>(QStringLiteral("kelmoOverviewChart")));
    EXPECT_TRUE(kelmo->findChild<BarChart*>(QStringLiteral("kelmoTrackingChart")));

    navDock->setDashboardLayout(DashboardLayout::redesigned);
    auto* redesigned = waitFor(shell, QStringLiteral("redesignedDashboard"));
    ASSERT_TRUE(redesigned);
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/analytics")).size(), asked);
    EXPECT_EQ(settled.count(), 0);
    EXPECT_EQ(shown(redesigned, QStringLiteral("metricValue-orders")), QString::number(month.orders));
    EXPECT_EQ(shown(redesigned, QStringLiteral("metricValue-customers")), QStringLiteral("2"));
    // The greeting follows the local clock, not the tenant's zone: before 12 it is morning, from
    // 12 to 16:59 afternoon, and from 17 evening. The expected text is worked out from the clock
    // at the moment of the check.
    EXPECT_EQ(shown(redesigned, QStringLiteral("redesignedGreeting")), QStringLiteral("Good %1, Demo Owner!")
                  .arg(QTime::currentTime().hour() < 12 ? QStringLiteral("Morning")
                       : QTime::currentTime().hour() < 17 ? QStringLiteral("Afternoon") : QStringLiteral("Evening")));
}

// The receivable rows push "/sales" with their due filter; the chart's "Quarter" asks the sales chart of the
// current store.
TEST_F(DashboardScreensTest, RedesignedRowsAndChartPeriods)
{
    DashboardScreen* shell = openShell(DashboardLayout::redesigned);
    QSignalSpy settled(shell, &DashboardScreen::analyticsSettled);
    // The load started by opening the shell may have settled before this spy was made, so a
    // refresh is asked for to be sure of a signal to wait for.
    shell->refresh();
    ASSERT_TRUE(eventually([&] { return settled.count() > 0; }));
    auto* board = waitFor(shell, QStringLiteral("redesignedDashboard"));
    ASSERT_TRUE(board);

    // Compared again after each pop: the next row may be clicked only when the sales page has left
    // the stack, because clicks go through the window and would otherwise hit that page.
    const int depth = nav->depth();
    auto* scroll = shell->findChild<QScrollArea*>(QStringLiteral("homeBodyScroll"));
    QTest::qWait(50); // the page settles at its width
    QWidget* overdue = waitFor(board, QStringLiteral("receivableOverdue"));
    scroll->ensureWidgetVisible(overdue);
    clickThroughWindow(overdue);

    ASSERT_TRUE(eventually([&] { return qobject_cast<SalesScreen*>(nav->top()) != nullptr; }));
    EXPECT_EQ(qobject_cast<SalesScreen*>(nav->top())->filter(), QStringLiteral("overdue"));
    nav->pop();
    ASSERT_TRUE(eventually([&] { return nav->depth() == depth; }));
    QWidget* dueToday = waitFor(board, QStringLiteral("receivableDueToday"));
    scroll->ensureWidgetVisible(dueToday);
    clickThroughWindow(dueToday);
    ASSERT_TRUE(eventually([&] { return qobject_cast<SalesScreen*>(nav->top()) != nullptr; }));
    EXPECT_EQ(qobject_cast<SalesScreen*>(nav->top())->filter(), QStringLiteral("due_today"));
    nav->pop();
    ASSERT_TRUE(eventually([&] { return nav->depth() == depth; }));

    auto* chart = waitFor<SalesOverviewChart>(board, QStringLiteral("salesOverviewChart"));
    ASSERT_TRUE(chart);
    DashboardProvider* provider = providers->dashboard();
    ASSERT_TRUE(eventually([&] { return provider->salesOverview().has_value(); })); // seeded from the summary
    EXPECT_EQ(chart->shownSeries().points.size(), 7u);
    // Forgets the requests made while opening, so that the first one found below is the one the
    // tap caused.
    server.clearRequests();
    tap(chart->findChild<QPushButton*>(QStringLiteral("salesPill-quarter")));
    // Not loading alone proves nothing, since it also holds before the request has started.
    // Together with the period of the series it means the answer has arrived and is drawn.
    ASSERT_TRUE(eventually([&] { return !provider->isLoading() && chart->shownSeries().period == u"quarter"; }));
    const auto asked = server.requestsTo(QStringLiteral("/api/v1/dashboard/sales-chart"));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front().rawQuery, QStringLiteral("period=quarter&store_id=%1").arg(*storeId()).toLatin1());
    EXPECT_GE(chart->shownSeries().points.size(), 13u);
    EXPECT_EQ(chart->selectedPeriod(), QStringLiteral("quarter"));
    EXPECT_FALSE(provider->formattedTotalSales().isEmpty());
    // The card outside the chart follows too: provider and card share the total, so choosing a
    // period on the chart changes the sales figure beside it. It is polled because the card may be
    // made again only after the provider has its answer.
    ASSERT_TRUE(eventually([&] { return shown(board, QStringLiteral("metricValue-sales")) == provider->formattedTotalSales(); }));
}

// In Arabic, right to left, the chart's custom tab names the range picked on it, also once a theme switch
// has built the card again (and the range is still the one asked for).
TEST_F(DashboardScreensTest, TheCustomTabKeepsItsRangeAcrossAThemeSwitch)
{
    // Language, texts and direction are set before the shell is opened, so that its widgets are
    // built in Arabic from the start.
    AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("ar")));
    DynamicStringService::instance().activate(QStringLiteral("ar"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // Language, direction and theme belong to the whole process and would leak into the tests that
    // follow. The guard also runs when an ASSERT returns early from the test, and it does so
    // before TearDown, while the fixture it calls is still whole.
    const auto restore = qScopeGuard([this] {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        DynamicStringService::instance().activate(QStringLiteral("en"));
        AppLocalizations::setCurrent(AppLocalizations());
        applyTheme(false);
    });
    DashboardScreen* shell = openShell(DashboardLayout::redesigned);
    QSignalSpy settled(shell, &DashboardScreen::analyticsSettled);
    shell->refresh();
    ASSERT_TRUE(eventually([&] { return settled.count() > 0; }));
    auto* board = waitFor(shell, QStringLiteral("redesignedDashboard"));
    ASSERT_TRUE(board);
    auto* chart = waitFor<SalesOverviewChart>(board, QStringLiteral("salesOverviewChart"));
    ASSERT_TRUE(chart);
    DashboardProvider* provider = providers->dashboard();
    const QString custom = DynamicStringService::t(QStringLiteral("Custom"));
    EXPECT_EQ(chart->findChild<QPushButton*>(QStringLiteral("salesPill-custom"))->text(), custom);

    tap(chart->findChild<QPushButton*>(QStringLiteral("salesPill-custom")));
    PosDateRangeDialog* picker = nullptr;
    // The dialog is found as the active modal widget. This works because the tap returns while the
    // dialog is open; a dialog that blocked inside the click would never let the poll run.
    ASSERT_TRUE(eventually([&] {
        picker = qobject_cast<PosDateRangeDialog*>(QApplication::activeModalWidget());
        return picker != nullptr;
    }));
    const QDate start = QDate::currentDate().addDays(-20);
    const QDate end = QDate::currentDate().addDays(-10);
    // The first pick sets the start and the second the end. With 20 and 10 days back, both lie in
    // the past and differ, so the label must show a real range.
    picker->pick(start);
    picker->pick(end);
    QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("posDateRangeSave")), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return !provider->isLoading() && chart->selectedPeriod() == u"custom"; }));
    const QString range = DashboardFigures::dateRangeLabel(start, end);
    EXPECT_EQ(chart->findChild<QPushButton*>(QStringLiteral("salesPill-custom"))->text(), range);

    applyTheme(true);
    QPointer<SalesOverviewChart> before(chart);
    // While the card is being built again, the old and the new chart can both be children under
    // the same name. The new one counts only when the old one is destroyed, which empties the
    // QPointer, and when it is visible. The variable is cleared on each poll so that the old
    // address can't pass for a result.
    ASSERT_TRUE(eventually([&] {
        chart = nullptr;
        for (auto* made : shell->findChildren<SalesOverviewChart*>(QStringLiteral("salesOverviewChart")))
            chart = made->isVisible() ? made : chart;
        return !before && chart;
    }));
    EXPECT_EQ(chart->selectedPeriod(), QStringLiteral("custom"));
    EXPECT_EQ(chart->findChild<QPushButton*>(QStringLiteral("salesPill-custom"))->text(), range);
    // Tapping the tab of the range shown opens the picker on that range.
    tap(chart->findChild<QPushButton*>(QStringLiteral("salesPill-custom")));
    ASSERT_TRUE(eventually([&] {
        picker = qobject_cast<PosDateRangeDialog*>(QApplication::activeModalWidget());
        return picker != nullptr;
    }));
    EXPECT_EQ(picker->selection(), DateRange(start, end));
    // Closed without a new choice: a modal dialog left open would keep input from the window and
    // cover the page in the pictures below.
    picker->reject();
    for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
        // Pictures are a by-product here. Without a directory for them the loop ends at once and
        // the test stays quick.
        if (screenshots::directory().isEmpty())
            break;
        window->resize(size);
        QTest::qWait(200);
        screenshots::save(window.get(), QStringLiteral("home_chart_custom_ar_dark_%1x%2").arg(size.width()).arg(size.height()));
    }
}

// One GET "/analytics?range=month"; the month figures of the demo sales; a malformed answer ends in the error
// view, and its retry brings the figures.
TEST_F(DashboardScreensTest, AnalyticsScreenLoadsTheMonthAndRetries)
{
    signInAsOwner();
    // Signing in may have asked the server for things already; after this the count of exactly one
    // request speaks for the screen alone.
    server.clearRequests();
    auto* screen = show(new AnalyticsScreen);
    QSignalSpy settled(screen, &AnalyticsScreen::settled);
    ASSERT_TRUE(eventually([&] { return settled.count() > 0; }));
    const auto asked = server.requestsTo(QStringLiteral("/api/v1/pos/analytics"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().rawQuery, "range=month");
    const QDate t = tenantToday();
    bool named = false;
    // The expected figures use the store the request itself named. Without the header the
    // conversion fails, named stays false, and the sales of all stores are counted.
    const int store = QString::fromLatin1(asked.front().header("X-Store-Id")).toInt(&named);
    const Figures month = demoFigures(demo->listedSales(), QDate(t.year(), t.month(), 1), t,
                                      named ? std::optional<int>(store) : std::nullopt);
    auto* kpi = screen->findChild<QWidget*>(QStringLiteral("kpiMonth"));
    ASSERT_TRUE(kpi);
    EXPECT_EQ(shown(kpi, QStringLiteral("kpiValue")), CurrencyFormatter(QStringLiteral("$")).format(month.revenue));
    EXPECT_EQ(shown(kpi, QStringLiteral("kpiSubtitle")), QStringLiteral("%1 orders").arg(month.orders));
    // Early in a month there may be no sale yet, and then no payment row is due. The check accepts
    // that case, so it doesn't fail on the first day of a month.
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("analyticsPaymentsRow-0")) || month.orders == 0);
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("revenueTrendChart")));

    // The string "12" where a number belongs is what makes this answer malformed. Missing fields
    // are accepted, as the next answer shows: it has no today_revenue either and loads.
    server.posRoute("GET", QStringLiteral("/analytics"),
                    ServerReply::json(json::Object{{"kpis", json::Object{{"today_revenue", "12"}}}}));
    screen->reload();
    // The spy counts from the opening of the screen: 1 for the first load, 2 for the failed one, 3
    // for the retry. A failure settles too, so waiting for it works the same way.
    ASSERT_TRUE(eventually([&] { return settled.count() > 1; }));
    auto* error = screen->findChild<ErrorView*>(QStringLiteral("analyticsError"));
    ASSERT_TRUE(error && error->isVisible());
    EXPECT_EQ(error->message(), AnalyticsScreen::fallbackError);

    // The good answer has to be in place before the retry is tapped, or the same malformed one
    // would come again. It carries no sales and no trend, which leads to the empty payments text
    // and to no trend chart, and receivables of 0, which must not be coloured.
    server.posRoute("GET", QStringLiteral("/analytics"),
                    ServerReply::json(json::Object{{"kpis", json::Object{{"total_receivables", 0}, {"low_stock_count", 3}}}}));
    tap(error->findChild<QPushButton*>());
    ASSERT_TRUE(eventually([&] { return settled.count() > 2; }));
    EXPECT_TRUE(screen->findChild<QScrollArea*>(QStringLiteral("analyticsScroll"))->isVisible());
    auto* receivables = screen->findChild<QWidget*>(QStringLiteral("kpiReceivables"));
    EXPECT_EQ(shown(receivables, QStringLiteral("kpiSubtitle")), QStringLiteral("3 low stock"));
    EXPECT_FALSE(receivables->findChild<QLabel*>(QStringLiteral("kpiValue"))->property("coloured").toBool());
    EXPECT_EQ(shown(screen, QStringLiteral("analyticsPaymentsEmpty")), QStringLiteral("No sales yet."));
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("revenueTrendChart")));
}

TEST_F(DashboardScreensTest, PoshTextsTapsAndWidths)
{
    QString tagAsked;
    int rangeTaps = 0;
    AnalyticsModel m = sampleModel();
    // The two callbacks write to locals of this test by reference, while the widget lives on until
    // TearDown, so they may be triggered only from within this body.
    auto* posh = standalone(new PoshDashboardHome(m, CurrencyFormatter(QStringLiteral("$")), {}, {}, {}, [&] { ++rangeTaps; },
                                                  [&](const QString& tag) { tagAsked = tag; }),
                            900);
    EXPECT_EQ(posh->findChild<QPushButton*>(QStringLiteral("poshFilterButton"))->text(), QStringLiteral("Filter · Last 30 Days"));
    EXPECT_EQ(shown(posh, QStringLiteral("poshDelta-earningsText")), QStringLiteral("+50.00%"));
    // Three orders against none has no ratio; the rule is to show a full +100.00% there. The line
    // above is the plain case, (150 - 100) / 100.
    EXPECT_EQ(shown(posh, QStringLiteral("poshDelta-salesText")), QStringLiteral("+100.00%"));
    auto* tag = posh->findChild<QPushButton*>(QStringLiteral("poshTag-0"));
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->text(), QStringLiteral("#summersale"));
    {
        // A Latin tag reads "#summersale" on an Arabic page too, not "summersale#".
        QApplication::setLayoutDirection(Qt::RightToLeft);
        const auto back = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
        auto* arabic = standalone(new PoshDashboardHome(m, CurrencyFormatter(QStringLiteral("$")), {}, {}, {}, {}, {}), 900);
        // Laid out as the button lays it out, in the page's direction: the "#" stays left of the word.
        const QString text = arabic->findChild<QPushButton*>(QStringLiteral("poshTag-0"))->text();
        // In a right-to-left paragraph a "#" before a Latin word has no direction of its own, so
        // by the Unicode bidi rules it would move to the right of the word. Comparing the x
        // positions of "#" and "s" tells where the two are really drawn, which the string alone
        // can't show.
        QTextLayout layout(text, arabic->font());
        QTextOption option;
        option.setTextDirection(Qt::RightToLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        EXPECT_LT(line.cursorToX(text.indexOf(u'#')), line.cursorToX(text.indexOf(u's'))) << text.toStdString();
        // English headings start on the page's reading side, the right, like translated ones would.
        int headings = 0;
        for (const QLabel* heading : arabic->findChildren<QLabel*>()) {
            if (heading->text() == QStringLiteral("Popular Tags") || heading->text() == QStringLiteral("Statistics")) {
                ++headings;
                // A plain-text label places its text by the text's own direction, as QLabel does.
                const Qt::Alignment side = QStyle::visualAlignment(
                    heading->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, heading->alignment());
                // visualAlignment swaps left and right only for right-to-left text. For an English
                // heading nothing is swapped, so the label's own alignment must already say right.
                EXPECT_TRUE(side & Qt::AlignRight) << heading->text().toStdString();
            }
        }
        // Keeps the loop from passing without having checked anything, for example after a heading
        // has been renamed.
        EXPECT_EQ(headings, 2);
    }
    tap(tag);
    // The button shows the shortened "#summersale", but the callback gets the tag as the model
    // holds it, capitals and space included, so it can be used for a lookup.
    EXPECT_EQ(tagAsked, QStringLiteral("Summer Sale"));
    tap(posh->findChild<QPushButton*>(QStringLiteral("poshRangePill")));
    EXPECT_EQ(rangeTaps, 1);
    EXPECT_EQ(posh->findChild<QPushButton*>(QStringLiteral("poshYearPill"))->text(), QStringLiteral("2026"));
    auto* chart = posh->findChild<BarChart*>(QStringLiteral("poshActivityChart"));
    ASSERT_TRUE(chart);
    // The tallest month of the sample is 40. The axis ends above it, at 48, with a step of 10, so
    // its top need not be a multiple of the step.
    EXPECT_DOUBLE_EQ(chart->axis().top, 48);
    EXPECT_DOUBLE_EQ(chart->axis().interval, 10);

    // At 900 px the cards pair up; at 899 they stack.
    auto topOf = [&](const char* name) { return posh->findChild<QWidget*>(QLatin1String(name))->mapTo(posh, QPoint()).y(); };
    ASSERT_TRUE(eventually([&] { return posh->width() == 900 && topOf("poshActivity") == topOf("poshTags"); }));
    posh->resize(899, 900);
    ASSERT_TRUE(eventually([&] { return posh->width() == 899 && topOf("poshActivity") < topOf("poshTags"); }));
    EXPECT_TRUE(posh->findChild<QWidget*>(QStringLiteral("poshTransactions"))->property("table").toBool());
    // A narrow transactions card: the date alone under a reference without a customer.
    auto* narrow = standalone(new PoshDashboardHome(m, CurrencyFormatter(QStringLiteral("$")), {}, {}, {}, {}, {}), 500);
    ASSERT_TRUE(eventually([&] { return narrow->findChild<QLabel*>(QStringLiteral("poshTxnSecondLine")) != nullptr; }));
    EXPECT_EQ(shown(narrow, QStringLiteral("poshTxnSecondLine")), QStringLiteral("Mar 3"));

    AnalyticsModel empty;
    // Cleared by hand so that the button has no range to name; it must then read "Filter" alone,
    // without the dot that otherwise separates the two.
    empty.rangeLabel.clear();
    auto* bare = standalone(new PoshDashboardHome(empty, CurrencyFormatter(QStringLiteral("$")), {}, {}, {}, {}, {}), 700);
    EXPECT_EQ(bare->findChild<QPushButton*>(QStringLiteral("poshFilterButton"))->text(), QStringLiteral("Filter"));
    EXPECT_EQ(shown(bare, QStringLiteral("poshActivityEmpty")), QStringLiteral("No purchase activity yet"));
    EXPECT_EQ(shown(bare, QStringLiteral("poshTagsEmpty")), QStringLiteral("Add categories to your products to see tags here."));
    EXPECT_EQ(shown(bare, QStringLiteral("poshCustomersEmpty")), QStringLiteral("No customers yet."));
    EXPECT_EQ(shown(bare, QStringLiteral("poshTransactionsEmpty")), QStringLiteral("No transactions yet."));
    EXPECT_EQ(bare->findChild<QPushButton*>(QStringLiteral("poshYearPill"))->text(), QString());
    EXPECT_EQ(shown(bare, QStringLiteral("poshDelta-earningsText")), QStringLiteral("+0.00%"));
}

TEST_F(DashboardScreensTest, KelmoFiguresHistoryAndWidths)
{
    AnalyticsModel m = sampleModel();
    // With nothing to compare against, 150 counts as a rise of 100.0%, arrow included. This layout
    // shows one decimal and no plus sign, unlike the posh one.
    m.prevRangeRevenue = 0;
    auto* kelmo = standalone(new KelmoDashboardHome(m, CurrencyFormatter(QStringLiteral("$")), {}, {}, false), 960);
    EXPECT_EQ(shown(kelmo, QStringLiteral("kelmoChange-sales")), QStringLiteral("100.0%"));
    EXPECT_TRUE(kelmo->findChild<QLabel*>(QStringLiteral("kelmoArrow-sales"))->property("rising").toBool());
    EXPECT_EQ(shown(kelmo, QStringLiteral("kelmoStatValue-active")), QStringLiteral("8")); // last month's pending
    // Adds up all nine months, 324 in total, while the active figure above takes only the last
    // month.
    EXPECT_EQ(shown(kelmo, QStringLiteral("kelmoTileValue-confirmed")), QString::number(40 + 39 + 38 + 37 + 36 + 35 + 34 + 33 + 32));
    auto* radar = kelmo->findChild<RadarChart*>(QStringLiteral("kelmoRadar"));
    ASSERT_TRUE(radar);
    // Of the nine months M0 to M8 the radar takes the latest six, oldest first.
    EXPECT_EQ(radar->titles(), (std::vector<QString>{"M3", "M4", "M5", "M6", "M7", "M8"}));
    EXPECT_EQ(kelmo->findChild<LineChart*>(QStringLiteral("kelmoOverviewChart"))->series().size(), 3u);
    EXPECT_TRUE(kelmo->findChild<Sparkline*>(QStringLiteral("kelmoSparkline-orders")));
    // The number in the pill is the count of days in the revenue trend, seven in the sample; the
    // empty model at the end gives 0.
    EXPECT_EQ(kelmo->findChild<QPushButton*>(QStringLiteral("kelmoDaysPill"))->text(), QStringLiteral("Last 7 days"));

    auto topOf = [&](const char* name) { return kelmo->findChild<QWidget*>(QLatin1String(name))->mapTo(kelmo, QPoint()).y(); };
    ASSERT_TRUE(eventually([&] { return kelmo->width() == 960 && topOf("kelmoStat-orders") == topOf("kelmoStat-average"); }));
    kelmo->resize(959, 900);
    ASSERT_TRUE(eventually([&] { return kelmo->width() == 959 && topOf("kelmoStat-orders") < topOf("kelmoStat-average"); }));

    AnalyticsModel shortHistory;
    // Two months are too few for the radar, and one day is too few for a sparkline, yet that
    // single day still gets its bar. This is the stage between a full history and none.
    shortHistory.monthlyActivity = {{QStringLiteral("Jan"), 2026, 1, 0}, {QStringLiteral("Feb"), 2026, 2, 1}};
    shortHistory.revenueTrend = {{QStringLiteral("2026-02-01"), QStringLiteral("Sun"), 5}};
    auto* few = standalone(new KelmoDashboardHome(shortHistory, CurrencyFormatter(QStringLiteral("$")), {}, {}), 700);
    EXPECT_EQ(shown(few, QStringLiteral("kelmoRadarEmpty")), QStringLiteral("Not enough history"));
    EXPECT_FALSE(few->findChild<Sparkline*>());
    auto* bars = few->findChild<BarChart*>(QStringLiteral("kelmoTrackingChart"));
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->groups().size(), 1u);

    auto* none = standalone(new KelmoDashboardHome(AnalyticsModel{}, CurrencyFormatter(QStringLiteral("$")), {}, {}), 700);
    EXPECT_EQ(shown(none, QStringLiteral("kelmoOverviewEmpty")), QStringLiteral("No orders yet"));
    EXPECT_EQ(shown(none, QStringLiteral("kelmoTrackingEmpty")), QStringLiteral("No revenue yet"));
    EXPECT_EQ(shown(none, QStringLiteral("kelmoStatValue-active")), QStringLiteral("0"));
    EXPECT_EQ(none->findChild<QPushButton*>(QStringLiteral("kelmoDaysPill"))->text(), QStringLiteral("Last 0 days"));
}

// Without a provider the cards show the summary; once the provider holds the sales chart's figures they win.
TEST_F(DashboardScreensTest, RedesignedCardsAndWidths)
{
    AnalyticsModel m = sampleModel();
    const DashboardSummaryModel summary = DashboardSummaryModel::fromAnalytics(
        m, [](double v) { return CurrencyFormatter(QStringLiteral("$")).format(v); }, QStringLiteral("Ada"));
    auto* alone = standalone(new RedesignedMetricDashboard(summary, {}, false, static_cast<DashboardProvider*>(nullptr)), 850);
    EXPECT_EQ(shown(alone, QStringLiteral("metricValue-sales")), QStringLiteral("$150.00"));
    EXPECT_EQ(shown(alone, QStringLiteral("metricTrendText-sales")), QStringLiteral("+50.0%"));
    EXPECT_FALSE(alone->findChild<QWidget*>(QStringLiteral("metricTrend-customers"))); // nothing to compare with
    EXPECT_FALSE(alone->findChild<QWidget*>(QStringLiteral("receivableOverdueAmount")));
    EXPECT_FALSE(alone->findChild<QWidget*>(QStringLiteral("receivablesInvoiceCount")));
    auto topOf = [&](const char* name) { return alone->findChild<QWidget*>(QLatin1String(name))->mapTo(alone, QPoint()).y(); };
    // The four cards stand in one row from 850 px; one pixel less gives two rows of two, and at
    // 319 px even the first pair is stacked. The width is part of each condition so that the
    // positions count only at the size asked for.
    ASSERT_TRUE(eventually([&] { return alone->width() == 850 && topOf("metricCard-sales") == topOf("metricCard-lowStock"); }));
    alone->resize(849, 900);
    ASSERT_TRUE(eventually([&] {
        return alone->width() == 849 && topOf("metricCard-sales") == topOf("metricCard-orders") &&
               topOf("metricCard-sales") < topOf("metricCard-customers");
    }));
    alone->resize(319, 900);
    ASSERT_TRUE(eventually([&] { return alone->width() == 319 && topOf("metricCard-sales") < topOf("metricCard-orders"); }));

    signInAsOwner();
    DashboardProvider provider(*api);
    auto* shared = standalone(new RedesignedMetricDashboard(summary, {}, false, &provider), 1000);
    ASSERT_TRUE(eventually([&] { return provider.salesOverview().has_value(); })); // seeded by the chart
    run(provider.fetchSalesOverview(QStringLiteral("last_7_days"), std::nullopt));
    // Without this, an empty total and an empty label would count as a match in the wait below.
    ASSERT_FALSE(provider.formattedTotalSales().isEmpty());
    ASSERT_TRUE(eventually([&] { return shown(shared, QStringLiteral("metricValue-sales")) == provider.formattedTotalSales(); }));
    EXPECT_EQ(shown(shared, QStringLiteral("metricValue-customers")), QStringLiteral("2"));
    // A new series for the chart alone leaves the cards standing; new figures make them again (above).
    const QWidget* salesCard = shared->findChild<QWidget*>(QStringLiteral("metricCard-sales"));
    provider.setSalesOverview(SalesOverviewData{});
    // Lets a rebuild that was queued by the change take place before the card is looked up;
    // otherwise the same card would be found simply because nothing had run yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(shared->findChild<QWidget*>(QStringLiteral("metricCard-sales")), salesCard);

    // Holding chart points but no trend of its own, the provider leaves the summary's falling figure its own
    // falling arrow (before, the provider's default "rising" went beside the summary's "-50.0%").
    AnalyticsModel falling = sampleModel();
    // Two orders against four give the "-50.0%" expected below.
    falling.rangeOrders = 2;
    falling.prevRangeOrders = 4;
    const DashboardSummaryModel fallingSummary = DashboardSummaryModel::fromAnalytics(
        falling, [](double v) { return CurrencyFormatter(QStringLiteral("$")).format(v); }, QStringLiteral("Ada"));
    DashboardProvider pointsOnly(*api);
    pointsOnly.setSalesOverview(SalesOverviewData{});
    // These two checks pin down the state the case is about: setting a series, even an empty one,
    // marks the provider as loaded, while its orders trend is still empty.
    ASSERT_TRUE(pointsOnly.isLoaded());
    ASSERT_TRUE(pointsOnly.ordersTrend().isEmpty());
    // Never shown: the metrics are read directly. As a local declared after pointsOnly it is
    // destroyed first, so its provider outlives it.
    RedesignedMetricDashboard early(fallingSummary, {}, false, &pointsOnly);
    bool sawOrders = false;
    for (const RedesignedMetricDashboard::Metric& metric : early.metrics()) {
        if (metric.key != QStringLiteral("orders"))
            continue;
        sawOrders = true;
        EXPECT_EQ(metric.trend, std::optional<QString>(QStringLiteral("-50.0%")));
        EXPECT_FALSE(metric.positive);
    }
    // If the orders metric were gone, the loop would skip everything and check nothing; this makes
    // that a failure.
    EXPECT_TRUE(sawOrders);
}

// Pictures of each layout and the analytics screen with the demo data, both sizes, light and dark.
TEST_F(DashboardScreensTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    DashboardScreen* shell = openShell(DashboardLayout::redesigned);
    for (const bool dark : {false, true}) {
        applyScreenTheme(theme.get(), dark);
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const DashboardLayout layout : {DashboardLayout::redesigned, DashboardLayout::posh, DashboardLayout::kelmo}) {
            const QString name = layout == DashboardLayout::posh    ? QStringLiteral("posh")
                                 : layout == DashboardLayout::kelmo ? QStringLiteral("kelmo")
                                                                    : QStringLiteral("redesigned");
            for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
                window->resize(size);
                // A new spy for each picture starts again at zero, so the wait is for the refresh
                // below and not for an earlier one. Its result isn't checked: if no answer comes
                // in time, the picture is taken anyway.
                QSignalSpy settled(shell, &DashboardScreen::analyticsSettled);
                navDock->setDashboardLayout(layout);
                shell->refresh();
                eventually([&] { return settled.count() > 0; });
                QTest::qWait(800); // the page settles at its width
                screenshots::save(window.get(), QStringLiteral("home_%1_%2_%3x%4").arg(name, mode).arg(size.width()).arg(size.height()));
                // The whole body, scrolled content included.
                auto* scroll = shell->findChild<QScrollArea*>(QStringLiteral("homeBodyScroll"));
                // Draws the widget inside the scroll area rather than the window, which also
                // brings in what lies below the visible part.
                screenshots::save(scroll->widget(), QStringLiteral("home_%1_%2_%3_full").arg(name, mode).arg(size.width()));
            }
        }
        auto* analytics = new AnalyticsScreen;
        nav->push(analytics);
        QSignalSpy settled(analytics, &AnalyticsScreen::settled);
        eventually([&] { return settled.count() > 0; });
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
            window->resize(size);
            QTest::qWait(500);
            screenshots::save(window.get(), QStringLiteral("analytics_%1_%2x%3").arg(mode).arg(size.width()).arg(size.height()));
        }
        nav->pop();
        // The next round switches the theme and pictures the home page, so the shell has to be on
        // top again before it starts.
        eventually([&] { return nav->top() == shell; });
    }
    // The loop ends in dark mode, and the theme has to be put back for whatever runs next.
    resetScreenTheme();
}

} // namespace
