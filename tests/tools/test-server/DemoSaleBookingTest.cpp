/*
 * Follows sales from the client's push into the demo's books by reading them back over its routes.
 * The first test runs a whole split checkout and looks for its due in the sale list, the
 * customer's ledger, the receivables and the summary report. The second pushes a table of totals
 * and payments straight through the sales repository and checks only the sale list. Both find
 * their sale by id with listed(), and sums or differences are compared in cents through centsOf().
 */
#include "features/pos/PaymentEntry.h"
#include "features/pos/PosFixture.h"

#include <cmath>

namespace {

// Rounds instead of truncating, because an amount times 100 can land a hair below the whole
// number: 5.06 has to give 506, not 505.
qint64 centsOf(double amount) { return std::llround(amount * 100.0); }

json::Object objectIn(const json::Object& answer, std::string_view key) { return json::readObject(answer, key); }

// The demo books a sale from the record the client pushed: the sale list, the customer's account, the due
// receivables and the reports then read the same amounts.
class DemoSaleBookingTest : public PosFixture {
protected:
    // The sale of the demo's sale list with this id.
    json::Object listed(const QString& id)
    {
        // Asks the server anew on each call, so the answer includes every sale pushed up to then.
        const json::Object answer = run(api->get(QStringLiteral("/sales")));
        for (const json::Value& v : json::readArray(answer, "data")) {
            if (json::readString(v.as_object(), "id") == id)
                return v.as_object();
        }
        // ADD_FAILURE marks the test as failed but does not stop it, and unlike ASSERT_* it may
        // stand in a method that returns a value. The caller goes on with an empty object.
        ADD_FAILURE() << "the sale list holds no sale " << id.toStdString();
        return {};
    }

    double totalDue() { return json::readDouble(objectIn(run(api->get(QStringLiteral("/reports/summary"))), "summary"), "total_due"); }
};

TEST_F(DemoSaleBookingTest, ASplitThatLeavesADueIsOwedWhereverTheDemoShowsDues)
{
    // Read before the checkout, because only the growth of the total is checked at the end,
    // whatever the tenant was owed already.
    const double dueBefore = totalDue();
    pos->setCustomer(customer(QStringLiteral("1")));
    pos->addToCart(product(QStringLiteral("1"), 13.06));
    pos->toggleSplitPayment();
    // The single row covers 8.00 of 13.06, which leaves 5.06 due.
    pos->updateSplitRow(0, 8.0, QStringLiteral("card"));
    const std::optional<PosCheckoutResult> result = run(pos->checkout(QStringLiteral("$"), QStringLiteral("Tax")));
    ASSERT_TRUE(result) << pos->errorMessage().value_or(QString()).toStdString();
    // EXPECT_EQ and ASSERT_EQ compare doubles exactly, so this holds only if the due is the double
    // nearest to 5.06; a bare 13.06 - 8.0 may differ in its last bits.
    ASSERT_EQ(result->dueAmount, 5.06);

    // As the client sends a split: its payment rows and a due date, and no amount paid.
    ASSERT_EQ(demo.syncedSales().size(), 1u);
    const json::Object& sent = demo.syncedSales()[0].as_object();
    EXPECT_FALSE(sent.contains("paid_amount"));
    EXPECT_EQ(json::readArray(sent, "payments").size(), 1u);

    const json::Object sale = listed(result->saleId);
    EXPECT_EQ(json::readDouble(sale, "total"), 13.06);
    // The pushed record has no paid amount, so the server has to get this 8.00 from the payment
    // row.
    EXPECT_EQ(json::readDouble(sale, "paid_amount"), 8.0);
    EXPECT_EQ(json::readDouble(sale, "due_amount"), 5.06);
    EXPECT_EQ(json::readString(sale, "payment_status"), QStringLiteral("partial"));
    EXPECT_EQ(json::readString(sale, "due_date"), QStringLiteral("2025-03-25"));

    // The customer owes it: the balance, a row of the ledger, the due receivables and the reports' total due.
    const json::Object ledger = run(api->get(QStringLiteral("/customers/1/ledger")));
    // This customer is seeded with a balance of 0, so the whole balance is this sale's due.
    EXPECT_EQ(json::readDouble(objectIn(ledger, "customer"), "balance_due"), 5.06);
    const json::Array rows = json::readArray(ledger, "ledger");
    ASSERT_FALSE(rows.empty());
    // The invoice is expected as the newest row, at the end; the check above matters because
    // back() needs a row to return.
    const json::Object& invoice = rows.back().as_object();
    EXPECT_EQ(json::readString(invoice, "type"), QStringLiteral("invoice"));
    EXPECT_EQ(json::readDouble(invoice, "total"), 13.06);
    EXPECT_EQ(json::readDouble(invoice, "due_amount"), 5.06);

    // Stays empty when no receivable names the sale, so the test stops at the assertion below
    // instead of reading a missing record.
    std::optional<json::Object> receivable;
    for (const json::Value& v : json::readArray(run(api->get(QStringLiteral("/receivables/due"))), "receivables")) {
        if (json::readString(v.as_object(), "sale_id") == result->saleId)
            receivable = v.as_object();
    }
    ASSERT_TRUE(receivable);
    EXPECT_EQ(json::readDouble(*receivable, "total"), 13.06);
    EXPECT_EQ(json::readDouble(*receivable, "paid_amount"), 8.0);
    EXPECT_EQ(json::readDouble(*receivable, "due_amount"), 5.06);
    EXPECT_EQ(json::readString(*receivable, "due_date"), QStringLiteral("2025-03-25"));

    // Each reading is rounded to cents before the subtraction, so the difference is a whole number
    // and 5.06 is exactly 506.
    EXPECT_EQ(centsOf(totalDue()) - centsOf(dueBefore), 506);
}

// Each amount in whole cents, halves away from zero on the decimal value (13.065 is 13.07, though the double
// holds 13.0649…), and the due is what is left of the total once the paid amount is taken: paid + due = total.
TEST_F(DemoSaleBookingTest, TheDueIsTheTotalLessWhatWasPaidInWholeCents)
{
    // Builds a row through the client's own PaymentEntry, so the pushed JSON has the shape the
    // client sends.
    const auto row = [](const char* method, double amount) {
        return PaymentEntry{QString::fromLatin1(method), amount, std::nullopt, 0.0}.toJson();
    };
    // An empty `paid` pushes no paid amount: the rows' sum then counts as paid, or the whole total
    // when there are no rows either.
    struct Case {
        const char* name;
        double total;
        std::optional<double> paid;
        json::Array payments;
        double bookedTotal, bookedPaid, bookedDue;
        const char* status;
    };
    // The paid amount is rounded first and the due follows from it: 6.005 of 12.06 books 6.01 and
    // leaves 6.05. Rounding the due by itself would make 6.055 into 6.06, and the parts would add
    // up to 12.07. The rows 0.1 and 0.2 add up to slightly more than 0.3 as doubles, yet must book
    // 0.3. In the wallet case the rows add up to the 25.00 already stated, which must count once.
    const std::vector<Case> cases = {
        {"6 paid of 12.06", 12.06, 6.0, {}, 12.06, 6.0, 6.06, "partial"},
        {"a total with half a cent", 13.065, 8.0, {}, 13.07, 8.0, 5.07, "partial"},
        {"an amount paid with half a cent", 12.06, 6.005, {}, 12.06, 6.01, 6.05, "partial"},
        {"nothing paid of a total with half a cent", 1.015, 0.0, {}, 1.02, 0.0, 1.02, "unpaid"},
        {"paid in full, a total with half a cent", 161.135, std::nullopt, {}, 161.14, 161.14, 0.0, "paid"},
        {"split rows short of the total", 0.5, std::nullopt, {row("cash", 0.1), row("card", 0.2)}, 0.5, 0.3, 0.2,
         "partial"},
        {"split rows paying the total", 100.0, std::nullopt, {row("cash", 60.0), row("card", 40.0)}, 100.0, 100.0,
         0.0, "paid"},
        {"the amount paid beside the rows of a wallet payment", 30.0, 25.0, {row("wallet", 20.0), row("cash", 5.0)},
         30.0, 25.0, 5.0, "partial"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaleValues values;
        // Every case shares one server, and a sale id is recorded only once, so each case needs an
        // id of its own.
        values.id = QStringLiteral("booked-%1").arg(++n);
        values.total = c.total;
        values.paymentMethod = c.payments.empty() ? QStringLiteral("cash") : QStringLiteral("split");
        values.customerId = QStringLiteral("2");
        values.customerName = QStringLiteral("Grace Hopper");
        values.payments = c.payments;
        values.paidAmount = c.paid;
        // Only a sale that leaves something due gets a due date.
        if (c.bookedDue > 0)
            values.dueDate = QDateTime(QDate(2025, 3, 25), QTime(0, 0));
        run(sales->pushSale(values));

        const json::Object sale = listed(values.id);
        EXPECT_EQ(json::readDouble(sale, "total"), c.bookedTotal);
        EXPECT_EQ(json::readDouble(sale, "paid_amount"), c.bookedPaid);
        EXPECT_EQ(json::readDouble(sale, "due_amount"), c.bookedDue);
        EXPECT_EQ(json::readString(sale, "payment_status"), QLatin1String(c.status));
        // Added in cents, as 601 + 605 = 1206; the same sum in doubles might miss the total by a
        // last bit.
        EXPECT_EQ(centsOf(json::readDouble(sale, "paid_amount")) + centsOf(json::readDouble(sale, "due_amount")),
                  centsOf(json::readDouble(sale, "total")));
    }
}

} // namespace
