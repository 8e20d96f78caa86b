/*
 * Exercises the counter sale through its screen: ringing up and completing sales online and
 * offline, the wide and narrow layouts, the Arabic texts, prescription and repair hand-offs, and
 * the cart's dialogs, buttons and split summary. The tests open a PosScreen on the fixture's
 * window, act by clicks and keys or directly on the screen's PosProvider, and compare the widgets
 * with the provider, the demo server's recorded sales and the sync engine's count. A hand-off has
 * to be stored before the screen is opened, because opening the screen takes it. Answers that
 * arrive later are awaited with eventually() or waitForChild() before they are used.
 */
#include "PosScreenFixture.h"

#include "core/config/BootstrapCache.h"
#include "core/utils/MoneyMath.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/UnifiedDocumentDispatchSheet.h"
#include "core/widgets/sdui/SduiActionPill.h"
#include "features/pos/RxCartHandoff.h"
#include "features/pos/screens/CartSheet.h"
#include "features/pos/screens/CustomerPickerSheet.h"
#include "features/pos/screens/InvoicePreviewScreen.h"
#include "features/pos/widgets/CartLineRow.h"
#include "features/pos/widgets/DiscountDialog.h"
#include "features/pos/widgets/QuickAddCustomerForm.h"
#include "core/widgets/FormField.h"
#include "l10n/AppLocalizations.h"
#include "support/EnglishLeftovers.h"
#include "support/ScreenTheme.h"
#include "support/Screenshots.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QToolButton>

namespace {

// The snack bar text is how the tests tell a sale the server recorded from one that went to the
// outbox, so both constants must match the screen's wording exactly.
const QString kCompleted = QStringLiteral("Sale completed.");
const QString kQueued = QStringLiteral("Sale saved offline. It'll sync automatically once you're back online.");

} // namespace

// The two helpers split a sale at the complete button, so that a test can change the connectivity
// between ringing up and completing.
class PosScreenTest : public PosScreenFixture {
protected:
    // Everything of a sale up to the complete-sale button, through the screen: a product found by its name
    // and one found by its barcode, a customer from the picker, a discount, a coupon, reward points, and a
    // split of store wallet and cash.
    PosScreen* ringUpSale()
    {
        PosScreen* screen = openPos();
        PosProvider& pos = *screen->pos();
        // The demo catalog holds 8 products; the same count after clearing the search shows that
        // the filter is really gone.
        EXPECT_EQ(shownProducts(screen), 8);

        QTest::keyClicks(screen->searchField(), QStringLiteral("croiss"));
        EXPECT_EQ(shownProducts(screen), 1);
        tapProduct(screen, 0);
        EXPECT_EQ(pos.cart().size(), 1u);

        click(screen->findChild<QToolButton*>(QStringLiteral("posSearchClear")));
        EXPECT_EQ(shownProducts(screen), 8);
        // A keyboard-wedge scanner types the code and Enter: the code filters the catalog by itself.
        QTest::keyClicks(screen->searchField(), QStringLiteral("4006381333931"));
        QTest::keyClick(screen->searchField(), Qt::Key_Return);
        EXPECT_EQ(shownProducts(screen), 1);
        EXPECT_EQ(screen->catalog()->model()->productAt(0).name, QStringLiteral("Espresso Beans 1kg"));
        // Enter leaves the code selected, so the keys of the next scan replace it instead of being
        // appended.
        EXPECT_TRUE(screen->searchField()->hasSelectedText());
        tapProduct(screen, 0);
        // The second tap raises the quantity instead of adding a line: the croissant stays at
        // index 0 and the coffee at index 1 has quantity 2.
        tapProduct(screen, 0);
        EXPECT_EQ(pos.cart().size(), 2u);
        EXPECT_EQ(pos.cart()[1].second.quantity, 2.0);

        CartSheet* sheet = screen->sidePanel();
        click(sheet->pill(QStringLiteral("customer")));
        auto* list = waitForChild<QListWidget>(QStringLiteral("customerList"));
        // ASSERT_ macros need a void function, and this one returns the screen. A missing widget
        // is therefore recorded with EXPECT_ and the helper leaves early; callers check
        // HasFailure() before they go on.
        EXPECT_TRUE(list);
        if (!list)
            return screen;
        // The list is filled after the picker opens, so the rows are awaited before the first one
        // is clicked by its rectangle.
        EXPECT_TRUE(eventually([&] { return list->count() >= 2; }));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        EXPECT_TRUE(eventually([&] { return pos.customer().has_value(); }));
        EXPECT_EQ(pos.customer()->name, QStringLiteral("Ada Lovelace"));

        click(sheet->pill(QStringLiteral("discount")));
        auto* discount = waitForChild<DiscountDialog>(QStringLiteral("discountDialog"));
        EXPECT_TRUE(discount);
        if (!discount)
            return screen;
        QTest::keyClicks(discount->field()->lineEdit(), QStringLiteral("2"));
        click(discount->applyButton());
        EXPECT_EQ(pos.discountValue(), 2.0);
        // The check mark on the pill is the cart's sign that a discount is set.
        EXPECT_EQ(sheet->pill(QStringLiteral("discount"))->text(), QStringLiteral("Discount ✓"));

        auto* coupon = sheet->findChild<QLineEdit*>(QStringLiteral("couponField"));
        QTest::keyClicks(coupon, QStringLiteral("SAVE10"));
        click(sheet->findChild<QPushButton*>(QStringLiteral("couponApply")));
        // The coupon's value is not there when the click returns, so it is awaited; SAVE10 is
        // worth 10.0 on this cart.
        EXPECT_TRUE(eventually([&] { return pos.couponDiscount() == 10.0; }));

        // Takes 10 points, or fewer if the sale allows fewer; the check below that points is above
        // 0 keeps the redemption from passing with nothing redeemed.
        const qint64 points = std::min<qint64>(10, pos.maxRedeemablePoints());
        pos.applyRewardPoints(points, 0.1);
        EXPECT_GT(points, 0);
        EXPECT_EQ(pos.redeemedPoints(), points);

        // The split is set on the provider, not through the editor. The wallet row takes 10.0 and
        // the added row covers what is left, which is why the due is expected to be 0.
        pos.toggleSplitPayment();
        pos.updateSplitRow(0, 10.0, QStringLiteral("wallet"));
        pos.addSplitRow();
        EXPECT_EQ(pos.dueAmount(), 0.0);
        EXPECT_TRUE(sheet->splitSummary());
        EXPECT_TRUE(sheet->completeButton()->isEnabled());
        return screen;
    }

    // Presses "Complete Sale", types the customer's code, and confirms the receipt preview.
    void completeWithCode(PosScreen* screen)
    {
        click(screen->sidePanel()->completeButton());
        auto* code = waitForChild<QLineEdit>(QStringLiteral("otpCodeField"));
        ASSERT_TRUE(code);
        // Read once the code field is showing, when the server is expected to have a code pending
        // for customer 1, the Ada picked in ringUpSale, under the purpose of spending from the
        // wallet.
        const std::optional<QString> sent = demo->pendingLoyaltyCode(QStringLiteral("1"), QStringLiteral("wallet_spend"));
        ASSERT_TRUE(sent);
        QTest::keyClicks(code, *sent);
        click(visibleChild<QPushButton>(QStringLiteral("otpVerify")));
        // Verifying the code leads to the receipt preview; the sale is not made until its confirm
        // button is pressed.
        ASSERT_TRUE(eventually([&] { return qobject_cast<InvoicePreviewScreen*>(nav->top()) != nullptr; }));
        click(nav->top()->findChild<QPushButton*>(QStringLiteral("confirmSaleButton")));
    }
};

TEST_F(PosScreenTest, AWholeSaleOnlineIsRecordedOnceAndOpensTheInvoiceActions)
{
    PosScreen* screen = ringUpSale();
    // ringUpSale may have returned early after a failed expectation; completing a half-built sale
    // would just add misleading failures.
    ASSERT_FALSE(HasFailure());
    // Taken before the sale is completed, because a completed sale empties the cart and its total
    // with it.
    const double total = screen->pos()->grandTotal();
    completeWithCode(screen);
    // On a timeout the message prints the snack text, the provider's error, the number of recorded
    // sales and the page on top, which together show how far the sale got.
    ASSERT_TRUE(eventually([&] { return anySnackText() == kCompleted; }))
        << anySnackText().toStdString() << " | " << screen->pos()->errorMessage().value_or(QString()).toStdString()
        << " | " << demo->syncedSales().size() << " | " << nav->top()->metaObject()->className();
    EXPECT_TRUE(waitForChild<UnifiedDocumentDispatchSheet>(QStringLiteral("unifiedDocumentDispatchSheet")));
    ASSERT_EQ(demo->syncedSales().size(), 1u);
    const json::Object& sale = demo->syncedSales()[0].as_object();
    // The tolerance absorbs floating-point differences between the screen's total and the one read
    // back from JSON.
    EXPECT_NEAR(json::readDouble(sale, "total"), total, 0.001);
    EXPECT_EQ(json::readString(sale, "customer_id"), QStringLiteral("1"));
    EXPECT_TRUE(screen->pos()->cartIsEmpty());
    EXPECT_EQ(engine->unsyncedCount(), 0);
}

TEST_F(PosScreenTest, AWholeSaleOfflineWaitsInTheOutboxAndOneSyncRecordsItOnce)
{
    PosScreen* screen = ringUpSale();
    ASSERT_FALSE(HasFailure());
    // The sale is rung up online, so only its completion meets the lost connection. The switch
    // acts on the fake connectivity, and completeWithCode still expects the demo server to have a
    // code.
    connectivity.goOffline();
    completeWithCode(screen);
    ASSERT_TRUE(eventually([&] { return anySnackText() == kQueued; }));
    // The invoice actions belong to a sale the server has recorded; a queued one must not open
    // them.
    EXPECT_FALSE(visibleChild<UnifiedDocumentDispatchSheet>(QStringLiteral("unifiedDocumentDispatchSheet")));
    EXPECT_TRUE(demo->syncedSales().empty());
    // The count is brought up to date from the store before it is read.
    run(engine->refreshUnsyncedCount());
    EXPECT_EQ(engine->unsyncedCount(), 1);

    connectivity.goOnline();
    run(engine->syncNow());
    ASSERT_TRUE(eventually([&] { return !engine->isSyncing(); }));
    // The second run is the point of the test: a sale that stayed in the outbox after the first
    // would be sent again, yet the server must still hold one.
    run(engine->syncNow());
    ASSERT_TRUE(eventually([&] { return !engine->isSyncing(); }));
    EXPECT_EQ(demo->syncedSales().size(), 1u);
    run(engine->refreshUnsyncedCount());
    EXPECT_EQ(engine->unsyncedCount(), 0);
}

TEST_F(PosScreenTest, TheCartStandsBesideTheCatalogFrom768PixelsAndBehindABottomBarBelow)
{
    // 768 is the first wide width and 767 the last narrow one, so the two sizes pin the boundary
    // to the pixel.
    PosScreen* screen = openPos({768, 720});
    EXPECT_TRUE(screen->isWideLayout());
    EXPECT_TRUE(screen->sidePanel() && screen->sidePanel()->isVisible());
    EXPECT_FALSE(screen->bottomBarButton()->isVisible());

    window->resize(767, 720);
    // Lets the resize reach the screen's layout before its state is read.
    QApplication::processEvents();
    EXPECT_FALSE(screen->isWideLayout());
    EXPECT_FALSE(screen->sidePanel()->isVisible());
    EXPECT_FALSE(screen->bottomBarButton()->isVisible()); // an empty cart has no bar

    PosProvider& pos = *screen->pos();
    tapProduct(screen, 2); // Croissant, 1.90 + 8.875 % tax
    EXPECT_TRUE(screen->bottomBarButton()->isVisible());
    // Compared up to the currency sign, so the amount itself is not fixed by this test.
    EXPECT_TRUE(screen->bottomBarButton()->text().startsWith(QStringLiteral("View Cart · 1 item · $")));
    // A copy of the key: removing the line destroys the entry it is read from.
    const QString key = pos.cart()[0].first;
    pos.decrementQuantity(key); // removes the line
    // A product under a new id makes a line whose key the test knows. Adding it once and raising
    // it once gives one line of two units.
    ProductModel loose = pos.products()[2];
    loose.id = QStringLiteral("loose");
    pos.addToCart(loose);
    pos.incrementQuantity(QStringLiteral("loose"));
    EXPECT_TRUE(screen->bottomBarButton()->text().startsWith(QStringLiteral("View Cart · 2 items · ")));

    // The bar opens the same cart as a sheet; closing it changes nothing.
    click(screen->bottomBarButton());
    auto* opened = waitForChild<CartSheet>(QStringLiteral("cartSheet"));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->lineCount(), 1);
    // The badge counts units while lineCount() counts lines, so one line of quantity 2 reads "2
    // items".
    EXPECT_EQ(opened->badgeText(), QStringLiteral("2 items"));
}

// In Arabic, on a page that runs right to left, the counter sale's own texts read in Arabic: the register
// notice, the search, the category chips, the held orders, the cart beside the catalog with its lines' tax
// captions and units, the coupon field and the applied coupon, the customer's points, the cash, wallet and
// bank sections, the due box and the totals, the bar below a narrow cart, the empty catalog, and the
// prescription and repair hand-offs. What is left in Latin letters is the shop's and the server's data.
TEST_F(PosScreenTest, TheCounterSaleReadsInArabic)
{
    // Set before the screen is made, so that its texts are built in Arabic from the start.
    AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("ar")));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // Runs on every way out of the test, including an ASSERT_ that returns early; language,
    // direction and theme are global and would reach the tests that follow. The theme is included
    // because walk() saves pictures in both.
    const auto restore = qScopeGuard([] {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        AppLocalizations::setCurrent(AppLocalizations());
        resetScreenTheme();
    });
    // The English wording the screen must not show. It backs up the Latin-letter check, and for
    // the narrow bottom bar it is the sole check.
    const QStringList english{
        QStringLiteral("No cash register"), QStringLiteral("Open"),        QStringLiteral("Search products"),
        QStringLiteral("Scan barcode"),     QStringLiteral("All"),         QStringLiteral("Held"),
        QStringLiteral("View Cart"),        QStringLiteral("item"),        QStringLiteral("No products found"),
        QStringLiteral("Could not load"),   QStringLiteral("Split Payment"), QStringLiteral("Amount Paid"),
        QStringLiteral("Subtotal"),         QStringLiteral("Total"),       QStringLiteral("Cart"),
        QStringLiteral("Enter Promo"),      QStringLiteral("Apply"),       QStringLiteral("Coupon"),
        QStringLiteral("Remove"),           QStringLiteral("Tax"),         QStringLiteral("pcs"),
        QStringLiteral("Discount"),         QStringLiteral("Cash Tendered"), QStringLiteral("CHANGE DUE"),
        QStringLiteral("Exact"),            QStringLiteral("Paid"),        QStringLiteral("Due"),
        QStringLiteral("Alert"),            QStringLiteral("Reward Points"), QStringLiteral("Account Details"),
        QStringLiteral("Rx #"),             QStringLiteral("CRM"),         QStringLiteral("Dr."),
        QStringLiteral("Ticket #"),         QStringLiteral("Reg."),        QStringLiteral("Redeem"),
        QStringLiteral("Earns"),            QStringLiteral("Attach a customer"),
    };
    // The shop's and the server's words on the screen: the module's title, products, categories, payment
    // methods, the customer and their tier, the coupon's code, the bank's details and what a hand-off
    // brought; and the acronyms the Arabic texts keep.
    const auto data = [](PosProvider& pos) {
        // Collected anew at each stage, because cart, customer, coupon and hand-off change along
        // the way. A word missing here is reported as a leftover even though it is data and not an
        // untranslated text.
        QStringList shown{BootstrapCache::instance().activeModule().title, QStringLiteral("SKU"),
                          QStringLiteral("IFSC"), QStringLiteral("UPI")};
        for (const ProductModel& p : pos.products())
            shown << p.name;
        for (const auto& line : pos.cart())
            shown << line.second.product.name;
        for (const CategoryModel& c : pos.categories())
            shown << c.name;
        for (const PaymentMethodModel& m : pos.paymentMethods()) {
            shown << m.name;
            if (m.metadata) {
                // The values of the metadata, such as bank details, are allowed, but not its keys:
                // a key shown in Latin letters would be reported.
                for (const auto& entry : *m.metadata)
                    shown << json::textForm(entry.value());
            }
        }
        if (pos.customer())
            shown << pos.customer()->name << pos.customer()->tierName;
        shown << pos.couponCode().value_or(QString()) << pos.handoffNumber().value_or(QString())
              << pos.handoffSubject().value_or(QString()) << pos.doctorRegistrationNo().value_or(QString())
              << pos.handoffCustomerName().value_or(QString());
        return shown;
    };
    // Checks one stage of the screen in two ways: no listed English phrase is left, and no Latin
    // text outside the data is left. The leftovers are joined and compared with an empty text, so
    // a failure prints the offending words together with the stage.
    const auto walk = [&](PosScreen* screen, const QString& stage) {
        QApplication::processEvents();
        EXPECT_EQ(englishLeftovers(screen, english).join(u" | ").toStdString(), "") << stage.toStdString();
        EXPECT_EQ(latinLeftovers(screen, data(*screen->pos())).join(u" | ").toStdString(), "") << stage.toStdString();
        saveInBothThemes(theme.get(), window.get(), QStringLiteral("pos_ar_") + stage);
    };

    PosScreen* screen = openPos();
    PosProvider& pos = *screen->pos();
    CartSheet* sheet = screen->sidePanel();
    // The notice about the register depends on this answer; walking the screen earlier could miss
    // its text.
    ASSERT_TRUE(eventually([&] { return pos.isRegisterOpen().has_value(); }));
    tapProduct(screen, 0);
    // One parked cart brings the texts for held orders onto the screen.
    run(pos.holdCurrentCart());
    QTest::keyClicks(screen->searchField(), QStringLiteral("croiss"));
    tapProduct(screen, 0);
    click(screen->findChild<QToolButton*>(QStringLiteral("posSearchClear")));
    tapProduct(screen, 1);
    // Without a taxed line there would be no tax caption to read, and the walk would pass without
    // having checked it.
    ASSERT_GT(pos.taxTotal(), 0.0);
    ASSERT_TRUE(sheet->findChild<QLineEdit*>(QStringLiteral("couponField"))->isVisible());
    walk(screen, QStringLiteral("cart"));

    QTest::keyClicks(sheet->findChild<QLineEdit*>(QStringLiteral("couponField")), QStringLiteral("SAVE10"));
    click(sheet->findChild<QPushButton*>(QStringLiteral("couponApply")));
    ASSERT_TRUE(eventually([&] { return pos.couponDiscount() > 0.0; }));
    click(sheet->pill(QStringLiteral("customer")));
    auto* list = waitForChild<QListWidget>(QStringLiteral("customerList"));
    ASSERT_TRUE(list);
    ASSERT_TRUE(eventually([&] { return list->count() >= 1; }));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ASSERT_TRUE(eventually([&] { return pos.customer().has_value(); }));
    // The wallet is chosen after the customer is attached, so that the customer's own wallet
    // section is on the screen.
    pos.setPaymentMethod(QStringLiteral("wallet"));
    walk(screen, QStringLiteral("coupon_wallet"));

    pos.setPaymentMethod(QStringLiteral("bank_transfer"));
    walk(screen, QStringLiteral("bank"));

    pos.setPaymentMethod(QStringLiteral("cash"));
    pos.applyRewardPoints(std::min<qint64>(10, pos.maxRedeemablePoints()), 0.1);
    // Paying half of the total leaves the other half due, which brings up the due box for the
    // walk.
    pos.setAmountPaid(money::clean(pos.grandTotal() / 2));
    ASSERT_TRUE(pos.hasDue());
    walk(screen, QStringLiteral("cash_due"));

    // 700 is below the 768 limit, so the bar replaces the side panel. The width is set back
    // afterwards because the later stages check the wide layout.
    window->resize(700, 720);
    QApplication::processEvents();
    ASSERT_TRUE(screen->bottomBarButton()->isVisible());
    EXPECT_EQ(englishLeftovers(screen->bottomBarButton(), english).join(u" | ").toStdString(), "");
    window->resize(1280, 800);

    QTest::keyClicks(screen->searchField(), QStringLiteral("zzzz-nothing"));
    QApplication::processEvents();
    EXPECT_EQ(shownProducts(screen), 0);
    walk(screen, QStringLiteral("nothing_found"));

    // The hand-offs: a prescription with a linked customer and a doctor, and a repair ticket.
    const json::Value rx = json::parse(std::string_view(
        R"J({"rx_id": 77, "rx_number": "RX-9", "doctor": {"name": "Who", "registration_no": "R1"},
             "customer": {"id": 1, "name": "Ada Lovelace"},
             "items": [{"product_id": 3, "product_name": "Croissant", "quantity": 2, "unit_price": 9}]})J"));
    const json::Value ticket = json::parse(std::string_view(
        R"J({"ticket_id": 41, "ticket_number": "T-41", "device": "iPhone 12", "customer": {"name": "Sam"},
             "parts": [{"product_id": 3, "name": "Croissant", "unit_price": 9, "quantity": 1}]})J"));
    // Closes the previous screen, stores the next payload and opens a fresh screen that picks it
    // up. walk() reads the provider from the screen it is given; the pos and sheet taken at the
    // top belong to the first screen and are not used in this loop.
    for (const auto& [payload, kind] : {std::pair(&rx, QStringLiteral("rx")), std::pair(&ticket, QStringLiteral("repair"))}) {
        nav->pop();
        RxCartHandoff::instance().store(RxCartHandoff::payloadFor(payload, kind));
        screen = openPos();
        ASSERT_FALSE(screen->handoffStripText().isEmpty());
        ASSERT_FALSE(screen->sidePanel()->handoffDetail().isEmpty());
        walk(screen, QStringLiteral("handoff_") + kind);
    }
}

TEST_F(PosScreenTest, TheRegisterNoticeFollowsTheAnsweredCheckAndTheHeldCount)
{
    PosScreen* screen = openPos();
    PosProvider& pos = *screen->pos();
    // The demo answers that no register is open, and its configuration asks for the alert.
    ASSERT_TRUE(eventually([&] { return pos.isRegisterOpen().has_value(); }));
    // The notice shows when the configuration has the alert key and the register is not open.
    // Reading the optional is covered by the wait above.
    EXPECT_EQ(screen->registerNotice()->isVisible(), BootstrapCache::instance().config().contains("show_cash_register_alerts")
                                                         && !*pos.isRegisterOpen());
    EXPECT_FALSE(screen->heldOrdersButton()->isVisible());
    tapProduct(screen, 0);
    // run() completes the hold before the next product is tapped, so the two products end up in
    // two parked carts and not in one.
    run(pos.holdCurrentCart());
    tapProduct(screen, 1);
    run(pos.holdCurrentCart());
    EXPECT_TRUE(screen->heldOrdersButton()->isVisible());
    // The button in the catalog shows the bare number, the pill in the cart the number with its
    // label; both follow the same count.
    EXPECT_EQ(screen->heldOrdersButton()->text(), QStringLiteral("2"));
    EXPECT_EQ(screen->sidePanel()->pill(QStringLiteral("held"))->text(), QStringLiteral("Held (2)"));
}

TEST_F(PosScreenTest, APrescriptionHandOffFillsTheCartAndSwapsInCatalogProducts)
{
    // The first item names catalog product 3 under another name, price and fractional quantity;
    // the second has no product id and no quantity. Together they cover a line the catalog
    // replaces and one that stays as it was handed over.
    json::Object payload = json::parse(std::string_view(R"J({"rx_id": 77, "rx_number": "RX-9", "doctor": {"name": "Who", "registration_no": "R1"},
        "customer": {"id": 2, "name": "Grace Hopper"},
        "items": [{"product_id": 3, "product_name": "Croissant (Rx)", "quantity": 2.7, "unit_price": 9},
                  {"product_name": "Compounded syrup", "unit_price": 4.5}]})J")).as_object();
    const json::Value given(payload);
    RxCartHandoff::instance().store(RxCartHandoff::payloadFor(&given, QStringLiteral("rx")));
    PosScreen* screen = openPos();
    PosProvider& pos = *screen->pos();
    // Opening the screen has consumed the hand-off, so a screen opened later does not receive it
    // again.
    EXPECT_FALSE(RxCartHandoff::instance().pending());
    EXPECT_EQ(screen->handoffStripText(), QStringLiteral("Rx #RX-9  ·  Grace Hopper (CRM LINKED)  ·  Dr. Who"));
    EXPECT_EQ(screen->sidePanel()->handoffDetail(), QStringLiteral("#RX-9  ·  Who  ·  Reg. R1"));
    EXPECT_EQ(pos.orderNotes(), QStringLiteral("Rx #RX-9 · Dr. Who (R1)"));
    ASSERT_EQ(pos.cart().size(), 2u);
    // After the catalog load the first line carries the catalog's croissant (its tax included).
    EXPECT_EQ(pos.cart()[0].second.product.name, QStringLiteral("Croissant"));
    // 2.7 becomes 2: the fraction is dropped, where rounding would give 3.
    EXPECT_EQ(pos.cart()[0].second.quantity, 2.0);
    EXPECT_GT(pos.cart()[0].second.product.taxRate, 0.0);
    // Without a product id the line gets a generated key starting with "rx-". Nothing in the
    // catalog replaces it, so it has no tax and the default unit.
    EXPECT_TRUE(pos.cart()[1].first.startsWith(QStringLiteral("rx-")));
    EXPECT_EQ(pos.cart()[1].second.product.taxRate, 0.0);
    EXPECT_EQ(pos.cart()[1].second.product.unit, QStringLiteral("pcs"));
}

TEST_F(PosScreenTest, ARepairTicketBecomesServiceLinesAndNotes)
{
    // The fee of 0 must not make a line of its own, which is why one line is expected. There is no
    // ticket number either, so the texts fall back on the id 41.
    json::Object payload = json::parse(std::string_view(R"({"ticket_id": 41, "device": "iPhone 12", "labor_cost": 500, "diagnostic_fee": 0,
        "customer": {"name": "Sam"}})")).as_object();
    const json::Value given(payload);
    RxCartHandoff::instance().store(RxCartHandoff::payloadFor(&given, QStringLiteral("repair")));
    PosScreen* screen = openPos();
    PosProvider& pos = *screen->pos();
    ASSERT_EQ(pos.cart().size(), 1u);
    // The ticket id is part of the key of the labor line.
    EXPECT_EQ(pos.cart()[0].first, QStringLiteral("repair-labor-41"));
    EXPECT_EQ(pos.cart()[0].second.product.name, QStringLiteral("Labor: iPhone 12"));
    EXPECT_EQ(pos.cart()[0].second.product.unit, QStringLiteral("service"));
    EXPECT_EQ(pos.cart()[0].second.product.salePrice, 500.0);
    EXPECT_EQ(pos.orderNotes(), QStringLiteral("Ticket #41 · iPhone 12"));
    // Sam has no customer record: no customer is attached, and the strip names him without the CRM link.
    EXPECT_FALSE(pos.customer().has_value());
    EXPECT_EQ(screen->handoffStripText(), QStringLiteral("Ticket #41  ·  Sam  ·  iPhone 12"));
}

TEST_F(PosScreenTest, DiscountAndNotesDialogsWriteOnlyOnTheirAction)
{
    PosScreen* screen = openPos();
    PosProvider& pos = *screen->pos();
    CartSheet* sheet = screen->sidePanel();
    tapProduct(screen, 0);
    EXPECT_FALSE(sheet->pill(QStringLiteral("discount"))->isSelected());
    // Set past the dialog, so that the dialog opens on an existing percentage and has to take over
    // its mode and value.
    pos.setDiscount(12.5, true);
    click(sheet->pill(QStringLiteral("discount")));
    auto* dialog = waitForChild<DiscountDialog>(QStringLiteral("discountDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isPercentMode());
    // The field shows whole numbers: 12.5 is rounded up to 13, and that rounded value is what
    // applying writes back further down.
    EXPECT_EQ(dialog->field()->text(), QStringLiteral("13"));
    ASSERT_TRUE(dialog->removeButton());
    // The sign before the value follows the mode: "%" for a percentage, not for a fixed amount.
    const auto sign = [&] {
        const QList<QAction*> actions = dialog->field()->lineEdit()->actions();
        return actions.isEmpty() ? QImage() : actions.front()->icon().pixmap(18, 18).toImage();
    };
    const QImage percentSign = sign();
    // A null image here would make the comparisons below meaningless.
    ASSERT_FALSE(percentSign.isNull());
    click(dialog->amountChip());
    EXPECT_NE(sign(), percentSign) << "a \"%\" beside a fixed amount";
    click(dialog->percentChip());
    EXPECT_EQ(sign(), percentSign);
    // Changing the chip alone leaves the provider untouched; applying writes value and mode
    // together, turning 12.5 percent into a fixed 13.
    click(dialog->amountChip());
    click(dialog->applyButton());
    EXPECT_EQ(pos.discountValue(), 13.0);
    EXPECT_FALSE(pos.isPercentDiscount());

    click(sheet->pill(QStringLiteral("discount")));
    dialog = waitForChild<DiscountDialog>(QStringLiteral("discountDialog"));
    ASSERT_TRUE(dialog);
    click(dialog->removeButton());
    EXPECT_EQ(pos.discountValue(), 0.0);
    // Text that is not a number counts as no discount.
    EXPECT_EQ(DiscountDialog::typedValue(QStringLiteral("abc")), 0.0);

    click(sheet->pill(QStringLiteral("note")));
    auto* notes = waitForChild<QPlainTextEdit>(QStringLiteral("orderNotesField"));
    ASSERT_TRUE(notes);
    // The surrounding spaces are typed on purpose: saving trims the note to "gift wrap".
    QTest::keyClicks(notes, QStringLiteral("  gift wrap  "));
    click(visibleChild<QPushButton>(QStringLiteral("orderNotesSave")));
    EXPECT_EQ(pos.orderNotes(), QStringLiteral("gift wrap"));
    EXPECT_EQ(sheet->pill(QStringLiteral("note"))->text(), QStringLiteral("Note ✓"));
}

TEST_F(PosScreenTest, TheCustomerPickerFiltersByNameAndQuickAddsATrimmedCustomer)
{
    PosScreen* screen = openPos();
    PosProvider& pos = *screen->pos();
    click(screen->sidePanel()->pill(QStringLiteral("customer")));
    auto* picker = waitForChild<CustomerPickerSheet>(QStringLiteral("customerPickerSheet"));
    ASSERT_TRUE(picker);
    // The customers arrive after the sheet is shown; filtering an empty list would prove nothing.
    ASSERT_TRUE(eventually([&] { return picker->shownNames().size() >= 2; }));
    // Capitals find "Grace Hopper", so the filter ignores case.
    QTest::keyClicks(picker->searchField(), QStringLiteral("GRACE"));
    EXPECT_EQ(picker->shownNames(), QStringList{QStringLiteral("Grace Hopper")});
    picker->searchField()->clear();
    QTest::keyClicks(picker->searchField(), QStringLiteral("+1555"));
    EXPECT_TRUE(picker->shownNames().isEmpty()); // names only
    // When no name matches, the picker offers to create the customer instead.
    EXPECT_TRUE(visibleChild<QPushButton>(QStringLiteral("createNewCustomerButton")));

    click(picker->addButton());
    QuickAddCustomerForm* form = picker->quickAddForm();
    ASSERT_TRUE(form);
    // Forgets earlier requests, so the counts below cover just what the form sends.
    server.clearRequests();
    // An empty name is stopped in the form: the field shows its error and no request reaches the
    // server.
    click(form->submitButton());
    EXPECT_EQ(form->nameField()->error(), std::optional<QString>(QStringLiteral("Required")));
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/pos/customers")).empty());
    QTest::keyClicks(form->nameField()->lineEdit(), QStringLiteral("  Linus T  "));
    click(form->submitButton());
    ASSERT_TRUE(eventually([&] { return pos.customer().has_value(); }));
    EXPECT_EQ(pos.customer()->name, QStringLiteral("Linus T"));
    const auto posts = server.requestsTo(QStringLiteral("/api/v1/pos/customers"));
    // One request in total, although the form was submitted twice: the rejected attempt sent
    // nothing.
    ASSERT_EQ(posts.size(), 1u);
    const json::Object body = json::parse(posts[0].body).as_object();
    EXPECT_EQ(json::readString(body, "name"), QStringLiteral("Linus T"));
    // Fields left blank are omitted from the body, not sent as empty texts.
    EXPECT_FALSE(body.contains("phone"));
    EXPECT_FALSE(body.contains("email"));
}

TEST_F(PosScreenTest, TheCompleteButtonFollowsItsEnableRules)
{
    PosScreen* screen = openPos();
    PosProvider& pos = *screen->pos();
    CartSheet* sheet = screen->sidePanel();
    EXPECT_FALSE(sheet->completeButton()->isEnabled());
    EXPECT_TRUE(sheet->emptyBlock()->isVisible());
    EXPECT_FALSE(sheet->clearButton()->isVisible());
    EXPECT_EQ(sheet->badgeText(), QStringLiteral("0 items"));
    tapProduct(screen, 0);
    EXPECT_TRUE(sheet->completeButton()->isEnabled());
    pos.setPaymentMethod(QStringLiteral("wallet"));
    EXPECT_FALSE(sheet->completeButton()->isEnabled()); // no customer for the wallet
    // Back to cash first, so that the refusal checked next comes from the due and not from the
    // wallet rule.
    pos.setPaymentMethod(QStringLiteral("cash"));
    // Needs a product that costs more than 1.00; the rest is then due, and without a customer
    // nobody can owe it.
    pos.setAmountPaid(1.0);
    EXPECT_TRUE(sheet->dueWarning()->isVisible());
    EXPECT_FALSE(sheet->completeButton()->isEnabled()); // a due sale needs a customer
    EXPECT_EQ(sheet->pill(QStringLiteral("paid"))->text(), QStringLiteral("Paid: $1.00"));
    click(sheet->clearButton());
    EXPECT_TRUE(pos.cartIsEmpty());
}

// The split summary names each method as its chip does; a row whose method is no longer offered keeps its code.
TEST_F(PosScreenTest, TheSplitSummaryNamesTheMethodsAsTheirChipsDo)
{
    PosScreen* screen = openPos();
    PosProvider& pos = *screen->pos();
    CartSheet* sheet = screen->sidePanel();
    tapProduct(screen, 0);
    pos.toggleSplitPayment();
    // Row 0 comes with switching the split on; the loop appends three more, and the last index is
    // always the row just added. They get a method and no amount.
    pos.updateSplitRow(0, 1.0, QStringLiteral("wallet"));
    for (const char* code : {"card", "bank_transfer", "upi"}) {
        pos.addSplitRow();
        pos.updateSplitRow(int(pos.splitPayments().size()) - 1, std::nullopt, QString::fromLatin1(code));
    }
    ASSERT_TRUE(eventually([&] { return sheet->splitSummary() != nullptr; }));
    QStringList methods;
    // A summary row reads "• method — amount". Labels without the bullet are passed over, and the
    // part before the dash is kept as the name.
    for (const QLabel* line : sheet->splitSummary()->findChildren<QLabel*>()) {
        if (line->text().startsWith(QStringLiteral("• ")))
            methods << line->text().section(QStringLiteral(" — "), 0, 0);
    }
    // "upi" is not among the offered methods and so has no chip to take a name from, which is why
    // its code appears as it is.
    EXPECT_EQ(methods, QStringList({"• Store Wallet", "• Card", "• Bank Transfer", "• upi"}));
}

// The cart panel is made in the turn after the screen first stands wide: a line added before then is in it,
// and a screen closed before then makes none.
TEST_F(PosScreenTest, TheCartPanelMadeAfterTheFirstTurnShowsEarlierLinesAndIsSkippedOnceTheScreenIsGone)
{
    // The window is made wide before the screen is pushed; a narrow screen would have no reason to
    // make the panel, and the first half would prove nothing.
    window->resize(1280, 800);
    auto* closed = new PosScreen;
    nav->push(closed);
    ASSERT_TRUE(closed->isWideLayout());
    EXPECT_EQ(closed->sidePanel(), nullptr);
    QPointer<PosScreen> gone(closed);
    nav->resetTo(new QWidget);
    // Delivers pending deletions and nothing else, so the screen is destroyed while the making of
    // its panel is still queued. Processing events in general here could make the panel first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(gone);
    // This is the turn in which the panel would have been made; with the screen gone it has to
    // pass without one.
    QApplication::processEvents();
    EXPECT_TRUE(window->findChildren<CartSheet*>().isEmpty());

    auto* screen = new PosScreen;
    nav->push(screen);
    ASSERT_EQ(screen->sidePanel(), nullptr);
    // The product is built by hand because the catalog may not have loaded yet at this point.
    ProductModel tea;
    tea.id = QStringLiteral("loose-tea");
    tea.name = QStringLiteral("Loose Tea");
    tea.salePrice = 4.0;
    // Added while there is no panel, so the panel cannot learn of the line from a change signal
    // and has to read the cart when it is made.
    screen->pos()->addToCart(tea);
    ASSERT_TRUE(eventually([&] { return screen->sidePanel() != nullptr; }));
    EXPECT_TRUE(screen->sidePanel()->isVisible());
    EXPECT_EQ(screen->sidePanel()->lineCount(), 1);
    EXPECT_EQ(screen->sidePanel()->badgeText(), QStringLiteral("1 item"));
    EXPECT_TRUE(eventually([&] { return screen->catalog() && screen->catalog()->isVisible(); }));
    // One panel in the whole window: the closed screen left none behind and the new one did not
    // make a second.
    EXPECT_EQ(window->findChildren<CartSheet*>().size(), 1);
}
