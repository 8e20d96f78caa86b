/*
 * Drives the real point-of-sale screen inside the signed-in test window, against the test server
 * and its demo pages. A test opens a screen through a menu entry or by its route, waits until
 * loading is over, then clicks and types as a user would. Results are read back from the widgets,
 * from the provider and from the requests the server recorded. Much of this happens over later
 * turns of the event loop, so the tests poll with eventually() before they look. The last test
 * takes pictures instead of checking behaviour.
 */
#include "support/Eventually.h"
#include "support/ScreenTheme.h"
#include "support/Screenshots.h"
#include "support/SignedInScreenFixture.h"

#include "core/widgets/BarcodeScannerScreen.h"
#include "core/widgets/FakeBarcodeScanner.h"
#include "core/sdui/widgets/SduiComponentRegistry.h"
#include "core/sdui/widgets/SduiComponentSheet.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/SnackBar.h"
#include "features/pos_universal/UniversalCatalogModel.h"
#include "features/pos_universal/UniversalPosProvider.h"
#include "features/pos_universal/screens/UniversalPosScreen.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace {

// Where the finished sale is posted; the sheet that leads up to it is fetched from a path of its
// own.
const QString kCheckoutPath = QStringLiteral("/api/tenant/pos-universal/checkout");

} // namespace

// Adds the steps the tests share: opening a screen, waiting for it, tapping a catalog item and
// finding a recorded request. Window, navigator, client and server come from the base fixture.
class UniversalPosScreenTest : public SignedInScreenFixture {
protected:
    // Runs before the base fixture's own teardown because it still needs the window and the
    // navigator. Other windows go first, then an empty widget takes the place of the screens, and
    // the short wait lets deferred deletions happen while the fixture is still whole.
    void TearDown() override
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // A checkout sheet left open may be a window of its own; the fixture's main window is
            // left to the base class.
            if (top != window.get() && top->isWindow() && top->isVisible())
                top->close();
        }
        nav->resetTo(new QWidget);
        QTest::qWait(1);
        SignedInScreenFixture::TearDown();
    }

    // The screen of a demo menu entry, opened the way the home menu opens it.
    UniversalPosScreen* openMenuEntry(const QString& key)
    {
        // Fetches the menu anew for each call and walks its sections until an entry has the key.
        // The endpoint and title of that entry go to the registry, so the registration of the
        // screen is tested along with the screen.
        const json::Value bootstrap = run(api->get(QStringLiteral("/app/bootstrap")));
        const json::Object* data = json::asObject(json::unwrapData(bootstrap));
        for (const json::Value& section : json::readArray(*data, "menu_structure")) {
            for (const json::Value& entry : json::readArray(section.as_object(), "items")) {
                const json::Object& item = entry.as_object();
                if (json::readString(item, "key") != key)
                    continue;
                const SduiComponentRegistry::ScreenBuilder builder = SduiComponentRegistry::instance().resolve(
                    key, json::readOptString(item, "target_endpoint"), json::readOptString(item, "title"));
                QWidget* screen = builder(home);
                nav->push(screen);
                // Null if the registry built another kind of screen, so callers check the result
                // before they use it.
                return qobject_cast<UniversalPosScreen*>(screen);
            }
        }
        ADD_FAILURE() << "no menu entry " << key.toStdString();
        // The failure is recorded here, but the test goes on until the caller checks for null.
        return nullptr;
    }

    // Skips the menu and the registry, for a route that no menu entry leads to.
    UniversalPosScreen* open(const QString& route)
    {
        auto* screen = new UniversalPosScreen(route);
        nav->push(screen);
        return screen;
    }

    // True as soon as loading is over, also when it ended in an error; a test that needs the page
    // itself must check the status as well.
    static bool loaded(UniversalPosScreen* screen)
    {
        return eventually([&] { return screen->provider().status() != UniversalPosProvider::Status::loading; });
    }

    // The position in the model's item list, used as the row of the view; -1 if no item has the
    // title.
    static int rowOf(UniversalPosScreen* screen, const QString& title)
    {
        const auto& items = screen->catalogModel()->items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].title == title)
                return int(i);
        }
        return -1;
    }

    // Clicks through the view's viewport as a mouse would, so the item's own tap rules apply. The
    // assertion inside ends this helper but not the test that called it.
    static void tapItem(UniversalPosScreen* screen, const QString& title)
    {
        QListView* view = screen->catalogView();
        const int row = rowOf(screen, title);
        ASSERT_GE(row, 0) << title.toStdString();
        // Scrolling comes first because the cell's rectangle is relative to the viewport: for a
        // row out of sight, the click would land outside it.
        view->scrollTo(view->model()->index(row, 0));
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center() - QPoint(6, 6));
    }

    // The first recorded request that matches both path and method, or null while there is none,
    // which lets a test poll for it.
    const testserver::RecordedRequest* requestTo(const QString& path, const QByteArray& method)
    {
        for (const testserver::RecordedRequest& request : server.requests()) {
            if (request.path == path && request.method == method)
                return &request;
        }
        return nullptr;
    }
};

// The salon sale of the demo: from the menu entry, two haircuts into the cart, the checkout sheet fetched with
// the cart in its address, the sale submitted with the cart's items, and the screen back to an empty cart.
TEST_F(UniversalPosScreenTest, SalonSaleFromTheMenuEntryToTheRecordedCheckout)
{
    UniversalPosScreen* screen = openMenuEntry(QStringLiteral("salon_pos"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->provider().route(), QStringLiteral("/api/tenant/views/salon-pos"));
    ASSERT_TRUE(loaded(screen));
    ASSERT_EQ(screen->provider().status(), UniversalPosProvider::Status::loaded);
    EXPECT_EQ(screen->titleBar()->title(), QStringLiteral("Salon POS"));
    ASSERT_TRUE(screen->banner());
    EXPECT_TRUE(screen->banner()->isVisible());
    EXPECT_TRUE(screen->scanButton()->isVisible());
    EXPECT_EQ(screen->searchField()->placeholderText(), QStringLiteral("Search services and products..."));
    EXPECT_EQ(screen->categoryChips()->findChildren<QPushButton*>().size(), 5);
    EXPECT_EQ(screen->catalogModel()->rowCount(), 9);
    EXPECT_FALSE(screen->cartBar()->isVisible());
    // Five columns at 1280 px.
    EXPECT_EQ(screen->catalogView()->property("columns").toInt(), 5);

    // Out of stock: the tap does nothing.
    tapItem(screen, QStringLiteral("Keratin Shampoo 250 ml"));
    // Gives a wrongly accepted tap time to reach the cart; checked at once, the cart could be
    // empty just because nothing had run yet.
    QTest::qWait(20);
    EXPECT_TRUE(screen->provider().cart().isEmpty());

    tapItem(screen, QStringLiteral("Hair Cut"));
    tapItem(screen, QStringLiteral("Hair Cut"));
    ASSERT_TRUE(eventually([&] { return screen->cartBar()->isVisible(); }));
    EXPECT_EQ(screen->cartBar()->text(), QStringLiteral("View Cart · 2 items · $300.00"));
    EXPECT_EQ(anySnackText(), QStringLiteral("Hair Cut added to cart."));
    // The message sits above the cart bar, which stays readable and clickable while it shows.
    {
        const SnackBar* bar = SnackBar::of(screen->window());
        const int barBottom = bar->geometry().bottom();
        // Mapped to the window, because the cart bar's own geometry is relative to its direct
        // parent and could not be compared with the message's.
        const int cartTop = screen->cartBar()->mapTo(screen->window(), QPoint(0, 0)).y();
        EXPECT_LT(barBottom, cartTop);
    }

    // Category chips and the search narrow the grid; the search's clear button brings it back.
    click(screen->categoryChips()->findChild<QPushButton*>(QStringLiteral("universalCategoryChip_2")));
    EXPECT_EQ(screen->catalogModel()->rowCount(), 2);
    // Typed on top of the chosen category, so both narrow the grid together: 9 items, then 2, then
    // 1. The leading space and the capitals do not matter.
    QTest::keyClicks(screen->searchField(), QStringLiteral(" GEL"));
    EXPECT_EQ(screen->catalogModel()->rowCount(), 1);
    EXPECT_TRUE(screen->clearButton()->isVisible());
    // Clears the search but not the category, so the chip with id 0 has to be clicked as well to
    // get back to 9.
    click(screen->clearButton());
    click(screen->categoryChips()->findChild<QPushButton*>(QStringLiteral("universalCategoryChip_0")));
    EXPECT_EQ(screen->catalogModel()->rowCount(), 9);
    // The chips are made anew on a choice; the old ones go with the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(screen->categoryChips()->findChild<QPushButton*>(QStringLiteral("universalCategoryChip_2"))->isChecked());

    click(screen->cartBar());
    QPushButton* complete = nullptr;
    // The sheet is not reachable from the screen object, so each poll looks through the buttons of
    // the top-level windows for a visible one whose text begins like this. The price is left out
    // here and checked afterwards.
    ASSERT_TRUE(eventually([&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            for (QPushButton* button : top->findChildren<QPushButton*>()) {
                if (button->isVisible() && button->text().startsWith(QStringLiteral("Complete Sale")))
                    complete = button;
            }
        }
        return complete != nullptr;
    }));
    EXPECT_EQ(complete->text(), QStringLiteral("Complete Sale · $300.00"));
    const testserver::RecordedRequest* sheet = requestTo(QStringLiteral("/api/tenant/pos-universal/checkout-sheet"), "GET");
    ASSERT_TRUE(sheet);
    // Compared undecoded, since the encoding itself is under test. The address carries the preview
    // form of the cart, with title, qty and price.
    EXPECT_EQ(sheet->rawQuery,
              QByteArray("module=salon&cart=%5B%7B%22title%22%3A%22Hair%20Cut%22%2C%22qty%22%3A2%2C%22price%22%3A150.0%7D%5D"));
    // The form values hold the other form of the cart, with product ids and unit prices, ready for
    // the submit.
    EXPECT_EQ(json::writeString(screen->provider().formValues()->at("items")),
              QStringLiteral(R"([{"product_id":101,"quantity":2,"unit_price":150.0}])"));

    click(complete);
    ASSERT_TRUE(eventually([&] { return requestTo(kCheckoutPath, "POST") != nullptr; }));
    // The posted body is read back from the server's record, which shows that the items got from
    // the form values into the request.
    const json::Value body = requestTo(kCheckoutPath, "POST")->jsonBody();
    EXPECT_EQ(json::writeString(body.as_object().at("items")),
              QStringLiteral(R"([{"product_id":101,"quantity":2,"unit_price":150.0}])"));
    EXPECT_EQ(json::readString(body.as_object(), "module"), QStringLiteral("salon"));

    // The server's reload: empty cart and form values, the schema fetched again.
    ASSERT_TRUE(eventually([&] { return !screen->cartBar()->isVisible() && screen->provider().formValues()->empty(); }));
    ASSERT_TRUE(loaded(screen));
    EXPECT_TRUE(screen->provider().cart().isEmpty());
    EXPECT_EQ(anySnackText(), QStringLiteral("Sale SL-1001 recorded · $300.00"));
    // One fetch for opening the screen and one for the reload after the sale; a third would mean a
    // needless reload.
    int fetches = 0;
    for (const testserver::RecordedRequest& request : server.requests())
        fetches += request.path == u"/api/tenant/views/salon-pos" ? 1 : 0;
    EXPECT_EQ(fetches, 2);
}

// The repair page comes as the bare page object; a route the server does not know shows its message, and a
// checkout without an endpoint or an empty cart says why.
TEST_F(UniversalPosScreenTest, RepairPageErrorsAndRefusedCheckouts)
{
    // One pixel below the width at which the grid changes its number of columns.
    window->resize(1023, 720);
    UniversalPosScreen* repair = openMenuEntry(QStringLiteral("repair_pos"));
    ASSERT_TRUE(repair && loaded(repair));
    EXPECT_EQ(repair->titleBar()->title(), QStringLiteral("Repair POS"));
    // Below 1024 px, three columns.
    EXPECT_EQ(repair->catalogView()->property("columns").toInt(), 3);
    // Called directly, as the cart bar is hidden while the cart is empty and cannot be clicked.
    repair->openCheckout();
    EXPECT_EQ(anySnackText(), UniversalPosProvider::emptyCartMessage);
    // A part with a limit of 3 stops at 3.
    for (int i = 0; i < 4; ++i)
        tapItem(repair, QStringLiteral("iPhone 13 Screen (OLED)"));
    // The fourth tap changes nothing: the label stays at 3 items, which at 129 each make 387.
    ASSERT_TRUE(eventually([&] { return repair->cartBar()->isVisible(); }));
    EXPECT_EQ(repair->cartBar()->text(), QStringLiteral("Checkout · 3 items · $387.00"));

    // A scanned code becomes the search.
    QPointer<FakeBarcodeScanner> scanner;
    // The factory is static and this one refers to a local variable, so it must be taken out again
    // before the test ends.
    UniversalPosScreen::scannerFactory = [&scanner] { return scanner = new FakeBarcodeScanner; };
    click(repair->scanButton());
    // Both are needed before a code is fed: the scanner screen on top and the fake scanner already
    // made.
    ASSERT_TRUE(eventually([&] { return qobject_cast<BarcodeScannerScreen*>(nav->top()) && scanner; }));
    scanner->feed({QStringLiteral("USB-C")});
    UniversalPosScreen::scannerFactory = nullptr;
    ASSERT_TRUE(eventually([&] { return repair->searchField()->text() == u"USB-C"; }));
    // The code narrows the grid just as typed text would.
    EXPECT_EQ(repair->catalogModel()->rowCount(), 1);

    UniversalPosScreen* missing = open(QStringLiteral("/api/tenant/views/no-such-page"));
    // An error ends the loading too, so this returns true for a page that does not exist.
    ASSERT_TRUE(loaded(missing));
    EXPECT_TRUE(missing->errorView()->isVisible());
    EXPECT_EQ(missing->errorView()->message(), QStringLiteral("This page does not exist."));
    EXPECT_FALSE(missing->cartBar()->isVisible());
}

// Both screens with a few items in the cart, light and dark, at both window sizes, to be looked at.
TEST_F(UniversalPosScreenTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    // Two themes, two sizes and two screens give eight pictures, and the light salon screen at
    // 1280 px adds one of its checkout.
    for (const bool dark : {false, true}) {
        applyScreenTheme(theme.get(), dark);
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
            window->resize(size);
            for (const char* key : {"salon_pos", "repair_pos"}) {
                UniversalPosScreen* screen = openMenuEntry(QString::fromLatin1(key));
                ASSERT_TRUE(screen && loaded(screen));
                // The first item is tapped twice so that the cart bar shows, whatever the demo
                // catalog holds.
                const QString first = screen->catalogModel()->items().front().title;
                tapItem(screen, first);
                tapItem(screen, first);
                QTest::qWait(150);
                // Gives names such as salon_pos_light_1280x800, distinct for each round, so no
                // picture replaces another.
                const QString name = QStringLiteral("%1_%2_%3x%4")
                                         .arg(QString::fromLatin1(key), dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                         .arg(size.width())
                                         .arg(size.height());
                screenshots::save(window.get(), name);
                // The view makes this a comparison of characters; two plain char pointers would be
                // compared by address.
                if (!dark && size.width() == 1280 && key == std::string_view("salon_pos")) {
                    click(screen->cartBar());
                    QTest::qWait(600);
                    screenshots::saveWithDialogs(window.get(), name + QStringLiteral("_checkout"));
                    // The sheet is closed before the next round, or it would still stand over the
                    // screen that follows.
                    for (QWidget* top : QApplication::topLevelWidgets()) {
                        if (top != window.get() && top->isWindow() && top->isVisible())
                            top->close();
                    }
                }
                // Drops the screen with its filled cart, so the next round starts with a single
                // new screen.
                nav->resetTo(new QWidget);
                QApplication::processEvents();
            }
        }
    }
    // The last round leaves the dark theme on, so it is reset for what runs afterwards.
    resetScreenTheme();
}
