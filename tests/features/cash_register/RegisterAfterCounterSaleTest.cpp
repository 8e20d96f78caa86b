/*
 * Plays one shift in a single window: the register is opened with a float, a cash sale is made at
 * the counter, and the register is closed with the counted cash. The total is read off the sale
 * sheet and not written into the test. That one text then gives the sales figure the register card
 * must show, the expected cash, the count typed at the close and the balance the server must
 * receive. Rounding the half cent differently at one of these places therefore fails the test.
 * Each step waits for the visible result of the one before it.
 */
#include "CashRegisterFixture.h"
#include "features/pos/screens/PosScreenFixture.h"

#include "core/widgets/AppRouter.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/UnifiedDocumentDispatchSheet.h"
#include "features/cash_register/screens/CashRegisterScreen.h"
#include "features/pos/screens/CartSheet.h"
#include "features/pos/screens/InvoicePreviewScreen.h"
#include "features/pos/widgets/CashTenderSection.h"
#include "features/pos/widgets/MoneyField.h"
#include "features/pos/widgets/PaymentMethodBlock.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The till of the demo owner: the register screen and the counter sale in one window, on one test server.
class RegisterAfterCounterSaleTest : public PosScreenFixture {
protected:
    void openRegisterScreen()
    {
        // The route must be defined before the router is asked to build it by name.
        CashRegisterScreen::defineRoute();
        nav->resetTo(AppRouter::onGenerateRoute({CashRegisterScreen::routeName, {}}));
        // Runs pending deleteLater calls now, so that widgets already released by the replaced
        // screens cannot be found by the next lookup by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Gives a null text while the label is not visible, so a polling comparison simply reads as
    // "not yet".
    static QString labelText(const QString& name)
    {
        const auto* label = visibleChild<QLabel>(name);
        return label ? label->text() : QString();
    }

    // A failed ASSERT leaves only this helper; the test body goes on and fails at its next wait or
    // check.
    static void press(const QString& name)
    {
        auto* button = visibleChild<QAbstractButton>(name);
        ASSERT_TRUE(button) << name.toStdString();
        click(button);
    }

    static void typeInto(const QString& name, const QString& text)
    {
        auto* field = visibleChild<QLineEdit>(name);
        ASSERT_TRUE(field) << name.toStdString();
        field->setFocus();
        // Selecting all and deleting first keeps the new text from being added to what the field
        // already offers.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
};

// Open with $100, sell 8 x Espresso Beans 1kg (18.50 at 8.875 %: a tax of 13.135) in cash as the sheet shows it,
// and close with the float and the sale's total shown counted: the till neither short nor over, on the screen
// and in the server's books.
TEST_F(RegisterAfterCounterSaleTest, AFloatAndAHalfCentCashSaleCountedAsShownCloseWithNoDifference)
{
    openRegisterScreen();
    ASSERT_TRUE(eventually([] { return labelText(QStringLiteral("registerNoneText")) == u"No cash register is open."; }));
    press(QStringLiteral("registerOpenButton"));
    ASSERT_TRUE(waitForChild<QWidget>(QStringLiteral("openRegisterSheet")));
    typeInto(QStringLiteral("registerFloatField"), QStringLiteral("100"));
    press(QStringLiteral("registerSheetSubmit"));
    ASSERT_TRUE(eventually([] { return labelText(QStringLiteral("statusCardExpectedCash")) == u"$100.00"; }));

    PosScreen* screen = openPos();
    PosProvider& pos = *screen->pos();
    ASSERT_EQ(pos.filteredProducts().front()->name, QStringLiteral("Espresso Beans 1kg"));
    for (int i = 0; i < 8; ++i)
        tapProduct(screen, 0);
    // Eight at 18.50 make 148.00, and the tax of 13.135 brings that to 161.135, which has no exact
    // two-decimal form.
    ASSERT_TRUE(eventually([&] { return pos.cartCount() == 8; }));
    CartSheet* sheet = screen->sidePanel();
    ASSERT_TRUE(sheet);
    QApplication::processEvents();
    // Stays empty if no row has this label, and the comparison below then fails, since its left
    // side has at least the dollar sign.
    QString shownTotal;
    for (const auto& [label, value] : sheet->totalsRows()) {
        if (label == u"Grand Total")
            shownTotal = value;
    }
    // The cash field is left as it offers itself: the total shown.
    EXPECT_EQ(u'$' + sheet->paymentBlock()->cashTender()->field()->text(), shownTotal);
    const std::size_t before = demo->syncedSales().size();
    click(sheet->completeButton());
    ASSERT_TRUE(eventually([&] { return qobject_cast<InvoicePreviewScreen*>(nav->top()) != nullptr; }));
    click(nav->top()->findChild<QPushButton*>(QStringLiteral("confirmSaleButton")));
    // The sale must have reached the server before the register is looked at again, as the shift's
    // figures are to include it.
    ASSERT_TRUE(eventually([&] { return demo->syncedSales().size() > before; }));
    auto* invoice = waitForChild<UnifiedDocumentDispatchSheet>(QStringLiteral("unifiedDocumentDispatchSheet"));
    ASSERT_TRUE(invoice);
    click(invoice->findChild<QWidget*>(QStringLiteral("dispatchSheetClose")));
    ASSERT_TRUE(eventually([] { return !visibleChild<UnifiedDocumentDispatchSheet>(QStringLiteral("unifiedDocumentDispatchSheet")); }));

    // The drawer holds the float and the total the sale screen showed.
    const double drawer = 100.0 + shownTotal.mid(1).toDouble();
    const QString counted = QString::number(drawer, 'f', 2);
    openRegisterScreen();
    // The shift's figures once they are in.
    ASSERT_TRUE(eventually([] { return labelText(QStringLiteral("statusCardExpectedCash")).startsWith(QStringLiteral("$2")); }));
    EXPECT_EQ(labelText(QStringLiteral("statusCardSales")).toStdString(), shownTotal.toStdString());
    EXPECT_EQ(labelText(QStringLiteral("statusCardExpectedCash")).toStdString(), "$" + counted.toStdString());
    auto* registerScreen = qobject_cast<CashRegisterScreen*>(nav->top());
    ASSERT_TRUE(registerScreen && registerScreen->provider()->current());
    // Read while the shift is still open; the path of the close request is built from it
    // afterwards.
    const QString shiftId = registerScreen->provider()->current()->id;
    press(QStringLiteral("registerCloseButton"));
    ASSERT_TRUE(waitForChild<QWidget>(QStringLiteral("closeRegisterSheet")));
    typeInto(QStringLiteral("registerCountedField"), counted);
    EXPECT_EQ(labelText(QStringLiteral("registerDifference")).toStdString(), "Matches expected cash.");
    press(QStringLiteral("registerSheetSubmit"));
    ASSERT_TRUE(eventually([] { return visibleSnack().startsWith(QStringLiteral("Register closed.")); }));
    EXPECT_EQ(visibleSnack().toStdString(), "Register closed. Cash matched exactly.");

    const QList<QByteArray> closes = postsTo(server, QStringLiteral("/cash-register/") + shiftId + QStringLiteral("/close"));
    // Exactly one close may be sent for the shift, so a double submit fails here.
    ASSERT_EQ(closes.size(), 1);
    EXPECT_EQ(json::readDouble(json::parse(closes[0]).as_object(), "counted_closing_balance"), drawer);
}

} // namespace
