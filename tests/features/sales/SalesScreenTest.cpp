/*
 * Drives the sales list and the sale detail through their real widgets against a scripted server,
 * and tests the list model and the invoice figures on their own. Most screen tests go through
 * open(), which makes the screen from a route, fixes its clock, pushes it and waits until the
 * loading page is gone. They then find widgets by object name and compare the rows with the
 * requests the server recorded. Replies must be scripted before the screen is opened, because
 * opening it already asks for the list.
 */
#include "support/JsonSamples.h"
#include "support/ScreenTheme.h"
#include "support/Screenshots.h"
#include "support/SignedInScreenFixture.h"

#include "app/AppRoutes.h"
#include "core/widgets/AppRouter.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/LoadingIndicator.h"
#include "features/sales/SaleDocument.h"
#include "features/sales/SaleListModel.h"
#include "features/sales/screens/SaleDetailScreen.h"
#include "features/sales/screens/SalesScreen.h"
#include "support/Eventually.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using testserver::ServerReply;

// Fixes today for the screens under test, so that the due dates in the samples keep their meaning:
// 1 March is overdue and 15 March is due today.
const QDateTime kNow(QDate(2026, 3, 15), QTime(10, 0));

// Signed in as the demo owner of an Indian company.
class SalesScreenTest : public SignedInScreenFixture {
protected:
    // Runs before signing in, so the session starts with this country. The detail test relies on
    // it for the split into CGST and SGST and for the GST label.
    void beforeSignIn() override { demo->company()["country"] = "IN"; }

    // Drops the routes that open() defined before the base fixture is torn down; the next test
    // defines them again.
    void TearDown() override
    {
        AppRouter::clear();
        SignedInScreenFixture::TearDown();
    }

    // The routes must be defined before one is resolved. The clock is set before the screen is
    // pushed and loads, so that its rows are judged against kNow and not against the real date.
    SalesScreen* open(const char* route, const QVariant& arguments = {})
    {
        AppRoutes::define();
        auto* screen = qobject_cast<SalesScreen*>(AppRouter::onGenerateRoute({QString::fromLatin1(route), arguments}));
        EXPECT_NE(screen, nullptr);
        screen->setClock([] { return kNow; });
        nav->push(screen);
        EXPECT_TRUE(eventually([&] { return loaded(screen); }));
        return screen;
    }

    // Any page other than the loading indicator counts, so this is also true for the empty and the
    // error page. Tests that care which page it is compare shown() as well.
    static bool loaded(SalesScreen* screen)
    {
        return !qobject_cast<LoadingIndicator*>(screen->findChild<QStackedWidget*>()->currentWidget());
    }

    // Gives the object name of the current page, for example salesEmpty or salesError.
    static QString shown(SalesScreen* screen) { return screen->findChild<QStackedWidget*>()->currentWidget()->objectName(); }

    // Needs the full path, while posRoute takes just the part after /api/v1/pos.
    std::vector<testserver::RecordedRequest> salesRequests() const
    {
        return server.requestsTo(QStringLiteral("/api/v1/pos/sales"));
    }

    // Reads the rows from the model in their shown order, so sales that were narrowed away on the
    // device are not in the result.
    static QStringList numbers(const SalesScreen* screen)
    {
        QStringList out;
        for (int r = 0; r < screen->model().rowCount(); ++r)
            out << screen->model().saleAt(r).saleNumber;
        return out;
    }
};

TEST_F(SalesScreenTest, ARouteDueFilterSelectsItsChipAndOverdueRowsAreCheckedAgainOnTheDevice)
{
    // The server returns four sales for the overdue filter and three must be dropped on the
    // device: A-2 is paid, in another letter case, A-3 owes nothing, and A-4 is due today and so
    // not yet overdue.
    server.posRoute("GET", QStringLiteral("/sales"), ServerReply::json(parsed(R"({"data": [
        {"id": 1, "sale_number": "A-1", "due_amount": 20, "payment_status": "partial", "due_date": "2026-03-01"},
        {"id": 2, "sale_number": "A-2", "due_amount": 20, "payment_status": "Paid", "due_date": "2026-03-01"},
        {"id": 3, "sale_number": "A-3", "due_amount": 0, "payment_status": "unpaid", "due_date": "2026-03-01"},
        {"id": 4, "sale_number": "A-4", "due_amount": 20, "payment_status": "unpaid", "due_date": "2026-03-15"}]})")));
    SalesScreen* screen = open("/sales", QVariantMap{{QStringLiteral("due_filter"), QStringLiteral("overdue")}});
    EXPECT_TRUE(screen->findChild<QPushButton*>(QStringLiteral("salesFilter_overdue"))->isChecked());
    EXPECT_FALSE(screen->findChild<QPushButton*>(QStringLiteral("salesFilter_all"))->isChecked());
    ASSERT_EQ(salesRequests().size(), 1u);
    EXPECT_EQ(salesRequests()[0].queryValue(QStringLiteral("filter")), QStringLiteral("overdue"));
    EXPECT_EQ(numbers(screen), QStringList{QStringLiteral("A-1")});
    // The note belongs to the device's own list and must stay hidden while the server's list is in
    // use.
    EXPECT_FALSE(screen->findChild<QLabel*>(QStringLiteral("salesDeviceNote"))->isVisible());

    // An unknown key is sent as it is, and no chip is selected.
    SalesScreen* other = open("orders", QVariantMap{{QStringLiteral("filter"), QStringLiteral("weekly")}});
    // The first screen has sent a request too, so the last one is read. This screen comes from
    // another route name and another argument key, and both lead to the same filter.
    EXPECT_EQ(salesRequests().back().queryValue(QStringLiteral("filter")), QStringLiteral("weekly"));
    for (const QPushButton* chip : other->findChildren<QPushButton*>()) {
        if (chip->objectName().startsWith(QStringLiteral("salesFilter_")))
            EXPECT_FALSE(chip->isChecked()) << chip->objectName().toStdString();
    }
}

TEST_F(SalesScreenTest, WithoutTheServersListTheRecentSalesOfTheDeviceShowWithANote)
{
    // Makes the list request fail while /sync-pull still answers, which is what brings up the
    // device's list.
    demo->setSalesFailure(503);
    server.posRoute("GET", QStringLiteral("/sync-pull"), ServerReply::json(parsed(R"({"success": true, "sales": [
        {"id": "a", "sale_number": "L-1", "customer_name": "Ada", "total": 10},
        {"id": "b", "sale_number": "L-2", "customer_name": "Grace", "total": 12}]})")));
    SalesScreen* screen = open("sales");
    EXPECT_EQ(numbers(screen), (QStringList{QStringLiteral("L-1"), QStringLiteral("L-2")}));
    auto* note = screen->findChild<QLabel*>(QStringLiteral("salesDeviceNote"));
    EXPECT_TRUE(note->isVisible());
    // The server answered: the note says so, not that it could not be reached.
    EXPECT_EQ(note->text(), QStringLiteral("Showing recent sales saved on this device: the server answered with an error (503)."));

    // Both gone: the failure with a retry, the filter kept.
    server.posRoute("GET", QStringLiteral("/sync-pull"), ServerReply::json(json::Object{{"message", "Down for maintenance."}}, 503));
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("salesFilter_due_today")), Qt::LeftButton);
    // Waits for the error page by name, since loaded() would accept the previous list page as
    // well.
    ASSERT_TRUE(eventually([&] { return shown(screen) == u"salesError"; }));
    // The message comes from the failed fallback, the last request made, and not from the failed
    // list request.
    EXPECT_EQ(screen->findChild<ErrorView*>(QStringLiteral("salesError"))->message(), QStringLiteral("Down for maintenance."));
    EXPECT_EQ(screen->filter(), QStringLiteral("due_today"));
    EXPECT_FALSE(note->isVisible());
}

TEST_F(SalesScreenTest, TypingNarrowsOnTheDeviceAndEnterAsksTheServer)
{
    // The category is given once as category_name and once as category, the item name once as name
    // and once as product_name. The third sale has no items, so it can be found by its number or
    // customer alone.
    server.posRoute("GET", QStringLiteral("/sales"), ServerReply::json(parsed(R"({"data": [
        {"id": 1, "sale_number": "INV-100", "customer_name": "Ada", "items": [{"name": "Oat Milk", "category_name": "Dairy Alternatives"}]},
        {"id": 2, "sale_number": "INV-200", "customer_name": "Grace", "items": [{"product_name": "Bagel", "category": "FreshBakery"}]},
        {"id": 3, "sale_number": "INV-300", "customer_name": "Alan"}]})")));
    SalesScreen* screen = open("sales");
    EXPECT_EQ(screen->model().rowCount(), 3);
    auto* search = screen->findChild<QLineEdit*>(QStringLiteral("salesSearchField"));
    // Taken after the first load, so any growth of this count while typing would mean that a
    // keystroke asked the server.
    const size_t before = salesRequests().size();

    struct Case {
        const char* typed;
        QStringList shown;
    };
    // "fresh bakery" must find "FreshBakery", so a category written as joined words is searchable
    // with a space between them. "nobody" has to stay last, because the check for the empty page
    // after the loop looks at what the last case left behind.
    const Case cases[] = {{"grace", {QStringLiteral("INV-200")}},
                          {"DAIRY alternatives", {QStringLiteral("INV-100")}},
                          {"fresh bakery", {QStringLiteral("INV-200")}},
                          {"inv-3", {QStringLiteral("INV-300")}},
                          {"nobody", {}}};
    for (const Case& c : cases) {
        // Typed keys are added to the text already in the field, so each case starts by clearing
        // it.
        search->clear();
        QTest::keyClicks(search, QString::fromLatin1(c.typed));
        EXPECT_EQ(numbers(screen), c.shown) << c.typed;
    }
    EXPECT_EQ(shown(screen), QStringLiteral("salesEmpty"));
    EXPECT_EQ(salesRequests().size(), before);

    search->clear();
    // Enter sends the text trimmed and in lower case: "Grace " arrives as "grace".
    QTest::keyClicks(search, QStringLiteral("Grace "));
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return salesRequests().size() == before + 1; }));
    EXPECT_EQ(salesRequests().back().queryValue(QStringLiteral("query")), QStringLiteral("grace"));
}

TEST_F(SalesScreenTest, ATagIsSearchedLowerCasedAndItsChipClearsIt)
{
    AppRoutes::define();
    // Passes the tag straight to the constructor in place of route arguments. The field and the
    // chip show it trimmed but with its letter case kept, while the request carries it in lower
    // case.
    auto* screen = new SalesScreen(QStringLiteral("  Iced Coffee "), std::nullopt);
    screen->setClock([] { return kNow; });
    nav->push(screen);
    ASSERT_TRUE(eventually([&] { return loaded(screen); }));
    EXPECT_EQ(screen->findChild<QLineEdit*>(QStringLiteral("salesSearchField"))->text(), QStringLiteral("Iced Coffee"));
    auto* chip = screen->findChild<QPushButton*>(QStringLiteral("salesTagChip"));
    EXPECT_TRUE(chip->isVisible());
    EXPECT_TRUE(chip->text().startsWith(QStringLiteral("Filtered by #Iced Coffee")));
    EXPECT_EQ(salesRequests().back().queryValue(QStringLiteral("query")), QStringLiteral("iced coffee"));

    QTest::mouseClick(chip, Qt::LeftButton);
    // Both conditions are needed: the count shows that clearing the tag sent a second request, and
    // loaded() shows that its answer has been handled. The request is recorded while the screen
    // may still be loading.
    ASSERT_TRUE(eventually([&] { return salesRequests().size() == 2 && loaded(screen); }));
    EXPECT_FALSE(chip->isVisible());
    EXPECT_TRUE(salesRequests().back().queryValue(QStringLiteral("query")).isEmpty());
}

TEST_F(SalesScreenTest, TheTableStartsAtWindowsOf1024Pixels)
{
    SalesScreen* screen = open("sales");
    auto* header = screen->findChild<QWidget*>(QStringLiteral("salesTableHeader"));
    // 1024 is the first width with a table and 1023 the last without one. The final width checks
    // that the table comes back after the list form was shown.
    for (const auto& [width, table] : {std::pair{1024, true}, std::pair{1023, false}, std::pair{1280, true}}) {
        window->resize(width, 760);
        // Lets the resize and the layout that follows it run before the header's visibility is
        // read.
        QApplication::processEvents();
        EXPECT_EQ(screen->showsTable(), table) << width;
        EXPECT_EQ(header->isVisible(), table) << width;
    }
}

TEST_F(SalesScreenTest, ASaleOpensItsDetailAndItsInvoiceActionsWithTheBalance)
{
    // The figures fit together: 118 less 18 tax leaves 100, and 50 paid leaves 68 due. The items
    // cover three ways to get a line total. Oat Milk keeps its given total of 5 although 2 times 3
    // is 6, Bagel has no quantity and counts as 1, and Beans is worked out as 1.5 times 10, which
    // is 15.
    server.posRoute("GET", QStringLiteral("/sales"), ServerReply::json(parsed(R"({"data": [
        {"id": 41, "sale_number": "INV-41", "customer_name": "Ada", "total": 118, "tax": 18, "discount": 0,
         "payment_method": "bank_transfer", "paid_amount": 50, "due_amount": 68, "payment_status": "partial",
         "items": [{"name": "Oat Milk", "qty": 2, "price": 3, "total": 5}, {"name": "Bagel", "price": 5},
                   {"name": "Beans", "quantity": 1.5, "price": 10}]}]})")));
    SalesScreen* screen = open("sales");
    auto* list = screen->findChild<QListView*>(QStringLiteral("salesList"));
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the list
    // widget itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    SaleDetailScreen* detail = nullptr;
    // The condition also assigns detail, which stays null until the detail screen is on top of the
    // navigator.
    ASSERT_TRUE(eventually([&] { return (detail = qobject_cast<SaleDetailScreen*>(nav->top())) != nullptr; }));

    auto labelsOf = [&](const char* name) {
        QStringList out;
        for (const QLabel* l : detail->findChildren<QLabel*>(QString::fromLatin1(name)))
            out << l->text();
        return out;
    };
    EXPECT_EQ(labelsOf("saleItemQuantity"),
              (QStringList{QStringLiteral("2 \u00D7 $3.00"), QStringLiteral("1 \u00D7 $5.00"), QStringLiteral("1.5 \u00D7 $10.00")}));
    EXPECT_EQ(labelsOf("saleItemTotal"), (QStringList{QStringLiteral("$5.00"), QStringLiteral("$5.00"), QStringLiteral("$15.00")}));
    // A missing row gives a marker text instead of a null pointer, so the test can also state that
    // a row must not be there.
    auto totalOf = [&](const char* row) -> QString {
        const QWidget* w = detail->findChild<QWidget*>(QStringLiteral("saleTotal_") + QLatin1String(row));
        return w ? w->findChild<QLabel*>(QStringLiteral("saleTotalValue"))->text() : QStringLiteral("<none>");
    };
    // The 18 of tax is shown as two halves of 9 for an Indian company, and these rows take the
    // place of the single Tax row.
    EXPECT_EQ(totalOf("CGST"), QStringLiteral("$9.00"));
    EXPECT_EQ(totalOf("SGST"), QStringLiteral("$9.00"));
    EXPECT_EQ(totalOf("Tax"), QStringLiteral("<none>"));
    EXPECT_EQ(totalOf("Due"), QStringLiteral("$68.00"));
    EXPECT_TRUE(labelsOf("").contains(QStringLiteral("Payment: Bank transfer")));

    const InvoiceActionsData data = detail->actionsData();
    // Total less tax is 118 - 18 = 100, and the rate is the tax over that net amount: 18 / 100, or
    // 18 percent.
    EXPECT_EQ(data.subtotal, 100.0);
    EXPECT_EQ(data.taxRate, 18.0);
    EXPECT_TRUE(data.isIndia);
    EXPECT_EQ(data.taxLabel, QStringLiteral("GST"));
    EXPECT_EQ(data.dueAmount, 68.0);
    EXPECT_EQ(data.paidAmount, 50.0);
    // The receipt line repeats the defaults of the screen: quantity 1 when none is given, and a
    // total of 1 times 5.
    EXPECT_EQ(data.lines.at(1), (ReceiptLine{QStringLiteral("Bagel"), 1.0, 5.0, 5.0}));
    EXPECT_EQ(data.batchDispatchEndpoint, QStringLiteral("/api/v1/tenant/dispatch/batch-send"));

    click(detail->findChild<QToolButton*>(QStringLiteral("saleDetailActions")));
    EXPECT_NE(waitForChild<QWidget>(QStringLiteral("unifiedDocumentDispatchSheet")), nullptr);
}

// A long list shows before its search texts are built; a query typed at once still finds every match, and
// left alone the texts are built over the next turns of the event loop.
TEST(SaleListModelTest, AQueryBeforeTheSearchTextsAreBuiltFindsEveryMatch)
{
    // Long enough that the search texts are not ready when setSales returns, which the check on
    // searchReady() confirms before the query is made. Without that state the first half would not
    // test the early query at all.
    std::vector<SaleModel> sales(5000);
    for (int i = 0; i < int(sales.size()); ++i) {
        sales[size_t(i)].id = QString::number(i);
        sales[size_t(i)].saleNumber = QStringLiteral("INV-%1").arg(i);
        // Odd indices get Grace, so exactly half of the 5000 sales, 2500, must match.
        sales[size_t(i)].customerName = i % 2 ? QStringLiteral("Grace Hopper") : QStringLiteral("Ada Lovelace");
    }
    const QDate today(2026, 3, 15);
    SaleListModel typedAtOnce;
    typedAtOnce.setSales(sales);
    EXPECT_FALSE(typedAtOnce.searchReady());
    typedAtOnce.narrow(QStringLiteral("grace"), QStringLiteral("all"), today);
    EXPECT_EQ(typedAtOnce.rowCount(), 2500);

    SaleListModel leftAlone;
    leftAlone.setSales(sales);
    EXPECT_EQ(leftAlone.rowCount(), 5000);
    EXPECT_TRUE(eventually([&] { return leftAlone.searchReady(); }));
    // The numbers run from 0 to 4999, so this text fits one sale only. It differs in letter case
    // from the stored number.
    leftAlone.narrow(QStringLiteral("inv-4999"), QStringLiteral("all"), today);
    ASSERT_EQ(leftAlone.rowCount(), 1);
    EXPECT_EQ(leftAlone.saleAt(0).id, QStringLiteral("4999"));
}

TEST(SaleDocumentTest, TaxRatesAndSettledSales)
{
    // The rate is tax over total less tax: 18 / (118 - 18) gives 18 percent. When the tax equals
    // the total, the net amount is 0 and the rate is 0 instead of a division by zero.
    EXPECT_EQ(SaleDocument::taxRate(118, 18), 18.0);
    EXPECT_EQ(SaleDocument::taxRate(10, 10), 0.0);
    SaleModel paid = SaleModel::fromJson(parsed(R"({"id": 1, "total": 50, "paid_amount": 50})"));
    // A fully paid sale carries no paid amount on its invoice, unlike the partly paid one above,
    // and its balance is 0. With a null second argument the tax label is plain "Tax" and the
    // currency sign "$".
    const InvoiceActionsData d = SaleDocument::actionsData(paid, nullptr);
    EXPECT_FALSE(d.paidAmount.has_value());
    EXPECT_EQ(d.dueAmount, 0.0);
    EXPECT_EQ(d.taxLabel, QStringLiteral("Tax"));
    EXPECT_EQ(d.currencySymbol, QStringLiteral("$"));
}

TEST_F(SalesScreenTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    for (const bool dark : {false, true}) {
        applyScreenTheme(theme.get(), dark);
        // The first two sizes show the table and the last, below 1024 pixels, the list form.
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720), QSize(800, 720)}) {
            window->resize(size);
            SalesScreen* screen = open("sales");
            // Gives the window time to lay out and paint before it is captured.
            QTest::qWait(50);
            const QString tag = QStringLiteral("%1x%2_%3").arg(size.width()).arg(size.height()).arg(dark ? "dark" : "light");
            screenshots::save(window.get(), QStringLiteral("sales_list_") + tag);
            auto* list = screen->findChild<QListView*>(QStringLiteral("salesList"));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
            QTest::qWait(50);
            screenshots::save(window.get(), QStringLiteral("sale_detail_") + tag);
            // Two screens were pushed in this round, the detail on top of the list. Both are
            // removed so that the next size starts from the same stack.
            nav->pop();
            nav->pop();
        }
    }
    // Undoes the theme set in the loop, so that it does not carry over into later tests.
    resetScreenTheme();
}

} // namespace
