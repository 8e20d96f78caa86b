/*
 * Drives the service-order screens in a signed-in window by clicks and typed text, and checks both
 * what they show and what reaches the test server. The tests of the list switch the tenant's
 * business mode, refresh the bootstrap cache, build the list through the component registry and
 * push it on nav; the form, the details and the invoice sheet are reached from there. The tests of
 * priorities and of text direction skip the list and build the details from a JSON order. The mode
 * lives in a cache shared by the whole run, so it is set back after every test.
 */
#include "support/ScreenTheme.h"
#include "support/Screenshots.h"
#include "support/SignedInScreenFixture.h"

#include "core/config/BootstrapCache.h"
#include "core/sdui/widgets/DynamicSchemaPage.h"
#include "core/sdui/widgets/SduiComponentRegistry.h"
#include "core/utils/MnemonicText.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/FilterChipRow.h"
#include "core/widgets/UnifiedDocumentDispatchSheet.h"
#include "features/service_orders/ServiceOrderStatus.h"
#include "features/service_orders/screens/ServiceOrderDetailsScreen.h"
#include "features/service_orders/screens/ServiceOrderFormSheet.h"
#include "features/service_orders/screens/ServiceOrdersScreen.h"
#include "features/service_orders/widgets/ServiceOrderCardDelegate.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Shared by the checks on created orders and, with an id and /status added, on status changes.
const QString kOrders = QStringLiteral("/api/v1/pos/service-orders");

// Adds the steps the tests share: switching the mode, opening the list, clicking a card, choosing
// a status and collecting the writes that were sent.
class ServiceOrdersScreenTest : public SignedInScreenFixture {
protected:
    // Set before signing in, so the company details read from then on already have the euro sign
    // that the tests look for.
    void beforeSignIn() override { demo->company()["currency_symbol"] = "€"; }

    void TearDown() override
    {
        // The cache is the run's own: the other tests expect the demo's retail mode.
        setMode(QStringLiteral("retail"));
        // Comes last, since setMode still needs demo and api.
        SignedInScreenFixture::TearDown();
    }

    // Both steps are needed, in this order: the screens go by the cached mode, and the refresh can
    // only fetch what the tenant already holds.
    void setMode(const QString& mode)
    {
        demo->setBusinessMode(mode);
        run(BootstrapCache::instance().refresh(QStringLiteral("en"), *api));
    }

    // Returns null after noting a failure, so callers check the result. EXPECT is used because the
    // ASSERT macros of GoogleTest only work in functions that return nothing.
    ServiceOrdersScreen* openList()
    {
        QWidget* built = SduiComponentRegistry::instance().resolve(QStringLiteral("service_orders"))(nullptr);
        auto* screen = qobject_cast<ServiceOrdersScreen*>(built);
        EXPECT_TRUE(screen);
        if (!screen) {
            // The widget has no parent and was not pushed, so nothing else would free it.
            delete built;
            return nullptr;
        }
        // Watches from before the push, so the first load cannot finish unseen.
        QSignalSpy settled(screen, &ServiceOrdersScreen::settled);
        nav->push(screen);
        EXPECT_TRUE(eventually([&] { return settled.count() >= 1; }));
        return screen;
    }

    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the list
    // itself. The point lies 40 right and 20 down from the row's corner; the row has to be in
    // view.
    static void clickRow(QListView* list, int row)
    {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.topLeft() + QPoint(40, 20));
    }

    // Picks the entry of the open status menu that shows `text` (its "&" kept as such).
    static void choose(const QString& text)
    {
        QMenu* menu = nullptr;
        // Looks for the menu by its name first and then takes whichever popup is active, trying
        // again until one is open.
        ASSERT_TRUE(eventually([&] { return (menu = visibleChild<QMenu>(QStringLiteral("serviceOrderMenu"))) != nullptr ||
                                            (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
        for (QAction* action : menu->actions()) {
            // Qt reads a single & in a menu text as the mark of a shortcut key, so an entry such
            // as "Mark Delivered & Settled" holds it escaped. The wanted text is escaped the same
            // way before comparing.
            if (action->text() == escapeMnemonic(text)) {
                action->trigger();
                // Triggering an action from code does not close the menu, and an open popup would
                // catch the clicks that follow.
                menu->close();
                return;
            }
        }
        FAIL() << "no menu entry " << text.toStdString();
    }

    // The screens also read from these paths, so GET requests are left out and only created or
    // changed orders are counted.
    std::vector<testserver::RecordedRequest> posts(const QString& path) const
    {
        std::vector<testserver::RecordedRequest> out;
        for (const auto& r : server.requestsTo(path))
            if (r.method == "POST" || r.method == "PUT")
                out.push_back(r);
        return out;
    }
};

TEST_F(ServiceOrdersScreenTest, TheBusinessModeChoosesBetweenTheOrdersAndTheServiceCatalog)
{
    // The registry knows the component with a hyphen as well as with an underscore. No mode has
    // been set yet, so this is the demo's retail mode, which gives the catalog page.
    QWidget* retail = SduiComponentRegistry::instance().resolve(QStringLiteral("service-orders"))(nullptr);
    auto* page = qobject_cast<DynamicSchemaPage*>(retail);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->inputs().route, QStringLiteral("/api/tenant/views/service-catalog"));
    EXPECT_EQ(page->inputs().title, QStringLiteral("Service Catalog & Rates"));
    // The page was only inspected and not pushed, so the test still owns it.
    delete retail;

    // Written with spaces and capitals on purpose: the mode has to be recognised in this form too.
    setMode(QStringLiteral(" Auto Repair "));
    ServiceOrdersScreen* screen = openList();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->showsCatalog());
    EXPECT_EQ(screen->orders().rowCount(), 3);
    EXPECT_EQ(screen->chips()->chip(QStringLiteral("all"))->text(), QStringLiteral("All (3)"));
    EXPECT_EQ(screen->chips()->chip(QStringLiteral("under_diagnosis"))->text(), QStringLiteral("Under Diagnosis (1)"));

    // A chip asks the server for that status; the counts come from the same answer.
    QSignalSpy settled(screen, &ServiceOrdersScreen::settled);
    // The spy is newer than the first load, so the signal awaited is the one for this click.
    click(screen->chips()->chip(QStringLiteral("received")));
    ASSERT_TRUE(eventually([&] { return settled.count() >= 1; }));
    EXPECT_EQ(server.lastRequest()->rawQuery, QByteArray("status=received"));
    EXPECT_EQ(screen->orders().rowCount(), 1);
    // The counts cover all orders and not just the filtered ones: the list shows one row while
    // this chip stays at 3.
    EXPECT_EQ(screen->chips()->chip(QStringLiteral("all"))->text(), QStringLiteral("All (3)"));

    // The mode changed while the screen was away: shown again, it gives way to the catalog page.
    setMode(QStringLiteral("retail"));
    // The screen is hidden and shown because it is on being shown that it has to follow the new
    // mode.
    screen->hide();
    screen->show();
    EXPECT_TRUE(screen->showsCatalog());
}

// Follows one order through form, list, details and settling. Each stage needs the state left by
// the one before, so the order of the steps matters.
TEST_F(ServiceOrdersScreenTest, AnOrderGoesFromIntakeToItsSettledInvoice)
{
    setMode(QStringLiteral("auto_repair"));
    ServiceOrdersScreen* screen = openList();
    ASSERT_TRUE(screen);
    // Drops the requests made so far, so the checks on posts(kOrders) start from none.
    server.clearRequests();

    click(screen->findChild<QPushButton*>(QStringLiteral("serviceOrdersAdd")));
    auto* form = waitForChild<ServiceOrderFormSheet>(QStringLiteral("serviceOrderFormSheet"));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->findChild<QComboBox*>(QStringLiteral("serviceOrderStatus"))->currentText(), QStringLiteral("Received"));
    EXPECT_EQ(form->findChild<QComboBox*>(QStringLiteral("serviceOrderPriority"))->currentText(), QStringLiteral("Normal"));
    EXPECT_TRUE(form->findChild<QLabel*>(QStringLiteral("serviceOrderDetailsHint"))->isVisible());
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("serviceOrderFormTotal"))->text(), QStringLiteral("€0.00"));

    // Blank required fields and money that is no number are refused before anything is sent.
    auto* name = form->findChild<QLineEdit*>(QStringLiteral("serviceOrderCustomerName"));
    // Three spaces are not a name: the field is still reported as blank.
    QTest::keyClicks(name, QStringLiteral("   "));
    auto* labour = form->findChild<QLineEdit*>(QStringLiteral("serviceOrderLabor"));
    // keyClicks adds to the text already in a field, so the field is emptied first here and below.
    labour->clear();
    QTest::keyClicks(labour, QStringLiteral("abc"));
    click(form->findChild<QPushButton*>(QStringLiteral("serviceOrderSave")));
    // One click marks both the name and the labour, so checking does not stop at the first bad
    // field.
    EXPECT_TRUE(form->findChild<QLabel*>(QStringLiteral("serviceOrderCustomerNameError"))->isVisible());
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("serviceOrderLaborError"))->text(), QStringLiteral("Enter a number"));
    EXPECT_TRUE(form->findChild<QLabel*>(QStringLiteral("serviceOrderLaborError"))->isVisible());
    EXPECT_TRUE(posts(kOrders).empty());

    // A negative discount would raise the total: the total ignores it and saving refuses it.
    labour->clear();
    QTest::keyClicks(labour, QStringLiteral("20"));
    auto* discount = form->findChild<QLineEdit*>(QStringLiteral("serviceOrderDiscount"));
    discount->clear();
    QTest::keyClicks(discount, QStringLiteral("-5"));
    // Simply subtracting -5 would give 20 + 5 = 25. The label stays at 20.00, as if no discount
    // had been typed.
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("serviceOrderFormTotal"))->text(), QStringLiteral("€20.00"));
    click(form->findChild<QPushButton*>(QStringLiteral("serviceOrderSave")));
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("serviceOrderDiscountError"))->text(),
              ServiceOrderFormSheet::negativeDiscountMessage);
    EXPECT_TRUE(form->findChild<QLabel*>(QStringLiteral("serviceOrderDiscountError"))->isVisible());
    EXPECT_TRUE(posts(kOrders).empty());
    discount->clear();
    QTest::keyClicks(discount, QStringLiteral("0"));

    // Removes the three spaces typed earlier, which would otherwise stand in front of the name in
    // the body.
    name->clear();
    QTest::keyClicks(name, QStringLiteral("Ada Lovelace"));
    QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("serviceOrderEquipment")), QStringLiteral("Pixel 7"));
    QTest::keyClicks(form->findChild<QPlainTextEdit*>(QStringLiteral("serviceOrderDefect")), QStringLiteral("No charging"));
    labour->clear();
    QTest::keyClicks(labour, QStringLiteral("0.00"));
    QSignalSpy saved(form, &ServiceOrderFormSheet::saveFinished);
    click(form->findChild<QPushButton*>(QStringLiteral("serviceOrderSave")));
    ASSERT_TRUE(eventually([&] { return saved.count() == 1; }));
    ASSERT_EQ(posts(kOrders).size(), 1u);
    // The name was typed and no known customer picked, so the body has no customer_id, and without
    // custom details it has no extra_attributes either.
    EXPECT_EQ(posts(kOrders)[0].body,
              QByteArray(R"({"customer_name":"Ada Lovelace","equipment_name":"Pixel 7","reported_defect":"No charging",)"
                         R"("parts_used":[],"labor_cost":0.0,"discount":0.0,"status":"received","priority":"normal"})"));
    // The demo starts with three orders, so the new one makes four. Waiting for the load to end as
    // well keeps the next line from reading a list that is still changing.
    ASSERT_TRUE(eventually([&] { return !screen->isLoading() && screen->orders().rowCount() == 4; }));
    // A copy, because the id is needed later on, and the list may be read again by then. The new
    // order is expected in the first row.
    const ServiceOrderModel created = screen->orders().at(0);
    EXPECT_EQ(created.equipmentName, QStringLiteral("Pixel 7"));

    // The card opens the details; the status moves through the menu of its bar.
    clickRow(screen->list(), 0);
    ServiceOrderDetailsScreen* details = nullptr;
    // The list pushes the details itself, so the test waits until they are on top of nav and takes
    // the pointer from there.
    ASSERT_TRUE(eventually([&] { return (details = qobject_cast<ServiceOrderDetailsScreen*>(nav->top())) != nullptr; }));
    // Set up before the menu is used, and so counts just the one change made by the choice.
    QSignalSpy changed(details, &ServiceOrderDetailsScreen::changed);
    click(details->findChild<QToolButton*>(QStringLiteral("serviceOrderMenuButton")));
    choose(QStringLiteral("Mark Under Diagnosis"));
    ASSERT_TRUE(eventually([&] { return changed.count() == 1; }));
    EXPECT_EQ(details->order().status, QStringLiteral("under_diagnosis"));
    EXPECT_EQ(details->findChild<QLabel*>(QStringLiteral("serviceOrderStatusText"))->text(), QStringLiteral("Under Diagnosis"));
    // A step short of settling produces no invoice, so no sheet may open.
    EXPECT_EQ(visibleChild<UnifiedDocumentDispatchSheet>(QStringLiteral("unifiedDocumentDispatchSheet")), nullptr);

    // Settling hands the server's invoice to the invoice actions, under the company's name and currency.
    click(details->findChild<QToolButton*>(QStringLiteral("serviceOrderMenuButton")));
    choose(QStringLiteral("Mark Delivered & Settled"));
    auto* sheet = waitForChild<UnifiedDocumentDispatchSheet>(QStringLiteral("unifiedDocumentDispatchSheet"));
    ASSERT_TRUE(sheet);
    // The open details hold the new status already, without being opened again.
    EXPECT_EQ(details->order().status, ServiceOrderStatus::settled);
    EXPECT_EQ(sheet->data().companyName, QStringLiteral("Demo Mart"));
    EXPECT_EQ(sheet->data().currencySymbol, QStringLiteral("€"));
    EXPECT_EQ(sheet->data().documentNumber, *details->order().invoiceNumber);
    EXPECT_EQ(sheet->data().total, details->order().totalAmount);
    // A settled order comes with its payment, so nothing is owed, while an order without an
    // envelope still owes its whole total.
    EXPECT_EQ(sheet->data().dueAmount, 0.0);
    // One request for each of the two choices in the menu: neither was sent twice.
    ASSERT_EQ(server.requestsTo(kOrders + QStringLiteral("/") + created.id + QStringLiteral("/status")).size(), 2u);
    // The sheet is closed first, so that the details are in front again when the test goes back to
    // the list.
    AdaptiveSheetHost::close(sheet);
    EXPECT_TRUE(details->findChild<QLabel*>(QStringLiteral("serviceOrderInvoiceLine"))->text().startsWith(
        QStringLiteral("Linked to Invoice #INV-")));

    // Back on the list, which reads the orders again.
    QSignalSpy reloaded(screen, &ServiceOrdersScreen::settled);
    nav->pop();
    ASSERT_TRUE(eventually([&] { return reloaded.count() >= 1; }));
    EXPECT_EQ(screen->orders().at(0).status, ServiceOrderStatus::settled);
}

// A priority reads as a word on the card, the details and the form, and goes back to the server as its code; a
// code the client does not know is shown and kept as it came.
TEST_F(ServiceOrdersScreenTest, APriorityReadsAsItsLabelAndIsSentAsItsCode)
{
    // The last row has a code without a label of its own, which has to come through unchanged as
    // both text and data.
    const struct {
        const char* code;
        const char* label;
    } cases[] = {{"low", "Low"}, {"normal", "Normal"}, {"high", "High"}, {"urgent", "Urgent"}, {"p1", "p1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const ServiceOrderModel order = ServiceOrderModel::fromJson(json::Value(json::Object{
            {"id", 9}, {"order_number", "1009"}, {"customer_name", "Ada"}, {"status_label", "Received"},
            {"priority", c.code}}));
        // The line is made of customer, status label and priority. The order has no equipment, and
        // no empty piece is left for it.
        EXPECT_EQ(ServiceOrderCardDelegate::subtitleOf(order), QStringLiteral("Ada · Received · ") + QLatin1String(c.label));

        auto* details = new ServiceOrderDetailsScreen(ServiceOrdersRepository(*api), CurrencyFormatter(QStringLiteral("€")), order);
        nav->push(details);
        auto* shown = details->findChild<QLabel*>(QStringLiteral("serviceOrderPriorityText"));
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->text(), QLatin1String(c.label));
        // Takes the details away again, so the next code starts from the same stack.
        nav->pop();

        // Lives on the stack and is not shown: its fields are filled on construction, which is all
        // that is read here.
        ServiceOrderFormSheet form(ServiceOrdersRepository(*api), CurrencyFormatter(QStringLiteral("€")), order);
        auto* priority = form.findChild<QComboBox*>(QStringLiteral("serviceOrderPriority"));
        ASSERT_TRUE(priority);
        EXPECT_EQ(priority->currentText(), QLatin1String(c.label));
        // The text is for the reader and the data is what gets sent. For p1 the box must have
        // gained an entry of its own, or the choice would have changed the order's priority.
        EXPECT_EQ(priority->currentData().toString(), QLatin1String(c.code));
    }
}

// A value that runs right to left still sits at the far end of its row, away from its label.
TEST_F(ServiceOrdersScreenTest, ARightToLeftNameSitsAtTheFarEndOfItsRow)
{
    const QString arabic = QStringLiteral("\u0623\u062D\u0645\u062F \u0639\u0644\u064A");
    const ServiceOrderModel order = ServiceOrderModel::fromJson(json::Value(json::Object{
        {"id", 9}, {"order_number", "1009"}, {"customer_name", json::str(arabic)}, {"equipment_name", "Pixel 7"}}));
    auto* details = new ServiceOrderDetailsScreen(ServiceOrdersRepository(*api), CurrencyFormatter(QStringLiteral("€")), order);
    nav->push(details);
    QLabel* value = nullptr;
    // The value label is found by its text, and only counts once it is visible and so can be
    // drawn.
    ASSERT_TRUE(eventually([&] {
        for (QLabel* label : details->findChildren<QLabel*>())
            if (label->text() == arabic && label->isVisible())
                value = label;
        return value != nullptr;
    }));
    // Lets pending layout and paint events finish, so the label has its final width when it is
    // grabbed.
    QCoreApplication::processEvents();
    const QImage picture = value->grab().toImage();
    // The corner pixel stands for the background, so the test does not depend on the theme's
    // colours.
    const QColor ground = picture.pixelColor(0, 0);
    // Starts one past the last column and moves left to the first column with ink. If nothing was
    // drawn it stays there, and the check after the loop fails instead of taking an empty label
    // for a name at the far end.
    int inkFrom = picture.width();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAbs(picture.pixelColor(x, y).lightness() - ground.lightness()) > 60)
                inkFrom = qMin(inkFrom, x);
    ASSERT_LT(inkFrom, picture.width()) << "the name was drawn";
    // In a label 200 pixels wide the first ink has to lie beyond column 100. A name set at the
    // near end would begin close to 0.
    EXPECT_GT(inkFrom, picture.width() / 2) << "the name starts at " << inkFrom << " of " << picture.width();
}

// Makes pictures of the list, the form and the details in two themes and two window sizes, so four
// rounds. The assertions only guard the steps that lead to the next picture.
TEST_F(ServiceOrdersScreenTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    setMode(QStringLiteral("auto_repair"));
    for (const bool dark : {false, true}) {
        applyScreenTheme(theme.get(), dark);
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
            window->resize(size);
            // Gives each round its own file names, for example 1280x800_light.
            const QString tag = QStringLiteral("%1x%2_%3").arg(size.width()).arg(size.height()).arg(dark ? "dark" : "light");
            ServiceOrdersScreen* screen = openList();
            ASSERT_TRUE(screen);
            // A short wait, here and before the other pictures, gives layout and painting time to
            // finish.
            QTest::qWait(50);
            screenshots::save(window.get(), QStringLiteral("service_orders_") + tag);
            click(screen->findChild<QPushButton*>(QStringLiteral("serviceOrdersAdd")));
            // If the form does not open, only its picture is left out and the round goes on to the
            // details.
            if (auto* form = waitForChild<ServiceOrderFormSheet>(QStringLiteral("serviceOrderFormSheet"))) {
                // Fills the form directly instead of through the product picker, since only its
                // look matters here.
                form->appendPart(QStringLiteral("3"), QStringLiteral("Screen assembly"), 89.0);
                form->addDetailRow(QStringLiteral("IMEI"), QStringLiteral("356938035643809"));
                QTest::qWait(50);
                screenshots::saveWithDialogs(window.get(), QStringLiteral("service_order_form_") + tag);
                AdaptiveSheetHost::close(form);
            }
            clickRow(screen->list(), 0);
            ASSERT_TRUE(eventually([&] { return qobject_cast<ServiceOrderDetailsScreen*>(nav->top()) != nullptr; }));
            QTest::qWait(50);
            screenshots::save(window.get(), QStringLiteral("service_order_details_") + tag);
            // Two pops, first the details and then the list, so the next round opens its list on
            // the same stack as this one did.
            nav->pop();
            nav->pop();
        }
    }
    // The last rounds leave the dark theme on, so it is put back for the tests that follow.
    resetScreenTheme();
}

} // namespace
