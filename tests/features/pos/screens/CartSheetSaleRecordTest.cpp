/*
 * Drives the point-of-sale screen as a cashier would and compares three things: what the cart
 * sheet shows, what the provider works out, and what the demo server receives. Most tests open a
 * screen, fill the cart through the provider or by tapping tiles, choose a discount and a way to
 * pay, then complete the sale through the preview. The larger ones are tables of cases run on a
 * fresh screen each, so nothing from one cart leaks into the next. The recorded sales pile up on
 * the demo server, which is why a count taken beforehand tells whether a new one arrived. The
 * later tests cover held carts, an ended session, a prescription hand-off and the sheet's layout.
 */
#include "PosScreenFixture.h"

#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/sdui/SduiActionPill.h"
#include "features/pos/RxCartHandoff.h"
#include "features/pos/screens/CartSheet.h"
#include "features/pos/screens/HeldCartsSheet.h"
#include "features/pos/screens/InvoicePreviewScreen.h"
#include "features/pos/widgets/AmountPaidDialog.h"
#include "features/pos/widgets/CartLineRow.h"
#include "features/pos/widgets/CashTenderSection.h"
#include "features/pos/widgets/MoneyField.h"
#include "features/pos/widgets/PointsRedeemDialog.h"
#include "core/widgets/FormField.h"
#include "features/pos/widgets/PaymentMethodBlock.h"
#include "features/pos/widgets/CashPresetRow.h"
#include "features/pos/widgets/SecondaryCashTenderInput.h"
#include "features/pos/widgets/StoreWalletDetailsCard.h"
#include "core/utils/MoneyMath.h"
#include "core/utils/Rounding.h"
#include "features/pos/widgets/SplitPaymentEditor.h"
#include "core/utils/CurrencyFormatter.h"
#include "core/widgets/UnifiedDocumentDispatchSheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <QSettings>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <tuple>

// What the counter sale sends is what its cart sheet showed: carts built and changed through the sheet's
// own controls, completed through the receipt preview, and the sale record the server received.
class CartSheetSaleRecordTest : public PosScreenFixture {
protected:
    // One demo product by its catalog name.
    static const ProductModel& productNamed(PosProvider& pos, const QString& name)
    {
        // Hands back a reference into the provider's own product list, so it must not be kept
        // beyond the screen that provider belongs to.
        for (const ProductModel& p : pos.products()) {
            if (p.name == name)
                return p;
        }
        // Recording a failure does not leave the function, and a reference has to be returned, so
        // the first product stands in. That needs a catalog with at least one product.
        ADD_FAILURE() << "no product " << name.toStdString();
        return pos.products().front();
    }

    // Replaces the content of a field by key presses, so the field's own input handling runs. The
    // old text is selected and deleted first, which is what makes an empty text clear the field:
    // without the Backspace nothing would be pressed at all.
    static void typeInto(QLineEdit* edit, const QString& text)
    {
        // A failed assertion leaves just this helper; the caller carries on with its next line.
        ASSERT_TRUE(edit);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // Presses the minus of the line of that product.
    static void lower(CartSheet* sheet, const QString& key)
    {
        // Finds the row afresh by its key at each call and stops right after the press, so the
        // loop does not go on over rows the press may have changed. One press takes one unit off.
        for (int i = 0; i < sheet->lineCount(); ++i) {
            if (sheet->lineRow(i)->key() == key) {
                click(sheet->lineRow(i)->minusButton());
                return;
            }
        }
        ADD_FAILURE() << "no line " << key.toStdString();
    }

    static void applyCoupon(CartSheet* sheet, const QString& code)
    {
        typeInto(sheet->findChild<QLineEdit*>(QStringLiteral("couponField")), code);
        click(sheet->findChild<QPushButton*>(QStringLiteral("couponApply")));
        // The code is checked by the server, so the helper waits for the applied mark. Steps after
        // it can then count on the discount being in the cart.
        EXPECT_TRUE(eventually([&] { return sheet->findChild<QWidget*>(QStringLiteral("couponApplied"))->isVisible(); }));
    }

    // Goes through the dialog with the text as typed, such as "12.345", so the reading and
    // rounding of the entry are tested too. The events handled at the end let the sheet catch up
    // before the caller reads it.
    static void payAmount(CartSheet* sheet, const QString& typed)
    {
        click(sheet->pill(QStringLiteral("paid")));
        auto* dialog = waitForChild<AmountPaidDialog>(QStringLiteral("amountPaidDialog"));
        ASSERT_TRUE(dialog);
        typeInto(dialog->field()->lineEdit(), typed);
        click(dialog->findChild<QPushButton*>(QStringLiteral("amountPaidApply")));
        QApplication::processEvents();
    }

    // Callers assert the result before using it, as the editor may not have shown up in time.
    static SplitPaymentEditor* openSplit(CartSheet* sheet)
    {
        click(sheet->pill(QStringLiteral("split")));
        return waitForChild<SplitPaymentEditor>(QStringLiteral("splitPaymentEditor"));
    }

    // Waits until no visible split editor is left, so that the caller's next step meets the sheet
    // without it.
    static void closeSplit(SplitPaymentEditor* editor)
    {
        click(editor->findChild<QPushButton*>(QStringLiteral("splitDone")));
        eventually([] { return !visibleChild<SplitPaymentEditor>(QStringLiteral("splitPaymentEditor")); });
    }

    // Presses "Complete Sale" and confirms the receipt preview; true when a sale was recorded.
    bool complete(PosScreen* screen, std::size_t before)
    {
        // The caller must take `before` ahead of this press. Sales of earlier cases stay in the
        // server's list, so just a growing count shows that this one was recorded.
        click(screen->sidePanel()->completeButton());
        // Without the preview there is no confirm button to press, so a sale stopped on the sheet
        // ends here with false.
        if (!eventually([&] { return qobject_cast<InvoicePreviewScreen*>(nav->top()) != nullptr; }))
            return false;
        click(nav->top()->findChild<QPushButton*>(QStringLiteral("confirmSaleButton")));
        return eventually([&] { return demo->syncedSales().size() > before; });
    }

    // Ada Lovelace (id 1), verified for this cart: 120 points and 25.00 in her store wallet (or what `wallet` says).
    static void attachAda(PosProvider& pos, const QString& phone = {}, double wallet = 25.0)
    {
        CustomerModel c;
        c.id = QStringLiteral("1");
        c.name = QStringLiteral("Ada Lovelace");
        c.phone = phone;
        c.loyaltyPoints = 120;
        c.pointsBalance = 120;
        c.walletBalance = wallet;
        pos.setCustomer(c);
        pos.markLoyaltyCustomerVerified(c.id);
    }

    // A fresh counter sale whose points are worth 0.05 each, from 100 points, at most 30 % of a cart.
    PosScreen* openSaleWithPoints()
    {
        // An empty widget takes the place of the last screen, and the pending deferred deletions
        // are carried out at once. Otherwise they would wait for the event loop, and a search by
        // object name could still meet widgets of the old screen.
        nav->resetTo(new QWidget);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PosScreen* screen = openPos();
        EXPECT_TRUE(screen->sidePanel());
        // Handed to the provider of the new screen, so it has to be set again after each opening.
        // A function is given, not a value; one test replaces it later with points of another
        // worth.
        screen->pos()->setLoyaltySource([] {
            LoyaltySettings s;
            s.redemptionValuePerPoint = 0.05;
            s.minPointsToRedeem = 100;
            s.maxRedemptionPercentage = 30;
            return s;
        });
        return screen;
    }

    // Two products beside the demo's, before the sale screen loads its catalog: a shirt at 40.00 taxed 10 % and a
    // tea at 12.99 taxed 5 %.
    void addShirtAndTea()
    {
        demo->products().push_back(json::Object{{"id", 901}, {"name", "Linen Shirt"}, {"price", 40.0}, {"tax_rate", 10.0},
                                                {"stock_quantity", 50}, {"category_id", 1}, {"is_active", true}});
        demo->products().push_back(json::Object{{"id", 902}, {"name", "Herbal Tea"}, {"price", 12.99}, {"tax_rate", 5.0},
                                                {"stock_quantity", 50}, {"category_id", 1}, {"is_active", true}});
    }

    // The payments of a record, one "method amount [tTendered] cChange" per row, two decimals.
    static QString paymentsText(const json::Object& sale)
    {
        // Absent and null both read as "-", so a case need not care which of the two the server
        // received.
        const json::Value* payments = json::find(sale, "payments");
        if (!payments || payments->is_null())
            return QStringLiteral("-");
        QStringList rows;
        for (const json::Value& v : payments->as_array()) {
            const json::Object& row = v.as_object();
            // A wallet row of 25.00 and a cash row of 5.00 give "wallet 25.00 c0.00 / cash 5.00
            // t5.00 c0.00". The tendered part is left out where the row has none, so the text also
            // tells whether the field was sent.
            QString text = json::readString(row, "payment_method") + u' '
                           + QString::number(json::readDouble(row, "amount"), 'f', 2);
            if (json::has(row, "tendered"))
                text += QStringLiteral(" t") + QString::number(json::readDouble(row, "tendered"), 'f', 2);
            text += QStringLiteral(" c") + QString::number(json::readDouble(row, "change_returned"), 'f', 2);
            rows << text;
        }
        return rows.join(QStringLiteral(" / "));
    }
};

TEST_F(CartSheetSaleRecordTest, WhatIsSentIsWhatTheSheetShowed)
{
    // Demo catalog: Espresso Beans 1kg 18.50 and Oat Milk 1L 2.75, both taxed 8.875 %. Ada Lovelace (id 1) has 120
    // points and 25.00 in her store wallet; a point is worth 0.05, at most 30 % of a cart, from 100 points.
    // SAVE10 takes 10.00 off. Fields: "-" absent, "*" present, numbers compared as money, "payments" as paymentsText.
    using Fields = std::map<std::string, QString>;
    // One row of the table: `ringUp` does everything a cashier would do before completing. Filled
    // `sent` fields mean the sale must go through with these values; an empty map means it must be
    // refused with `refusal`.
    struct Case {
        const char* name;
        std::function<void(PosScreen*, PosProvider&, CartSheet*)> ringUp;
        Fields sent;          // empty: nothing may be sent
        QString refusal = {}; // shown on the sheet when nothing is sent
    };
    const QString espresso = QStringLiteral("Espresso Beans 1kg");
    const QString milk = QStringLiteral("Oat Milk 1L");
    const auto ada = [](PosProvider& pos) { attachAda(pos, QStringLiteral("+15550111")); };
    const std::vector<Case> cases = {
        {"coupon, then the most points, then two of three lines taken off: both shrink to the smaller cart",
         [&](PosScreen*, PosProvider& pos, CartSheet* sheet) {
             const ProductModel& p = productNamed(pos, espresso);
             for (int i = 0; i < 3; ++i)
                 pos.addToCart(p);
             ada(pos);
             applyCoupon(sheet, QStringLiteral("SAVE10"));
             // At this size her balance is the limit: 30 % of 55.50 is 16.65, worth 333 points,
             // but she has 120. After the two presses below the percentage becomes the tighter
             // limit.
             pos.applyRewardPoints(pos.maxRedeemablePoints(), 0.05);
             EXPECT_EQ(pos.redeemedPoints(), 120);
             lower(sheet, p.id);
             // One unit is left. Its tax of 1.64 is taken on the full 18.50, not on the discounted
             // price: 18.50 - 15.55 + 1.64 = 4.59.
             lower(sheet, p.id);
         },
         // 18.50: the coupon keeps its 10.00; points are held to 30 % of 18.50 = 5.55, 111 points.
         {{"redeemed_points", "111"}, {"discount", "15.55"}, {"total", "4.59"}, {"coupon_code", "SAVE10"},
          {"payment_method", "cash"}, {"paid_amount", "-"}}},
        {"points, then a coupon, then the dear line taken off: the points shrink, the coupon takes the rest",
         [&](PosScreen*, PosProvider& pos, CartSheet* sheet) {
             pos.addToCart(productNamed(pos, espresso));
             pos.addToCart(productNamed(pos, milk));
             ada(pos);
             // The order is turned round from the case above: the points are in the cart when the
             // coupon arrives. 30 % of 21.25 is 6.375, or 127 points, so all 120 are taken here.
             pos.applyRewardPoints(pos.maxRedeemablePoints(), 0.05);
             applyCoupon(sheet, QStringLiteral("SAVE10"));
             // The milk alone is left and the discounts use up its whole 2.75, so the total of
             // 0.24 is nothing but its tax.
             lower(sheet, productNamed(pos, espresso).id);
         },
         // 2.75: 30 % is 0.83 (0.825), so 16 points (0.80); the coupon takes the remaining 1.95.
         {{"redeemed_points", "16"}, {"discount", "2.75"}, {"total", "0.24"}}},
        {"store wallet with nothing paid now: the whole total stays due, nothing is taken from the wallet",
         [&](PosScreen*, PosProvider& pos, CartSheet* sheet) {
             pos.addToCart(productNamed(pos, espresso));
             pos.addToCart(productNamed(pos, espresso));
             ada(pos);
             click(sheet->findChild<QWidget*>(QStringLiteral("paymentMethodChip_wallet")));
             // A typed zero differs from no entry: the record must carry a paid amount of 0, while
             // its payments stay absent. The total is 37.00 + 3.28 tax = 40.28.
             payAmount(sheet, QStringLiteral("0"));
         },
         {{"payment_method", "wallet"}, {"payments", "-"}, {"paid_amount", "0"}, {"total", "40.28"},
          {"due_date", "*"}, {"due_reminder_at", "*"}}},
        {"store wallet with 30.00 paid now: wallet 25.00 and cash 5.00, the rest due",
         [&](PosScreen*, PosProvider& pos, CartSheet* sheet) {
             pos.addToCart(productNamed(pos, espresso));
             pos.addToCart(productNamed(pos, espresso));
             ada(pos);
             click(sheet->findChild<QWidget*>(QStringLiteral("paymentMethodChip_wallet")));
             // The wallet is used up first and cash covers the other 5.00, so the method recorded
             // turns from wallet into split. Of the 40.28 total, 10.28 stays due, hence the due
             // date.
             payAmount(sheet, QStringLiteral("30"));
         },
         {{"payment_method", "split"}, {"payments", "wallet 25.00 c0.00 / cash 5.00 t5.00 c0.00"},
          {"paid_amount", "30"}, {"tendered", "5"}, {"due_date", "*"}}},
        {"split rows for three lines, then two lines taken off: the rows pay more than the total",
         [&](PosScreen*, PosProvider& pos, CartSheet* sheet) {
             const ProductModel& p = productNamed(pos, espresso);
             for (int i = 0; i < 3; ++i)
                 pos.addToCart(p);
             SplitPaymentEditor* editor = openSplit(sheet);
             ASSERT_TRUE(editor);
             // Three units come to 55.50 + 4.93 tax = 60.43. With 40 in the first row, the added
             // one takes the 20.43 left, and nothing is due.
             typeInto(editor->amountField(0)->lineEdit(), QStringLiteral("40"));
             click(editor->findChild<QPushButton*>(QStringLiteral("addSplitRow")));
             closeSplit(editor);
             EXPECT_NEAR(pos.dueAmount(), 0.0, 0.001);
             lower(sheet, p.id);
             // One unit totals 20.14 while the two rows still pay 60.43. They are not cut down to
             // the new total, so the sale has to be refused.
             lower(sheet, p.id);
         },
         {}, PosProvider::splitOverpaidMessage},
        {"a split amount typed far beyond the total stays as typed and is refused, not cut",
         [&](PosScreen*, PosProvider& pos, CartSheet* sheet) {
             pos.addToCart(productNamed(pos, espresso));
             ada(pos);
             SplitPaymentEditor* editor = openSplit(sheet);
             ASSERT_TRUE(editor);
             typeInto(editor->amountField(0)->lineEdit(), QStringLiteral("99999"));
             // The message names the most the row may hold, here the whole total of 18.50 + 1.64.
             // Closing the editor afterwards must leave the typed amount in place for the refusal
             // to follow.
             EXPECT_EQ(editor->amountField(0)->error(), SplitPaymentEditor::overpayMessage(QStringLiteral("$20.14")));
             closeSplit(editor);
         },
         {}, PosProvider::splitOverpaidMessage},
        {"an amount paid typed past the cent is taken to the cent, and the cash field follows it",
         [&](PosScreen*, PosProvider& pos, CartSheet* sheet) {
             pos.addToCart(productNamed(pos, espresso));
             ada(pos);
             // Rounded up to 12.35, which leaves 7.79 of the 20.14 due. That is why a customer is
             // attached and a due date is expected.
             payAmount(sheet, QStringLiteral("12.345"));
             EXPECT_EQ(sheet->paymentBlock()->cashTender()->field()->text(), QStringLiteral("12.35"));
         },
         {{"paid_amount", "12.35"}, {"tendered", "12.35"}, {"change_returned", "0"}, {"due_date", "*"}}},
        {"cash tendered below the amount paid in cash is refused",
         [&](PosScreen*, PosProvider& pos, CartSheet* sheet) {
             pos.addToCart(productNamed(pos, espresso));
             // No amount paid has been entered, so the cash has to cover the full 20.14 and 5 is
             // short.
             typeInto(sheet->paymentBlock()->cashTender()->field()->lineEdit(), QStringLiteral("5"));
             EXPECT_EQ(sheet->paymentBlock()->cashTender()->field()->error(), PosProvider::cashShortMessage);
         },
         {}, PosProvider::cashShortMessage},
        {"an emptied cash field is the exact amount again",
         [&](PosScreen*, PosProvider& pos, CartSheet* sheet) {
             pos.addToCart(productNamed(pos, milk));
             typeInto(sheet->paymentBlock()->cashTender()->field()->lineEdit(), QStringLiteral("5"));
             // The 5 would have given change on a total of 2.99 (2.75 + 0.24 tax). Typing an empty
             // text clears the field, and the tender must return to 2.99 with no change.
             typeInto(sheet->paymentBlock()->cashTender()->field()->lineEdit(), QString());
         },
         {{"tendered", "2.99"}, {"change_returned", "0"}, {"paid_amount", "-"}}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PosScreen* screen = openSaleWithPoints();
        ASSERT_TRUE(screen->sidePanel());
        PosProvider& pos = *screen->pos();
        c.ringUp(screen, pos, screen->sidePanel());
        // An assertion inside `ringUp` leaves just that function, so the failure is looked up
        // here. A failed EXPECT counts as well: a cart that was not built as planned says nothing
        // about the record.
        if (HasFailure())
            return;
        const std::size_t before = demo->syncedSales().size();
        if (c.sent.empty()) {
            CartSheet* sheet = screen->sidePanel();
            EXPECT_FALSE(sheet->completeButton()->isEnabled());
            // A disabled button ignores the press. The checkout is then called directly as well,
            // so that the provider's own refusal is tested and not just the state of the button.
            click(sheet->completeButton());
            EXPECT_FALSE(run(pos.checkout(std::nullopt, std::nullopt)));
            EXPECT_EQ(pos.errorMessage(), c.refusal);
            if (c.refusal == PosProvider::splitOverpaidMessage)
                EXPECT_TRUE(sheet->splitWarning()->isVisible());
            // Gives a wrongly sent sale time to arrive before the count is compared; without the
            // wait it could turn up after the check.
            QTest::qWait(50);
            EXPECT_EQ(demo->syncedSales().size(), before);
            continue;
        }
        // Taken before completing, so the record is held against the total on the sheet at that
        // time and not against what the provider holds afterwards.
        const double shownTotal = pos.grandTotal();
        ASSERT_TRUE(complete(screen, before)) << pos.errorMessage().value_or(QString()).toStdString();
        const json::Object& sale = demo->syncedSales().back().as_object();
        EXPECT_NEAR(json::readDouble(sale, "total"), shownTotal, 0.000001);
        // The kind of comparison follows from the expected text: payments as one string, "-" for
        // absent or null, "*" for present, then numbers, and plain text last.
        for (const auto& [name, expected] : c.sent) {
            SCOPED_TRACE(name);
            const std::string_view key = name;
            if (key == "payments") {
                EXPECT_EQ(paymentsText(sale), expected);
            } else if (expected == u"-") {
                const json::Value* v = json::find(sale, key);
                EXPECT_TRUE(!v || v->is_null());
            } else if (expected == u"*") {
                // The conversion sets `number` and the comma operator drops its result, so the
                // branch depends on whether the text is a number: "15.55" is compared as money,
                // while "SAVE10" goes on to the text comparison.
                EXPECT_TRUE(json::has(sale, key));
            } else if (bool number = false; expected.toDouble(&number), number) {
                // The fallback of -1 keeps a missing field from passing where 0 is expected, as
                // with the change returned.
                EXPECT_NEAR(json::readDouble(sale, key, -1.0), expected.toDouble(), 0.000001);
            } else {
                EXPECT_EQ(json::readString(sale, key), expected);
            }
        }
    }
}

// Carts whose taxes and discounts have fractions of a cent before they are rounded, paid with the amount the
// sheet shows along every way of paying: the sale completes for a walk-in, nothing is due and the record carries
// no due date, no paid amount and no reminder; the payments it lists add up to its total.
TEST_F(CartSheetSaleRecordTest, ThePaymentOfTheTotalShownIsAPaymentInFull)
{
    // Demo catalog: Espresso Beans 1kg 18.50, Oat Milk 1L 2.75 and Croissant 1.90 at 8.875 %; added here, a shirt
    // at 40.00 taxed 10 % and a tea at 12.99 taxed 5 %. Ada Lovelace has 25.00 in her store wallet and 120 points
    // worth 0.05 each, at most 30 % of a cart. SAVE10 takes 10.00 off.
    addShirtAndTea();
    using Step = std::function<void(PosProvider&, CartSheet*)>;
    // Makes a step out of a name and a count, both held by value, so that it can be stored in the
    // table and run later on another screen. The product is looked up again at each run.
    const auto add = [](const QString& name, int times = 1) {
        return [name, times](PosProvider& pos, CartSheet*) {
            for (int i = 0; i < times; ++i)
                pos.addToCart(productNamed(pos, name));
        };
    };
    // Writes an amount with two decimals as a cashier would type it. If the provider kept a hidden
    // fraction, such as 20.141875 for 20.14, the typed figure would not pay it in full.
    const auto shown = [](double amount) { return formatFixed(amount, 2); };
    const auto cashField = [](CartSheet* sheet) { return sheet->paymentBlock()->cashTender()->field(); };

    // The carts: 20.14 (20.141875), 42.66 (42.664), 5.06 (5.0626875), 14.59 (14.591875) and 27.02 (27.0215).
    const Step espresso = add(QStringLiteral("Espresso Beans 1kg"));
    const Step shirtLessPercent = [&](PosProvider& pos, CartSheet* sheet) {
        add(QStringLiteral("Linen Shirt"))(pos, sheet);
        // The discount of 1.336 becomes 1.34, so the total is 40.00 - 1.34 + 4.00 = 42.66. The
        // second argument makes 3.34 a percentage.
        pos.setDiscount(3.34, true);
    };
    // The two taxes of 0.168625 and 0.2440625 are 0.17 and 0.24 once rounded: 4.65 + 0.41 = 5.06.
    const Step croissantAndMilk = [&](PosProvider& pos, CartSheet* sheet) {
        add(QStringLiteral("Croissant"))(pos, sheet);
        add(QStringLiteral("Oat Milk 1L"))(pos, sheet);
    };
    // Attaches the customer itself, because the points need her; the table therefore leaves
    // `withAda` off for this cart. 30 % of 18.50 is 5.55, or 111 points, and 18.50 - 5.55 + 1.64 =
    // 14.59.
    const Step espressoWithPoints = [&](PosProvider& pos, CartSheet* sheet) {
        espresso(pos, sheet);
        attachAda(pos);
        pos.applyRewardPoints(pos.maxRedeemablePoints(), 0.05);
        ASSERT_EQ(pos.redeemedPoints(), 111);
    };
    // Both discounts work together here: 38.97 - 3.90 - 10.00 + 1.95 tax = 27.02.
    const Step teasLessPercentAndCoupon = [&](PosProvider& pos, CartSheet* sheet) {
        add(QStringLiteral("Herbal Tea"), 3)(pos, sheet);
        pos.setDiscount(10, true);
        applyCoupon(sheet, QStringLiteral("SAVE10"));
    };

    // The ways of paying.
    const Step exactCash = [&](PosProvider& pos, CartSheet* sheet) { typeInto(cashField(sheet)->lineEdit(), shown(pos.grandTotal())); };
    // The "Exact" chip on show (a row rebuilt for a new amount lets its old chips go later).
    const auto exactChipOf = [](CashPresetRow* row) -> QPushButton* {
        QApplication::processEvents();
        // Several chips can carry this object name for a moment after a rebuild, so the visible
        // one is picked. Null means none is on show, and the callers assert on it.
        for (QPushButton* chip : row->findChildren<QPushButton*>(QStringLiteral("cashPreset_0"))) {
            if (chip->isVisible())
                return chip;
        }
        return nullptr;
    };
    const Step exactChip = [&](PosProvider&, CartSheet* sheet) {
        QPushButton* chip = exactChipOf(sheet->paymentBlock()->cashTender()->presets());
        ASSERT_TRUE(chip);
        EXPECT_EQ(chip->text(), QStringLiteral("Exact"));
        click(chip);
    };
    const Step amountPaidAsOffered = [&](PosProvider& pos, CartSheet* sheet) {
        click(sheet->pill(QStringLiteral("paid")));
        auto* dialog = waitForChild<AmountPaidDialog>(QStringLiteral("amountPaidDialog"));
        ASSERT_TRUE(dialog);
        // The dialog must open with the total already filled in; Return then accepts it without
        // any typing, which is the case under test.
        EXPECT_EQ(dialog->field()->text(), shown(pos.grandTotal()));
        QTest::keyClick(dialog->field()->lineEdit(), Qt::Key_Return);
        EXPECT_TRUE(eventually([] { return !visibleChild<AmountPaidDialog>(QStringLiteral("amountPaidDialog")); }));
    };
    const Step oneSplitRow = [&](PosProvider& pos, CartSheet* sheet) {
        SplitPaymentEditor* editor = openSplit(sheet);
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->amountField(0)->text(), shown(pos.grandTotal()));
        EXPECT_EQ(editor->amountField(0)->error(), QString()) << "the row opens holding the total";
        // Typing the same figure again sends it through the check for typed amounts, which must
        // accept a row equal to the total. Opening the row alone would not exercise that.
        typeInto(editor->amountField(0)->lineEdit(), shown(pos.grandTotal()));
        EXPECT_EQ(editor->amountField(0)->error(), QString());
        EXPECT_EQ(editor->remainingDueText(), QStringLiteral("$0.00"));
        closeSplit(editor);
    };
    const Step twoSplitRows = [&](PosProvider& pos, CartSheet* sheet) {
        SplitPaymentEditor* editor = openSplit(sheet);
        ASSERT_TRUE(editor);
        typeInto(editor->amountField(0)->lineEdit(), QStringLiteral("2"));
        click(editor->findChild<QPushButton*>(QStringLiteral("addSplitRow")));
        ASSERT_TRUE(eventually([&] { return pos.splitPayments().size() == 2u; }));
        // The row's text is read before the helper clears the field, so the remainder is typed
        // back unchanged. For the 27.02 cart that is 25.02 after the first 2.00.
        typeInto(editor->amountField(1)->lineEdit(), editor->amountField(1)->text());
        // No amount is passed, just the method, so the two rows differ in how they are paid while
        // their sum must stay the total.
        pos.updateSplitRow(1, std::nullopt, QStringLiteral("card"));
        EXPECT_EQ(editor->amountField(1)->error(), QString());
        closeSplit(editor);
    };
    const Step walletRestTyped = [&](PosProvider& pos, CartSheet* sheet) {
        click(sheet->findChild<QWidget*>(QStringLiteral("paymentMethodChip_wallet")));
        // Holds while the wallet's 25.00 is less than the total: 42.66 leaves 17.66 to pay in
        // cash, and 27.02 leaves 2.02. A cart of 25.00 or less would not bring up the field used
        // next.
        ASSERT_TRUE(pos.isPartialWallet());
        SecondaryCashTenderInput* rest = sheet->paymentBlock()->walletCard()->secondaryCash();
        ASSERT_TRUE(rest);
        typeInto(rest->field()->lineEdit(), shown(pos.walletRemainingAmount()));
    };
    const Step walletRestExactChip = [&](PosProvider& pos, CartSheet* sheet) {
        click(sheet->findChild<QWidget*>(QStringLiteral("paymentMethodChip_wallet")));
        ASSERT_TRUE(pos.isPartialWallet());
        SecondaryCashTenderInput* rest = sheet->paymentBlock()->walletCard()->secondaryCash();
        ASSERT_TRUE(rest);
        QPushButton* chip = exactChipOf(rest->presets());
        ASSERT_TRUE(chip);
        click(chip);
    };

    struct Case {
        const char* name;
        Step cart;
        Step pay;
        // False leaves the sale to a walk-in, except for the cart with points, which attaches the
        // customer by itself. The wallet cases need it set.
        bool withAda = false;
    };
    const std::vector<Case> cases = {
        {"8.875 %, exact cash typed", espresso, exactCash},
        {"8.875 %, the Exact chip", espresso, exactChip},
        {"10 % less 3.34 %, the amount paid as offered, walk-in", shirtLessPercent, amountPaidAsOffered},
        {"10 % less 3.34 %, the amount paid as offered, a customer", shirtLessPercent, amountPaidAsOffered, true},
        {"two lines at 8.875 %, the split row as it opens and retyped", croissantAndMilk, oneSplitRow},
        {"5 % less 10 % and a coupon, two split rows", teasLessPercentAndCoupon, twoSplitRows},
        {"8.875 % less points, the Exact chip", espressoWithPoints, exactChip},
        {"10 % less 3.34 %, the wallet in part and the rest typed", shirtLessPercent, walletRestTyped, true},
        {"5 % less 10 % and a coupon, the wallet in part and the rest by the Exact chip", teasLessPercentAndCoupon,
         walletRestExactChip, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PosScreen* screen = openSaleWithPoints();
        ASSERT_TRUE(screen->sidePanel());
        CartSheet* sheet = screen->sidePanel();
        PosProvider& pos = *screen->pos();
        c.cart(pos, sheet);
        if (c.withAda)
            attachAda(pos);
        const double total = pos.grandTotal();
        // Compared exactly: rounding the total to cents must change nothing, so the provider
        // already holds a whole amount and not one rounded for display.
        EXPECT_EQ(money::cents(total), total) << "a whole total";
        c.pay(pos, sheet);
        QApplication::processEvents();

        // Exactly zero, with no tolerance. A remainder of a fraction of a cent would be enough to
        // make the sale look part paid.
        EXPECT_EQ(pos.dueAmount(), 0.0);
        EXPECT_FALSE(sheet->dueWarning()->isVisible());
        for (const auto& [label, value] : sheet->totalsRows())
            EXPECT_NE(label, QStringLiteral("Due Balance")) << value.toStdString();
        // The payment block and its cash field are not there for each way of paying, so both
        // pointers are checked first.
        if (sheet->paymentBlock() && sheet->paymentBlock()->cashTender())
            EXPECT_EQ(cashField(sheet)->error(), QString());
        EXPECT_TRUE(sheet->completeButton()->isEnabled());

        const std::size_t before = demo->syncedSales().size();
        if (!complete(screen, before)) {
            ADD_FAILURE() << "not completed: " << pos.errorMessage().value_or(QString()).toStdString();
            // Moves on to the next case, so one cart that does not complete does not hide the
            // results of the others.
            continue;
        }
        const json::Object& sale = demo->syncedSales().back().as_object();
        EXPECT_EQ(json::readDouble(sale, "total"), total);
        for (const char* key : {"due_date", "due_reminder_at", "paid_amount"}) {
            const json::Value* v = json::find(sale, key);
            EXPECT_TRUE(!v || v->is_null()) << key;
        }
        // A record can do without a list of payments; the sum is checked where there is one. The
        // small tolerance covers the error of adding doubles, far below a cent.
        if (const json::Value* payments = json::find(sale, "payments"); payments && payments->is_array()) {
            double sum = 0.0;
            for (const json::Value& row : payments->as_array())
                sum += json::readDouble(row.as_object(), "amount");
            EXPECT_NEAR(sum, total, 1e-9) << paymentsText(sale).toStdString();
        }
    }
}

// Taxes that end in exactly half a cent (0.165, held as 0.16499…) are rounded up, on the decimal value they stand
// for, so the total is whole. What the sheet says is left after a first payment is the total shown less that
// payment, and that is the amount that pays the rest: the split editor's remaining line, the row Add Payment Row
// adds and the most a row may hold, the due line under Amount Paid (and the receipt's), and what the store wallet
// leaves to pay in cash.
TEST_F(CartSheetSaleRecordTest, WhatIsLeftOfAHalfCentTotalIsWhatPaysIt)
{
    // Beside the demo's catalog (Chocolate Bar 1.50 at 8.875 %): two products taxed 5 % and two taxed 12.5 %.
    const std::vector<std::tuple<int, const char*, double, double>> added = {
        {903, "Tonic Water", 1.10, 5.0},
        {904, "Ginger Shot", 0.70, 5.0},
        {905, "Ceramic Mug", 3.08, 12.5},
        {906, "Shortbread", 0.55, 12.5},
    };
    for (const auto& [id, name, price, rate] : added) {
        demo->products().push_back(json::Object{{"id", id}, {"name", name}, {"price", price}, {"tax_rate", rate},
                                                {"stock_quantity", 50}, {"category_id", 1}, {"is_active", true}});
    }
    // The figures follow from price, quantity and rate, and must agree with each other. For three
    // Ginger Shots: 2.10 + 0.105 tax, taken as 0.11, is 2.21; less the first payment of 2.00 that
    // leaves 0.21.
    struct Cart {
        const char* name;
        const char* product;
        int quantity;
        double total; // as worked out
        QString totalShown;
        double first; // the first payment
        QString left; // the total shown less the first payment
    };
    // Taxes of 0.165, 0.105, 0.385, 0.275 and 1.065: each held below or above the half, each rounded up.
    const std::vector<Cart> carts = {
        {"5 %, 3 x 1.10", "Tonic Water", 3, 3.47, "$3.47", 2.0, "$1.47"},
        {"5 %, 3 x 0.70", "Ginger Shot", 3, 2.21, "$2.21", 2.0, "$0.21"},
        {"12.5 %, 1 x 3.08", "Ceramic Mug", 1, 3.47, "$3.47", 2.0, "$1.47"},
        {"12.5 %, 4 x 0.55", "Shortbread", 4, 2.48, "$2.48", 2.0, "$0.48"},
        {"8.875 %, 8 x Chocolate Bar", "Chocolate Bar", 8, 13.07, "$13.07", 8.0, "$5.07"},
    };
    enum class Way { split, amountPaid, wallet };
    const std::vector<std::pair<Way, const char*>> ways = {
        {Way::split, "split"}, {Way::amountPaid, "amount paid, the rest due"}, {Way::wallet, "wallet in part"}};
    const CurrencyFormatter money(QStringLiteral("$"));
    // Returns the value shown beside a label in the totals, or "(none)" when there is no such row.
    // No formatted amount looks like that, so a missing row can be tested as well.
    const auto row = [](CartSheet* sheet, const QString& label) {
        for (const auto& [l, v] : sheet->totalsRows()) {
            if (l == label)
                return v;
        }
        return QStringLiteral("(none)");
    };
    // Treats a missing field and a null one alike, as both tell the reader of the record that
    // there is nothing.
    const auto absent = [](const json::Object& sale, const char* key) {
        const json::Value* v = json::find(sale, key);
        return !v || v->is_null();
    };

    for (const Cart& cart : carts) {
        // Each cart is paid in each of the three ways, on a new screen each time, because a
        // payment changes the cart's state.
        for (const auto& [way, wayName] : ways) {
            SCOPED_TRACE(std::string(cart.name) + ", " + wayName);
            PosScreen* screen = openSaleWithPoints();
            ASSERT_TRUE(screen->sidePanel());
            CartSheet* sheet = screen->sidePanel();
            PosProvider& pos = *screen->pos();
            for (int i = 0; i < cart.quantity; ++i)
                pos.addToCart(productNamed(pos, QString::fromLatin1(cart.product)));
            // An exact comparison, and one that stops the test: the amounts left below are worked
            // out from this total and would mean nothing if it were off.
            ASSERT_EQ(pos.grandTotal(), cart.total);
            QApplication::processEvents();
            EXPECT_EQ(row(sheet, QStringLiteral("Grand Total")), cart.totalShown);
            const QString first = formatFixed(cart.first, 2);
            // Cuts off the currency sign, which is one character here, to get the text a money
            // field holds: "$1.47" becomes "1.47".
            const QString left = cart.left.mid(1); // as typed: 1.46

            switch (way) {
            case Way::split: {
                SplitPaymentEditor* editor = openSplit(sheet);
                ASSERT_TRUE(editor);
                typeInto(editor->amountField(0)->lineEdit(), first);
                EXPECT_EQ(editor->remainingDueText(), cart.left);
                click(editor->findChild<QPushButton*>(QStringLiteral("addSplitRow")));
                // Waits for the second row both in the provider and in the editor, since the field
                // of that row is fetched right after.
                ASSERT_TRUE(eventually([&] { return pos.splitPayments().size() == 2u && editor->rowCount() == 2; }));
                MoneyField* rest = editor->amountField(1);
                EXPECT_EQ(rest->text(), left);
                EXPECT_EQ(rest->error(), QString());
                // A cent more than what is left is refused under the row, which names what is left.
                typeInto(rest->lineEdit(), formatFixed(left.toDouble() + 0.01, 2));
                EXPECT_EQ(rest->error(), SplitPaymentEditor::overpayMessage(cart.left));
                EXPECT_FALSE(sheet->completeButton()->isEnabled());
                // Putting the right amount back must clear both the error and the remainder, so
                // the refusal above leaves nothing behind that would stop the sale.
                typeInto(rest->lineEdit(), left);
                EXPECT_EQ(rest->error(), QString());
                EXPECT_EQ(editor->remainingDueText(), QStringLiteral("$0.00"));
                closeSplit(editor);
                break;
            }
            case Way::amountPaid:
                // This way leaves a balance open, so the customer who owes it is attached before
                // the payment is entered.
                attachAda(pos);
                payAmount(sheet, first);
                EXPECT_EQ(row(sheet, QStringLiteral("Amount Paid")), money.format(cart.first));
                EXPECT_EQ(row(sheet, QStringLiteral("Due Balance")), cart.left);
                break;
            case Way::wallet: {
                // Her balance is set to the first payment, so the wallet pays exactly that and the
                // same remainder is expected as in the other ways: 13.07 - 8.00 = 5.07 for the
                // chocolate bars.
                attachAda(pos, {}, cart.first);
                click(sheet->findChild<QWidget*>(QStringLiteral("paymentMethodChip_wallet")));
                ASSERT_TRUE(pos.isPartialWallet());
                QApplication::processEvents();
                EXPECT_EQ(row(sheet, QStringLiteral("Remaining (CASH)")), cart.left);
                EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("walletDueBadge"))->text(), QStringLiteral("Due: ") + cart.left);
                EXPECT_TRUE(sheet->findChild<QLabel*>(QStringLiteral("walletPartialLine"))->text().endsWith(cart.left + u':'));
                SecondaryCashTenderInput* rest = sheet->paymentBlock()->walletCard()->secondaryCash();
                ASSERT_TRUE(rest);
                EXPECT_EQ(rest->field()->text(), left);
                // The first preset is read next, and reading the front of an empty list is
                // undefined, so the test stops here if there is none.
                ASSERT_FALSE(rest->presets()->presets().empty());
                EXPECT_EQ(formatFixed(rest->presets()->presets().front(), 2), left) << "the Exact chip";
                typeInto(rest->field()->lineEdit(), left);
                EXPECT_EQ(rest->field()->error(), QString());
                // The cash handed over equals what is left, so no change may be shown; a hidden
                // fraction of a cent would surface here.
                EXPECT_EQ(rest->changeText(), QString());
                break;
            }
            }
            QApplication::processEvents();
            const bool due = way == Way::amountPaid;
            // Expected hidden in the part-paid case too, where a customer is attached and the
            // balance has its own row in the totals.
            EXPECT_EQ(sheet->dueWarning()->isVisible(), false);
            if (!due)
                EXPECT_EQ(row(sheet, QStringLiteral("Due Balance")), QStringLiteral("(none)"));
            ASSERT_TRUE(sheet->completeButton()->isEnabled()) << pos.errorMessage().value_or(QString()).toStdString();

            // The receipt shows what the sheet showed, before the sale and after it.
            const std::size_t before = demo->syncedSales().size();
            // The two presses are made here and not through `complete`, because the preview's data
            // must be read between them.
            click(sheet->completeButton());
            ASSERT_TRUE(eventually([&] { return qobject_cast<InvoicePreviewScreen*>(nav->top()) != nullptr; }));
            auto* preview = qobject_cast<InvoicePreviewScreen*>(nav->top());
            EXPECT_EQ(money.format(preview->data().dueAmount), due ? cart.left : QStringLiteral("$0.00"));
            click(preview->findChild<QPushButton*>(QStringLiteral("confirmSaleButton")));
            ASSERT_TRUE(eventually([&] { return demo->syncedSales().size() > before; }))
                << pos.errorMessage().value_or(QString()).toStdString();
            // Opens once the sale is recorded, with the finished invoice. It is closed again below
            // so that the next round does not find this sheet in place of its own.
            auto* invoice = waitForChild<UnifiedDocumentDispatchSheet>(QStringLiteral("unifiedDocumentDispatchSheet"));
            ASSERT_TRUE(invoice);
            EXPECT_EQ(money.format(invoice->data().dueAmount), due ? cart.left : QStringLiteral("$0.00"));
            click(invoice->findChild<QWidget*>(QStringLiteral("dispatchSheetClose")));
            EXPECT_TRUE(eventually([] { return !visibleChild<UnifiedDocumentDispatchSheet>(QStringLiteral("unifiedDocumentDispatchSheet")); }));

            // The record keeps the total as worked out; its payments add up to it; a due only where one is left.
            const json::Object& sale = demo->syncedSales().back().as_object();
            // Exact equality is possible because the total is rounded before it is sent; a
            // tolerance would let a stray fraction through.
            EXPECT_EQ(json::readDouble(sale, "total"), cart.total);
            EXPECT_EQ(absent(sale, "due_date"), !due);
            EXPECT_EQ(absent(sale, "due_reminder_at"), !due);
            if (due) {
                EXPECT_EQ(json::readDouble(sale, "paid_amount"), cart.first);
                // A part-paid sale ends here: its paid amount is the one to check, while the sum
                // of payments below is meant for sales paid in full.
                continue;
            }
            EXPECT_TRUE(absent(sale, "paid_amount"));
            const json::Value* payments = json::find(sale, "payments");
            ASSERT_TRUE(payments && payments->is_array());
            double sum = 0.0;
            for (const json::Value& p : payments->as_array())
                sum += json::readDouble(p.as_object(), "amount");
            EXPECT_NEAR(sum, cart.total, 1e-9) << paymentsText(sale).toStdString();
            if (way == Way::wallet) {
                // The wallet row comes first in the list and holds her whole balance; the cash
                // tendered is then the remainder, with no change.
                EXPECT_EQ(json::readDouble(payments->as_array()[0].as_object(), "amount"), cart.first);
                EXPECT_EQ(json::readDouble(sale, "tendered"), left.toDouble());
                EXPECT_EQ(json::readDouble(sale, "change_returned"), 0.0);
            }
        }
    }
}

// A fraction of a cent in every part of a counter sale: a tax at 8.875 %, 5 % and 12.5 %, a discount, a coupon
// the server values to a tenth of a cent, points worth half a cent, and a currency without cents. The sheet shows
// whole amounts that add up (the lines to the subtotal, the line taxes to the tax, the rows to the grand total),
// and the record the server received carries exactly those: each amount whole, each one the sheet showed, and
// what was paid and what is left due add up to the total.
TEST_F(CartSheetSaleRecordTest, AHalfCentSaleIsShownRecordedAndSentInWholeUnits)
{
    using testserver::RecordedRequest;
    using testserver::ServerReply;
    // Prices and rates are chosen so that the tax ends in half a cent, or for the Rice Cracker in
    // half a yen: 3 x 44 at 12.5 % is 16.5.
    const std::vector<std::tuple<int, const char*, double, double>> added = {
        {911, "Tonic Water", 1.10, 5.0},
        {912, "Shortbread", 0.55, 12.5},
        {913, "Rice Cracker", 44.0, 12.5},
    };
    for (const auto& [id, name, price, rate] : added) {
        demo->products().push_back(json::Object{{"id", id}, {"name", name}, {"price", price}, {"tax_rate", rate},
                                                {"stock_quantity", 50}, {"category_id", 1}, {"is_active", true}});
    }
    // A coupon the server values at a tenth of a cent.
    server.route("POST", QStringLiteral("/api/v1/storefront/coupons/validate"),
                 ServerReply::json(json::Object{{"valid", true}, {"code", "HALFCENT"}, {"discount_amount", 1.235}}));

    using Step = std::function<void(PosScreen*, PosProvider&, CartSheet*)>;
    // Adds a product by pressing its tile, unlike the other tests that call the provider. The
    // tile's index is its place in the filtered list, so the name is looked up there on each run.
    const auto tap = [](const char* name, int times) {
        return [name, times](PosScreen* screen, PosProvider& pos, CartSheet*) {
            const std::vector<const ProductModel*> shown = pos.filteredProducts();
            const auto at = std::find_if(shown.begin(), shown.end(),
                                         [&](const ProductModel* p) { return p->name == QLatin1String(name); });
            ASSERT_NE(at, shown.end()) << name;
            for (int i = 0; i < times; ++i)
                tapProduct(screen, int(at - shown.begin()));
            // Waits until the presses have reached the cart. The count is of units, not lines:
            // eight presses on one product must give eight.
            ASSERT_TRUE(eventually([&] { return pos.cartCount() == times; }));
        };
    };
    const Step none = [](PosScreen*, PosProvider&, CartSheet*) {};
    // The wallet holds 5.00 here in place of the usual 25.00, so it covers part of the 11.83
    // coupon cart and cash has to pay the other 6.83.
    const Step ada = [](PosScreen*, PosProvider& pos, CartSheet*) { attachAda(pos, QStringLiteral("+15550111"), 5.0); };
    const Step fifteenPercentOff = [](PosScreen*, PosProvider&, CartSheet* sheet) {
        click(sheet->pill(QStringLiteral("discount")));
        auto* dialog = waitForChild<QWidget>(QStringLiteral("discountDialog"));
        ASSERT_TRUE(dialog);
        // The percentage chip is pressed before typing, so that the 15 is taken as 15 % and not as
        // an amount.
        click(dialog->findChild<QPushButton*>(QStringLiteral("discountPercentChip")));
        typeInto(dialog->findChild<FormField*>(QStringLiteral("discountValueField"))->lineEdit(), QStringLiteral("15"));
        click(dialog->findChild<QPushButton*>(QStringLiteral("discountApply")));
        EXPECT_TRUE(eventually([] { return !visibleChild<QWidget>(QStringLiteral("discountDialog")); }));
    };
    const Step coupon = [&](PosScreen* screen, PosProvider& pos, CartSheet* sheet) {
        ada(screen, pos, sheet);
        applyCoupon(sheet, QStringLiteral("HALFCENT"));
    };
    const Step points = [&](PosScreen* screen, PosProvider& pos, CartSheet* sheet) {
        // Replaces the worth of 0.05 set when the screen was opened. At 0.005 a point, the 111
        // points are worth 0.555; they lie above the minimum of 100 and below the 30 % limit of
        // 5.55.
        pos.setLoyaltySource([] {
            LoyaltySettings s;
            s.redemptionValuePerPoint = 0.005;
            s.minPointsToRedeem = 100;
            s.maxRedemptionPercentage = 30;
            return s;
        });
        ada(screen, pos, sheet);
        // Lets the sheet show the customer just attached, as the redeem button is looked up next.
        QApplication::processEvents();
        click(sheet->findChild<QPushButton*>(QStringLiteral("loyaltyRedeem")));
        auto* dialog = waitForChild<PointsRedeemDialog>(QStringLiteral("pointsRedeemDialog"));
        ASSERT_TRUE(dialog);
        typeInto(dialog->pointsField(), QStringLiteral("111"));
        click(dialog->findChild<QPushButton*>(QStringLiteral("pointsApply")));
        EXPECT_TRUE(eventually([] { return !visibleChild<PointsRedeemDialog>(QStringLiteral("pointsRedeemDialog")); }));
        EXPECT_EQ(pos.redeemedPoints(), 111);
    };

    // The ways of paying.
    const Step cashAsShown = none;
    const auto cashTyped = [](const char* text) {
        return [text](PosScreen*, PosProvider&, CartSheet* sheet) {
            typeInto(sheet->paymentBlock()->cashTender()->field()->lineEdit(), QString::fromLatin1(text));
        };
    };
    const auto paidNow = [](const char* text) {
        return [text](PosScreen*, PosProvider&, CartSheet* sheet) { payAmount(sheet, QString::fromLatin1(text)); };
    };
    const Step splitOneAndTheRest = [](PosScreen*, PosProvider& pos, CartSheet* sheet) {
        SplitPaymentEditor* editor = openSplit(sheet);
        ASSERT_TRUE(editor);
        // With 1.00 in the first row the added one takes the rest, 1.48 of the 2.48 total. The
        // second row is then switched to card, which leaves its amount alone.
        typeInto(editor->amountField(0)->lineEdit(), QStringLiteral("1"));
        click(editor->findChild<QPushButton*>(QStringLiteral("addSplitRow")));
        ASSERT_TRUE(eventually([&] { return pos.splitPayments().size() == 2u && editor->rowCount() == 2; }));
        pos.updateSplitRow(1, std::nullopt, QStringLiteral("card"));
        closeSplit(editor);
    };
    // Nothing is typed for the cash part, so the remainder the sheet fills in by itself is what
    // gets recorded.
    const Step walletThenCash = [](PosScreen*, PosProvider& pos, CartSheet* sheet) {
        click(sheet->findChild<QWidget*>(QStringLiteral("paymentMethodChip_wallet")));
        ASSERT_TRUE(pos.isPartialWallet());
    };

    struct Case {
        const char* name;
        Step cart;
        Step adjust;
        Step pay;
        QString grandTotal; // as the sheet shows it
        const char* currency = "USD";
    };
    // Each part is rounded before the parts are added, and that shows in the totals: the points
    // case is 18.50 - 0.56 + 1.64 = 19.58, whereas rounding the exact 19.586875 would give 19.59.
    const std::vector<Case> cases = {
        // 148.00 + 13.135 tax.
        {"8.875 %, 8 x 18.50, the cash as shown", tap("Espresso Beans 1kg", 8), none, cashAsShown, "$161.14"},
        // 3.30 + 0.165 tax, 2.00 paid now.
        {"5 %, 3 x 1.10, part paid", tap("Tonic Water", 3), ada, paidNow("2"), "$3.47"},
        // 2.20 + 0.275 tax, split 1.00 and the rest.
        {"12.5 %, 4 x 0.55, split", tap("Shortbread", 4), none, splitOneAndTheRest, "$2.48"},
        // 3.30 less 0.495 + 0.165 tax, 5.00 handed over.
        {"15 % off 3.30 at 5 %, change given", tap("Tonic Water", 3), fifteenPercentOff, cashTyped("5"), "$2.97"},
        // 12.00 less 1.235 + 1.065 tax, 5.00 from the wallet and the rest in cash.
        {"a coupon of 1.235 at 8.875 %, wallet and cash", tap("Chocolate Bar", 8), coupon, walletThenCash, "$11.83"},
        // 18.50 less 111 x 0.005 + 1.641875 tax.
        {"111 points worth 0.555 at 8.875 %", tap("Espresso Beans 1kg", 1), points, cashAsShown, "$19.58"},
        // 132 + 16.5 tax, 100 paid now.
        {"no cents: 3 x 44 at 12.5 %, part paid", tap("Rice Cracker", 3), ada, paidNow("100"), QStringLiteral("¥149.00"),
         "JPY"},
    };

    // An amount in a text ("+$1.64", "-¥6.00", "161.14"), with its sign.
    const auto amountOf = [](const QString& text) {
        // Tied to the end of the text, so earlier numbers are passed over: "Tax (8.875%): +$1.64"
        // gives 1.64. A minus ahead of the currency sign is kept apart, and "-¥6.00" becomes -6.
        static const QRegularExpression number(QStringLiteral("(-?)[^\\d-]*([\\d,]+\\.\\d+|\\d+)\\s*$"));
        const QRegularExpressionMatch m = number.match(text);
        // A label that is missing from the rows map reads as an empty text, which does not match
        // and so is reported here.
        EXPECT_TRUE(m.hasMatch()) << text.toStdString();
        const double value = m.captured(2).remove(u',').toDouble();
        return m.captured(1).isEmpty() ? value : -value;
    };
    // Every amount the sheet shows, in its labels and its money fields.
    const auto shownAmounts = [&](CartSheet* sheet) {
        // The sign stays outside the match, so a discount shown as "-$1.24" is collected as 1.24,
        // the way the record holds it.
        static const QRegularExpression money(QStringLiteral("[$¥]([\\d,]+\\.\\d{2})"));
        std::vector<double> shown;
        for (const QLabel* label : sheet->findChildren<QLabel*>()) {
            if (!label->isVisible())
                continue;
            for (const QRegularExpressionMatch& m : money.globalMatch(label->text()))
                shown.push_back(m.captured(1).remove(u',').toDouble());
        }
        for (const MoneyField* field : sheet->findChildren<MoneyField*>()) {
            // Money fields hold their number without a currency sign, so they are read by the
            // other pattern. Empty ones are passed over, as they would be reported as having no
            // amount.
            if (field->isVisible() && !field->text().trimmed().isEmpty())
                shown.push_back(amountOf(field->text()));
        }
        return shown;
    };
    // Turns amounts into whole hundredths, so sums and comparisons are done on integers without
    // rounding error: 161.14 is 16114. Yen go through the same scale, 149 as 14900.
    const auto units = [](double amount) { return std::llround(amount * 100.0); };

    QString currency = QStringLiteral("USD");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The company's currency is changed while signed out and the user signs in again, so the
        // new session starts with it. The change stays in force for the cases that follow, which
        // is why the yen case is last.
        if (currency != QLatin1String(c.currency)) {
            currency = QString::fromLatin1(c.currency);
            run(auth->logout());
            demo->company()["currency"] = c.currency;
            demo->company()["currency_symbol"] = "¥";
            ASSERT_TRUE(run(auth->login(QString(), demo->ownerLogin(), demo->ownerPassword())));
        }
        const int decimals = money::minorDecimals(currency);
        PosScreen* screen = openSaleWithPoints();
        ASSERT_TRUE(screen->sidePanel());
        CartSheet* sheet = screen->sidePanel();
        PosProvider& pos = *screen->pos();
        // The order matters: discounts need a filled cart, and the payment has to be entered
        // against the final total.
        for (const Step& step : {c.cart, c.adjust, c.pay}) {
            step(screen, pos, sheet);
            QApplication::processEvents();
            // A failed assertion inside a step leaves just that step, so the loop has to ask for
            // it here. Failed EXPECTs are let through, and the remaining checks still run.
            if (HasFatalFailure())
                return;
        }

        // The sheet: the lines add up to the subtotal and the line taxes to the tax; the rows above the grand total
        // (the subtotal, each discount taken off, the tax added) add up to it.
        std::map<QString, QString> rows;
        std::vector<std::pair<QString, QString>> above;
        for (const auto& [label, value] : sheet->totalsRows()) {
            // Collects rows up to and including the grand total, because the label enters the map
            // after this test. The last entry is then removed, leaving the parts that must add up
            // to it; rows below, such as the due balance, stay out.
            if (rows.empty() || !rows.contains(QStringLiteral("Grand Total")))
                above.emplace_back(label, value);
            rows[label] = value;
        }
        EXPECT_EQ(rows[QStringLiteral("Grand Total")].toStdString(), c.grandTotal.toStdString());
        above.pop_back(); // the grand total itself
        qint64 lines = 0;
        qint64 lineTaxes = 0;
        // Adds the amounts as printed on the lines, not the provider's figures, so a line rounded
        // differently from the total is noticed.
        for (int i = 0; i < sheet->lineCount(); ++i) {
            lines += units(amountOf(sheet->lineRow(i)->totalShown()));
            lineTaxes += units(amountOf(sheet->lineRow(i)->taxShown()));
        }
        EXPECT_EQ(lines, units(amountOf(rows[QStringLiteral("Subtotal")])));
        EXPECT_EQ(lineTaxes, units(amountOf(rows[QStringLiteral("Tax")])));
        qint64 rowSum = 0;
        qint64 discounts = 0;
        // Discount rows carry a minus, so the signed sum must equal the grand total. They are also
        // gathered as a positive figure, since the record has one discount field for the manual
        // discount, the coupon and the points together.
        for (const auto& [label, value] : above) {
            rowSum += units(amountOf(value));
            if (value.startsWith(u'-'))
                discounts -= units(amountOf(value));
        }
        EXPECT_EQ(rowSum, units(amountOf(rows[QStringLiteral("Grand Total")])));
        // Collected before the sale is completed, while the sheet still shows this cart.
        const std::vector<double> shown = shownAmounts(sheet);
        const QString dueRow = QStringLiteral("Due Balance");
        const qint64 dueShown = rows.contains(dueRow) ? units(amountOf(rows[dueRow])) : 0;

        const std::size_t before = demo->syncedSales().size();
        ASSERT_TRUE(complete(screen, before)) << pos.errorMessage().value_or(QString()).toStdString();
        // Reads the body of the request itself and not the sale as the demo server keeps it, so
        // the numbers are those that went over the wire.
        const std::vector<RecordedRequest> pushes = server.requestsTo(QStringLiteral("/api/v1/pos/sync-push"));
        ASSERT_FALSE(pushes.empty());
        // The last sale of the last request is this one. It is copied, because the parsed document
        // it belongs to is gone at the end of the statement.
        const json::Object sale = json::parse(pushes.back().body).as_object().at("sales").as_array().back().as_object();
        SCOPED_TRACE(pushes.back().body.toStdString());

        // The record: the grand total, the tax and the discount shown, and every amount one the sheet showed.
        EXPECT_EQ(units(json::readDouble(sale, "total")), units(amountOf(rows[QStringLiteral("Grand Total")])));
        EXPECT_EQ(units(json::readDouble(sale, "tax_amount")), units(amountOf(rows[QStringLiteral("Tax")])));
        EXPECT_EQ(units(json::readDouble(sale, "discount")), discounts);
        std::vector<std::pair<std::string, double>> recorded;
        for (const char* key : {"total", "discount", "tax_amount", "paid_amount", "tendered", "change_returned"}) {
            // Fields that are absent are left out, so the checks below apply to the amounts really
            // sent. The rows of the payment list are added in the same way.
            if (const std::optional<double> v = json::readOptDouble(sale, key))
                recorded.emplace_back(key, *v);
        }
        const json::Array payments = json::readArray(sale, "payments");
        double paidInRows = 0.0;
        for (const json::Value& row : payments) {
            for (const char* key : {"amount", "tendered", "change_returned"}) {
                if (const std::optional<double> v = json::readOptDouble(row.as_object(), key))
                    recorded.emplace_back(std::string("payments.") + key, *v);
            }
            paidInRows += json::readDouble(row.as_object(), "amount");
        }
        for (const auto& [key, value] : recorded) {
            SCOPED_TRACE(key);
            // Rounding must change nothing, so 13.135 would fail in dollars and 16.5 in yen. The
            // comparison is exact on purpose.
            EXPECT_EQ(money::round(value, decimals), value) << "a whole amount";
            // Zero is exempt, as the sheet need not print a "0.00" for something that does not
            // apply.
            if (value != 0.0)
                EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](double s) { return units(s) == units(value); }))
                    << value << " was not shown";
        }

        // What was paid and what is left due add up to the total.
        const std::optional<double> paidAmount = json::readOptDouble(sale, "paid_amount");
        // The paid amount counts if it was sent. Without it the payment rows are summed, and
        // without rows the sale was paid in full, so the total is used.
        const double paid = paidAmount ? *paidAmount : payments.empty() ? json::readDouble(sale, "total") : paidInRows;
        // For the yen case this reads 100 + 49 = 149. The due part comes from the row on the
        // sheet, which ties the screen to the record.
        EXPECT_EQ(units(paid) + dueShown, units(json::readDouble(sale, "total")));
        EXPECT_EQ(json::has(sale, "due_date"), dueShown > 0);
    }
}

// The rate must be printed with the decimals it has: 8.875 is not shortened to 8.88, and 10.0 is
// written as 10. The taxes are those of one unit each, 1.64 on 18.50 and 4.00 on 40.00.
TEST_F(CartSheetSaleRecordTest, ALineNamesItsTaxRateAsTheTenantSetIt)
{
    addShirtAndTea();
    PosScreen* screen = openPos();
    PosProvider& pos = *screen->pos();
    pos.addToCart(productNamed(pos, QStringLiteral("Espresso Beans 1kg")));
    pos.addToCart(productNamed(pos, QStringLiteral("Linen Shirt")));
    QApplication::processEvents();
    CartSheet* sheet = screen->sidePanel();
    ASSERT_EQ(sheet->lineCount(), 2);
    EXPECT_EQ(sheet->lineRow(0)->taxShown(), QStringLiteral("Tax (8.875%): +$1.64"));
    EXPECT_EQ(sheet->lineRow(1)->taxShown(), QStringLiteral("Tax (10%): +$4.00"));
}

TEST_F(CartSheetSaleRecordTest, TheCouponMessageNamesTheAmountTakenOff)
{
    PosScreen* screen = openPos();
    PosProvider& pos = *screen->pos();
    pos.addToCart(productNamed(pos, QStringLiteral("Croissant")));
    applyCoupon(screen->sidePanel(), QStringLiteral("SAVE10"));
    // The server's 10.00 is more than the 1.90 the cart has: the cart takes 1.90 off, and says so.
    EXPECT_DOUBLE_EQ(pos.couponDiscount(), 1.9);
    // The message must give the amount really taken off; naming the coupon's nominal value would
    // promise 10.00 on a cart of 1.90.
    EXPECT_EQ(SnackBar::of(window.get())->text(), QStringLiteral("Coupon applied! -$1.90 off"));
}

// The cart leaves the counter at once, but it is listed as held and the cashier is told it is kept only once it is
// on disk: while the preferences' writer waits for a busy disk the window keeps turning and no confirmation shows.
// A disk that refuses the file says so instead, and the cart is listed for this run.
TEST_F(CartSheetSaleRecordTest, HoldingTheCartIsConfirmedOnTheScreenThatStaysOnceItIsOnDisk)
{
    PosScreen* screen = openPos();
    PosProvider& pos = *screen->pos();
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    // Holds up the preferences' writer until the test lets it go, which plays the part of a slow
    // disk. The condition is checked along with the wait, so a release that comes before the
    // writer gets here is not missed.
    prefs->setBeforeSync([&] {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return released; });
    });
    const auto release = [&] {
        {
            // The flag is set under the lock the writer waits with, and the notice follows after
            // it is freed. The flag stays set, so later writes, including the second hold below,
            // pass without waiting.
            const std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
    };
    // Puts one croissant in the cart and holds it from the held-carts sheet. It waits for that
    // sheet to close, which must happen even while the write is still blocked.
    const auto hold = [&] {
        pos.addToCart(productNamed(pos, QStringLiteral("Croissant")));
        click(screen->sidePanel()->pill(QStringLiteral("held")));
        auto* sheet = waitForChild<HeldCartsSheet>(QStringLiteral("heldCartsSheet"));
        ASSERT_TRUE(sheet);
        click(sheet->holdButton());
        EXPECT_TRUE(eventually([] { return !visibleChild<HeldCartsSheet>(QStringLiteral("heldCartsSheet")); }));
    };
    const auto snack = [&] { return SnackBar::of(window.get())->text(); };

    hold();
    EXPECT_TRUE(pos.cartIsEmpty());
    // Gives the event loop time to show a confirmation that comes too early. Checked at once, the
    // next two lines could pass merely because nothing had run yet.
    QTest::qWait(100);
    // Neither confirmed nor listed as held before it is on disk.
    EXPECT_NE(snack(), QStringLiteral("Current cart put on hold."));
    EXPECT_TRUE(held->carts().empty());
    release();
    EXPECT_TRUE(eventually([&] { return snack() == QStringLiteral("Current cart put on hold."); }));
    ASSERT_EQ(held->carts().size(), 1u);
    // Opens the settings file separately and looks for the cart's id under the store's key, so the
    // check does not rest on the store's own list.
    const QSettings onDisk(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    EXPECT_TRUE(onDisk.value(QString::fromLatin1(HeldCartsStore::storageKey)).toString().contains(held->carts()[0].id));

    // From here on saving fails. The message must then differ from the confirmation, yet the
    // second cart still joins the first in the list.
    prefs->setFailing(true);
    hold();
    EXPECT_TRUE(eventually([&] { return snack() == PosProvider::holdNotSavedMessage; }));
    EXPECT_EQ(held->carts().size(), 2u); // kept for this run
    // Put back so that writes after this point are not refused as well.
    prefs->setFailing(false);
}

// The server forgot the session: the sale is refused with 401. The session ends as when its check is refused,
// the cashier is told in words of the till, and the cart is kept for the same user: another user signing in does
// not get it, the same user finds it under the held orders.
TEST_F(CartSheetSaleRecordTest, ASaleRefusedForAForgottenSessionEndsItAndKeepsTheCartForTheSameUser)
{
    PosScreen* screen = openPos();
    PosProvider& pos = *screen->pos();
    pos.addToCart(productNamed(pos, QStringLiteral("Croissant")));
    pos.addToCart(productNamed(pos, QStringLiteral("Croissant")));
    pos.setOrderNotes(QStringLiteral("table 4"));
    // Done after the cart is filled, so the first request to meet the forgotten session is one
    // made while completing the sale.
    demo->forgetSessions();

    // Pressed step by step, since `complete` waits for a recorded sale and none is expected here.
    click(screen->sidePanel()->completeButton());
    ASSERT_TRUE(eventually([&] { return qobject_cast<InvoicePreviewScreen*>(nav->top()) != nullptr; }));
    click(nav->top()->findChild<QPushButton*>(QStringLiteral("confirmSaleButton")));
    EXPECT_TRUE(eventually([&] { return auth->status() == AuthStatus::unauthenticated; }));
    EXPECT_TRUE(eventually([&] { return SnackBar::of(window.get())->text() == PosProvider::sessionEndedMessage; }));
    EXPECT_TRUE(pos.cartIsEmpty());
    // The cart has left the till, but it must not be listed while nobody is signed in; it shows up
    // again after the right sign-in below.
    EXPECT_TRUE(held->carts().empty());
    EXPECT_TRUE(demo->syncedSales().empty());

    const json::Value ownerId = demo->owner().at("id");
    // Makes the same login answer with another user id. The kept cart must go by that id: matching
    // the login name alone would hand it to the wrong user.
    demo->owner()["id"] = 2;
    ASSERT_TRUE(run(auth->login(QString(), demo->ownerLogin(), demo->ownerPassword())));
    EXPECT_TRUE(held->carts().empty());
    // The second user signs out before the first id is restored, so that the next sign-in starts a
    // session of its own.
    run(auth->logout());

    demo->owner()["id"] = ownerId;
    ASSERT_TRUE(run(auth->login(QString(), demo->ownerLogin(), demo->ownerPassword())));
    ASSERT_EQ(held->carts().size(), 1u);
    const HeldCart kept = held->carts()[0];
    ASSERT_EQ(kept.cart.size(), 1u);
    // Two presses of the same product are one line with a quantity of two, and the order note has
    // to come back with it.
    EXPECT_EQ(kept.cart[0].second.quantity, 2.0);
    EXPECT_EQ(kept.notes, QStringLiteral("table 4"));
    // Once back in the list it is held as any other cart, across a restart too.
    HeldCartsStore reread(*prefs);
    // A second store reading the same preferences stands in for a restart: it can know the cart
    // only from what was saved.
    run(reread.load());
    ASSERT_EQ(reread.carts().size(), 1u);
    EXPECT_EQ(reread.carts()[0].id, kept.id);
}

TEST_F(CartSheetSaleRecordTest, AHandOffSellsEachProductOnceWithItsWholeQuantityAndInventsNoCustomer)
{
    // Product 1 appears twice, with 2 and 3 units, around a line that has no product id. The cart
    // must merge the first and the last into one line of 5 and keep the other, which gives two
    // lines.
    json::Object payload = json::parse(std::string_view(R"({
        "_handoff_kind": "rx", "rx_id": 7, "rx_number": "RX-7",
        "doctor": {"name": "Grey"},
        "customer": {"name": "Walk-in Patient", "phone": "+15550999"},
        "items": [
            {"product_id": 1, "product_name": "Espresso Beans 1kg", "quantity": 2},
            {"product_name": "Cough syrup", "unit_price": 4, "quantity": 1},
            {"product_id": 1, "product_name": "Espresso Beans 1kg", "quantity": 3}
        ]})")).as_object();
    // Stored before the screen is opened, as the screen is expected to fill its cart from the
    // hand-off when it opens.
    RxCartHandoff::instance().store(payload);
    PosScreen* screen = openPos();
    PosProvider& pos = *screen->pos();
    ASSERT_EQ(pos.cart().size(), 2u);
    EXPECT_EQ(pos.cart()[0].first, QStringLiteral("1"));
    EXPECT_EQ(pos.cart()[0].second.quantity, 5.0);
    // A customer without a record is not attached under a made-up id; the strip names her unlinked.
    EXPECT_FALSE(pos.customer().has_value());
    EXPECT_EQ(screen->handoffStripText(), QStringLiteral("Rx #RX-7  ·  Walk-in Patient  ·  Dr. Grey"));

    const std::size_t before = demo->syncedSales().size();
    ASSERT_TRUE(complete(screen, before)) << pos.errorMessage().value_or(QString()).toStdString();
    const json::Object& sale = demo->syncedSales().back().as_object();
    const json::Array& items = sale.at("items").as_array();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(json::readDouble(items[0].as_object(), "quantity"), 5.0);
    // The customer came with a name and a phone but no id, so the record must not refer to one; a
    // null is accepted as well as a missing field.
    const json::Value* customerId = json::find(sale, "customer_id");
    EXPECT_TRUE(!customerId || customerId->is_null());
}

TEST_F(CartSheetSaleRecordTest, TheTotalsAndCompleteButtonStayInViewWhileTheCartScrolls)
{
    // Two window sizes are tried, because a shorter window is where the totals would be pushed out
    // of view first.
    for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
        SCOPED_TRACE(size.width());
        nav->resetTo(new QWidget);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PosScreen* screen = openPos(size);
        PosProvider& pos = *screen->pos();
        // One of each product makes the list longer than the panel, and the discount adds to what
        // the totals have to show.
        for (const ProductModel& p : pos.products())
            pos.addToCart(p);
        pos.setDiscount(5);
        QApplication::processEvents();
        CartSheet* sheet = screen->sidePanel();
        ASSERT_TRUE(sheet && sheet->isVisible());
        // A condition for the rest of the test: if nothing scrolled, the checks below would hold
        // without proving anything.
        EXPECT_GT(sheet->scrollArea()->verticalScrollBar()->maximum(), 0) << "the lines and options scroll";
        const QRect panel(sheet->mapToGlobal(QPoint(0, 0)), sheet->size());
        // Worked out in screen coordinates, as the part of the panel that lies inside the window.
        // A panel reaching past the window's edge would otherwise count as fully visible.
        const QRect visible = panel.intersected(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));
        for (const char* name : {"grandTotalValue", "completeSaleButton"}) {
            auto* w = sheet->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_TRUE(w && w->isVisible()) << name;
            // Being in view now is not enough: a widget inside the scroll area would move away
            // with the lines, so its place in the widget tree is checked too.
            EXPECT_FALSE(sheet->scrollArea()->isAncestorOf(w)) << name << " scrolls away with the lines";
            const QRect at(w->mapToGlobal(QPoint(0, 0)), w->size());
            EXPECT_TRUE(visible.contains(at)) << name;
        }
        // Scrolls to the very end and measures the button again, so its position is also proved at
        // the other extreme.
        sheet->scrollArea()->verticalScrollBar()->setValue(sheet->scrollArea()->verticalScrollBar()->maximum());
        QApplication::processEvents();
        EXPECT_TRUE(visible.contains(QRect(sheet->completeButton()->mapToGlobal(QPoint(0, 0)), sheet->completeButton()->size())));
    }
}
