/*
 * Saves pictures of the counter sale and of the dialogs opened from its cart, for combinations of
 * theme, language and window size. Each test takes its look from the parameter tuple, applies it
 * before the screen is opened, brings the cart into a telling state mostly through PosProvider,
 * and saves the window under a name built from the same tuple. Theme, language and layout
 * direction belong to the whole application, so the teardowns put back what their tests change.
 * Short waits before the pictures give the window time to settle.
 */
#include "PosScreenFixture.h"

#include "support/ScreenTheme.h"
#include "support/Screenshots.h"

#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "features/pos/screens/CartSheet.h"
#include "features/pos/screens/HeldCartsSheet.h"
#include "l10n/AppLocalizations.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>

// The tuple is dark, Arabic, window size; with three sizes below that makes 2 × 2 × 3 = 12 runs.
class PosScreenScreenshot : public PosScreenFixture,
                            public ::testing::WithParamInterface<std::tuple<bool, bool, QSize>> {
protected:
    // Language and direction would otherwise carry over into the next test in the process. They
    // are reset before the base teardown, which takes the window apart.
    void TearDown() override
    {
        AppLocalizations::setCurrent(AppLocalizations());
        qApp->setLayoutDirection(Qt::LeftToRight);
        resetScreenTheme();
        PosScreenFixture::TearDown();
    }
};

// The counter sale with a 30-line cart, a customer, a discount and a note.
TEST_P(PosScreenScreenshot, CounterSale)
{
    MERKA_SCREENSHOTS_ONLY();
    const auto [dark, arabic, size] = GetParam();
    applyScreenTheme(theme.get(), dark);
    if (arabic) {
        AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("ar")));
        qApp->setLayoutDirection(Qt::RightToLeft);
    }
    PosScreen* screen = openPos(size);
    PosProvider& pos = *screen->pos();
    // A copy, so the loop does not depend on the provider's own list while it changes the cart.
    // The catalog must not be empty, as its size is the divisor below.
    const std::vector<ProductModel> catalog = pos.products();
    for (int i = 0; i < 30; ++i) {
        ProductModel p = catalog[std::size_t(i) % catalog.size()];
        // Adding a product that is already in the cart raises its quantity, so a new id per round
        // is what makes 30 separate lines. The same id then serves as the key for
        // incrementQuantity.
        p.id = QStringLiteral("line-%1").arg(i);
        // Rounds past the end of the catalog reuse its products; with 8 products, round 8 shows
        // the first one again as "(batch 8)".
        if (i >= int(catalog.size()))
            p.name = p.name + QStringLiteral(" (batch %1)").arg(i);
        pos.addToCart(p);
        // Rounds 0, 4, 8 up to 28 get a second unit: 8 lines of two, 38 units in the cart.
        if (i % 4 == 0)
            pos.incrementQuantity(p.id);
    }
    CustomerModel ada;
    ada.id = QStringLiteral("1");
    ada.name = QStringLiteral("Ada Lovelace");
    ada.walletBalance = 25.0;
    ada.loyaltyPoints = 120;
    pos.setCustomer(ada);
    pos.setDiscount(5.0);
    pos.setOrderNotes(QStringLiteral("Gift wrap, please"));
    QTest::keyClicks(screen->searchField(), QStringLiteral("o"));
    QTest::qWait(200);
    QApplication::processEvents();
    // A dark Arabic run at 1024 by 720 gives "dark-ar-1024x720", so runs do not overwrite each
    // other's pictures.
    const QString tag = QStringLiteral("%1-%2-%3x%4")
                            .arg(dark ? "dark" : "light", arabic ? "ar" : "en")
                            .arg(size.width())
                            .arg(size.height());
    screenshots::save(window.get(), QStringLiteral("pos-") + tag);
    // The 700 pixel width is below the wide layout, so there is no cart beside the catalog to
    // scroll and the run ends with one picture.
    if (!screen->sidePanel() || !screen->isWideLayout())
        return;
    // Thirty lines do not fit the panel's height, so what stands below them needs a second picture
    // with the panel scrolled to its end.
    QScrollArea* scroll = screen->sidePanel()->scrollArea();
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QTest::qWait(50);
    screenshots::save(window.get(), QStringLiteral("pos-bottom-") + tag);
}

INSTANTIATE_TEST_SUITE_P(Looks, PosScreenScreenshot,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool(),
                                            ::testing::Values(QSize(1280, 800), QSize(1024, 720), QSize(700, 720))));

// The tuple is dark and window size, 4 looks for each of the two tests; the language is left
// alone, so the teardown resets just the theme.
class PosDialogsScreenshot : public PosScreenFixture, public ::testing::WithParamInterface<std::tuple<bool, QSize>> {
protected:
    void TearDown() override
    {
        resetScreenTheme();
        PosScreenFixture::TearDown();
    }

    // Opens a dialog from the cart sheet, saves the window with it, and closes it again.
    void shoot(const QString& name, const std::function<void()>& open, const QString& content)
    {
        // The dialog is recognised by the object name of a widget inside it. If none appears, the
        // test is marked failed but goes on, so the remaining pictures are still taken.
        open();
        QWidget* shown = waitForChild<QWidget>(content);
        EXPECT_TRUE(shown) << content.toStdString();
        QTest::qWait(150);
        screenshots::saveWithDialogs(window.get(), name);
        // Escape goes to the window that holds the found widget, which is the dialog and not the
        // main window.
        if (shown)
            QTest::keyClick(shown->window(), Qt::Key_Escape);
        // Waits until the dialog is gone, so that the next one is not opened over it.
        eventually([&] { return !visibleChild<QWidget>(content); });
    }
};

// The customer picker, split editor, discount dialog and due date picker over a part-paid sale.
TEST_P(PosDialogsScreenshot, CartSheetDialogs)
{
    MERKA_SCREENSHOTS_ONLY();
    const auto [dark, size] = GetParam();
    applyScreenTheme(theme.get(), dark);
    PosScreen* screen = openPos(size);
    PosProvider& pos = *screen->pos();
    for (const ProductModel& p : pos.products())
        pos.addToCart(p);
    CustomerModel ada;
    ada.id = QStringLiteral("1");
    ada.name = QStringLiteral("Ada Lovelace");
    ada.walletBalance = 25.0;
    pos.setCustomer(ada);
    // Paying 20 for one of every product leaves a due; the customer set above is what a sale with
    // a due needs.
    pos.setAmountPaid(20);
    QTest::qWait(150);
    const QString tag = QStringLiteral("%1-%2x%3").arg(dark ? "dark" : "light").arg(size.width()).arg(size.height());
    screenshots::save(window.get(), QStringLiteral("pos-part-paid-") + tag);
    CartSheet* sheet = screen->sidePanel();
    ASSERT_TRUE(sheet);
    shoot(QStringLiteral("pos-customer-picker-") + tag, [&] { click(sheet->pill(QStringLiteral("customer"))); },
          QStringLiteral("customerList"));
    shoot(QStringLiteral("pos-discount-") + tag, [&] { click(sheet->pill(QStringLiteral("discount"))); },
          QStringLiteral("discountDialog"));
    shoot(QStringLiteral("pos-due-date-") + tag,
          [&] { click(sheet->findChild<QPushButton*>(QStringLiteral("dueDateButton"))); },
          QStringLiteral("dueDatePicker"));
    shoot(QStringLiteral("pos-split-") + tag, [&] { click(sheet->pill(QStringLiteral("split"))); },
          QStringLiteral("splitPaymentEditor"));
    // The split summary, each row under its method's name.
    pos.updateSplitRow(0, 10.0, QStringLiteral("wallet"));
    // Row 0 holds 10.0 from the wallet. The second row is given a method but no amount, so the
    // summary has two methods to name.
    pos.addSplitRow();
    pos.updateSplitRow(1, std::nullopt, QStringLiteral("card"));
    QTest::qWait(150);
    if (QWidget* summary = sheet->splitSummary()) {
        sheet->scrollArea()->ensureWidgetVisible(summary);
        QTest::qWait(50);
        screenshots::save(window.get(), QStringLiteral("pos-split-summary-") + tag);
    }
    // The chips at the narrowest side-panel width.
    window->resize(768, size.height());
    // 768 is the smallest width at which the cart still stands beside the catalog; one pixel less
    // hides it.
    QTest::qWait(150);
    screenshots::save(window.get(), QStringLiteral("pos-768-") + tag);
}

INSTANTIATE_TEST_SUITE_P(Looks, PosDialogsScreenshot,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(QSize(1280, 800), QSize(1024, 720))));

// The held orders with two parked carts, the confirmation once a hold is on disk, and the messages of a hold the
// disk refused and of a sale refused because the server forgot the session.
TEST_P(PosDialogsScreenshot, HeldCartsAndTheirMessages)
{
    MERKA_SCREENSHOTS_ONLY();
    const auto [dark, size] = GetParam();
    applyScreenTheme(theme.get(), dark);
    PosScreen* screen = openPos(size);
    PosProvider& pos = *screen->pos();
    CustomerModel bob;
    bob.id = QStringLiteral("2");
    bob.name = QStringLiteral("Bob Marley");
    // Parks products 0 and 1 without a customer, then 1 and 2 for Bob, so the list shows both
    // kinds of entry. At least three products are needed, and run() completes a hold before the
    // next cart is filled.
    for (int i = 0; i < 2; ++i) {
        pos.addToCart(pos.products()[std::size_t(i)]);
        pos.addToCart(pos.products()[std::size_t(i + 1)]);
        if (i == 1)
            pos.setCustomer(bob);
        run(pos.holdCurrentCart());
    }
    // The third cart stays current, which gives the sheet's hold button something to park.
    pos.addToCart(pos.products()[2]);
    const QString tag = QStringLiteral("%1-%2x%3").arg(dark ? "dark" : "light").arg(size.width()).arg(size.height());
    CartSheet* sheet = screen->sidePanel();
    ASSERT_TRUE(sheet);
    click(sheet->pill(QStringLiteral("held")));
    // This local is the sheet and hides the fixture's member of the same name, which is the store.
    auto* held = waitForChild<HeldCartsSheet>(QStringLiteral("heldCartsSheet"));
    ASSERT_TRUE(held);
    QTest::qWait(150);
    screenshots::saveWithDialogs(window.get(), QStringLiteral("pos-held-carts-") + tag);
    click(held->holdButton());
    eventually([&] { return !SnackBar::of(window.get())->text().isEmpty(); });
    QTest::qWait(150);
    screenshots::save(window.get(), QStringLiteral("pos-held-confirmed-") + tag);
    // Both messages are put up directly, without a failing disk or a lost session. The refused
    // hold gets the failure colour, the ended session the snack bar's default.
    for (const QString& message : {PosProvider::holdNotSavedMessage, PosProvider::sessionEndedMessage}) {
        showSnackBar(window.get(), message, message == PosProvider::holdNotSavedMessage
                                                ? std::optional<QColor>(snackColors::failure())
                                                : std::nullopt);
        QTest::qWait(150);
        screenshots::save(window.get(), (message == PosProvider::holdNotSavedMessage ? QStringLiteral("pos-hold-not-saved-")
                                                                                      : QStringLiteral("pos-session-ended-"))
                                            + tag);
    }
}
