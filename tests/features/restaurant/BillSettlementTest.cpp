/*
 * Checks how a restaurant bill is paid and what is sent and shown for it: a cash tender against
 * the total, a split into several payments with a due date for the rest, and the customer's
 * details. The tests drive a BillSettlement through its setters, then compare the computed amounts
 * and, by way of bodyOf(), the exact JSON of the request. The last test goes on to the settled
 * sale, fills in the customer's contact and derives the invoice data from it.
 */
#include "core/models/CompanyModel.h"
#include "features/restaurant/BillSettlement.h"
#include "support/JsonSamples.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

namespace {

// The body is compared as text, so the tests fix the order of the keys, the form of the numbers
// ("50.0") and which keys are left out altogether, not just their values.
std::string bodyOf(const BillSettlement& bill)
{
    return json::write(bill.request(QStringLiteral("77")).toJson());
}

TEST(BillSettlement, CashTenderAndChange)
{
    // Expected results for one typed tender against a bill of 42.5. Change and remaining are never
    // both above zero.
    struct Case {
        const char* tender;
        bool covers;
        double change;
        double remaining;
    };
    // Text that is empty or not a number counts as no money, so the full 42.5 remains. Blanks
    // around a number are ignored: " 60 " gives 60 - 42.5 = 17.5 change. The exact amount covers
    // the bill with nothing on either side.
    const Case cases[] = {{"", false, 0, 42.5},   {"50", true, 7.5, 0},    {"42.5", true, 0, 0},
                          {"40", false, 0, 2.5},  {"abc", false, 0, 42.5}, {" 60 ", true, 17.5, 0}};
    for (const Case& c : cases) {
        // A new bill for each case, so that no tender is carried over from the case before.
        BillSettlement bill(42.5);
        bill.setTenderText(QString::fromUtf8(c.tender));
        EXPECT_EQ(bill.tenderCovers(), c.covers) << c.tender;
        EXPECT_DOUBLE_EQ(bill.changeDue(), c.change) << c.tender;
        EXPECT_DOUBLE_EQ(bill.remainingDue(), c.remaining) << c.tender;
    }

    // The cash_tendered key is sent only for cash with a tender typed. Changing the method to
    // "upi" drops it from the body, although the text "50" was never cleared here.
    BillSettlement bill(42.5);
    EXPECT_EQ(bodyOf(bill), R"({"payment_method":"cash","is_split_payment":false})"); // no tender typed
    bill.setTenderText(QStringLiteral("50"));
    EXPECT_EQ(bodyOf(bill), R"({"payment_method":"cash","cash_tendered":50.0,"is_split_payment":false})");
    bill.setMethod(QStringLiteral("upi"));
    EXPECT_EQ(bodyOf(bill), R"({"payment_method":"upi","is_split_payment":false})");
}

TEST(BillSettlement, SplitRowsNeedADueDateForWhatTheyLeave)
{
    BillSettlement bill(42.5);
    // Turning split on starts with one cash row for the whole bill, so nothing is left over and
    // there is no problem to report yet.
    bill.toggleSplit();
    ASSERT_EQ(bill.rows().size(), 1u);
    EXPECT_EQ(bill.rows()[0].methodCode, QStringLiteral("cash"));
    EXPECT_EQ(BillSettlement::amountFieldText(bill.rows()[0].amount), QStringLiteral("42.50"));
    EXPECT_FALSE(bill.balanceLeft());
    EXPECT_FALSE(bill.problem());

    // 42.5 - 30 leaves 12.5. An open balance is a problem only until a due date says when it will
    // be paid.
    bill.setRowAmountText(0, QStringLiteral("30"));
    EXPECT_DOUBLE_EQ(bill.remainingBalance(), 12.5);
    EXPECT_EQ(bill.problem(), BillSettlement::dueDateRequiredMessage());

    bill.setDueDate(QDate(2026, 12, 31));
    bill.setRowMethod(0, QStringLiteral("card"));
    EXPECT_FALSE(bill.problem());
    // A split bill has no payment_method at the top level; each row names its own, with its amount
    // and change.
    EXPECT_EQ(bodyOf(bill), R"({"is_split_payment":true,"split_payments":[{"payment_method":"card","amount":30.0,)"
                            R"("change_returned":0.0}],"due_date":"2026-12-31"})");

    // Turning split off keeps rows and date; the date still goes out.
    bill.toggleSplit();
    EXPECT_EQ(bodyOf(bill), R"({"payment_method":"cash","is_split_payment":false,"due_date":"2026-12-31"})");
    bill.toggleSplit();
    // The row kept from before is used again. Two rows here would mean that turning split on had
    // added its starting row a second time.
    EXPECT_EQ(bill.rows().size(), 1u);

    // What counts as a balance left: a cent of the bill as the sheet shows it.
    for (const auto& [total, paid, left] : {std::tuple{42.5, 42.4995, false}, std::tuple{42.5, 42.49, true},
                                            std::tuple{42.5, 50.0, false}, std::tuple{20.141875, 20.14, false},
                                            std::tuple{20.141875, 20.13, true}}) {
        // 42.4995 is 42.50 to the cent, so nothing is left, while 42.49 leaves a cent. Paying 50
        // is more than the bill and counts as no balance rather than a negative one.
        BillSettlement b(total);
        b.toggleSplit();
        // Four decimals carry 42.4995 into the field as it is; with two it would become 42.50 and
        // the case would test nothing.
        b.setRowAmountText(0, QString::number(paid, 'f', 4));
        EXPECT_EQ(b.balanceLeft(), left) << total << " " << paid;
        // No due date is set in this loop, so a problem must appear exactly when a balance is
        // left.
        EXPECT_EQ(b.problem().has_value(), left) << total << " " << paid;
    }
}

// A bill with a fraction of a cent (18.50 at 8.875 % is 20.141875, shown $20.14) is covered by the $20.14 the
// sheet shows: no remaining balance, no change; a cent more is a cent of change. A currency without cents
// counts whole units.
TEST(BillSettlement, TheTenderMeetsTheBillAsTheSheetShowsIt)
{
    // As in the cash test, but each case brings its own total and number of decimals.
    struct Case {
        double total;
        int decimals;
        const char* tender;
        bool covers;
        double change;
        double remaining;
    };
    const Case cases[] = {
        {20.141875, 2, "20.14", true, 0, 0},   {20.141875, 2, "20.15", true, 0.01, 0},
        {20.141875, 2, "20.13", false, 0, 0.01}, {1088.4, 0, "1088", true, 0, 0},
        {1088.4, 0, "1087", false, 0, 1},
        // Half a cent: 3.465 shows $3.46 and 2.205 shows $2.21, so 2.00 leaves $1.46 and $0.21 (not the $1.47
        // and $0.20 that 1.465 and 0.205 would show).
        {3.465, 2, "2", false, 0, 1.46}, {2.205, 2, "2", false, 0, 0.21},
    };
    for (const Case& c : cases) {
        // The decimals decide the unit that counts: with 0 the bill of 1088.4 is 1088, so a tender
        // of 1087 leaves 1. Bills made without this argument count in cents.
        BillSettlement bill(c.total, c.decimals);
        bill.setTenderText(QString::fromUtf8(c.tender));
        EXPECT_EQ(bill.tenderCovers(), c.covers) << c.tender;
        EXPECT_DOUBLE_EQ(bill.changeDue(), c.change) << c.tender;
        EXPECT_DOUBLE_EQ(bill.remainingDue(), c.remaining) << c.tender;
    }
    // The split rows must reach the same remainder as the cash tender above: 3.465 is shown as
    // 3.46, and 3.46 - 2 = 1.46.
    for (const auto& [total, left] : {std::pair{3.465, 1.46}, std::pair{2.205, 0.21}}) {
        BillSettlement bill(total);
        bill.toggleSplit();
        bill.setRowAmountText(0, QStringLiteral("2"));
        EXPECT_DOUBLE_EQ(bill.remainingBalance(), left) << total;
        // A second row of just the reported remainder has to close the bill: 2 + 1.46 = 3.46. If
        // the remainder were rounded on its own, the rows could miss the shown total by a cent.
        bill.addRow(left);
        EXPECT_FALSE(bill.balanceLeft()) << total;
    }
}

TEST(BillSettlement, CustomerAndInvoice)
{
    BillSettlement bill(30.0);
    // A customer made offline keeps its own id on the bill.
    bill.setCustomer(CustomerModel::fromJson(parsed(
        R"({"id": "6f1c2b9e-0d3a-4c55-9a51-2b7c1e0a4d11", "name": "Lin", "phone": "+15550199", "email": "lin@x.io"})")));
    EXPECT_EQ(bodyOf(bill), R"({"payment_method":"cash","is_split_payment":false,)"
                            R"("customer_id":"6f1c2b9e-0d3a-4c55-9a51-2b7c1e0a4d11"})");
    bill.setCustomer(CustomerModel::fromJson(parsed(R"({"id": 12, "name": "Ada", "phone": "+15550111"})")));
    // The id keeps its JSON type: a number goes out as 12 without quotes, the text id above with
    // them. The second customer replaces the first.
    EXPECT_EQ(json::write(bill.request(QStringLiteral("1")).toJson().at("customer_id")), "12");

    // The sale has an email but no phone, so one of the two contact fields is open to be filled.
    // The items come to 10 x 2 + 2.5 x 1 = 22.5.
    const RestaurantSaleModel settled = RestaurantSaleModel::fromJson(parsed(R"({
        "id": 501, "sale_number": "RS-501", "customer_name": "Ada", "customer_email": "ada@shop.io",
        "items": [{"name": "Pizza", "price": 10, "quantity": 2}, {"name": "Tea", "price": 2.5, "quantity": 1}],
        "discount": 1, "total": 22.58, "paid_amount": 22.58, "due_amount": 0})"));
    // Only gaps are filled. Ada's customer record has no email, and that must not wipe the one on
    // the sale.
    const RestaurantSaleModel filled = bill.withCustomerContact(settled);
    EXPECT_EQ(filled.customerPhone, QStringLiteral("+15550111")); // the server sent none
    EXPECT_EQ(filled.customerEmail, QStringLiteral("ada@shop.io"));

    CompanyModel company = CompanyModel::fromJson(parsed(R"({"name": "Spice Route", "country": "India", "currency_symbol": "₹"})"));
    InvoiceActionsData data = BillSettlement::invoiceActionsFor(filled, &company);
    EXPECT_EQ(data.invoiceNumber, QStringLiteral("RS-501"));
    EXPECT_EQ(data.companyName, QStringLiteral("Spice Route"));
    // An assertion rather than an expectation, because the next check indexes into the lines.
    ASSERT_EQ(data.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(data.lines[0].lineTotal, 20.0);
    EXPECT_DOUBLE_EQ(data.subtotal, 22.5);
    // The tax is worked out backwards as total - subtotal + discount. The tolerance absorbs the
    // binary rounding of these decimals.
    EXPECT_NEAR(data.tax, 1.08, 1e-9); // 22.58 - 22.50 + 1
    EXPECT_EQ(data.taxLabel, QStringLiteral("GST"));
    EXPECT_EQ(data.currencySymbol, QStringLiteral("₹"));
    EXPECT_EQ(data.batchDispatchEndpoint, QStringLiteral("/api/v1/tenant/dispatch/batch-send"));
    EXPECT_EQ(data.customerPhone, QStringLiteral("+15550111"));

    // A total below the items less the discount gives no negative tax; no company gives the defaults.
    RestaurantSaleModel low = settled;
    // 15 - 22.5 + 1 would be -6.5, which is held at 0.
    low.total = 15.0;
    data = BillSettlement::invoiceActionsFor(low, nullptr);
    EXPECT_EQ(data.tax, 0.0);
    EXPECT_EQ(data.taxLabel, QStringLiteral("Tax"));
    EXPECT_EQ(data.currencySymbol, QStringLiteral("$"));
    EXPECT_EQ(data.companyName, QString());
}

} // namespace
