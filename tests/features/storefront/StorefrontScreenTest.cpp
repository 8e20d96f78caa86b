/*
 * Drives the shop page the way a shopper does: pages are opened through the app's router, then
 * clicked and typed into by widget name. What follows is checked in three places: the visible
 * widgets, the page's provider and the requests recorded by the demo server. The fixture registers
 * its secure store as the application-wide one for each test and takes it away again afterwards.
 * Network answers arrive through the event loop, so steps that depend on them wait before they
 * check. The last test saves pictures of the sheets instead of comparing values.
 */
#include "support/ScreenTheme.h"
#include "support/Screenshots.h"
#include "support/SignedInScreenFixture.h"

#include "app/AppRoutes.h"
#include "core/sdui/widgets/SduiComponentRegistry.h"
#include "core/storage/SecureStorageService.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/AppRouter.h"
#include "features/storefront/StorefrontProvider.h"
#include "features/storefront/screens/StorefrontScreen.h"
#include "features/storefront/screens/StorefrontVerificationDialog.h"
#include "features/storefront/widgets/StorefrontProductDelegate.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using testserver::DemoTenant;
using testserver::RecordedRequest;

class StorefrontScreenTest : public SignedInScreenFixture {
protected:
    // The store is made current only after the base set-up and before any page opens, because
    // pages built by the router are not handed one by these tests.
    void SetUp() override
    {
        SignedInScreenFixture::SetUp();
        SecureStorageService::setCurrent(secure.get());
    }

    // Undoes the set-up in reverse. The routes and the static store pointer are cleared before the
    // base tears down, so neither can lead to an object of a finished test.
    void TearDown() override
    {
        AppRouter::clear();
        SecureStorageService::setCurrent(nullptr);
        SignedInScreenFixture::TearDown();
    }

    // Builds the page through the router, shows it and waits until its provider has loaded.
    // Returns null if the route gives some other widget, so callers check the result before they
    // use it.
    StorefrontScreen* openShop(const char* route = "shop")
    {
        AppRoutes::define();
        auto* screen = qobject_cast<StorefrontScreen*>(AppRouter::onGenerateRoute({QString::fromLatin1(route), {}}));
        EXPECT_NE(screen, nullptr);
        if (!screen)
            return nullptr;
        nav->push(screen);
        EXPECT_TRUE(eventually([&] { return !screen->provider()->isLoading(); }));
        return screen;
    }

    // The buttons of a tile are painted by the delegate and are not widgets, so they cannot be
    // found by name. The tile is looked up by product name, the delegate gives the area for the
    // action, and the click goes to its centre. A failed check leaves only this helper; the
    // calling test runs on.
    void clickTile(StorefrontScreen* screen, const QString& productName, int action)
    {
        auto* grid = screen->findChild<QListView*>(QStringLiteral("storefrontGrid"));
        ASSERT_TRUE(grid);
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QModelIndex index = grid->model()->index(row, 0);
            if (index.data().toString() != productName)
                continue;
            auto* delegate = qobject_cast<StorefrontProductDelegate*>(grid->itemDelegate());
            // visualRect is in viewport coordinates, which is why the click below goes to the
            // viewport and not to the view itself.
            const QRect area = delegate->areaOf(grid->visualRect(index), index, action);
            ASSERT_FALSE(area.isEmpty());
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, area.center());
            return;
        }
        FAIL() << "no tile " << productName.toStdString();
    }

    // A missing or hidden grid gives an empty list, so a page that shows something else in its
    // place does not report products left in the model.
    static QStringList shownProducts(StorefrontScreen* screen)
    {
        QStringList names;
        auto* grid = screen->findChild<QListView*>(QStringLiteral("storefrontGrid"));
        for (int row = 0; grid && grid->isVisible() && row < grid->model()->rowCount(); ++row)
            names << grid->model()->index(row, 0).data().toString();
        return names;
    }

    // Waits for the field, since a sheet may still be opening, then empties it and sends one key
    // at a time, so the field reacts as it does to real typing.
    static void typeInto(const char* name, const QString& text)
    {
        auto* edit = waitForChild<QLineEdit>(QString::fromLatin1(name));
        ASSERT_TRUE(edit) << name;
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    // The order requests so far, oldest first; the order test uses the count to tell whether a
    // click sent anything.
    std::vector<RecordedRequest> orders() const { return server.requestsTo(QStringLiteral("/api/v1/pos/api/storefront/order")); }
};

TEST_F(StorefrontScreenTest, TheRoutesAndTheRegistryOpenTheShop)
{
    AppRoutes::define();
    // The last route shows that the c/ form is matched without regard to case, with a leading
    // slash and with further parts after it.
    for (const char* route : {"store", "storefront", "shop", "c/demo-mart", "/C/anything/else"}) {
        // These pages are never pushed onto the navigator, so the test owns them and deletes each
        // one at the end of its round.
        std::unique_ptr<QWidget> page(AppRouter::onGenerateRoute({QString::fromLatin1(route), {}}));
        EXPECT_TRUE(qobject_cast<StorefrontScreen*>(page.get())) << route;
    }
    // resolve returns a builder, which is called here with a context to make the page; the key
    // "storefront" must lead to the same screen as the routes.
    std::unique_ptr<QWidget> keyed(SduiComponentRegistry::instance().resolve(QStringLiteral("storefront"), {}, {})(home));
    EXPECT_TRUE(qobject_cast<StorefrontScreen*>(keyed.get()));
}

// The page claims only what the server said: no verified badge and no store rating it never sent. In the
// FAQ sheet, categories that differ only in case are one topic: both their chips are lit.
TEST_F(StorefrontScreenTest, NothingInventedAndATopicLightsEveryChipOfIt)
{
    // Has to be in place before the shop opens, because the page asks for its FAQs on its own
    // while opening.
    server.posRoute("GET", QStringLiteral("/api/storefront/faqs"), testserver::ServerReply::json(json::Object{{"faqs", json::Array{
        json::Object{{"question", "Weekends?"}, {"answer", "Yes."}, {"category", "Delivery"}},
        json::Object{{"question", "Cost?"}, {"answer", "Free."}, {"category", "delivery"}},
        json::Object{{"question", "COD?"}, {"answer", "Yes."}, {"category", "Payment"}}}}}));
    StorefrontScreen* screen = openShop();
    ASSERT_TRUE(screen);
    for (QLabel* label : screen->findChildren<QLabel*>()) {
        EXPECT_NE(label->text(), QStringLiteral("Verified"));
        EXPECT_FALSE(label->text().contains(QStringLiteral("Rating"))) << label->text().toStdString();
    }

    // A wait of its own, because openShop only waits for the loading flag and the FAQs can arrive
    // later.
    ASSERT_TRUE(eventually([&] { return screen->provider()->faqs().size() == 3; }));
    screen->showFaqs(QStringLiteral("Delivery"));
    QPushButton* upper = nullptr;
    // The condition also stores the button it finds, so upper is set by the time the wait
    // succeeds.
    ASSERT_TRUE(eventually([&] { return (upper = visibleChild<QPushButton>(QStringLiteral("storefrontFaqTopic_Delivery"))) != nullptr; }));
    auto* lower = visibleChild<QPushButton>(QStringLiteral("storefrontFaqTopic_delivery"));
    ASSERT_TRUE(lower);
    EXPECT_TRUE(upper->isChecked());
    EXPECT_TRUE(lower->isChecked());
    // The two chips that must stay dark: another topic, and "all", which is not lit along with a
    // chosen topic.
    EXPECT_FALSE(visibleChild<QPushButton>(QStringLiteral("storefrontFaqTopic_Payment"))->isChecked());
    EXPECT_FALSE(visibleChild<QPushButton>(QStringLiteral("storefrontFaqTopic_all"))->isChecked());
}

TEST_F(StorefrontScreenTest, AShopperBrowsesFillsTheCartAndOrdersWithAVerificationCode)
{
    StorefrontScreen* screen = openShop();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("storefrontStoreName"))->text(), QStringLiteral("Demo Mart"));
    EXPECT_EQ(shownProducts(screen).size(), 8);
    EXPECT_EQ(screen->findChild<QPushButton*>(QStringLiteral("storefrontChip_all"))->text(), QStringLiteral("All (8)"));

    // A category, then a search within every category.
    click(screen->findChild<QPushButton*>(QStringLiteral("storefrontChip_Coffee & Tea")));
    EXPECT_EQ(shownProducts(screen), (QStringList{QStringLiteral("Espresso Beans 1kg"), QStringLiteral("Green Tea 50 bags"),
                                                  QStringLiteral("Bagel")}));
    click(screen->findChild<QPushButton*>(QStringLiteral("storefrontChip_all")));
    // The search matches inside words and ignores case: "bag" finds "Bagel" and "bags", while the
    // espresso beans drop out.
    typeInto("storefrontSearch", QStringLiteral("bag"));
    EXPECT_EQ(shownProducts(screen), (QStringList{QStringLiteral("Green Tea 50 bags"), QStringLiteral("Bagel")}));
    // The count on the chip is that of the whole catalog; it stays at 8 although the search leaves
    // two products.
    EXPECT_EQ(screen->findChild<QPushButton*>(QStringLiteral("storefrontChip_all"))->text(), QStringLiteral("All (8)"));

    // The same product twice: one line of two.
    clickTile(screen, QStringLiteral("Bagel"), StorefrontProductDelegate::add);
    // The second click goes to the plus area of the same tile and must raise the quantity of the
    // line, not add another.
    clickTile(screen, QStringLiteral("Bagel"), StorefrontProductDelegate::plus);
    StorefrontProvider* shop = screen->provider();
    ASSERT_EQ(shop->cart().size(), 1u);
    EXPECT_EQ(shop->cart().front().quantity, 2);
    EXPECT_TRUE(screen->findChild<QPushButton*>(QStringLiteral("storefrontCartButton"))->text().contains(QStringLiteral("$2.50")));

    click(screen->findChild<QPushButton*>(QStringLiteral("storefrontCartButton")));
    auto* title = waitForChild<QLabel>(QStringLiteral("storefrontCartTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Your Order Cart (2)"));
    typeInto("storefrontCouponField", QStringLiteral(" save10 "));
    click(visibleChild<QPushButton>(QStringLiteral("storefrontCouponApply")));
    ASSERT_TRUE(eventually([&] { return shop->appliedCoupon().has_value(); }));
    // Exactly one check may be sent for one click, with the code trimmed and in capitals; the
    // store is named in the query as well.
    const std::vector<RecordedRequest> checks = server.requestsTo(QStringLiteral("/api/v1/pos/api/v1/storefront/coupons/validate"));
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_TRUE(json::writeString(checks[0].jsonBody()).startsWith(QStringLiteral(R"({"code":"SAVE10",)")));
    EXPECT_EQ(QString::fromUtf8(checks[0].rawQuery), QStringLiteral("store=demo-mart"));

    typeInto("storefrontCheckoutName", QStringLiteral("Ada Lovelace"));
    typeInto("storefrontCheckoutPhone", QStringLiteral("+15550100"));
    typeInto("storefrontCheckoutCity", QStringLiteral("Springfield"));
    typeInto("storefrontCheckoutAddress", QStringLiteral("1 Main St"));
    // This first order carries no code. The demo server answers it with a hold, which opens the
    // verification dialog.
    click(visibleChild<QPushButton>(QStringLiteral("storefrontPlaceOrder")));

    // Held for a code.
    auto* sentence = waitForChild<QLabel>(QStringLiteral("storefrontVerificationSentence"));
    ASSERT_TRUE(sentence);
    EXPECT_TRUE(sentence->text().endsWith(QStringLiteral("active EMAIL & SMS gateway."))) << sentence->text().toStdString();
    ASSERT_EQ(orders().size(), 1u);
    // A code of two characters is stopped by the dialog itself: the message appears, the number of
    // orders stays at 1 and the cart keeps its two items.
    typeInto("storefrontVerificationCode", QStringLiteral("12"));
    click(visibleChild<QPushButton>(QStringLiteral("storefrontVerifyOrder")));
    EXPECT_EQ(screen->verificationDialog()->message(), QStringLiteral("Please enter the verification code."));
    EXPECT_EQ(orders().size(), 1u);
    EXPECT_EQ(shop->cartTotalCount(), 2);

    // Tells the server which code to accept, so it must come before the click that sends it.
    demo->setStorefrontOrderCode(QStringLiteral("123456"));
    // The spaces around the code are typed on purpose; the request must carry "123456" without
    // them.
    typeInto("storefrontVerificationCode", QStringLiteral(" 123456 "));
    click(visibleChild<QPushButton>(QStringLiteral("storefrontVerifyOrder")));
    auto* number = waitForChild<QLabel>(QStringLiteral("storefrontOrderNumber"));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->text(), QStringLiteral("Order #S-9"));
    // An accepted order empties the cart, drops the coupon and closes the cart sheet. None of this
    // may happen while the order is only held.
    EXPECT_TRUE(shop->cart().empty());
    EXPECT_FALSE(shop->appliedCoupon());
    EXPECT_FALSE(visibleChild<QLabel>(QStringLiteral("storefrontCartTitle")));

    // The second order is the first plus the code, twice.
    ASSERT_EQ(orders().size(), 2u);
    // Both bodies are copied into objects of their own, so keys can be removed from the second
    // without touching the recorded request.
    json::Object first = orders()[0].jsonBody().as_object();
    json::Object second = orders()[1].jsonBody().as_object();
    EXPECT_EQ(json::readString(second, "verification_code"), QStringLiteral("123456"));
    EXPECT_EQ(json::readString(second, "otp"), QStringLiteral("123456"));
    json::eraseKey(second, "verification_code");
    json::eraseKey(second, "otp");
    // With the two code keys gone, the texts must be equal down to the key order, so coupon,
    // discount and items were sent again unchanged.
    EXPECT_EQ(json::writeString(json::Value(second)), json::writeString(json::Value(first)));
    EXPECT_EQ(json::readString(first, "coupon_code"), QStringLiteral("SAVE10"));
    EXPECT_EQ(json::readDouble(first, "discount"), 10.0);
}

TEST_F(StorefrontScreenTest, AShopperSignedInOnTheShopIsForgottenWhenTheStaffSignOut)
{
    StorefrontScreen* screen = openShop();
    ASSERT_TRUE(screen);
    click(screen->findChild<QPushButton*>(QStringLiteral("storefrontAccountButton")));
    typeInto("storefrontLogin", QStringLiteral("shopper@demo.merka"));
    typeInto("storefrontPassword", QStringLiteral("shop1234"));
    click(visibleChild<QPushButton>(QStringLiteral("storefrontSignIn")));
    // Waits for the sign-in and for the sheet to disappear, because the next step clicks the
    // account button on the page behind it.
    ASSERT_TRUE(eventually([&] { return screen->provider()->isCustomerSignedIn() && !visibleChild<QWidget>(QStringLiteral("storefrontAuthSheet")); }));
    EXPECT_TRUE(screen->findChild<QPushButton*>(QStringLiteral("storefrontAccountButton"))->text().endsWith(QStringLiteral("Nora")));
    // Counts anew on every call, so the same helper serves before and after the sign-out. The
    // prefix covers the stored tokens and their index entry.
    auto storedKeys = [&] {
        int count = 0;
        for (const QString& key : credentials->entries.keys())
            count += key.startsWith(QStringLiteral("pos_store_customer_token")) ? 1 : 0;
        return count;
    };
    EXPECT_EQ(storedKeys(), 2); // the token and the index

    // The account sheet shows what the shop holds.
    click(screen->findChild<QPushButton*>(QStringLiteral("storefrontAccountButton")));
    auto* tabs = waitForChild<QTabWidget>(QStringLiteral("storefrontAccountTabs"));
    ASSERT_TRUE(tabs);
    // The sheet shows the full name, where the button on the page ends with the first name alone.
    EXPECT_EQ(visibleChild<QLabel>(QStringLiteral("storefrontAccountName"))->text(), QStringLiteral("Nora Patel"));
    // The tab widget lies inside the sheet; passing it is enough to close the sheet around it.
    AdaptiveSheetHost::close(tabs);

    // Runs the real staff sign-out, not a direct clearing of the store, so this covers the link
    // between the two: token and index must both be gone.
    run(auth->logout());
    EXPECT_EQ(storedKeys(), 0);
}

// Saves each view for two themes, two window sizes and both text directions, eight passes in all.
// Nothing is compared with earlier pictures; the checks only make sure that there is something to
// show.
TEST_F(StorefrontScreenTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    for (const bool dark : {false, true}) {
        applyScreenTheme(theme.get(), dark);
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720)})
        for (const bool rtl : {false, true}) {
            // An Arabic client turns every page right to left; the shop's own texts stay English.
            QApplication::setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
            // Gives every pass its own file names, for example "shop_1280x800_dark_ar".
            const QString tag = QStringLiteral("%1x%2_%3%4").arg(size.width()).arg(size.height()).arg(dark ? "dark" : "light",
                                                                                                   rtl ? "_ar" : "");
            window->resize(size);
            StorefrontScreen* screen = openShop();
            ASSERT_TRUE(screen);
            // Each pass opens a new page, so the cart is filled again to give the drawer a line to
            // show.
            screen->provider()->addToCart(screen->provider()->products().at(0), 2);
            // Lets the event loop run, so layout and painting are done before the picture is
            // taken.
            QTest::qWait(200);
            screenshots::save(window.get(), QStringLiteral("shop_") + tag);

            screen->showCartDrawer();
            QTest::qWait(200);
            screenshots::saveWithDialogs(window.get(), QStringLiteral("cart_") + tag);
            // The drawer is closed through its own host with an empty result; it must be gone
            // before the product sheet opens, or it would be in the next picture.
            screen->cartHost()->finish({});

            screen->showProductDetail(screen->provider()->products().at(0));
            // The review summary depends on a server answer, so it is waited for by name; the
            // fixed pause after it only lets the sheet settle.
            ASSERT_TRUE(eventually([&] { return visibleChild<QLabel>(QStringLiteral("storefrontReviewSummary")) != nullptr; }));
            QTest::qWait(300);
            screenshots::saveWithDialogs(window.get(), QStringLiteral("product_") + tag);
            AdaptiveSheetHost::close(visibleChild<QWidget>(QStringLiteral("storefrontProductSheet")));

            // Only possible while nobody is signed in. After the sign-in below, the shopper is
            // stored and later passes can find them signed in already, so this picture is not
            // taken in every pass.
            if (!screen->provider()->isCustomerSignedIn()) {
                screen->showAccountPortal();
                QTest::qWait(200);
                screenshots::saveWithDialogs(window.get(), QStringLiteral("signin_") + tag);
                AdaptiveSheetHost::close(visibleChild<QWidget>(QStringLiteral("storefrontAuthSheet")));
                QTest::qWait(50);
            }
            // Asked again, because a stored shopper may have been restored during the waits above;
            // the account sheet that follows needs someone signed in.
            if (!screen->provider()->isCustomerSignedIn())
                run(screen->provider()->signIn(QStringLiteral("shopper@demo.merka"), QStringLiteral("shop1234")));
            screen->showAccountPortal();
            QTest::qWait(200);
            screenshots::saveWithDialogs(window.get(), QStringLiteral("account_") + tag);
            AdaptiveSheetHost::close(visibleChild<QWidget>(QStringLiteral("storefrontAccountSheet")));
            QTest::qWait(50);
            // Takes the page off the navigator, so the next pass starts from a newly opened shop
            // in its own size, theme and direction.
            nav->pop();
        }
    }
    // Layout direction and theme apply to the whole application, so both are put back for the
    // tests that run afterwards.
    QApplication::setLayoutDirection(Qt::LeftToRight);
    resetScreenTheme();
}

} // namespace
