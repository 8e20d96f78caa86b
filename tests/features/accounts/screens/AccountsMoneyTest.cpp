/*
 * Drives the real screens with clicks and typing and compares three things: the text on the
 * screen, the body the server received and the amounts worked out by hand in the case tables. Each
 * test loops over its cases and skips those of the other currency, since the suite runs once for
 * USD and once for JPY. Amounts are compared as whole numbers, through shown() for text and
 * recorded() for JSON values, so sums can be tested for exact equality. The fixture's helpers open
 * screens, find table rows and record payments; the tests leave the navigation stack ready for
 * their next case.
 */
#include "support/HalfCentFixture.h"

#include "core/providers/SignedInCompany.h"
#include "core/widgets/ColumnTable.h"
#include "core/widgets/FormField.h"
#include "features/customers/screens/CustomerLedgerScreen.h"
#include "features/customers/screens/CustomersScreen.h"
#include "features/payables/PayablesProvider.h"
#include "features/payables/screens/PayablesScreen.h"
#include "features/pos/screens/CustomerPickerSheet.h"
#include "features/quotations/screens/QuotationFormSheet.h"
#include "features/quotations/screens/QuotationsScreen.h"
#include "features/sales/SaleListModel.h"
#include "features/sales/screens/SaleDetailScreen.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

#include <numeric>

namespace {

using testserver::RecordedRequest;

// Half-cent amounts through the quotation form, the vendor bills and a customer's payments, to the record the
// server receives: the lines shown add up, every amount recorded is one shown, and what is paid and what is
// left due add up to what was owed.
class AccountsMoneyTest : public HalfCentFixture {
protected:
    // Puts a new screen on the navigation stack and waits until its table has replaced whatever
    // page stood there before. The check is an EXPECT because gtest's ASSERT macros return without
    // a value and so do not compile in a function that returns one.
    template <typename Screen>
    Screen* openScreen()
    {
        auto* screen = new Screen;
        nav->push(screen);
        EXPECT_TRUE(eventually([&] { return tableShown(screen); }));
        return screen;
    }

    // A screen counts as ready when the current page of one of its stacks is the table. The tests
    // ask again after each save, so they do not take a row from a screen that is showing another
    // page.
    static bool tableShown(QWidget* screen)
    {
        for (QStackedWidget* stack : screen->findChildren<QStackedWidget*>()) {
            if (qobject_cast<ColumnTable*>(stack->currentWidget()))
                return true;
        }
        return false;
    }

    // Returns the first row in which a cell contains the text, or -1. Being a substring match, it
    // needs texts of which none is part of another.
    static int rowWith(ColumnTable* table, const QString& text)
    {
        for (int r = 0; r < table->rowCount(); ++r) {
            for (int c = 0; c < table->columnCount(); ++c) {
                if (table->cellText(r, c).contains(text))
                    return r;
            }
        }
        return -1;
    }

    // The click goes to the viewport, so cellCenter has to give its point in viewport coordinates.
    static void tap(ColumnTable* table, int row, int column)
    {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->cellCenter(row, column));
    }

    // A missing label gives a text naming it, so the comparison fails with a readable message
    // instead of a null dereference.
    static QString textOf(const QString& labelName)
    {
        auto* label = visibleChild<QLabel>(labelName);
        return label ? label->text() : QStringLiteral("<no %1>").arg(labelName);
    }

    // A failed ASSERT leaves only this helper; the calling test carries on and fails at a later
    // step.
    static void typeInto(const QString& fieldName, const QString& text)
    {
        auto* field = waitForChild<FormField>(fieldName);
        ASSERT_TRUE(field);
        retype(field->lineEdit(), text);
    }

    // Returns copies in the order of the server's list, so they stay usable after clearRequests().
    std::vector<RecordedRequest> received(const QByteArray& method, const QString& path) const
    {
        std::vector<RecordedRequest> out;
        for (const RecordedRequest& r : server.requests()) {
            if (r.method == method && r.path == path)
                out.push_back(r);
        }
        return out;
    }

    // Takes the newest matching request, so it has to be called before the next write to the same
    // path. With none received it records a failure and returns an empty object, and the caller
    // can continue.
    json::Object lastBody(const QByteArray& method, const QString& path) const
    {
        const std::vector<RecordedRequest> all = received(method, path);
        EXPECT_FALSE(all.empty()) << method.constData() << " " << path.toStdString();
        return all.empty() ? json::Object{} : all.back().jsonBody().as_object();
    }

    // Grace Hopper's balance as the server now holds it.
    void setGracesBalance(double balance)
    {
        // Changes the server's data directly, without telling the screens, so it must be called
        // before the customers list is opened. If no customer has that name, nothing changes.
        for (json::Value& v : demo->customers()) {
            if (json::readString(v.as_object(), "name") == u"Grace Hopper")
                v.as_object()["balance_due"] = balance;
        }
    }

    // Opens the customers list, checks Grace's balance there, and opens her ledger.
    CustomerLedgerScreen* openGracesLedger(const QString& listed)
    {
        // Leaves two screens on the stack, the customers list and the ledger above it, and the
        // caller has to pop both. A null result means that the row or the ledger never appeared.
        auto* customers = openScreen<CustomersScreen>();
        const int row = rowWith(customers->table(), QStringLiteral("Grace Hopper"));
        EXPECT_GE(row, 0);
        if (row < 0)
            return nullptr;
        EXPECT_EQ(customers->table()->cellText(row, 2).toStdString(), listed.toStdString());
        tap(customers->table(), row, 0);
        CustomerLedgerScreen* ledger = nullptr;
        // The new screen may be on top before its data has arrived, so the wait also requires
        // ledger() to be set. The assignment inside the condition looks at the top screen afresh
        // on each try.
        EXPECT_TRUE(eventually([&] { return (ledger = qobject_cast<CustomerLedgerScreen*>(nav->top())) && ledger->ledger(); }));
        return ledger;
    }

    // Records a payment from the ledger's sheet: `amount` typed, or the prefilled amount when none. Returns what
    // the sheet prefilled; `balanceLine` takes the balance it showed.
    QString payFromLedger(CustomerLedgerScreen* ledger, const std::optional<QString>& amount, QString* balanceLine = nullptr)
    {
        click(visibleChild<QPushButton>(QStringLiteral("ledgerRecordPayment")));
        auto* field = waitForChild<FormField>(QStringLiteral("paymentAmount"));
        EXPECT_TRUE(field);
        if (!field)
            return {};
        // The balance and the prefilled amount are read now because the amount field is
        // overwritten below and the sheet is gone after the save.
        if (balanceLine)
            *balanceLine = textOf(QStringLiteral("paymentBalanceDue"));
        const QString prefilled = field->text();
        if (amount)
            retype(field->lineEdit(), *amount);
        // The spy is attached before the click, or a signal sent while the click is being handled
        // would be missed. The wait then asks for both the signal and the closed sheet, so that
        // the next click does not land on a sheet still open.
        QSignalSpy settled(ledger, &CustomerLedgerScreen::settled);
        click(visibleChild<QPushButton>(QStringLiteral("paymentFormSave")));
        EXPECT_TRUE(eventually([&] { return settled.count() >= 1 && !visibleChild<FormField>(QStringLiteral("paymentAmount")); }));
        return prefilled;
    }
};

TEST_P(AccountsMoneyTest, AQuotationIsSavedAsItsFormShowsIt)
{
    struct Line {
        const char* product;
        int quantity;
    };
    struct Case {
        const char* currency;
        const char* name;
        std::vector<Line> lines;
        const char* rule; // the whole quotation's tax rule; none keeps each item's own 8.875 %
        const char* discount;
        const char* tax;
        const char* total;
    };
    // A chocolate bar is 1.50 and an oat milk 2.75. Eight bars make 12.00, and 8.875 % of that is
    // 1.065, rounded up to 1.07. Tax is rounded for each line: with 44.00 of oat milk it is 3.91 +
    // 1.07 = 4.98, while 8.875 % of the joint 56.00 would be 4.97. In yen the rounding goes to
    // whole units, so 106.5 becomes 107 though two zeros are displayed.
    const Case cases[] = {
        {"USD", "8.875 % on 8 chocolate bars", {{"Chocolate Bar", 8}}, nullptr, "0.00", "+$1.07", "$13.07"},
        {"USD", "8.875 % on two lines", {{"Oat Milk 1L", 16}, {"Chocolate Bar", 8}}, nullptr, "0.00", "+$4.98", "$60.98"},
        {"USD", "5 %", {{"Chocolate Bar", 3}}, "Reduced (5%)", "0.00", "+$0.23", "$4.73"},
        {"USD", "12.5 %", {{"Orange Juice 1L", 1}}, "Luxury (12.5%)", "0.00", "+$0.43", "$3.83"},
        {"USD", "a discount typed with a half cent", {{"Oat Milk 1L", 16}}, nullptr, "1.005", "+$3.91", "$46.90"},
        {"JPY", "a currency without cents", {{"Chocolate Bar", 8}}, nullptr, "0", "+\u00A5107.00", "\u00A51,307.00"},
    };
    auto* list = openScreen<QuotationsScreen>();
    for (const Case& c : cases) {
        if (!runs(c.currency))
            continue;
        SCOPED_TRACE(c.name);
        // Drops the requests of the case before, so that the body read after the save can only be
        // this one's.
        server.clearRequests();
        click(visibleChild<QPushButton>(QStringLiteral("quotationsAdd")));
        auto* form = waitForChild<QuotationFormSheet>(QStringLiteral("quotationForm"));
        ASSERT_TRUE(form);
        auto* rules = form->findChild<QComboBox*>(QStringLiteral("quotationTaxRule"));
        // The rules arrive after the form opens. Choosing one too early would make findText return
        // -1, and setting that index clears the selection.
        ASSERT_TRUE(eventually([&] { return rules->count() == 5; }));

        click(form->findChild<QPushButton*>(QStringLiteral("quotationCustomer")));
        auto* customers = waitForChild<CustomerPickerSheet>(QStringLiteral("customerPickerSheet"));
        ASSERT_TRUE(customers);
        QListWidget* people = customers->list();
        // The picker fills its list later too, and front() on an empty result would be undefined.
        ASSERT_TRUE(eventually([&] { return !people->findItems(QStringLiteral("Grace"), Qt::MatchContains).isEmpty(); }));
        QListWidgetItem* grace = people->findItems(QStringLiteral("Grace"), Qt::MatchContains).front();
        QTest::mouseClick(people->viewport(), Qt::LeftButton, {}, people->visualItemRect(grace).center());
        ASSERT_TRUE(eventually([&] { return form->customer().has_value(); }));

        for (size_t i = 0; i < c.lines.size(); ++i) {
            pickProduct(form->findChild<QPushButton*>(QStringLiteral("quotationAddProduct")), QString::fromUtf8(c.lines[i].product));
            // Waiting for the count keeps the cards in step with the case: the card name below is
            // built from the line's index.
            ASSERT_TRUE(eventually([&] { return form->draft().itemCount() == int(i + 1); }));
            const QString card = QStringLiteral("quotationItem_%1").arg(i);
            // The count starts at 1 because a picked product already has quantity 1. The card is
            // looked up again for each click, so no pointer is held over a change of the form.
            for (int q = 1; q < c.lines[i].quantity; ++q)
                click(form->findChild<QFrame*>(card)->findChild<QToolButton*>(QStringLiteral("quotationItemPlus")));
        }
        if (c.rule)
            rules->setCurrentIndex(rules->findText(QString::fromUtf8(c.rule)));
        // The nearest double to 1.005 lies just below it, so rounding its binary value plainly
        // would give 1.00. The case expects 1.01: 44.00 - 1.01 + 3.91 = 46.90.
        retype(form->findChild<QLineEdit*>(QStringLiteral("quotationDiscount")), QString::fromUtf8(c.discount));

        // What the form shows adds up.
        std::vector<qint64> lineAmounts;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            auto* card = form->findChild<QFrame*>(QStringLiteral("quotationItem_%1").arg(i));
            lineAmounts.push_back(shown(card->findChild<QLabel*>(QStringLiteral("quotationItemAmount"))->text()));
        }
        const qint64 subtotal = shown(textOf(QStringLiteral("quotationSubtotalValue")));
        // The row is hidden when there is no discount. When visible, its text carries a minus
        // sign, so the value is negated to get a positive discount.
        const qint64 discount = visibleChild<QWidget>(QStringLiteral("quotationDiscountRow"))
                                    ? -shown(textOf(QStringLiteral("quotationDiscountRowValue")))
                                    : 0;
        const QString taxText = textOf(QStringLiteral("quotationTaxRowValue"));
        const QString totalText = textOf(QStringLiteral("quotationTotalValue"));
        EXPECT_EQ(taxText.toStdString(), c.tax);
        EXPECT_EQ(totalText.toStdString(), c.total);
        EXPECT_EQ(std::accumulate(lineAmounts.begin(), lineAmounts.end(), qint64(0)), subtotal);
        EXPECT_EQ(subtotal - discount + shown(taxText), shown(totalText));

        click(form->findChild<QPushButton*>(QStringLiteral("quotationSubmit")));
        ASSERT_TRUE(eventually([&] { return !visibleChild<QuotationFormSheet>(QStringLiteral("quotationForm")); }));

        // The record holds the amounts shown, and a ledger working from it reaches the total shown.
        const json::Object body = lastBody("POST", QStringLiteral("/api/v1/pos/quotations"));
        // The tax must be recorded already rounded, as shown. A raw 1.065 in the body would let a
        // ledger drift from the total on the form.
        EXPECT_EQ(recorded(json::readDouble(body, "tax")), shown(taxText));
        EXPECT_EQ(recorded(json::readDouble(body, "discount")), discount);
        const json::Array items = json::readArray(body, "items");
        ASSERT_EQ(items.size(), lineAmounts.size());
        qint64 fromRecord = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            const json::Object& item = items[i].as_object();
            // The record holds price and quantity but no line amount, so the amount is worked out
            // again and rounded to the currency's decimals before it is compared with the card.
            const double amount = json::readDouble(item, "price") * json::readDouble(item, "quantity");
            EXPECT_EQ(recorded(money::round(amount, decimals())), lineAmounts[i]) << i;
            fromRecord += lineAmounts[i];
        }
        EXPECT_EQ(fromRecord - discount + recorded(json::readDouble(body, "tax")), shown(totalText));

        // The list, newest first, shows the total the server worked out from the record.
        EXPECT_TRUE(eventually([&] { return tableShown(list) && rowWith(list->table(), totalText) == 0; }))
            << list->table()->cellText(0, 3).toStdString();
    }
}

TEST_P(AccountsMoneyTest, ABillAndItsPaymentsAreBookedAsTyped)
{
    struct Case {
        const char* currency;
        const char* name;
        const char* amount;
        const char* tax;
        const char* payment;
        const char* total;
        const char* dueAfter;
    };
    // Each typed amount is rounded on its own, halves upward, before anything is added. For the
    // first case 1.065 becomes 1.07, which makes the total 13.07; the payment of 6.005 becomes
    // 6.01 and leaves 7.06. In yen 106.5 becomes 107 and 653.5 becomes 654, so 1307 - 654 = 653.
    const Case cases[] = {
        {"USD", "8.875 %", "12.00", "1.065", "6.005", "$13.07", "Due $7.06"},
        {"USD", "5 %", "4.50", "0.225", "2", "$4.73", "Due $2.73"},
        {"USD", "12.5 %", "3.40", "0.425", "1.915", "$3.83", "Due $1.91"},
        {"USD", "an amount typed with a half cent", "100.005", "0", "50.005", "$100.01", "Due $50.00"},
        {"JPY", "a currency without cents", "1200", "106.5", "653.5", "\u00A51,307.00", "Due \u00A5653.00"},
    };
    auto* screen = openScreen<PayablesScreen>();
    int made = 0;
    for (const Case& c : cases) {
        if (!runs(c.currency))
            continue;
        SCOPED_TRACE(c.name);
        // The number gives each bill a vendor of its own for rowWith. With at most four cases per
        // currency no number reaches two digits, so "1" cannot match inside "10".
        const QString vendor = QStringLiteral("Half Cent Supplies %1").arg(++made);
        click(visibleChild<QPushButton>(QStringLiteral("payablesAdd")));
        typeInto(QStringLiteral("billVendor"), vendor);
        typeInto(QStringLiteral("billAmount"), QString::fromUtf8(c.amount));
        typeInto(QStringLiteral("billTax"), QString::fromUtf8(c.tax));
        click(visibleChild<QPushButton>(QStringLiteral("billFormSave")));
        int row = -1;
        ASSERT_TRUE(eventually([&] { return tableShown(screen) && (row = rowWith(screen->table(), vendor)) >= 0; }));
        const json::Object bill = lastBody("POST", QStringLiteral("/api/v1/pos/payables"));
        // The table row serves as index into filteredBills(), which relies on both having the same
        // order. The bill's id in the path keeps the payments of the different bills apart, so the
        // requests need no clearing between cases.
        const QString payPath = QStringLiteral("/api/v1/pos/payables/%1/pay").arg(screen->provider().filteredBills()[size_t(row)].id);
        const QString total = screen->table()->cellText(row, 2);
        EXPECT_EQ(total.toStdString(), c.total);
        EXPECT_EQ(recorded(json::readDouble(bill, "amount")) + recorded(json::readDouble(bill, "tax_amount")), shown(total));
        EXPECT_EQ(screen->table()->cellText(row, 3).toStdString(), "Due " + total.toStdString());

        // Part of it typed with a half cent: it is paid as the whole amount, and paid + due = total.
        tap(screen->table(), row, 3);
        // Tapping the due cell has opened the payment dialog, which must name the same amount as
        // the table.
        EXPECT_EQ(textOf(QStringLiteral("billPaymentDue")).toStdString(), "Due: " + total.toStdString());
        typeInto(QStringLiteral("billPaymentAmount"), QString::fromUtf8(c.payment));
        click(visibleChild<QPushButton>(QStringLiteral("billPaymentFormSave")));
        // The old table can still be on screen after the save, so the wait also asks for a due
        // that differs from the full total. The row is searched again because the reload may have
        // moved it.
        ASSERT_TRUE(eventually([&] {
            return tableShown(screen) && (row = rowWith(screen->table(), vendor)) >= 0
                   && screen->table()->cellText(row, 3) != QStringLiteral("Due ") + total;
        }));
        const QString due = screen->table()->cellText(row, 3);
        EXPECT_EQ(due.toStdString(), c.dueAfter);
        const std::vector<RecordedRequest> paid = received("POST", payPath);
        // Exactly one request: a repeated one would pay part of the bill twice.
        ASSERT_EQ(paid.size(), size_t(1));
        const qint64 first = recorded(json::readDouble(paid.back().jsonBody().as_object(), "amount"));
        EXPECT_EQ(first + shown(due), shown(total));

        // The rest, as the dialog proposes it, clears the bill.
        tap(screen->table(), row, 3);
        auto* field = waitForChild<FormField>(QStringLiteral("billPaymentAmount"));
        ASSERT_TRUE(field);
        EXPECT_EQ(shown(field->text()), shown(due));
        // The cell's text begins with "Due ", four characters, which are cut off to leave the
        // amount.
        EXPECT_EQ(textOf(QStringLiteral("billPaymentDue")).toStdString(), "Due: " + due.mid(4).toStdString());
        click(visibleChild<QPushButton>(QStringLiteral("billPaymentFormSave")));
        EXPECT_TRUE(eventually([&] {
            return tableShown(screen) && (row = rowWith(screen->table(), vendor)) >= 0
                   && screen->table()->cellText(row, 3) == u"Paid";
        })) << screen->table()->cellText(row, 3).toStdString();
        const std::vector<RecordedRequest> both = received("POST", payPath);
        // The two recorded payments together must equal the total exactly, as in 6.01 + 7.06 =
        // 13.07.
        ASSERT_EQ(both.size(), size_t(2));
        EXPECT_EQ(first + recorded(json::readDouble(both.back().jsonBody().as_object(), "amount")), shown(total));
    }
}

TEST_P(AccountsMoneyTest, ACustomersPaymentsClearTheBalanceTheLedgerShows)
{
    struct Case {
        const char* currency;
        const char* name;
        double balance; // as the server holds it; an older record may keep a fraction of a cent
        const char* shownBalance;
        const char* payment; // typed first; none pays the prefilled amount at once
        const char* balanceAfter;
    };
    // 10.005 is booked as 10.01, and 42.50 - 10.01 leaves 32.49. The older 32.495 is shown and
    // proposed as 32.50. In yen 42.5 shows as 43 and 10.5 is paid as 11, leaving 32.
    const Case cases[] = {
        {"USD", "10.005, then the prefilled rest", 42.5, "$42.50", "10.005", "$32.49"},
        {"USD", "an older balance holding half a cent", 32.495, "$32.50", nullptr, nullptr},
        {"JPY", "a currency without cents", 42.5, "\u00A543.00", "10.5", "\u00A532.00"},
    };
    // The 2 is Grace's customer id; a payment booked to someone else would leave lastBody without
    // a match.
    const QString path = QStringLiteral("/api/v1/pos/customers/2/payment");
    for (const Case& c : cases) {
        if (!runs(c.currency))
            continue;
        SCOPED_TRACE(c.name);
        setGracesBalance(c.balance);
        const QString owed = QString::fromUtf8(c.shownBalance);
        CustomerLedgerScreen* ledger = openGracesLedger(owed + QStringLiteral(" due"));
        ASSERT_TRUE(ledger);
        EXPECT_EQ(textOf(QStringLiteral("ledgerBalance")).toStdString(), c.shownBalance);
        server.clearRequests();

        QString left = owed;
        qint64 paid = 0;
        QString balanceLine;
        if (c.payment) {
            payFromLedger(ledger, QString::fromUtf8(c.payment), &balanceLine);
            EXPECT_EQ(balanceLine.toStdString(), "Balance due: " + owed.toStdString());
            paid += recorded(json::readDouble(lastBody("POST", path), "amount"));
            left = textOf(QStringLiteral("ledgerBalance"));
            EXPECT_EQ(left.toStdString(), c.balanceAfter);
            EXPECT_EQ(paid + shown(left), shown(owed));
        }
        // Without an amount the sheet is saved as it opened, so this pays exactly what the ledger
        // proposes: the rest in the cases with a first payment, the whole balance in the other.
        const QString prefilled = payFromLedger(ledger, std::nullopt, &balanceLine);
        EXPECT_EQ(balanceLine.toStdString(), "Balance due: " + left.toStdString());
        EXPECT_EQ(shown(prefilled), shown(left));
        paid += recorded(json::readDouble(lastBody("POST", path), "amount"));
        // The payments add up to the balance shown, not to the stored one: 32.50 is paid on a
        // stored 32.495, and the checks below still find it settled.
        EXPECT_EQ(paid, shown(owed));

        // Settled: nothing due, nothing to record, and the list says so.
        EXPECT_EQ(shown(textOf(QStringLiteral("ledgerBalance"))), 0);
        EXPECT_FALSE(visibleChild<QPushButton>(QStringLiteral("ledgerRecordPayment")));
        nav->pop();
        auto* customers = qobject_cast<CustomersScreen*>(nav->top());
        ASSERT_TRUE(customers);
        // The list beneath the ledger was filled before the payment, so its cell needs time to
        // change to "Settled".
        EXPECT_TRUE(eventually([&] {
            const int row = rowWith(customers->table(), QStringLiteral("Grace Hopper"));
            return tableShown(customers) && row >= 0 && customers->table()->cellText(row, 2) == u"Settled";
        }));
        // Removes the customers list as well, so that the next case opens a new one after changing
        // the balance.
        nav->pop();
    }
}

// A balance or a due is owed from one whole unit: under half of one it is settled, at half of one it is one unit
// due, and paying what is proposed clears it.
TEST_P(AccountsMoneyTest, ABalanceIsDueFromOneWholeUnit)
{
    struct Case {
        const char* currency;
        double balance;
        const char* listed;
        const char* ledgerShows;
        bool owed;
    };
    // The pairs stand on either side of half a unit: 0.004 rounds to nothing and 0.005 to one
    // cent, 0.4 yen to nothing and 0.5 to one yen. The list, the ledger and its payment button
    // must agree on which side a balance falls.
    const Case cases[] = {
        {"USD", 0.004, "Settled", "$0.00", false},
        {"USD", 0.005, "$0.01 due", "$0.01", true},
        {"JPY", 0.4, "Settled", "\u00A50.00", false},
        {"JPY", 0.5, "\u00A51.00 due", "\u00A51.00", true},
    };
    for (const Case& c : cases) {
        if (!runs(c.currency))
            continue;
        SCOPED_TRACE(c.balance);
        setGracesBalance(c.balance);
        CustomerLedgerScreen* ledger = openGracesLedger(QString::fromUtf8(c.listed));
        ASSERT_TRUE(ledger);
        EXPECT_EQ(textOf(QStringLiteral("ledgerBalance")).toStdString(), c.ledgerShows);
        // The button exists for the user only when something is owed, so its presence is compared
        // with the case's flag.
        EXPECT_EQ(visibleChild<QPushButton>(QStringLiteral("ledgerRecordPayment")) != nullptr, c.owed);
        if (c.owed) {
            server.clearRequests();
            const QString prefilled = payFromLedger(ledger, std::nullopt);
            // The proposed payment is the rounded unit, 0.01 for a stored 0.005, and paying it
            // must bring the ledger to zero and take the button away.
            EXPECT_EQ(shown(prefilled), shown(QString::fromUtf8(c.ledgerShows)));
            EXPECT_EQ(recorded(json::readDouble(lastBody("POST", QStringLiteral("/api/v1/pos/customers/2/payment")), "amount")),
                      shown(prefilled));
            EXPECT_EQ(shown(textOf(QStringLiteral("ledgerBalance"))), 0);
            EXPECT_FALSE(visibleChild<QPushButton>(QStringLiteral("ledgerRecordPayment")));
        }
        nav->pop();
        nav->pop();

        // A sale whose due is that amount: a "Due" line only when it is owed.
        SaleModel sale;
        // The sale is built in memory and handed straight to the list's filter and the detail
        // screen, so the server has no part in this half. For 0.005 the total is 10.005 with 10
        // paid.
        sale.id = QStringLiteral("77");
        sale.saleNumber = QStringLiteral("S-77");
        sale.total = 10.0 + c.balance;
        sale.paidAmount = 10.0;
        sale.dueAmount = c.balance;
        // Past its due date, it is listed as overdue only when it is owed.
        const QDate today = QDate::currentDate();
        sale.paymentStatus = QStringLiteral("due");
        sale.dueDate = QDateTime(today.addDays(-1), QTime(12, 0));
        // The due date is yesterday and the search text is empty, so the rounded due alone decides
        // whether the sale counts as overdue.
        EXPECT_EQ(SaleListModel::matches(sale, QString(), QStringLiteral("overdue"), today), c.owed);
        auto* detail = new SaleDetailScreen(sale, signedInMoney());
        nav->push(detail);
        // Looked up by findChild without regard to visibility: for a settled sale the row must not
        // have been created, and hiding it would not be enough.
        auto* dueRow = detail->findChild<QWidget*>(QStringLiteral("saleTotal_Due"));
        EXPECT_EQ(dueRow != nullptr, c.owed);
        if (dueRow)
            EXPECT_EQ(dueRow->findChild<QLabel*>(QStringLiteral("saleTotalValue"))->text().toStdString(),
                      signedInMoney().format(c.balance).toStdString());
        nav->pop();
    }
}

// Runs each TEST_P above once per currency. A case for a currency not listed here would be skipped
// by runs() without a failure, so a new currency has to be added to this list too.
INSTANTIATE_TEST_SUITE_P(Currencies, AccountsMoneyTest, ::testing::Values("USD", "JPY"));

} // namespace
