/*
 * Checks the generic list from its address and colour rules up to whole screens pushed on the
 * navigator. A screen's controller loads the route and holds the loading, error and title state;
 * its model turns the records into rows, which the list view paints below a header in row 0. A
 * test with its own answer sets it through server.route before it opens the list, because openList
 * waits for the first load to end. Later loads, caused by a search, a retry or a closed detail,
 * are followed through the requests the server recorded.
 */
#include "SduiPageFixture.h"

#include "support/JsonSamples.h"
#include "support/ScreenTheme.h"
#include "support/Screenshots.h"

#include "core/config/ThemeMode.h"
#include "core/sdui/SduiGenericListController.h"
#include "core/sdui/SduiGenericListModel.h"
#include "core/sdui/widgets/SduiComponentRegistry.h"
#include "core/sdui/widgets/SduiDynamicFormSheet.h"
#include "core/sdui/widgets/SduiItemDetailSheet.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/ErrorView.h"
#include "core/sdui/widgets/SduiGenericListScreen.h"

#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QToolButton>

using testserver::ServerReply;

namespace {

// Written with one leading slash, the form listAddress produces, so it serves both to open the
// list and to look up its requests.
const QString kWallets = QStringLiteral("/api/tenant/loyalty/views/wallets");

class SduiGenericListScreenTest : public SduiPageFixture {
protected:
    // Opens the list on `route` and waits until its first load is over.
    SduiGenericListScreen* openList(const QString& route, std::optional<QString> title = std::nullopt)
    {
        // The screen comes from the registry's factory, which is tested along with it. The cast
        // gives null if the factory returns another type.
        auto* screen = qobject_cast<SduiGenericListScreen*>(SduiComponentRegistry::genericListScreen(route, title));
        nav->push(screen);
        // Widgets are visible only inside a shown window, and several tests check isVisible(). A
        // second list in the same test finds the window already open.
        if (!window->isVisible()) {
            window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        }
        // A failed load ends the waiting too, so the tests look at error() themselves.
        EXPECT_TRUE(eventually([&] { return !screen->controller().isLoading(); }));
        return screen;
    }

    // Several labels share one object name. Their texts come back in the order findChildren meets
    // them, so a comparison checks the order as well.
    static QStringList labels(const QWidget* root, const QString& name)
    {
        QStringList out;
        for (const QLabel* label : root->findChildren<QLabel*>(name))
            out << label->text();
        return out;
    }

    // The result is empty both when nothing was sent and when the last request had no query, so
    // callers check the number of requests first.
    QString queryOfLastListRequest(const QString& path) const
    {
        const auto sent = server.requestsTo(path);
        return sent.empty() ? QString() : QString::fromLatin1(sent.back().rawQuery);
    }
};

TEST(SduiGenericListRulesTest, AddressesColoursAndIcons)
{
    using C = SduiGenericListController;
    // A missing slash and a doubled one both end as a single leading slash.
    EXPECT_EQ(C::listAddress(QStringLiteral("api/tenant/loyalty/views/wallets"), {}), kWallets);
    EXPECT_EQ(C::listAddress(QStringLiteral("//api/tenant/loyalty/views/wallets"), {}), kWallets);
    // The address already has a query, so the search is joined with "&" and not "?", and the space
    // becomes %20. In the next case the searched "&" is encoded as %26, as it would otherwise end
    // the value.
    EXPECT_EQ(C::listAddress(QStringLiteral("/api/x?page=2"), QStringLiteral("a b")), QStringLiteral("/api/x?page=2&search=a%20b"));
    EXPECT_EQ(C::listAddress(QStringLiteral("https://shop.example/api/x"), QStringLiteral("&")),
              QStringLiteral("https://shop.example/api/x?search=%26"));

    // Outer spaces, the case of the digits and a missing "#" make no difference.
    EXPECT_EQ(C::parseColor(QStringLiteral("#3b82f6")), C::parseColor(QStringLiteral(" 3B82F6 ")));
    EXPECT_EQ(C::parseColor(QStringLiteral("#3b82f6")), QColor(0x3B, 0x82, 0xF6));
    // Eight digits begin with the alpha: 80 is the alpha and FF0000 the red. QColor takes the
    // alpha last, hence the other order.
    EXPECT_EQ(C::parseColor(QStringLiteral("80FF0000")), QColor(0xFF, 0, 0, 0x80));
    // Five digits, no digits and letters outside the hex range all fall back to green.
    for (const char* bad : {"#12345", "", "#GGGGGG"})
        EXPECT_EQ(C::parseColor(QString::fromLatin1(bad)), C::green()) << bad;

    // The name is trimmed and compared without regard to case. A null pointer stands for an absent
    // value and gives the same icon as an unknown name.
    const json::Value clock = json::str(QStringLiteral(" Punch_Clock "));
    const json::Value unknown = json::str(QStringLiteral("rocket"));
    EXPECT_EQ(C::iconFor(&clock), char16_t(0xe192));
    EXPECT_EQ(C::iconFor(nullptr), char16_t(0xe913));
    EXPECT_EQ(C::iconFor(&unknown), char16_t(0xe913));

    // Cards: the avatar, title and history lines as drawn.
    const SduiGenericListModel::Card card = SduiGenericListModel::cardOf(parsedObject(
        R"({"name": "ada", "history": [{"is_credit": true, "amount": 5, "bonus": ""}, {"type": "Purchase", "is_credit": "true"}, 3]})"));
    // Without a "title" the card takes "name" as its title, and the avatar is the first letter in
    // upper case.
    EXPECT_EQ(card.avatar, QStringLiteral("A"));
    EXPECT_EQ(card.title, QStringLiteral("ada"));
    EXPECT_EQ(card.badgeColor, C::green());
    // Three entries give two lines, because the bare 3 is not an object and is skipped. The first
    // is a credit, so its 5 becomes "+5". In the second, "is_credit" is the string "true" and not
    // the JSON value, so it does not count as a credit, and without an amount only the "-" is
    // left.
    ASSERT_EQ(card.history.size(), 2u);
    EXPECT_EQ(card.history[0].label, QStringLiteral("Top-up (Cash)"));
    EXPECT_EQ(card.history[0].amount, QStringLiteral("+5"));
    EXPECT_EQ(card.history[1].amount, QStringLiteral("-"));
    EXPECT_EQ(SduiGenericListModel::cardOf(parsedObject(R"({"title": ""})")).avatar, QStringLiteral("R"));
}

TEST_F(SduiGenericListScreenTest, WalletsShowMetricsButtonsAndCardsAndSearchOnePauseAtATime)
{
    SduiGenericListScreen* screen = openList(kWallets, QStringLiteral("Customer Balances & Top-up"));
    // The streamed text is evaluated only when the assertion fails, so the empty optional is not
    // dereferenced on success.
    ASSERT_FALSE(screen->controller().error()) << screen->controller().error()->toStdString();
    EXPECT_EQ(labels(screen, QStringLiteral("genericListMetricValue")),
              (QStringList{QStringLiteral("$803.95"), QStringLiteral("4755"), QStringLiteral("9")}));
    QList<QPushButton*> buttons = screen->findChildren<QPushButton*>(QStringLiteral("genericListAction"));
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Top Up a Wallet"));
    // The count covers the records alone, not the header row.
    EXPECT_EQ(screen->model().recordCount(), 10);
    auto* search = find<QLineEdit>(screen, QStringLiteral("genericListSearch"));
    ASSERT_TRUE(search);
    EXPECT_EQ(search->placeholderText(), QStringLiteral("Search wallets by name or phone..."));

    // Three quick letters: nothing is sent until the pause, then one request with the text.
    server.clearRequests();
    QTest::keyClicks(search, QStringLiteral("pen"));
    EXPECT_TRUE(server.requestsTo(kWallets).empty());
    EXPECT_TRUE(screen->controller().searchDebounce().isActive());
    EXPECT_EQ(screen->controller().searchDebounce().interval(), 350);
    // The request is awaited before the end of loading, since during the typing pause isLoading()
    // may still be false from the first load.
    ASSERT_TRUE(eventually([&] { return !server.requestsTo(kWallets).empty(); }));
    ASSERT_TRUE(eventually([&] { return !screen->controller().isLoading(); }));
    EXPECT_EQ(server.requestsTo(kWallets).size(), 1u);
    EXPECT_EQ(queryOfLastListRequest(kWallets), QStringLiteral("search=pen"));

    // No wallet matches: the empty view speaks of the search and offers the list's form.
    EXPECT_EQ(screen->model().recordCount(), 0);
    EXPECT_EQ(labels(screen, QStringLiteral("genericListEmptyTitle")), QStringList{QStringLiteral("No Customers Matched")});
    EXPECT_EQ(labels(screen, QStringLiteral("genericListEmptyDescription")),
              QStringList{QStringLiteral("No customer records matching 'pen'.")});
    EXPECT_TRUE(find<QPushButton>(screen, QStringLiteral("genericListEmptyAction")));

    // Clearing asks again at once, without a search term.
    auto* clear = find<QToolButton>(screen, QStringLiteral("genericListClear"));
    ASSERT_TRUE(clear);
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(search->text().isEmpty());
    // Counted since clearRequests() above: the search for "pen" and the reload without it.
    ASSERT_TRUE(eventually([&] { return server.requestsTo(kWallets).size() == 2u && !screen->controller().isLoading(); }));
    EXPECT_TRUE(queryOfLastListRequest(kWallets).isEmpty());
    EXPECT_EQ(screen->model().recordCount(), 10);
}

TEST_F(SduiGenericListScreenTest, AFailedLoadShowsTheErrorAndRetries)
{
    const QString route = QStringLiteral("/api/tenant/loyalty/views/points");
    server.route("GET", route, ServerReply::json(json::Object{{"message", "Not here"}}, 404));
    SduiGenericListScreen* screen = openList(route);
    auto* error = find<ErrorView>(screen, QStringLiteral("genericListError"));
    ASSERT_TRUE(error);
    // The text is built from the status; the "Not here" in the body is not shown.
    EXPECT_EQ(error->message(), QStringLiteral("Failed to load list (404)"));
    // The error text in the theme's error colour, not the body's grey.
    auto* message = error->findChild<QLabel*>(QStringLiteral("errorViewMessage"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->palette().color(QPalette::WindowText), currentTheme().colorScheme().error);
    // Neither a search description nor a customer or wallet route: no search field.
    EXPECT_FALSE(find<QLineEdit>(screen, QStringLiteral("genericListSearch")));

    // The body would make a valid empty list, but the status is 201: a success code other than 200
    // still counts as a failed load.
    server.route("GET", route, ServerReply::json(json::Object{{"items", json::Array{}}}, 201));
    QTest::mouseClick(error->findChild<QPushButton*>(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return server.requestsTo(route).size() == 2u && !screen->controller().isLoading(); }));
    EXPECT_EQ(error->message(), QStringLiteral("Failed to load list (201)"));

    // Replaces the answer for the same address, so the next retry succeeds.
    server.route("GET", route, ServerReply::json(parsedObject(R"({"title": "Points", "items": [{"name": "Ada"}]})")));
    QTest::mouseClick(error->findChild<QPushButton*>(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return screen->model().recordCount() == 1; }));
    EXPECT_TRUE(screen->listView()->isVisible());
    // The list was opened without a title, so this one comes from the answer.
    EXPECT_EQ(screen->controller().title(), QStringLiteral("Points"));
}

// The list, and a list that failed (another origin), are drawn in the theme in effect, and follow a switch of it.
TEST_F(SduiGenericListScreenTest, TheListIsDrawnInTheThemeInEffect)
{
    // The theme applies to the whole application, so it is put back on every way out, including an
    // ASSERT that returns early.
    const auto guard = qScopeGuard([] { resetScreenTheme(); });
    // The colour of the screen's picture at a point of one of its widgets.
    const auto pixel = [](SduiGenericListScreen* screen, QWidget* part, QPoint at) {
        // Pending style and layout events must run before the picture is taken. processEvents()
        // leaves deferred deletions waiting here, so they are sent separately; otherwise widgets
        // already replaced could still be in the picture.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return screen->grab().toImage().pixelColor(part->mapTo(screen, at));
    };
    for (const QString& route : {kWallets, QStringLiteral("https://elsewhere.example/api/tenant/loyalty/views/wallets")}) {
        SCOPED_TRACE(route.toStdString());
        applyScreenTheme(theme.get(), false);
        SduiGenericListScreen* screen = openList(route, QStringLiteral("Customer Balances & Top-up"));
        const bool failed = screen->controller().error().has_value();
        // The address on the other origin begins with "h" and must fail, while kWallets begins
        // with "/" and must load.
        EXPECT_EQ(failed, route.startsWith(u'h'));
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(dark ? "dark" : "light");
            applyScreenTheme(theme.get(), dark); // the second pass switches while the list is open
            const AppTheme look = currentTheme();
            // Four pixels in from the lower left corner, where the page itself shows and no card
            // covers it.
            EXPECT_EQ(pixel(screen, screen, QPoint(4, screen->height() - 4)), look.pageBackground());
            if (failed)
                continue;
            // The first record's card is probed 24 pixels from its left edge and 20 below its
            // middle, a spot where its plain surface is expected and not text.
            const QRect card = screen->listView()->visualRect(screen->model().index(SduiGenericListModel::firstRecordRow, 0));
            EXPECT_EQ(pixel(screen, screen->listView()->viewport(), QPoint(card.left() + 24, card.center().y() + 20)),
                      look.surface());
            const QStringList values = labels(screen, QStringLiteral("genericListMetricValue"));
            // The loop below would pass without checking anything if there were no metric labels.
            ASSERT_FALSE(values.isEmpty());
            for (const QLabel* value : screen->findChildren<QLabel*>(QStringLiteral("genericListMetricValue")))
                EXPECT_EQ(value->palette().color(QPalette::WindowText), look.strongText());
        }
        nav->pop();
    }
}

TEST_F(SduiGenericListScreenTest, TenThousandRecordsScrollWithoutAWidgetPerRecord)
{
    const QString route = QStringLiteral("/api/tenant/loyalty/views/all-wallets");
    json::Array items;
    for (int i = 0; i < 10000; ++i) {
        json::Object item{{"title", json::str(QStringLiteral("Customer %1").arg(i))}, {"subtitle", "+1555"},
                          {"badge", "$10.00"}};
        // Every hundredth record gets a history, starting with record 0. That puts a record with
        // history in row 1 and one without in row 2, which the height comparison below relies on.
        if (i % 100 == 0)
            item["history"] = json::Array{json::Object{{"is_credit", true}, {"amount", "10.00"}}};
        items.push_back(std::move(item));
    }
    server.route("GET", route, ServerReply::json(json::Object{{"items", std::move(items)}}));
    SduiGenericListScreen* screen = openList(route);
    ASSERT_EQ(screen->model().recordCount(), 10000);
    QListView* list = screen->listView();
    // The records are painted rows: the view holds the header and nothing per record.
    EXPECT_LT(list->viewport()->findChildren<QWidget*>().size(), 20);

    list->scrollToBottom();
    QApplication::processEvents();
    const QModelIndex last = list->indexAt(QPoint(list->viewport()->width() / 2, list->viewport()->height() - 20));
    // With the header in row 0, the records take rows 1 to 10000, so the last row has the same
    // number as the count.
    EXPECT_EQ(last.row(), 10000);
    // Rows differ in height: the history line makes row 1 taller than row 2.
    EXPECT_GT(list->visualRect(screen->model().index(1, 0)).height(), list->visualRect(screen->model().index(2, 0)).height());
    // Counted again after the jump to the end, because scrolling must not create widgets for the
    // rows it brings in.
    EXPECT_LT(list->viewport()->findChildren<QWidget*>().size(), 20);
}

TEST_F(SduiGenericListScreenTest, CardTapsRunTheRecordsActionOrOpenItsDetail)
{
    const QString route = QStringLiteral("/api/tenant/loyalty/views/tapping");
    // Both records carry an action. The second also has an "action_target" and "points", and a tap
    // on it is expected to open the detail sheet instead.
    server.route("GET", route, ServerReply::json(parsedObject(R"({"items": [
        {"title": "Own action", "action": {"type": "navigate", "label": "Go there"}},
        {"title": "Detail", "action": {"type": "navigate", "label": "Never"}, "action_target": "/x", "points": 7}]})")));
    SduiGenericListScreen* screen = openList(route);
    QListView* list = screen->listView();
    const QRect first = list->visualRect(screen->model().index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_TRUE(eventually([&] { return snackText() == QStringLiteral("Action: Go there"); }));

    // Taken before the detail opens, so that a higher count afterwards can only come from a later
    // load.
    const std::size_t loads = server.requestsTo(route).size();
    const QRect second = list->visualRect(screen->model().index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QWidget* sheet = nullptr;
    ASSERT_TRUE(eventually([&] {
        // The sheet may sit in a window other than the test's own, so every visible top-level
        // window is searched. Once one is found, `sheet` is not overwritten.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (!sheet && top->isVisible())
                sheet = top->findChild<SduiItemDetailSheet*>();
        return sheet != nullptr;
    }));
    // Closing the detail reloads the list.
    sheet->window()->close();
    EXPECT_TRUE(eventually([&] { return server.requestsTo(route).size() > loads; }));
}

TEST_F(SduiGenericListScreenTest, AFormAnswerIsShownAsTheForm)
{
    const QString route = QStringLiteral("/api/tenant/loyalty/views/customer-rules");
    // The answer has both "fields" and "items"; with the layout "form_view" the form is shown and
    // the items are left out.
    server.route("GET", route, ServerReply::json(parsedObject(R"({"layout": "form_view", "title": "Points Earning Rules",
        "fields": [{"name": "points_per_dollar", "type": "number", "label": "Points per dollar"}],
        "items": [{"title": "ignored"}]})")));
    SduiGenericListScreen* screen = openList(route);
    EXPECT_TRUE(find<SduiDynamicFormSheet>(screen, QStringLiteral("genericListForm")));
    // The list view still exists on a form screen, it is only hidden.
    EXPECT_FALSE(screen->listView()->isVisible());
    // A form has no search, even on a customer route.
    EXPECT_FALSE(find<QLineEdit>(screen, QStringLiteral("genericListSearch")));
}

// The wallet and tier lists at both window sizes, light and dark, to be looked at.
TEST_F(SduiGenericListScreenTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        theme->setThemeMode(mode);
        const auto& look = mode == ThemeMode::dark ? theme->darkTheme(AppPageTransition::slide)
                                                   : theme->lightTheme(AppPageTransition::slide);
        // Palette and style sheet are set on the application, so they reach the widgets that are
        // already open as well as new ones.
        qApp->setPalette(look.palette());
        qApp->setStyleSheet(look.styleSheet());
        // Two modes, two sizes and two lists make eight pictures, plus four of the failed list. A
        // file name looks like list_wallets_dark_1280x800.
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
            window->resize(size);
            for (const char* name : {"wallets", "tiers"}) {
                SduiGenericListScreen* screen = openList(QStringLiteral("/api/tenant/loyalty/views/") + QString::fromLatin1(name));
                // Gives pending layout and painting a moment before the picture is taken.
                QTest::qWait(50);
                screenshots::save(window.get(), QStringLiteral("list_%1_%2_%3x%4")
                                                    .arg(QString::fromLatin1(name), mode == ThemeMode::dark ? "dark" : "light")
                                                    .arg(size.width())
                                                    .arg(size.height()));
                nav->pop();
                Q_UNUSED(screen);
            }
            // A list on another origin fails, on the page of the theme.
            openList(QStringLiteral("https://elsewhere.example/api/tenant/loyalty/views/wallets"),
                     QStringLiteral("Customer Balances & Top-up"));
            QTest::qWait(50);
            screenshots::save(window.get(), QStringLiteral("list_error_%1_%2x%3")
                                                .arg(mode == ThemeMode::dark ? "dark" : "light")
                                                .arg(size.width())
                                                .arg(size.height()));
            nav->pop();
        }
    }
    // The style sheet belongs to the application and would otherwise carry over into the tests
    // that run after this one.
    qApp->setStyleSheet(QString());
}

} // namespace
