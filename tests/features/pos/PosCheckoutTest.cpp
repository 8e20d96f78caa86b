/*
 * Takes carts through checkout and compares what the client sent, what the caller got back and
 * what was left behind, byte for byte where the record matters. A test fills `pos`, chooses a
 * payment and runs `checkout`, which posts the sale to "/sync-push". A completed sale empties the
 * cart; a refusal leaves the cart and its settings for a retry. When no usable answer arrives, the
 * sale goes to the outbox under the same id, and `engine` sends it later. Recorded requests pile
 * up on the server, so tests that inspect one record per case clear them and make a new provider
 * first.
 */
#include "PosFixture.h"

#include "core/storage/AppPreferences.h"
#include "core/utils/Detached.h"
#include "support/Eventually.h"
#include "support/FakeSession.h"

#include <QRegularExpression>

namespace {

using testserver::MerkaTestServer;
using testserver::ServerReply;

// Adds the ways to look at a sale from outside the provider: the records the server received and
// the rows waiting in the local database.
class PosCheckoutTest : public PosFixture {
protected:
    // The sale records the client sent to "/sync-push", in order.
    std::vector<json::Object> sentSales() const
    {
        // One push can carry several sales, so the records of all pushes are joined into one list.
        // A sale sent twice therefore appears twice.
        std::vector<json::Object> out;
        for (const auto& r : requestsTo(QStringLiteral("/sync-push"))) {
            const json::Value body = r.jsonBody();
            for (const json::Value& v : body.as_object().at("sales").as_array())
                out.push_back(v.as_object());
        }
        return out;
    }

    // The symbol is used in messages such as the wallet shortfall, and the label as the record's
    // "tax_name". Both have defaults because most tests depend on neither.
    std::optional<PosCheckoutResult> checkout(std::optional<QString> symbol = QStringLiteral("$"),
                                              std::optional<QString> label = QStringLiteral("Tax"))
    {
        return run(pos->checkout(std::move(symbol), std::move(label)));
    }

    std::vector<OutboxSale> outbox() { return run(db->pendingOutboxSales()); }

    // The one sale record sent, from what follows its "items" on (its id checked against the result's).
    std::string sentRecordTail(const PosCheckoutResult& result) const;

    // A demo product, so the server's stock follows the sale.
    ProductModel hundred() { return product(QStringLiteral("1"), 100); }
};

// The record with its random id replaced, so whole records can be compared as bytes.
std::string recordText(json::Object record, const QString& id)
{
    // The id is checked before it is overwritten, so hiding it loses no check. The record is taken
    // by value, which leaves the caller's copy as it was sent.
    EXPECT_EQ(json::toQString(record.at("id").as_string()), id);
    record["id"] = "ID";
    return json::write(record);
}

std::string PosCheckoutTest::sentRecordTail(const PosCheckoutResult& result) const
{
    const std::vector<json::Object> sent = sentSales();
    // A non-fatal check with an early return, because the fatal macros cannot be used in a
    // function that returns a value.
    EXPECT_EQ(sent.size(), 1u);
    if (sent.empty())
        return {};
    const std::string text = recordText(sent[0], result.saleId);
    // Items hold no nested arrays and come before "payments", so the first `}],` is the end of the
    // items. Adding 3 skips those characters, and the tail begins with the next key.
    return text.substr(text.find("}],") + 3);
}

// 150 is handed over for 100: the amount paid is the 100 that settles the sale, and the other 50
// is change.
TEST_F(PosCheckoutTest, CashSaleOnlineSendsTheRecordInItsKeyOrderAndEmptiesTheCart)
{
    pos->addToCart(hundred());
    pos->setCashTendered(150);
    const std::optional<PosCheckoutResult> result = checkout(QStringLiteral("$"), QStringLiteral("GST"));

    ASSERT_TRUE(result);
    EXPECT_FALSE(result->isPendingSync);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^POS-[0-9A-F]{8}$")).match(result->invoiceNumber).hasMatch());
    // The invoice number is derived from the sale id: the four characters of "POS-", then the id's
    // first eight in capitals. The same sale keeps its number wherever the id goes.
    EXPECT_EQ(result->invoiceNumber.mid(4), result->saleId.left(8).toUpper());
    EXPECT_EQ(result->amountPaid, 100.0);
    EXPECT_EQ(result->dueAmount, 0.0);
    ASSERT_EQ(result->items.size(), 1u);
    EXPECT_TRUE(pos->cartIsEmpty());
    EXPECT_FALSE(pos->isProcessing());

    const std::vector<json::Object> sent = sentSales();
    ASSERT_EQ(sent.size(), 1u);
    // No "tax_name" with a tax total of 0, whatever label was given; no "paid_amount", no due date.
    EXPECT_EQ(recordText(sent[0], result->saleId),
              R"({"id":"ID","total":100.0,"discount":0.0,"tax_amount":0.0,"payment_method":"cash","items":[)"
              R"({"id":"1","product_id":"1","name":"Product 1","price":100.0,"quantity":1.0,"tax_rate":0.0}],)"
              R"("tendered":150.0,"change_returned":50.0})");
    ASSERT_EQ(demo.syncedSales().size(), 1u);
    EXPECT_TRUE(outbox().empty());
}

// Each kind of payment adds its own keys after the items. The expected tails fix which keys
// appear, their order and which are left out.
TEST_F(PosCheckoutTest, RecordsOfThePaymentKinds)
{
    // The reminder is 9:00 local time on the due date, sent as UTC. Computing it here keeps the
    // test independent of the machine's time zone.
    const QString reminderUtc = QDateTime(QDate(2025, 3, 25), QTime(9, 0)).toUTC().toString(Qt::ISODateWithMs);
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::string expectedTail; // the record after "items"
        double amountPaid, dueAmount;
    };
    const std::vector<Case> cases = {
        {"partial cash with a customer",
         [&] {
             // Paying 40 of 100 leaves 60 due, which needs a customer. Change is counted against
             // the amount paid, so 50 handed over gives back 10.
             pos->setCustomer(customer(QStringLiteral("1")));
             pos->setAmountPaid(40);
             pos->setCashTendered(50);
         },
         R"("paid_amount":40.0,"tendered":50.0,"change_returned":10.0,"due_date":"2025-03-25","due_reminder_at":")" +
             reminderUtc.toStdString() + R"("})",
         40, 60},
        {"split cash and card",
         [&] {
             // The first row takes 60 and the added one starts with the remaining 40. The later
             // update passes no amount, so it changes the method to card and keeps the 40.
             pos->toggleSplitPayment();
             pos->updateSplitRow(0, 60.0, std::nullopt);
             pos->addSplitRow();
             pos->updateSplitRow(1, std::nullopt, QStringLiteral("card"));
         },
         R"("payments":[{"payment_method":"cash","amount":60.0,"change_returned":0.0},)"
         R"({"payment_method":"card","amount":40.0,"change_returned":0.0}],"change_returned":0.0})",
         100, 0},
        {"split short of the total carries a due date",
         [&] {
             // 70 by card leaves 30 due. No date is set here, so the one in the record is the
             // provider's default.
             pos->setCustomer(customer(QStringLiteral("1")));
             pos->toggleSplitPayment();
             pos->updateSplitRow(0, 70.0, QStringLiteral("card"));
         },
         R"("payments":[{"payment_method":"card","amount":70.0,"change_returned":0.0}],"change_returned":0.0,)"
         R"("due_date":"2025-03-25","due_reminder_at":")" +
             reminderUtc.toStdString() + R"("})",
         70, 30},
        {"wallet with cash for the rest",
         [&] {
             // The wallet holds 40, so it pays that much and the secondary method, cash unless
             // changed, takes the other 60. Handing over 100 gives 40 back, shown both in the cash
             // row and for the whole sale.
             pos->setCustomer(customer(QStringLiteral("1"), 40));
             pos->setPaymentMethod(QStringLiteral("wallet"));
             pos->setSecondaryCashTendered(100);
         },
         R"("payments":[{"payment_method":"wallet","amount":40.0,"change_returned":0.0},)"
         R"({"payment_method":"cash","amount":60.0,"tendered":100.0,"change_returned":40.0}],)"
         R"("tendered":100.0,"change_returned":40.0})",
         100, 0},
        {"card pays all: nothing tendered",
         [&] { pos->setPaymentMethod(QStringLiteral("card")); },
         R"("change_returned":0.0})", 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case functions capture the fixture by reference, so they act on the provider made
        // here and not on the one that existed when the table was built.
        pos = makePos();
        // `sentRecordTail` expects exactly one record, so those of the previous case have to go.
        server.clearRequests();
        pos->addToCart(hundred());
        c.setUp();
        const std::optional<PosCheckoutResult> result = checkout();
        ASSERT_TRUE(result) << pos->errorMessage().value_or(QString()).toStdString();
        EXPECT_EQ(result->amountPaid, c.amountPaid);
        EXPECT_EQ(result->dueAmount, c.dueAmount);
        EXPECT_EQ(sentRecordTail(*result), c.expectedTail);
        const bool wallet = QString::fromLatin1(c.name).startsWith(u"wallet");
        const std::string method = json::readString(sentSales()[0], "payment_method").toStdString();
        // A wallet topped up by another method is sent as "split". The cases with split rows also
        // carry "payments" but must not use that name.
        EXPECT_EQ(method == "split", wallet);
    }
}

// A total whose tax has a fraction of a cent (18.50 at 8.875 %: 1.641875) is whole, 20.14, and the $20.14 the
// screen shows pays it in full however it is paid: the record sends no paid amount and no due date, and the rows
// of a split or a wallet payment add up to the total. What was handed over stays as typed.
TEST_F(PosCheckoutTest, APaymentOfTheTotalShownIsAPaymentInFull)
{
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::string expectedTail; // the record after "items"
    };
    const std::vector<Case> cases = {
        {"exact cash", [&] { pos->setCashTendered(20.14); }, R"("tendered":20.14,"change_returned":0.0})"},
        {"a cent more: a cent of change", [&] { pos->setCashTendered(20.15); },
         R"("tendered":20.15,"change_returned":0.01})"},
        {"the amount paid as shown, walk-in", [&] { pos->setAmountPaid(20.14); },
         R"("tendered":20.14,"change_returned":0.0})"},
        {"one split row as shown",
         [&] {
             pos->toggleSplitPayment();
             pos->updateSplitRow(0, 20.14, QStringLiteral("card"));
         },
         R"("payments":[{"payment_method":"card","amount":20.14,"change_returned":0.0}],"change_returned":0.0})"},
        {"two split rows and an empty one",
         [&] {
             // 10.00 and 10.14 already make up 20.14, so the third row starts at 0. It is still
             // sent and must not disturb the sum.
             pos->toggleSplitPayment();
             pos->updateSplitRow(0, 10.0, std::nullopt);
             pos->addSplitRow();
             pos->updateSplitRow(1, 10.14, QStringLiteral("card"));
             pos->addSplitRow();
         },
         R"("payments":[{"payment_method":"cash","amount":10.0,"change_returned":0.0},)"
         R"({"payment_method":"card","amount":10.14,"change_returned":0.0},)"
         R"({"payment_method":"cash","amount":0.0,"change_returned":0.0}],"change_returned":0.0})"},
        {"wallet in part, the rest in exact cash",
         [&] {
             // The wallet gives its 10, and the rest is worked out from the rounded total: 20.14 -
             // 10 = 10.14. Cash of that exact amount leaves no change.
             pos->setCustomer(customer(QStringLiteral("1"), 10));
             pos->setPaymentMethod(QStringLiteral("wallet"));
             pos->setSecondaryCashTendered(10.14);
         },
         R"("payments":[{"payment_method":"wallet","amount":10.0,"change_returned":0.0},)"
         R"({"payment_method":"cash","amount":10.14,"tendered":10.14,"change_returned":0.0}],)"
         R"("tendered":10.14,"change_returned":0.0})"},
        {"a wallet holding the total shown pays it all",
         [&] {
             // The balance equals the rounded total, so no second method is needed and the record
             // has no "payments".
             pos->setCustomer(customer(QStringLiteral("1"), 20.14));
             pos->setPaymentMethod(QStringLiteral("wallet"));
         },
         R"("change_returned":0.0})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pos = makePos();
        server.clearRequests();
        pos->addToCart(product(QStringLiteral("1"), 18.5, 8.875));
        c.setUp();
        // These questions must be asked before checkout, because a successful one empties the cart
        // they are about.
        EXPECT_FALSE(pos->hasDue());
        EXPECT_FALSE(pos->requiresCustomerForDue());
        EXPECT_FALSE(pos->isCashTenderedShort());
        const std::optional<PosCheckoutResult> result = checkout();
        ASSERT_TRUE(result) << pos->errorMessage().value_or(QString()).toStdString();
        EXPECT_EQ(result->total, 20.14);
        EXPECT_EQ(result->amountPaid, 20.14);
        EXPECT_EQ(result->dueAmount, 0.0);
        EXPECT_EQ(sentRecordTail(*result), c.expectedTail);
        // Compared exactly, unlike the sum further down: the record must hold the value nearest to
        // 20.14, not one with a remainder of the tax.
        EXPECT_EQ(json::readDouble(sentSales()[0], "total"), 20.14);
    }

    // A cent short is due, and the due is what the screen shows is missing.
    pos = makePos();
    pos->addToCart(product(QStringLiteral("1"), 18.5, 8.875));
    // The amount paid is still the full total here, so 20.13 in cash counts as too little. Once
    // the amount paid itself is lowered to 20.13, the missing cent becomes a due instead, and that
    // needs a customer.
    pos->setCashTendered(20.13);
    EXPECT_TRUE(pos->isCashTenderedShort());
    pos->setAmountPaid(20.13);
    EXPECT_TRUE(pos->requiresCustomerForDue());
    EXPECT_DOUBLE_EQ(pos->amountPaid() + pos->dueAmount(), pos->grandTotal());

    // A currency without cents is worked out in whole units: 1,000 at 8.84 % has a tax of 88 (88.40), so the
    // total is 1,088.
    FakeSession yen(QStringLiteral("1"), QStringLiteral("1"));
    // The currency comes from the session's company record, and it decides how far amounts are
    // rounded.
    yen.companyRecord().currency = QStringLiteral("JPY");
    pos = makePos();
    pos->setSessionSource([&] { return &yen; });
    pos->addToCart(product(QStringLiteral("1"), 1000, 8.84));
    pos->setCashTendered(1088);
    EXPECT_FALSE(pos->isCashTenderedShort());
    pos->setAmountPaid(1088);
    EXPECT_FALSE(pos->hasDue());
    // 1090 - 1088 gives 2 in change. Lowering the amount paid to 1087 then leaves exactly 1 due.
    pos->setCashTendered(1090);
    EXPECT_EQ(pos->changeDue(), 2.0);
    pos->setAmountPaid(1087);
    EXPECT_EQ(pos->dueAmount(), 1.0);
    // Typed past the unit, an amount is whole too: 1,087.6 pays 1,088, all of it.
    pos->setAmountPaid(1087.6);
    EXPECT_FALSE(pos->hasDue());
}

// The lines make 18.75 + 80 + 0.30 = 99.05. The discount is 10 % of that, 9.905 rounded to 9.91,
// plus 5 for the coupon and 20 for points: 34.91. Tax is worked out on the undiscounted lines:
// 3.375 + 8 = 11.375, rounded to 11.38. The total is 99.05 - 34.91 + 11.38 = 75.52.
TEST_F(PosCheckoutTest, TheWorkedCartGoesOutWithEveryKeyInOrder)
{
    // Resuming a held cart brings in the line with quantity 1.5. It has to come first, since
    // resuming replaces the cart, and the items are expected in this order.
    HeldCart lines;
    lines.cart.emplace_back(QStringLiteral("2"), CartItem{product(QStringLiteral("2"), 12.5, 18), 1.5});
    run(pos->resumeHeldCart(lines));
    add(product(QStringLiteral("1"), 40, 10), 2);
    add(product(QStringLiteral("3"), 0.1), 3);
    pos->setCustomer(customer(QStringLiteral("7"), 30, 120));
    pos->setDiscount(10, true);
    pos->applyCoupon(QStringLiteral("SPRING"), QStringLiteral("9"), 5);
    pos->applyRewardPoints(20, 1);
    pos->setPaymentMethod(QStringLiteral("wallet"));
    // After 30 from the wallet, 45.52 is left for cash, so 50 gives back 4.48.
    pos->setSecondaryCashTendered(50);
    pos->setOrderNotes(QStringLiteral("gift wrap"));

    const std::optional<PosCheckoutResult> result = checkout(QStringLiteral("$"), std::nullopt);
    ASSERT_TRUE(result);
    const std::vector<json::Object> sent = sentSales();
    ASSERT_EQ(sent.size(), 1u);
    // No label was passed, and "tax_name" is then "Tax". The whole text is compared, so a key that
    // moves, appears or goes missing fails the test.
    EXPECT_EQ(recordText(sent[0], result->saleId),
              R"({"id":"ID","total":75.52,"discount":34.91,"tax_amount":11.38,"tax_name":"Tax",)"
              R"("payment_method":"split","customer_id":"7","customer_name":"Customer 7","items":[)"
              R"({"id":"2","product_id":"2","name":"Product 2","price":12.5,"quantity":1.5,"tax_rate":18.0},)"
              R"({"id":"1","product_id":"1","name":"Product 1","price":40.0,"quantity":2.0,"tax_rate":10.0},)"
              R"({"id":"3","product_id":"3","name":"Product 3","price":0.1,"quantity":3.0,"tax_rate":0.0}],)"
              R"("payments":[{"payment_method":"wallet","amount":30.0,"change_returned":0.0},)"
              R"({"payment_method":"cash","amount":45.52,"tendered":50.0,"change_returned":4.48}],)"
              R"("tendered":50.0,"change_returned":4.48,"redeemed_points":20,"coupon_code":"SPRING","notes":"gift wrap"})");
    EXPECT_EQ(result->customerName, QStringLiteral("Customer 7"));
    EXPECT_EQ(result->total, 75.52);
    EXPECT_EQ(pos->redeemedPoints(), 0); // a fresh sale
}

// Each case breaks one payment rule and expects its message. The provider must stay usable
// afterwards: not processing, with the cart still filled.
TEST_F(PosCheckoutTest, RefusalsKeepTheCartAndSendNothing)
{
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::optional<QString> symbol;
        QString message;
    };
    const std::vector<Case> cases = {
        {"due without a customer", [&] { pos->setAmountPaid(40); }, std::nullopt,
         QStringLiteral("Attach a customer for due, partial, or credit sales.")},
        {"split rows short without a customer", [&] {
             pos->toggleSplitPayment();
             pos->updateSplitRow(0, 70.0, std::nullopt);
         }, std::nullopt, QStringLiteral("Attach a customer for due, partial, or credit sales.")},
        {"wallet disabled", [&] {
             loyalty.isWalletEnabled = false;
             pos->setCustomer(customer(QStringLiteral("1"), 500));
             pos->setPaymentMethod(QStringLiteral("wallet"));
         }, std::nullopt, QStringLiteral("Customer store wallet payments are currently disabled.")},
        {"wallet without a customer", [&] { pos->setPaymentMethod(QStringLiteral("wallet")); }, std::nullopt,
         QStringLiteral("Please select a registered customer to settle via Store Wallet.")},
        {"wallet rows beyond the balance", [&] {
             // The wallet row asks for 52.50 against a balance of 40, hence 12.50 short. The added
             // row takes the remaining 47.50, so the refusal cannot come from a due amount.
             pos->setCustomer(customer(QStringLiteral("1"), 40));
             pos->toggleSplitPayment();
             pos->updateSplitRow(0, 52.5, QStringLiteral("wallet"));
             pos->addSplitRow();
         }, QStringLiteral("₹"), QStringLiteral("Insufficient customer wallet balance. Short by ₹12.50.")},
        {"wallet for a user without the wallet permission", [&] {
             // The balance of 500 would cover the sale, so the role alone is the reason for the
             // refusal. The next case removes the user altogether and expects the same message.
             user->role = QStringLiteral("cashier");
             pos->setCustomer(customer(QStringLiteral("1"), 500));
             pos->setPaymentMethod(QStringLiteral("wallet"));
         }, std::nullopt, PosProvider::walletNotPermittedMessage},
        {"wallet with nobody signed in", [&] {
             user.reset();
             pos->setCustomer(customer(QStringLiteral("1"), 500));
             pos->setPaymentMethod(QStringLiteral("wallet"));
         }, std::nullopt, PosProvider::walletNotPermittedMessage},
        {"split rows beyond the total", [&] {
             // 60 + 40.01 is one cent over the total of 100, enough to be refused.
             pos->toggleSplitPayment();
             pos->updateSplitRow(0, 60.0, std::nullopt);
             pos->addSplitRow();
             pos->updateSplitRow(1, 40.01, std::nullopt);
         }, std::nullopt, PosProvider::splitOverpaidMessage},
        {"cash tendered below the cash paid", [&] { pos->setCashTendered(99.99); }, std::nullopt,
         PosProvider::cashShortMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases change the shared settings or the user. Both are restored before each case,
        // or a disabled wallet would decide the cases after it.
        loyalty = LoyaltySettings{};
        user = UserModel{};
        user->role = QStringLiteral("owner");
        pos = makePos();
        pos->addToCart(hundred());
        c.setUp();
        EXPECT_FALSE(run(pos->checkout(c.symbol, std::nullopt)));
        EXPECT_EQ(pos->errorMessage(), c.message);
        EXPECT_FALSE(pos->isProcessing());
        EXPECT_FALSE(pos->cartIsEmpty());
    }
    // A wallet spend of 0.001 is no wallet spend.
    loyalty.isWalletEnabled = false;
    pos = makePos();
    pos->addToCart(hundred());
    pos->toggleSplitPayment();
    // This leaves 0.001 for the next row, which is then switched to the disabled wallet. The sale
    // still has to go through.
    pos->updateSplitRow(0, 99.999, std::nullopt);
    pos->addSplitRow();
    pos->updateSplitRow(1, std::nullopt, QStringLiteral("wallet"));
    EXPECT_TRUE(checkout());

    // Requests were not cleared in this test, so a single record proves that none of the refused
    // cases sent anything.
    EXPECT_EQ(sentSales().size(), 1u);
    EXPECT_TRUE(outbox().empty());
    EXPECT_FALSE(run(makePos()->checkout(std::nullopt, std::nullopt))); // an empty cart
}

// Both statuses are real answers from the server, so it has decided on the sale. Queuing it would
// only send the refused sale again.
TEST_F(PosCheckoutTest, ServerErrorsAreShownAndNeverQueued)
{
    for (int status : {422, 500}) {
        SCOPED_TRACE(status);
        server.posRoute("POST", QStringLiteral("/sync-push"),
                        ServerReply::json(json::Object{{"success", false}, {"message", "Sale refused"}}, status));
        pos->addToCart(hundred());
        pos->setCashTendered(150);
        EXPECT_FALSE(checkout());
        EXPECT_TRUE(pos->errorMessage().has_value());
        EXPECT_FALSE(pos->errorMessage()->isEmpty());
        EXPECT_FALSE(pos->isProcessing());
        EXPECT_EQ(pos->cartCount(), 1);
        EXPECT_EQ(pos->cashTendered(), 150.0); // the settings stay for a retry
        EXPECT_TRUE(outbox().empty());
        // The provider is reused for the next status, and the refused cart is still in it. Without
        // clearing, the next count would not be 1.
        pos->clearCart();
    }
}

// A sale refused with 401 while the server still knows the session (its check answers): the refusal was about
// something else, so the cart stays for a retry with the server's message, and no copy of it is kept apart.
TEST_F(PosCheckoutTest, ARefusalWith401WhileTheSessionStandsKeepsTheCart)
{
    FakeSession session(QStringLiteral("1"), QStringLiteral("1"));
    pos->setSessionSource([&] { return &session; });
    server.posRoute("POST", QStringLiteral("/sync-push"),
                    ServerReply::json(json::Object{{"success", false}, {"message", "Not allowed here."}}, 401));
    pos->addToCart(hundred());
    pos->setCashTendered(150);

    EXPECT_FALSE(checkout());
    // The provider asks the session once whether it still stands. That answer separates a refusal
    // of this sale from a sign-in that has ended.
    EXPECT_EQ(session.checks, 1);
    EXPECT_EQ(pos->errorMessage(), QStringLiteral("Not allowed here."));
    EXPECT_EQ(pos->cartCount(), 1);
    EXPECT_EQ(pos->cashTendered(), 150.0);
    EXPECT_FALSE(pos->isProcessing());
    EXPECT_TRUE(pos->heldCarts().empty());
    // Nothing may be stored under this key either: the cart is still on the counter, and a second
    // copy could be sold again.
    EXPECT_FALSE(prefs->readText(QString::fromLatin1(HeldCartsStore::signInKey)).has_value());
}

// Bob's cart is held; the walk-in cart on the counter gets a coupon, a card payment, split rows, an amount paid,
// cash handed over and a due date; then Bob's comes back. The coupon stays, limited to Bob's lines; how and what
// the walk-in was to pay, and when, does not follow.
TEST_F(PosCheckoutTest, AResumedCartTakesNoPaymentSettingsOfTheCartItReplaced)
{
    pos->setCustomer(customer(QStringLiteral("2")));
    pos->addToCart(product(QStringLiteral("3"), 40));
    ASSERT_TRUE(run(pos->holdCurrentCart()));
    // Copied before the list of held carts changes. The cart just held is the last entry.
    const HeldCart bob = pos->heldCarts().back();

    pos->addToCart(hundred());
    pos->applyCoupon(QStringLiteral("SAVE20"), QStringLiteral("c"), 20);
    pos->setPaymentMethod(QStringLiteral("card"));
    // Adds a split row on top of the card payment, so both ways of paying have something to reset.
    pos->addSplitRow();
    pos->setAmountPaid(12.345);
    pos->setCashTendered(50);
    pos->setDueDate(now.addDays(3));
    pos->setSecondaryPaymentMethod(QStringLiteral("card"));
    // Bob's cart replaces the walk-in's without a sale or a hold in between, so whatever must not
    // carry over has to be reset by this call.
    run(pos->resumeHeldCart(bob));

    EXPECT_EQ(pos->couponCode(), QStringLiteral("SAVE20"));
    EXPECT_EQ(pos->couponDiscount(), 20.0);
    EXPECT_EQ(pos->paymentMethod(), QStringLiteral("cash"));
    EXPECT_FALSE(pos->isSplitPayment());
    EXPECT_TRUE(pos->splitPayments().empty());
    EXPECT_FALSE(pos->amountPaidOverride());
    EXPECT_FALSE(pos->hasCashTendered());
    EXPECT_FALSE(pos->dueDate());
    EXPECT_FALSE(pos->dueReminderAt());
    EXPECT_EQ(pos->secondaryPaymentMethod(), QStringLiteral("cash"));

    ASSERT_TRUE(checkout());
    const std::vector<json::Object> sent = sentSales();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(json::readString(sent[0], "payment_method"), QStringLiteral("cash"));
    EXPECT_EQ(json::readString(sent[0], "coupon_code"), QStringLiteral("SAVE20"));
    // Bob's line of 40 less the coupon's 20. No cash was typed for this sale, so the tendered
    // amount is the total and not the walk-in's 50.
    EXPECT_EQ(json::readDouble(sent[0], "total"), 20.0);
    EXPECT_EQ(json::readDouble(sent[0], "tendered"), 20.0);
    // Each of these keys would mean that a payment setting of the replaced cart had slipped into
    // the record.
    for (const char* key : {"paid_amount", "payments", "due_date", "due_reminder_at"})
        EXPECT_FALSE(json::has(sent[0], key)) << key;
}

// For the cashier an offline sale is complete: there is a result and the cart is empty.
// `isPendingSync` is what tells it apart from a sale the server has taken.
TEST_F(PosCheckoutTest, OfflineSaleGoesToTheOutboxAndSyncsOnce)
{
    connectivity.goOffline();
    pos->addToCart(hundred());
    const std::optional<PosCheckoutResult> result = checkout();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isPendingSync);
    EXPECT_TRUE(pos->cartIsEmpty());
    EXPECT_TRUE(sentSales().empty());

    const std::vector<OutboxSale> queued = outbox();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].id, result->saleId);
    // The time of the sale is stored with it, as local time without a zone, so a later sync does
    // not change when it was made.
    EXPECT_EQ(json::toQString(queued[0].payload.at("createdAt").as_string()), QStringLiteral("2025-03-10T15:30:00.000"));
    EXPECT_EQ(engine->unsyncedCount(), 1);

    connectivity.goOnline();
    run(engine->syncNow());
    waitIdle();
    ASSERT_EQ(demo.syncedSales().size(), 1u);
    // The id given at the counter is the one that reaches the server, so the invoice number made
    // from it stays valid.
    EXPECT_EQ(json::toQString(demo.syncedSales()[0].as_object().at("id").as_string()), result->saleId);
    EXPECT_TRUE(outbox().empty());
}

TEST_F(PosCheckoutTest, ASaleWhoseAnswerWasLostIsQueuedUnderItsIdAndRecordedOnce)
{
    // The server records the sale, then the connection drops before the answer (also for the network
    // layer's own resend on a closed connection).
    bool dropping = true;
    // The fault applies after handling, so the demo has already recorded the sale when the
    // connection drops. The client cannot tell this from a request that never arrived.
    server.setFaultInjector([&](const testserver::RecordedRequest& r, MerkaTestServer::FaultPoint point)
                                -> std::optional<ServerReply::Kind> {
        if (dropping && point == MerkaTestServer::FaultPoint::AfterHandling && r.path.endsWith(u"/sync-push"))
            return ServerReply::Kind::Drop;
        return std::nullopt;
    });
    pos->addToCart(hundred());
    const std::optional<PosCheckoutResult> result = checkout();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isPendingSync);
    EXPECT_TRUE(pos->cartIsEmpty());
    // Queuing is right even though the server has the sale, because the id stays the same and lets
    // the server recognise it.
    ASSERT_EQ(outbox().size(), 1u);
    EXPECT_EQ(outbox()[0].id, result->saleId);
    EXPECT_EQ(demo.syncedSales().size(), 1u);

    dropping = false;
    // The number of sends so far may be more than one because of the resend, so the check below
    // counts from here.
    const std::size_t sentBefore = sentSales().size();
    run(engine->syncNow());
    waitIdle();
    EXPECT_EQ(sentSales().size(), sentBefore + 1); // sent again ...
    EXPECT_EQ(demo.syncedSales().size(), 1u); // ... recorded once
    EXPECT_TRUE(outbox().empty());
}

TEST_F(PosCheckoutTest, BehindACaptivePortalTheTillSellsFromItsCatalogAndQueuesTheSale)
{
    // The catalog has to be loaded while the server still answers properly, since the till sells
    // from this copy afterwards.
    run(pos->loadCatalog());
    const std::size_t products = pos->products().size();
    // With no products at first, the later comparison of the counts would hold even if the catalog
    // had been lost.
    ASSERT_GT(products, 0u);

    // The network answers every request with its own sign-in page, as a hotel's or a station's Wi-Fi does
    // before its terms are accepted.
    server.route("*", QStringLiteral("/*"),
                 ServerReply::html("<html><body>Accept the terms to continue</body></html>", 200));
    // A page with status 200 is not a catalog. The reload must neither replace the products nor
    // turn the status into an error.
    run(pos->loadCatalog());
    EXPECT_EQ(pos->catalogStatus(), CatalogStatus::loaded);
    EXPECT_EQ(pos->products().size(), products);

    pos->addToCart(hundred());
    const std::optional<PosCheckoutResult> result = checkout();
    ASSERT_TRUE(result);
    // The same page in answer to the sale does not confirm it, so the sale counts as unsent and is
    // queued.
    EXPECT_TRUE(result->isPendingSync);
    ASSERT_EQ(outbox().size(), 1u);
    EXPECT_EQ(outbox()[0].id, result->saleId);
    EXPECT_TRUE(demo.syncedSales().empty());
}

TEST_F(PosCheckoutTest, ASecondPressWhileRunningDoesNothingAndAClosedScreenStillFinishesTheSale)
{
    // The delay keeps the first checkout waiting for its answer while the second one is tried.
    server.posRoute("POST", QStringLiteral("/sync-push"),
                    ServerReply::json(json::Object{{"success", true}, {"synced_ids", json::Array{}}}).after(200));
    pos->addToCart(hundred());
    std::optional<PosCheckoutResult> first;
    bool done = false;
    // The coroutine uses variables captured by this lambda, so the lambda has a name and stays
    // alive until `done` is set.
    auto task = [&]() -> QCoro::Task<void> {
        first = co_await pos->checkout(QStringLiteral("$"), std::nullopt);
        done = true;
    };
    startDetached(task(), "first checkout");
    // The task runs up to its first wait before `startDetached` returns, so the processing flag is
    // already set here. It is what turns the second press away.
    EXPECT_TRUE(pos->isProcessing());
    EXPECT_FALSE(checkout()); // the second press
    ASSERT_TRUE(eventually([&] { return done; }));
    ASSERT_TRUE(first);
    EXPECT_EQ(sentSales().size(), 1u);

    // The screen closes while the sale is on its way: the sale still reaches the outbox.
    server.posRoute("POST", QStringLiteral("/sync-push"), ServerReply::dropped().after(100));
    pos->addToCart(hundred());
    // The provider is passed as a parameter and not captured, because parameters are kept with the
    // coroutine itself. The pointer is not used again after the wait, when the provider is gone.
    auto orphan = [](PosProvider* provider) -> QCoro::Task<void> {
        co_await provider->checkout(std::nullopt, std::nullopt);
    };
    startDetached(orphan(pos.get()), "checkout of a closing screen");
    // Destroys the provider while its request is still open. From here on the sale must finish
    // without it, so the check asks the engine and the database.
    pos.reset();
    ASSERT_TRUE(eventually([&] { return engine->unsyncedCount() == 1; }));
    EXPECT_EQ(outbox().size(), 1u);
}

} // namespace
