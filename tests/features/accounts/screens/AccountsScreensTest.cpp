/*
 * Drives the customer, quotation, payables and receivables screens by clicks and keystrokes, then
 * checks both what the widgets show and what the test server recorded. A test pushes a screen onto
 * the fixture's navigator, waits for its table, fills in sheets through fields found by object
 * name, and afterwards filters the server's request log by method and path. Work that passes
 * through the network finishes later on the event loop, so its results are polled with
 * eventually() before the next click depends on them. Row numbers, record ids and amounts such as
 * $42.50 come from the server's demo data, so a change there changes the expectations here.
 */
#include "support/Screenshots.h"
#include "support/ScreenTheme.h"
#include "support/SignedInScreenFixture.h"

#include "core/services/TenantTimeService.h"
#include "core/providers/AppProviders.h"
#include "core/sdui/widgets/SduiActionDispatcher.h"
#include "core/utils/Detached.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/ColumnTable.h"
#include "core/widgets/FormField.h"
#include "core/widgets/InertHtmlView.h"
#include "core/widgets/inputs/DynamicCustomFieldsEditor.h"
#include "features/customers/CustomersProvider.h"
#include "features/customers/screens/CustomerLedgerScreen.h"
#include "features/customers/screens/CustomersScreen.h"
#include "features/inventory/screens/ProductPickerSheet.h"
#include "features/payables/PayablesProvider.h"
#include "features/payables/screens/PayablesScreen.h"
#include "features/pos/screens/CustomerPickerSheet.h"
#include "features/quotations/QuotationsProvider.h"
#include "features/quotations/screens/QuotationDetailScreen.h"
#include "features/quotations/screens/QuotationFormSheet.h"
#include "features/quotations/screens/QuotationsScreen.h"
#include "features/receivables/screens/DueReceivablesScreen.h"
#include "features/receivables/screens/ReminderDialog.h"
#include "support/Eventually.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using testserver::RecordedRequest;

class AccountsScreensTest : public SignedInScreenFixture {
protected:
    // Hands the new screen to the navigator and waits until its table is the current page. The
    // wait is an EXPECT because gtest's ASSERT macros need a void function, so the pointer is
    // returned even when the table did not appear.
    template <typename Screen>
    Screen* open()
    {
        auto* screen = new Screen;
        nav->push(screen);
        EXPECT_TRUE(eventually([&] { return shows<ColumnTable>(screen); }));
        return screen;
    }

    // True when the current page of some stack below the screen is a Shown. Looking for the child
    // alone would not do, since a QStackedWidget keeps its hidden pages as children too, for
    // example a table waiting behind another page.
    template <typename Shown>
    static bool shows(QWidget* screen)
    {
        for (QStackedWidget* stack : screen->findChildren<QStackedWidget*>()) {
            if (qobject_cast<Shown*>(stack->currentWidget()))
                return true;
        }
        return false;
    }

    // Finds a button by its exact label in whichever visible window holds it, for buttons the test
    // knows by text and not by object name. Returns null when there is none, so it can be polled.
    static QPushButton* visibleButton(const QString& text)
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            for (QPushButton* b : top->findChildren<QPushButton*>()) {
                if (b->isVisible() && b->text() == text)
                    return b;
            }
        }
        return nullptr;
    }

    // Row and column count from 0. The click goes to the viewport because a scroll area receives
    // its mouse events there, not on the outer widget.
    static void clickCell(ColumnTable* table, int row, int column)
    {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->cellCenter(row, column));
    }

    // First row from the top with a cell containing the text, case-sensitive, or -1. Callers must
    // test for >= 0 before using the result as a row.
    static int rowOf(ColumnTable* table, const QString& text)
    {
        for (int r = 0; r < table->rowCount(); ++r) {
            for (int c = 0; c < table->columnCount(); ++c) {
                if (table->cellText(r, c).contains(text))
                    return r;
            }
        }
        return -1;
    }

    // Replaces the field's content by real key events. Without the clear, typing "12.5" after a
    // rejected "0" would leave "012.5". A failed ASSERT returns from this helper but not from the
    // test that called it.
    static void type(const QString& fieldName, const QString& text)
    {
        auto* field = waitForChild<FormField>(fieldName);
        ASSERT_TRUE(field);
        field->lineEdit()->clear();
        QTest::keyClicks(field->lineEdit(), text);
    }

    // Copies the recorded requests whose method and path match exactly, in the order of the log.
    // The query string is not part of the path; it is compared separately through rawQuery.
    std::vector<RecordedRequest> requests(const QByteArray& method, const QString& path) const
    {
        std::vector<RecordedRequest> out;
        for (const RecordedRequest& r : server.requests()) {
            if (r.method == method && r.path == path)
                out.push_back(r);
        }
        return out;
    }
};

TEST_F(AccountsScreensTest, ACustomerWithACustomFieldThenAPaymentOnTheLedger)
{
    auto* screen = open<CustomersScreen>();
    click(visibleChild<QPushButton>(QStringLiteral("customersAdd")));
    type(QStringLiteral("customerName"), QStringLiteral("Linus Shop"));
    auto* fields = waitForChild<DynamicCustomFieldsEditor>(QStringLiteral("customerCustomFields"));
    click(fields->addButton());
    // The form's own custom fields: one plus on the button, and inputs in the form's light theme rather
    // than the server forms' dark slate.
    EXPECT_EQ(fields->addButton()->text(), QStringLiteral("Add Field"));
    // The pixel is taken before anything is typed, three quarters along and halfway down, clear of
    // text at the left edge: in a 200 by 40 image that is (150, 20). Image size and position are
    // both in device pixels, so the display scale does not matter. Lightness runs from 0 to 255.
    const QImage input = fields->nameInput(0)->grab().toImage();
    EXPECT_GT(QColor(input.pixel(input.width() * 3 / 4, input.height() / 2)).lightness(), 200);
    QTest::keyClicks(fields->nameInput(0), QStringLiteral("GSTIN"));
    QTest::keyClicks(fields->valueInput(0), QStringLiteral("29ABCDE1234F1Z5"));
    click(visibleChild<QPushButton>(QStringLiteral("customerFormSave")));
    // The row alone is not enough: the table can be read while another page covers it, but the
    // steps that follow need it on show.
    ASSERT_TRUE(eventually([&] { return rowOf(screen->table(), QStringLiteral("Linus Shop")) >= 0 && shows<ColumnTable>(screen); }));
    const auto saved = requests("POST", QStringLiteral("/api/v1/pos/customers"));
    ASSERT_EQ(saved.size(), 1u);
    // Comparing the written JSON also proves that no second key, such as one for an empty row, was
    // sent.
    EXPECT_EQ(json::write(saved[0].jsonBody().at("custom_fields")), R"({"GSTIN":"29ABCDE1234F1Z5"})");

    QTest::keyClicks(visibleChild<QLineEdit>(QStringLiteral("customersSearch")), QStringLiteral("grace"));
    // There is no wait here, so the search has to filter the rows while the keys are being typed.
    // A single row left also makes row 0 the right one to read and click.
    ASSERT_EQ(screen->table()->rowCount(), 1);
    EXPECT_EQ(screen->table()->cellText(0, 2), QStringLiteral("$42.50 due"));
    clickCell(screen->table(), 0, 0);
    CustomerLedgerScreen* ledger = nullptr;
    // The ledger screen is on top before its data has arrived, so both are awaited. The assignment
    // inside the lambda keeps the pointer for the steps below.
    ASSERT_TRUE(eventually([&] { return (ledger = qobject_cast<CustomerLedgerScreen*>(nav->top())) && ledger->ledger(); }));
    click(visibleChild<QPushButton>(QStringLiteral("ledgerRecordPayment")));
    // Zero is refused in the form itself, which stays open with its error. The single payment
    // request counted further down confirms that this attempt sent nothing.
    type(QStringLiteral("paymentAmount"), QStringLiteral("0"));
    click(visibleChild<QPushButton>(QStringLiteral("paymentFormSave")));
    EXPECT_EQ(visibleChild<FormField>(QStringLiteral("paymentAmount"))->error(), QStringLiteral("Enter a valid amount"));
    type(QStringLiteral("paymentAmount"), QStringLiteral("12.5"));
    click(visibleChild<QPushButton>(QStringLiteral("paymentFormSave")));
    // 42.50 - 12.50 = 30.00. These values are exact in binary, so comparing the doubles with == is
    // sound.
    ASSERT_TRUE(eventually([&] { return ledger->ledger() && ledger->ledger()->customer.balanceDue == 30.0; }));
    EXPECT_EQ(visibleChild<QLabel>(QStringLiteral("ledgerBalance"))->text(), QStringLiteral("$30.00"));
    const auto paid = requests("POST", QStringLiteral("/api/v1/pos/customers/2/payment"));
    ASSERT_EQ(paid.size(), 1u);
    // The id's value cannot be known here, so the check is just that the payment carries one.
    EXPECT_FALSE(json::readString(paid[0].jsonBody().as_object(), "external_id").isEmpty());

    nav->pop();
    // The search for "grace" still applies after going back, so row 0 is the same customer. The
    // wait lets the list catch up from $42.50 to the balance after the payment.
    ASSERT_TRUE(eventually([&] { return shows<ColumnTable>(screen) && screen->table()->cellText(0, 2) == u"$30.00 due"; }));
}

TEST_F(AccountsScreensTest, AQuotationOfTwoProductsIsConvertedAndReachesTheInvoiceActions)
{
    auto* screen = open<QuotationsScreen>();
    click(visibleChild<QPushButton>(QStringLiteral("quotationsAdd")));
    auto* form = waitForChild<QuotationFormSheet>(QStringLiteral("quotationForm"));
    // The terms are filled in some time after the sheet opens, so the test waits for them before
    // it starts using the form.
    ASSERT_TRUE(eventually([&] { return !visibleChild<FormField>(QStringLiteral("quotationTerms"))->text().isEmpty(); }));

    // Submitting the empty form must stop at the missing customer. The single creation request
    // counted later shows that nothing was sent for this click.
    click(visibleChild<QPushButton>(QStringLiteral("quotationSubmit")));
    EXPECT_EQ(anySnackText(), QStringLiteral("Select a customer."));
    click(visibleChild<QPushButton>(QStringLiteral("quotationCustomer")));
    auto* picker = waitForChild<CustomerPickerSheet>(QStringLiteral("customerPickerSheet"));
    ASSERT_TRUE(eventually([&] { return picker->list()->count() >= 2; }));
    QListWidget* customers = picker->list();
    // Item 1 is the second customer, which exists because the wait above asked for at least two.
    // visualItemRect is in viewport coordinates, hence the click on the viewport.
    QTest::mouseClick(customers->viewport(), Qt::LeftButton, {}, customers->visualItemRect(customers->item(1)).center());
    ASSERT_TRUE(eventually([&] { return form->customer().has_value(); }));

    // Picks product 0 and then product 1, so the draft goes to one item and then two. Waiting for
    // the count in each round keeps the second picker from opening before the first choice has
    // landed in the draft.
    for (int pick = 0; pick < 2; ++pick) {
        click(visibleChild<QPushButton>(QStringLiteral("quotationAddProduct")));
        auto* products = waitForChild<ProductPickerSheet>(QStringLiteral("productPickerSheet"));
        ASSERT_TRUE(eventually([&] { return products->shownProducts().size() >= 2; }));
        products->choose(pick);
        ASSERT_TRUE(eventually([&] { return form->draft().itemCount() == pick + 1; }));
    }
    // Rates as the tenant set them: the demo's 8.875 % tax is neither "9%" nor "8.88%".
    auto* rules = visibleChild<QComboBox>(QStringLiteral("quotationTaxRule"));
    ASSERT_TRUE(rules);
    // The rules are awaited because entries 1 and 2 are read by position straight afterwards.
    ASSERT_TRUE(eventually([&] { return rules->count() == 3; }));
    EXPECT_EQ(rules->itemText(1), QStringLiteral("Sales Tax (8.875%)"));
    EXPECT_EQ(rules->itemText(2), QStringLiteral("Zero Rated (0%)"));
    auto* itemTax = form->findChild<QPushButton*>(QStringLiteral("quotationItemTax"));
    ASSERT_TRUE(itemTax);
    EXPECT_EQ(itemTax->text(), QStringLiteral("Tax: 8.875%"));
    click(visibleChild<QPushButton>(QStringLiteral("quotationSubmit")));
    // The sheet closing is the sign that the save went through, so the request log is read after
    // it.
    ASSERT_TRUE(eventually([&] { return !visibleChild<QuotationFormSheet>(QStringLiteral("quotationForm")); }));
    const auto created = requests("POST", QStringLiteral("/api/v1/pos/quotations"));
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(json::readArray(created[0].jsonBody().as_object(), "items").size(), 2u);

    // One quotation was created and four rows are expected, so the demo data must start with
    // three.
    ASSERT_TRUE(eventually([&] { return shows<ColumnTable>(screen) && screen->table()->rowCount() == 4; }));
    clickCell(screen->table(), 0, 0); // the newest first
    QuotationDetailScreen* detail = nullptr;
    ASSERT_TRUE(eventually([&] { return (detail = qobject_cast<QuotationDetailScreen*>(nav->top())) != nullptr; }));
    auto* terms = visibleChild<InertHtmlView>(QStringLiteral("quotationTerms"));
    ASSERT_TRUE(terms);
    click(visibleChild<QPushButton>(QStringLiteral("quotationConvert")));
    click(waitForChild<QPushButton>(QStringLiteral("confirmDialogConfirm")));
    // A successful conversion leaves the detail screen by itself; the test does not pop it.
    ASSERT_TRUE(eventually([&] { return nav->top() == screen; }));
    EXPECT_EQ(anySnackText(), QStringLiteral("Quotation converted to sale."));
    // The id in the path ties the conversion to the quotation just created, the fourth one.
    EXPECT_EQ(requests("POST", QStringLiteral("/api/v1/pos/quotations/4/convert")).size(), 1u);

    ASSERT_TRUE(eventually([&] { return shows<ColumnTable>(screen); }));
    clickCell(screen->table(), 0, 0);
    // The lambda overwrites the pointer to the earlier detail screen, which has left the
    // navigator. This is a new screen for the same quotation, now without the offer to convert.
    ASSERT_TRUE(eventually([&] { return (detail = qobject_cast<QuotationDetailScreen*>(nav->top())) != nullptr; }));
    EXPECT_FALSE(visibleChild<QPushButton>(QStringLiteral("quotationConvert")));
    click(visibleChild<QToolButton>(QStringLiteral("quotationShare")));
    EXPECT_NE(waitForChild<QWidget>(QStringLiteral("unifiedDocumentDispatchSheet")), nullptr);
}

// Being a coroutine, it keeps the dispatcher and the action in its own frame until the dispatch
// ends, even though startDetached returns to the test before that. The action is taken by value
// for the same reason. The context is a bare pointer and has to outlive the dispatch.
QCoro::Task<void> dispatchOn(QWidget* context, json::Object action)
{
    SduiActionDispatcher::Fields fields;
    fields.apiClientGetter = [] { return AppProviders::current()->api(); };
    SduiActionDispatcher dispatcher(std::move(fields));
    co_await dispatcher.dispatch(context, std::move(action));
}

// The server's new-quotation sheet opens the form over the list's provider: the customer and lead from the
// description, the notes from the action's data before the description's.
TEST_F(AccountsScreensTest, AServerSheetOpensTheQuotationFormPrefilled)
{
    auto* screen = open<QuotationsScreen>();
    // The customer_id of 1 is there to lose: the description's customer, id 2, has to win, while
    // for the notes the action's own text wins. Mixing up the two precedences would fail one check
    // or the other.
    json::Object action{{"type", "open_remote_sheet"},
                        {"sheet_endpoint", "/api/tenant/sheets/new-quotation"},
                        {"data", json::Object{{"notes", "Notes of the action"}, {"customer_id", 1}}}};
    startDetached(dispatchOn(screen, std::move(action)), "test dispatch");
    auto* form = waitForChild<QuotationFormSheet>(QStringLiteral("quotationForm"));
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->customer());
    EXPECT_EQ(form->customer()->id, QStringLiteral("2"));
    EXPECT_EQ(form->customerName(), QStringLiteral("Grace Hopper"));
    EXPECT_EQ(visibleChild<FormField>(QStringLiteral("quotationNotes"))->text(), QStringLiteral("Notes of the action"));
    EXPECT_EQ(visibleChild<FormField>(QStringLiteral("quotationTerms"))->text(), QStringLiteral("Terms of the description"));

    // The product is built by hand and given straight to the form, so this test does not go
    // through the picker.
    ProductModel beans;
    beans.id = QStringLiteral("1");
    beans.name = QStringLiteral("Espresso beans 1kg");
    beans.salePrice = 18;
    form->addProduct(beans);
    click(visibleChild<QPushButton>(QStringLiteral("quotationSubmit")));
    // The test does not reload the list. The new row appears because the form saves through the
    // provider the list is showing.
    ASSERT_TRUE(eventually([&] { return screen->table()->rowCount() == 4; }));
    const auto created = requests("POST", QStringLiteral("/api/v1/pos/quotations"));
    ASSERT_EQ(created.size(), 1u);
    const json::Object body = created[0].jsonBody().as_object();
    EXPECT_EQ(json::readString(body, "customer_id"), QStringLiteral("2"));
    EXPECT_EQ(json::readString(body, "lead_id"), QStringLiteral("LEAD-17"));
}

TEST_F(AccountsScreensTest, AVendorBillIsAddedAndPaid)
{
    auto* screen = open<PayablesScreen>();
    // Totals are compared with this starting value, so the test does not depend on what the demo
    // tenant already owes.
    const double before = screen->provider().totalPayable();
    click(visibleChild<QPushButton>(QStringLiteral("payablesAdd")));
    type(QStringLiteral("billVendor"), QStringLiteral("Bean Importers"));
    type(QStringLiteral("billAmount"), QStringLiteral("-10"));
    click(visibleChild<QPushButton>(QStringLiteral("billFormSave")));
    EXPECT_TRUE(visibleChild<FormField>(QStringLiteral("billAmount"))->error());
    type(QStringLiteral("billAmount"), QStringLiteral("500"));
    type(QStringLiteral("billTax"), QStringLiteral("25"));
    click(visibleChild<QPushButton>(QStringLiteral("billFormSave")));
    int row = -1;
    // Because of the short circuit, row stays -1 until the table is the current page, and it is
    // then reused for the clicks and cells below.
    ASSERT_TRUE(eventually([&] { return shows<ColumnTable>(screen) && (row = rowOf(screen->table(), QStringLiteral("Bean Importers"))) >= 0; }));
    // 500 for the amount plus 25 tax gives 525 to pay.
    EXPECT_DOUBLE_EQ(screen->provider().totalPayable(), before + 525);
    EXPECT_EQ(screen->table()->cellText(row, 3), QStringLiteral("Due $525.00"));

    clickCell(screen->table(), row, 3);
    // 600 is more than the 525 due, so the form refuses it and stays open. Typing 525 then
    // replaces the amount and settles the bill in full.
    type(QStringLiteral("billPaymentAmount"), QStringLiteral("600"));
    click(visibleChild<QPushButton>(QStringLiteral("billPaymentFormSave")));
    EXPECT_EQ(visibleChild<FormField>(QStringLiteral("billPaymentAmount"))->error(), PayablesProvider::overpaymentMessage);
    type(QStringLiteral("billPaymentAmount"), QStringLiteral("525"));
    click(visibleChild<QPushButton>(QStringLiteral("billPaymentFormSave")));
    // Reading the same row again relies on the paid bill keeping its place in the table.
    ASSERT_TRUE(eventually([&] { return shows<ColumnTable>(screen) && screen->table()->cellText(row, 3) == u"Paid"; }));
    EXPECT_DOUBLE_EQ(screen->provider().totalPayable(), before);
}

TEST_F(AccountsScreensTest, AReminderIsScheduledAndTheServersSheetsOpen)
{
    // A device three hours ahead of UTC: 09:00 there goes out as 06:00Z. The tenant's zone, elsewhere,
    // plays no part: a reminder is in the user's own time.
    const QByteArray zoneBefore = TenantTimeService::instance().timeZone().id();
    // The service is shared by the whole process, so the zone saved above is put back at the end.
    // New York is on UTC-4 on 8 March 2026, so using it by mistake would give 13:00Z instead of
    // 06:00Z.
    TenantTimeService::instance().setTimezone(QStringLiteral("America/New_York"));
    auto* screen = open<DueReceivablesScreen>();
    screen->setLocalZone(QTimeZone("Asia/Riyadh"));
    // A fixed clock makes the proposed dates repeatable. 08:00 UTC is 11:00 in Riyadh, still 1
    // March.
    screen->setClock([] { return QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC); });
    // Started detached because the call waits for the dialog, which the next line has to click.
    // Index 1 is the receivable with id 2002, as the request path below shows.
    startDetached(screen->scheduleReminder(1), "test reminder");
    click(waitForChild<QPushButton>(QStringLiteral("reminderSchedule")));
    ASSERT_TRUE(eventually([&] { return anySnackText() == u"Push reminder scheduled."; }));
    const auto put = requests("PUT", QStringLiteral("/api/v1/pos/receivables/2002/reminder"));
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(json::write(put[0].jsonBody()), R"({"due_date":"2026-03-08","reminder_at":"2026-03-08T06:00:00.000Z"})");
    ASSERT_TRUE(eventually([&] { return shows<ColumnTable>(screen) && screen->receivables().at(1).dueReminderAt; }));
    // The time sent as 06:00Z comes back to 9:00 AM in the screen's local zone. endsWith leaves
    // the start of the cell unchecked.
    EXPECT_TRUE(screen->table()->cellText(1, 0).endsWith(QStringLiteral("\U0001F514 Mar 8, 2026 \u00B7 9:00 AM")))
        << screen->table()->cellText(1, 0).toStdString();

    startDetached(screen->openReminderSheet(2), "test sheet");
    EXPECT_TRUE(eventually([&] { return visibleButton(QStringLiteral("Send WhatsApp reminder")) != nullptr; }));
    const auto sheet = requests("GET", QStringLiteral("/api/v1/tenant/receivables/2003/reminder-sheet"));
    ASSERT_EQ(sheet.size(), 1u);
    EXPECT_EQ(sheet[0].rawQuery, QByteArray("document_type=invoice"));
    TenantTimeService::instance().setTimezone(QString::fromLatin1(zoneBefore));
}

TEST_F(AccountsScreensTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    // Two themes by two sizes make four rounds, with file names such as customers_1280x800_light.
    // Every round pops what it pushed, so the next one starts from the same navigator stack.
    for (const bool dark : {false, true}) {
        applyScreenTheme(theme.get(), dark);
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
            window->resize(size);
            const QString tag = QStringLiteral("%1x%2_%3").arg(size.width()).arg(size.height()).arg(dark ? "dark" : "light");
            auto* customers = open<CustomersScreen>();
            screenshots::save(window.get(), QStringLiteral("customers_") + tag);
            click(visibleChild<QPushButton>(QStringLiteral("customersAdd")));
            auto* fields = waitForChild<DynamicCustomFieldsEditor>(QStringLiteral("customerCustomFields"));
            click(fields->addButton());
            QTest::keyClicks(fields->nameInput(0), QStringLiteral("GSTIN"));
            // qWait runs the event loop, which gives layout and painting time to settle before the
            // picture is taken.
            QTest::qWait(50);
            screenshots::saveWithDialogs(window.get(), QStringLiteral("customer_form_") + tag);
            // The host is given a widget from inside the sheet, not the sheet itself.
            AdaptiveSheetHost::close(fields);
            QTest::qWait(20);
            clickCell(customers->table(), 1, 0);
            ASSERT_TRUE(eventually([&] { auto* l = qobject_cast<CustomerLedgerScreen*>(nav->top()); return l && l->ledger(); }));
            screenshots::save(window.get(), QStringLiteral("ledger_") + tag);
            // The first pop leaves the ledger and the second the customer list below it.
            nav->pop();
            nav->pop();
            auto* quotes = open<QuotationsScreen>();
            screenshots::save(window.get(), QStringLiteral("quotations_") + tag);
            clickCell(quotes->table(), 1, 0);
            QTest::qWait(50);
            screenshots::save(window.get(), QStringLiteral("quotation_detail_") + tag);
            nav->pop();
            click(visibleChild<QPushButton>(QStringLiteral("quotationsAdd")));
            auto* form = waitForChild<QuotationFormSheet>(QStringLiteral("quotationForm"));
            ProductModel p;
            p.id = QStringLiteral("1");
            p.name = QStringLiteral("Espresso beans 1kg");
            p.salePrice = 18;
            p.taxRate = 5;
            form->addProduct(p);
            QTest::qWait(50);
            screenshots::save(window.get(), QStringLiteral("quotation_form_") + tag);
            AdaptiveSheetHost::close(form);
            QTest::qWait(20);
            nav->pop();
            open<PayablesScreen>();
            screenshots::save(window.get(), QStringLiteral("payables_") + tag);
            nav->pop();
            open<DueReceivablesScreen>();
            screenshots::save(window.get(), QStringLiteral("receivables_") + tag);
            nav->pop();
        }
    }
    // The last round leaves the dark theme applied, so it is undone once after the loops.
    resetScreenTheme();
}

} // namespace
