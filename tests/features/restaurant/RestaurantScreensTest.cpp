/*
 * Drives the restaurant screens as a user would, by clicks and typed keys, against the demo tenant
 * on the test server. One path runs from the floor plan through the order pad, the customisation
 * sheet and the kitchen to the settled bill, and others look closely at the settlement sheet, the
 * QR stand, the minutes fields and the editing of the floor plan. Screens load and sheets open
 * asynchronously, so the tests wait with eventually() or waitForChild() before they read a result.
 * Sheets are found by object name, so one must be gone before the next of that name is awaited.
 * The last fixture takes pictures of the screens in both themes.
 */
#include "support/PdfInspection.h"
#include "support/ScreenTheme.h"
#include "support/Screenshots.h"
#include "support/SignedInScreenFixture.h"

#include "core/services/widgets/FileSaver.h"
#include "core/utils/CurrencyFormatter.h"
#include "core/utils/Detached.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CameraBarcodeScanner.h"
#include "core/widgets/FloatingActionButton.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/ProgressButton.h"
#include "features/inventory/screens/ProductPickerSheet.h"
#include "features/restaurant/QrStandPdf.h"
#include "features/restaurant/RestaurantOrderPad.h"
#include "features/restaurant/RestaurantRepository.h"
#include "features/restaurant/screens/ItemCustomizationSheet.h"
#include "features/restaurant/screens/QrStandDialog.h"
#include "features/restaurant/screens/RestaurantOrderScreen.h"
#include "features/restaurant/screens/RestaurantPosScreen.h"
#include "features/restaurant/screens/RestaurantTablesScreen.h"
#include "features/restaurant/screens/SettleBillSheet.h"
#include "features/restaurant/widgets/ChoiceChip.h"
#include "features/restaurant/widgets/MinutesChipRow.h"
#include "features/restaurant/widgets/TableCard.h"

#include <QApplication>
#include <QBuffer>
#include <QCalendarWidget>
#include <QDialog>
#include <QFont>
#include <QComboBox>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QToolButton>
#include <QCalendarWidget>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace {

using testserver::RecordedRequest;

// Takes the place of the application's file saver from construction to destruction, so that a save
// ends up in memory. The destructor sets no saver at all instead of an earlier one, so only one of
// these should exist at a time.
class RecordingFileSaver : public FileSaver {
public:
    RecordingFileSaver() { FileSaver::setCurrent(this); }
    ~RecordingFileSaver() override { FileSaver::setCurrent(nullptr); }
    // Finishes at once and reports success, so the caller goes on as after a real save. Names and
    // files grow together: the same index in both lists belongs to one save.
    QCoro::Task<bool> saveFile(QString suggestedName, QByteArray bytes, QString) override
    {
        names << suggestedName;
        files << bytes;
        co_return true;
    }
    QStringList names;
    QList<QByteArray> files;
};

class RestaurantScreensTest : public SignedInScreenFixture {
protected:
    // Waits until the screen on top of the navigator is a T, since a click may show it only some
    // event rounds later. If none appears in time the result is null, so callers check it before
    // use.
    template <typename T>
    T* top() const
    {
        T* found = nullptr;
        eventually([&] { return (found = qobject_cast<T*>(nav->top())) != nullptr; });
        return found;
    }

    // Selecting everything first makes the typed text replace the old one. The keys arrive one by
    // one, so the field's change handling runs for each character. A failed ASSERT leaves only
    // this helper, not the test that called it.
    static void type(QLineEdit* field, const QString& text)
    {
        ASSERT_TRUE(field);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // The bodies come in the order of arrival. Requests are picked by path and not by method, and
    // each of them must carry a JSON object.
    std::vector<json::Object> bodiesTo(const QString& path) const
    {
        std::vector<json::Object> out;
        for (const RecordedRequest& r : server.requestsTo(path))
            out.push_back(r.jsonBody().as_object());
        return out;
    }

    // Picks the named product in the open product picker.
    static void pickProduct(const QString& name)
    {
        auto* picker = waitForChild<ProductPickerSheet>(QStringLiteral("productPickerSheet"));
        ASSERT_TRUE(picker);
        // The sheet can be open before its products have arrived, so the list is awaited as well.
        ASSERT_TRUE(eventually([&] { return !picker->shownProducts().empty(); }));
        // choose() takes an index into the shown list, so the name is looked up in that same list.
        const std::vector<ProductModel> shown = picker->shownProducts();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i].name == name) {
                picker->choose(int(i));
                return;
            }
        }
        FAIL() << "no product " << name.toStdString();
    }

    // The full path, as the server records it. Routes set with posRoute() are given without the
    // /api/v1/pos part.
    static QString settlePath(const QString& saleId)
    {
        return QStringLiteral("/api/v1/pos/restaurant/orders/%1/settle").arg(saleId);
    }

    // Opens the settlement sheet of that sale over the home page, without waiting for it.
    void openSettle(RestaurantRepository& repo, const QString& saleId, double total)
    {
        // The lambda captures nothing, because captures live in the lambda object, which is gone
        // when this function returns while the sheet is still open. The sale id is copied into the
        // coroutine, but the repository is held by reference and must outlive the sheet.
        auto settle = [](QWidget* context, RestaurantRepository& repo, QString saleId, double total) -> QCoro::Task<void> {
            co_await SettleBillSheet::settle(context, repo, saleId, total, CurrencyFormatter(QStringLiteral("$")));
        };
        startDetached(settle(home, repo, saleId, total), "settle sheet");
    }

    // A takeaway order of one thali at that price, sent to the kitchen; its sale id.
    QString takeawayThali(RestaurantRepository& repo, double price)
    {
        // No table is set, so several such orders do not get in each other's way.
        RestaurantRepository::SendToKitchenRequest order;
        order.serviceType = QStringLiteral("takeaway");
        json::Object item{{"name", "Thali"}, {"price", price}};
        order.items.push_back(RestaurantOrderItemModel::fromJson(item));
        return run(repo.sendToKitchen(order)).sale.id;
    }
};

TEST(MinutesChipRow, PresetsAndCustomMinutes)
{
    // Collects the values the rows report, in order, so that a missing or an extra report shows up
    // too.
    std::vector<int> reported;
    MinutesChipRow prep(QStringLiteral("Prep time"),
                        {{5, QStringLiteral("5m")}, {10, QStringLiteral("10m")}, {15, QStringLiteral("15m")}}, 15,
                        [&](int minutes) { reported.push_back(minutes); });
    EXPECT_TRUE(prep.chip(15)->isChecked());
    EXPECT_TRUE(prep.customField()->text().isEmpty());
    QTest::keyClicks(prep.customField(), QStringLiteral("7"));
    EXPECT_EQ(prep.value(), 7);
    EXPECT_FALSE(prep.chip(15)->isChecked()); // no chip for a value that is no preset
    // Clearing the field reports nothing: the list checked below holds only 7, 1 and 10.
    prep.customField()->clear();
    QTest::keyClicks(prep.customField(), QStringLiteral("10")); // "1" first, then the preset 10
    EXPECT_TRUE(prep.chip(10)->isChecked());
    // The typed 10 moves to its chip, and the field is emptied so that the value is not shown
    // twice.
    EXPECT_TRUE(prep.customField()->text().isEmpty());
    EXPECT_EQ(reported, (std::vector<int>{7, 1, 10}));

    MinutesChipRow alert(QStringLiteral("Alert"), {{0, QStringLiteral("At expiry")}, {2, QStringLiteral("2m before")}}, 0,
                         [&](int minutes) { reported.push_back(minutes); });
    // Both rows report to the same list, so what the first row left there has to go.
    reported.clear();
    QTest::keyClicks(alert.customField(), QStringLiteral("0")); // 0 only through "At expiry"
    QTest::keyClicks(alert.customField(), QStringLiteral("x"));
    EXPECT_TRUE(reported.empty());
    alert.chip(2)->click();
    EXPECT_EQ(reported, std::vector<int>{2});
    EXPECT_TRUE(alert.chip(2)->isChecked());

    // A caller's new preset value clears what was typed.
    MinutesChipRow typed(QStringLiteral("Prep time"), {{5, QStringLiteral("5m")}}, 12, {});
    // 12 is no preset and therefore starts as text in the field. This row has an empty callback,
    // which a change of value must cope with.
    EXPECT_EQ(typed.customField()->text(), QStringLiteral("12"));
    typed.setValue(5);
    EXPECT_TRUE(typed.customField()->text().isEmpty());
}

TEST_F(RestaurantScreensTest, TableOrderFromFloorPlanThroughKitchenToInvoice)
{
    auto* tables = show(new RestaurantTablesScreen(*api));
    // The screen reads its floors after it is shown, and the table cards exist only once they have
    // arrived.
    ASSERT_TRUE(eventually([&] { return tables->floors().size() == 2; }));
    EXPECT_TRUE(tables->addButton()->isVisible());
    click(tables->findChild<TableCard*>(QStringLiteral("tableCard_1")));

    auto* pad = top<RestaurantOrderScreen>();
    ASSERT_TRUE(pad);
    // Until the load has ended, the open order and the seats are not settled, and the checks below
    // would come too early.
    ASSERT_TRUE(eventually([&] { return !pad->pad()->isLoading(); }));
    EXPECT_EQ(pad->titleBar()->title(), QStringLiteral("Table T1"));
    EXPECT_EQ(pad->pad()->seats().size(), 4u); // a table for two still offers four seats
    // Without new lines there is nothing to send.
    EXPECT_FALSE(pad->findChild<QPushButton*>(QStringLiteral("orderSend"))->isEnabled());

    // A croissant with options, on seat 2.
    click(pad->findChild<ChoiceChip*>(QStringLiteral("seatChip2")));
    // The seat was chosen before the product, as a line takes the seat that is active when it is
    // added.
    click(pad->findChild<QPushButton*>(QStringLiteral("orderAddItem")));
    pickProduct(QStringLiteral("Croissant"));
    auto* options = waitForChild<ItemCustomizationSheet>(QStringLiteral("itemCustomizationSheet"));
    ASSERT_TRUE(options);
    // The first variant is chosen to start with, at 1.90.
    EXPECT_EQ(options->totalText(), QStringLiteral("$1.90"));
    click(options->findChild<ChoiceChip*>(QStringLiteral("variantChip1")));
    click(options->findChild<ChoiceChip*>(QStringLiteral("modifierChip0")));
    // Almond replaces the 1.90 with 2.60, and Butter adds 0.30.
    EXPECT_EQ(options->totalText(), QStringLiteral("$2.90"));
    QTest::keyClicks(options->noteField(), QStringLiteral("Warm it up"));
    click(options->addButton());
    ASSERT_TRUE(eventually([&] { return pad->pad()->newLines().size() == 1; }));
    // A copy, because sending will empty the list it comes from.
    const RestaurantOrderItemModel line = pad->pad()->newLines()[0];
    EXPECT_DOUBLE_EQ(line.price, 2.9);
    EXPECT_EQ(line.variant, QStringLiteral("Almond"));
    EXPECT_EQ(line.seat, 2);
    EXPECT_EQ(line.note, QStringLiteral("Warm it up"));
    EXPECT_TRUE(pad->findChild<QWidget*>(QStringLiteral("orderPendingNote"))->isVisible());
    // There is no settling yet: the line is still unsent, so the server has no bill that includes
    // it.
    EXPECT_FALSE(pad->findChild<QPushButton*>(QStringLiteral("orderSettle"))->isEnabled());

    // Send: the kitchen gets the ticket and the ticket sheet opens.
    const std::size_t ticketsBefore = demo->kitchenTickets().size();
    click(pad->findChild<QPushButton*>(QStringLiteral("orderSend")));
    // The line moves to the sent ones only after the server has answered, so from here on the
    // request is on record.
    ASSERT_TRUE(eventually([&] { return pad->pad()->sentLines().size() == 1; }));
    const std::vector<json::Object> sends = bodiesTo(QStringLiteral("/api/v1/pos/restaurant/orders/send-to-kitchen"));
    ASSERT_EQ(sends.size(), 1u);
    // Refers into sends, which lives to the end of the test.
    const json::Object& sentLine = sends[0].at("items").as_array()[0].as_object();
    EXPECT_EQ(json::readString(sentLine, "variant"), QStringLiteral("Almond"));
    EXPECT_EQ(json::write(sentLine.at("modifiers")), R"([{"name":"Butter","price":0.3}])");
    EXPECT_EQ(json::readInt(sentLine, "seat"), 2);
    // Compared with the number before the click, because the demo has tickets of its own from the
    // start.
    ASSERT_EQ(demo->kitchenTickets().size(), ticketsBefore + 1);
    // A second repository reads the board the way a kitchen display would, independent of the pad.
    // The new ticket is the last one.
    RestaurantRepository kitchen(*api);
    const RestaurantRepository::KotBoard board = run(kitchen.fetchKot());
    ASSERT_FALSE(board.tickets.empty());
    EXPECT_EQ(board.tickets.back().tableName, QStringLiteral("T1"));
    EXPECT_EQ(board.tickets.back().items.size(), 1u);
    auto* ticketSheet = waitForChild<QWidget>(QStringLiteral("unifiedDocumentDispatchSheet"));
    ASSERT_TRUE(ticketSheet);
    click(ticketSheet->findChild<QWidget*>(QStringLiteral("dispatchSheetClose")));
    // The invoice sheet later on has the same object name, so this one must be gone or the wait
    // for the invoice could find the old sheet.
    ASSERT_TRUE(eventually([] { return !visibleChild<QWidget>(QStringLiteral("unifiedDocumentDispatchSheet")); }));

    // Settle in cash: the bill asks for the total with tax, and ends in the invoice actions.
    auto* settle = pad->findChild<QPushButton*>(QStringLiteral("orderSettle"));
    ASSERT_TRUE(settle->isEnabled());
    // Taken before the click, because settling clears the pad's open order.
    const QString saleId = *pad->pad()->openOrderId();
    click(settle);
    auto* sheet = waitForChild<SettleBillSheet>(QStringLiteral("settleBillSheet"));
    ASSERT_TRUE(sheet);
    EXPECT_DOUBLE_EQ(sheet->state().total(), 3.05); // 2.90 + 5 % tax (0.145 rounds up)
    type(sheet->tenderField(), QStringLiteral("5"));
    EXPECT_EQ(sheet->changeCaption(), QStringLiteral("CHANGE DUE TO CUSTOMER"));
    // 5.00 less the bill of 3.05.
    EXPECT_EQ(sheet->changeAmountText(), QStringLiteral("$1.95"));
    click(sheet->settleButton());
    // The pad lets go of the order once the settlement has gone through, which is also the sign
    // that the request was made.
    ASSERT_TRUE(eventually([&] { return !pad->pad()->openOrderId(); }));
    const std::vector<json::Object> settles = bodiesTo(settlePath(saleId));
    ASSERT_EQ(settles.size(), 1u);
    EXPECT_EQ(json::readString(settles[0], "payment_method"), QStringLiteral("cash"));
    EXPECT_EQ(json::readDouble(settles[0], "cash_tendered"), 5.0);
    auto* invoice = waitForChild<QWidget>(QStringLiteral("unifiedDocumentDispatchSheet"));
    ASSERT_TRUE(invoice);
    // The settled lines are gone, so the pad is ready for a new order.
    EXPECT_TRUE(pad->pad()->sentLines().empty());
    click(invoice->findChild<QWidget*>(QStringLiteral("dispatchSheetClose")));
    ASSERT_TRUE(eventually([] { return !visibleChild<QWidget>(QStringLiteral("unifiedDocumentDispatchSheet")); }));

    // Back to the floor plan, which reads the floors again because the visit changed something.
    const std::size_t floorReads = server.requestsTo(QStringLiteral("/api/v1/pos/restaurant/floors")).size();
    click(pad->titleBar()->backButton());
    // The same screen object as at the start, not a new one.
    EXPECT_EQ(top<RestaurantTablesScreen>(), tables);
    // Exactly one more read is expected, and it may take a few event rounds to reach the server.
    EXPECT_TRUE(eventually([&] {
        return server.requestsTo(QStringLiteral("/api/v1/pos/restaurant/floors")).size() == floorReads + 1;
    }));
}

TEST_F(RestaurantScreensTest, SettlementSheetCashChangeAndSplitDueDate)
{
    RestaurantRepository repo(*api);
    // With the demo's tax this comes to 40.48 x 1.05 = 42.504, or 42.50 in cents, which is the
    // total handed to the sheet below.
    const QString saleId = takeawayThali(repo, 40.48);

    std::optional<RestaurantSaleModel> settled;
    bool done = false;
    // The lambda is a named local because the coroutine uses its captures each time it resumes. It
    // and the two variables above must therefore live until the sheet has closed.
    auto settleTask = [&]() -> QCoro::Task<void> {
        settled = co_await SettleBillSheet::settle(home, repo, saleId, 42.5, CurrencyFormatter(QStringLiteral("$")));
        // Reached only when settle() returns, so done tells that the sheet has finished.
        done = true;
    };
    startDetached(settleTask(), "settle sheet");
    auto* sheet = waitForChild<SettleBillSheet>(QStringLiteral("settleBillSheet"));
    ASSERT_TRUE(sheet);
    // Before anything is typed the cash counts as zero, and the whole bill is still due.
    EXPECT_EQ(sheet->changeCaption(), QStringLiteral("REMAINING DUE BALANCE"));
    EXPECT_EQ(sheet->changeAmountText(), QStringLiteral("$42.50"));
    EXPECT_EQ(sheet->methodChip(QStringLiteral("upi"))->text(), QStringLiteral("Upi"));
    type(sheet->tenderField(), QStringLiteral("50"));
    EXPECT_EQ(sheet->changeCaption(), QStringLiteral("CHANGE DUE TO CUSTOMER"));
    // 50.00 less 42.50.
    EXPECT_EQ(sheet->changeAmountText(), QStringLiteral("$7.50"));

    // Split: one cash row for the whole total, nothing left.
    click(sheet->splitButton());
    EXPECT_EQ(sheet->splitButton()->text(), QStringLiteral("Cancel Split"));
    EXPECT_EQ(sheet->rowAmount(0)->text(), QStringLiteral("42.50"));
    EXPECT_EQ(sheet->rowMethod(0)->currentText(), QStringLiteral("Cash"));
    // The list spells this method UPI, while the chip above reads Upi.
    EXPECT_EQ(sheet->rowMethod(0)->itemText(2), QStringLiteral("UPI"));
    // A split keeps at least one row, so a single one cannot be removed.
    EXPECT_FALSE(sheet->rowRemove(0)->isEnabled());
    EXPECT_EQ(sheet->remainingText(), QStringLiteral("$0.00"));
    // With nothing left to pay no due date is needed, and the button stays hidden.
    EXPECT_FALSE(sheet->dueDateButton()->isVisible());

    // 30 of 42.50 leaves 12.50 in orange, and settling asks for a due date first.
    type(sheet->rowAmount(0), QStringLiteral("30"));
    EXPECT_EQ(sheet->remainingText(), QStringLiteral("$12.50"));
    EXPECT_EQ(sheet->remainingColour(), QColor(0xEF, 0x6C, 0x00));
    EXPECT_TRUE(sheet->dueDateButton()->isVisible());
    EXPECT_EQ(sheet->dueDateButton()->text(), QStringLiteral("Set Due Date (required)"));
    click(sheet->settleButton());
    EXPECT_EQ(sheet->errorText(), QStringLiteral("A due date is required when the split payment leaves a remaining balance."));
    // Gives a request that should not exist the chance to go out, so that the empty list below
    // means something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requestsTo(settlePath(saleId)).empty());

    // A second row enables both deletes.
    click(sheet->findChild<QPushButton*>(QStringLiteral("settleAddPayment")));
    EXPECT_TRUE(sheet->rowRemove(0)->isEnabled());
    EXPECT_TRUE(sheet->rowRemove(1)->isEnabled());
    // Leaves the first row with its 30.00, so the balance of 12.50 and the need for a date remain.
    click(sheet->rowRemove(1));

    // The picker offers today up to a year ahead, starting on tomorrow.
    click(sheet->dueDateButton());
    auto* calendar = waitForChild<QCalendarWidget>(QStringLiteral("dueCalendar"));
    ASSERT_TRUE(calendar);
    // Read once, so that the checks below all go by the same day.
    const QDate today = QDate::currentDate();
    EXPECT_EQ(calendar->minimumDate(), today);
    EXPECT_EQ(calendar->maximumDate(), today.addDays(365));
    EXPECT_EQ(calendar->selectedDate(), today.addDays(1));
    // Accepted without choosing a day, so the date is the preselected tomorrow.
    click(waitForChild<QPushButton>(QStringLiteral("duePickerOk")));
    ASSERT_TRUE(eventually([&] { return sheet->dueDateButton()->text() == QStringLiteral("Due: ") + today.addDays(1).toString(Qt::ISODate); }));

    // A refusal stays on the sheet with the inputs.
    sheet->setDueDate(QDate(2026, 12, 20));
    // A fixed date instead of one relative to today lets the request body at the end be compared
    // as a literal text.
    EXPECT_EQ(sheet->dueDateButton()->text(), QStringLiteral("Due: 2026-12-20"));
    // Laid over the demo's own route, this refuses a settlement of any sale until the demo is
    // installed again.
    server.posRoute("POST", QStringLiteral("/restaurant/orders/{id}/settle"),
                    testserver::ServerReply::json(json::Object{{"success", false}, {"message", "Register is closed."}}, 422));
    click(sheet->settleButton());
    ASSERT_TRUE(eventually([&] { return sheet->errorText() == QStringLiteral("Register is closed."); }));
    // The typed 30 is still there, now written with two decimals.
    EXPECT_EQ(sheet->rowAmount(0)->text(), QStringLiteral("30.00"));
    // The sheet must not return to its caller after a refusal.
    EXPECT_FALSE(done);

    // Installing the demo again puts its own handlers back over the refusing route.
    demo->install(server); // the real settle again
    click(sheet->settleButton());
    ASSERT_TRUE(eventually([&] { return done; }));
    ASSERT_TRUE(settled);
    const std::vector<json::Object> bodies = bodiesTo(settlePath(saleId));
    // The refused try and the accepted one. The attempt without a date never became a request.
    ASSERT_EQ(bodies.size(), 2u);
    // In a split the method stands in the row, and there is no payment_method or cash_tendered
    // beside it. Only the 30.00 that was paid is listed, and the date says when the rest is due.
    EXPECT_EQ(json::write(bodies.back()), R"({"is_split_payment":true,"split_payments":[{"payment_method":"cash",)"
                                          R"("amount":30.0,"change_returned":0.0}],"due_date":"2026-12-20"})");
}

// The hint of a line edit fits the room its text has, as the line edit lays itself out.
bool hintFits(QLineEdit* field, QString* why)
{
    // Fonts and style sheets take effect when a widget is polished, so measuring earlier could use
    // the wrong font.
    field->ensurePolished();
    // Filled in as QLineEdit does it before it asks its style for the contents rectangle, so that
    // the style gives the same answer here.
    QStyleOptionFrame panel;
    panel.initFrom(field);
    panel.rect = field->rect();
    panel.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, field) : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &panel, field)
                               .marginsRemoved(field->textMargins());
    const int room = contents.width() - 2 * 2; // the line edit keeps 2 px free at each side
    // Measured with the field's own font. A hint wider than its room would be drawn shortened with
    // an ellipsis.
    const int needed = field->fontMetrics().horizontalAdvance(field->placeholderText());
    *why = QStringLiteral("\"%1\" needs %2 px, has %3").arg(field->placeholderText()).arg(needed).arg(room);
    return needed <= room;
}

// The custom minutes fields of the order pad show their whole hint, in either theme, at 1280 wide, whether the
// till's sans-serif is a narrow one or a wide one such as DejaVu Sans.
TEST_F(RestaurantScreensTest, TheCustomMinutesFieldsShowTheirWholeHint)
{
    const QFont systemFont = QApplication::font();
    // The font and the theme belong to the whole application. The guard puts both back even when
    // an ASSERT leaves the test early, so the tests that follow are not affected.
    const auto guard = qScopeGuard([systemFont] {
        QApplication::setFont(systemFont);
        resetScreenTheme();
    });
    window->resize(1280, 800);
    // If DejaVu Sans is not installed, Qt uses another family in its place, and the second round
    // then measures that one.
    for (const QString& family : {systemFont.family(), QStringLiteral("DejaVu Sans")}) {
        SCOPED_TRACE(family.toStdString());
        QFont font = systemFont;
        font.setFamily(family);
        // Set before the screen is created, so that widths worked out while it is built already
        // follow this font.
        QApplication::setFont(font);
        auto* pad = show(new RestaurantOrderScreen(std::make_unique<RestaurantRepository>(*api), std::nullopt,
                                                   QStringLiteral("takeaway")));
        ASSERT_TRUE(eventually([&] { return !pad->pad()->isLoading(); }));
        pad->pad()->addProduct(ProductModel::fromJson(json::parse(std::string_view(R"({"id": 5, "name": "Green Tea", "sale_price": 4.25})"))));
        for (const bool dark : {false, true}) {
            applyScreenTheme(theme.get(), dark);
            // Lets the changes of style and layout take effect before the fields are measured.
            QCoreApplication::processEvents();
            const QList<QLineEdit*> fields = pad->findChildren<QLineEdit*>(QStringLiteral("minutesCustom"));
            // One field for the preparation time and one for the alert.
            ASSERT_EQ(fields.size(), 2);
            for (QLineEdit* field : fields) {
                ASSERT_TRUE(field->isVisible());
                EXPECT_EQ(field->placeholderText(), QStringLiteral("Custom m"));
                QString why;
                EXPECT_TRUE(hintFits(field, &why)) << (dark ? "dark: " : "light: ") << why.toStdString();
            }
        }
        // Taken off directly and not with the back button, which would ask about the unsent line.
        // The next round builds a new screen under its own font.
        nav->pop();
    }
}

// The sheet's own "due date required" line goes as soon as the split no longer needs a date, whichever way; a
// refusal of the server stays until the next try.
TEST_F(RestaurantScreensTest, TheDueDateMessageGoesOnceTheBillNoLongerNeedsADate)
{
    RestaurantRepository repo(*api);
    const QString saleId = takeawayThali(repo, 40.48);
    // Three ways to end the need for a date: no split any more, a date given, or a row that pays
    // the whole 42.50.
    const std::pair<const char*, std::function<void(SettleBillSheet*)>> ways[] = {
        {"cancel split", [](SettleBillSheet* sheet) { click(sheet->splitButton()); }},
        {"due date set", [](SettleBillSheet* sheet) { sheet->setDueDate(QDate::currentDate().addDays(3)); }},
        {"row pays all", [](SettleBillSheet* sheet) { type(sheet->rowAmount(0), QStringLiteral("42.50")); }},
    };
    for (const auto& [way, act] : ways) {
        SCOPED_TRACE(way);
        // The same sale serves in each round, because no round gets as far as settling it.
        openSettle(repo, saleId, 42.5);
        auto* sheet = waitForChild<SettleBillSheet>(QStringLiteral("settleBillSheet"));
        ASSERT_TRUE(sheet);
        auto* message = sheet->findChild<QLabel*>(QStringLiteral("settleError"));
        click(sheet->splitButton());
        type(sheet->rowAmount(0), QStringLiteral("30"));
        // 30.00 of 42.50 leaves 12.50 without a date, so the sheet itself stops here and shows its
        // message.
        click(sheet->settleButton());
        EXPECT_EQ(sheet->errorText(), BillSettlement::dueDateRequiredMessage());
        EXPECT_TRUE(message->isVisible());
        act(sheet);
        EXPECT_EQ(sheet->errorText(), QString());
        EXPECT_FALSE(message->isVisible());
        AdaptiveSheetHost::close(sheet);
        // The next round looks for a sheet of the same name and must not find this one.
        ASSERT_TRUE(eventually([] { return !visibleChild<SettleBillSheet>(QStringLiteral("settleBillSheet")); }));
    }
    // None of the rounds reached the server, so the message came from the sheet's own check.
    EXPECT_TRUE(server.requestsTo(settlePath(saleId)).empty());

    // The server's refusal is not the sheet's check: cancelling the split leaves it shown.
    openSettle(repo, saleId, 42.5);
    auto* sheet = waitForChild<SettleBillSheet>(QStringLiteral("settleBillSheet"));
    ASSERT_TRUE(sheet);
    server.posRoute("POST", QStringLiteral("/restaurant/orders/{id}/settle"),
                    testserver::ServerReply::json(json::Object{{"success", false}, {"message", "Register is closed."}}, 422));
    // The split opens with one row over the whole 42.50. No date is needed, so this time the
    // request goes out and the server can refuse it.
    click(sheet->splitButton());
    click(sheet->settleButton());
    ASSERT_TRUE(eventually([&] { return sheet->errorText() == QStringLiteral("Register is closed."); }));
    click(sheet->splitButton());
    EXPECT_EQ(sheet->errorText(), QStringLiteral("Register is closed."));
    // Closed before the test ends, since the coroutine behind the sheet refers to the local
    // repository.
    AdaptiveSheetHost::close(sheet);
}

// A bill with a fraction of a cent (18.50 at 8.875 %, 20.141875) is settled by the $20.14 the sheet shows: in
// cash it leaves no balance, in a split row no balance that would ask for a due date.
TEST_F(RestaurantScreensTest, TheBillAsTheSheetShowsItSettlesIt)
{
    RestaurantRepository repo(*api);
    // The demo taxes this sale at its own rate, which does not matter here: the sheet works with
    // the total it is given below.
    const QString saleId = takeawayThali(repo, 18.5);

    bool done = false;
    // Named and kept for the whole test, because the coroutine reaches done and the repository
    // through this lambda's captures.
    auto settleTask = [&]() -> QCoro::Task<void> {
        co_await SettleBillSheet::settle(home, repo, saleId, 20.141875, CurrencyFormatter(QStringLiteral("$")));
        done = true;
    };
    startDetached(settleTask(), "settle sheet");
    auto* sheet = waitForChild<SettleBillSheet>(QStringLiteral("settleBillSheet"));
    ASSERT_TRUE(sheet);
    // Typed as shown, 0.001875 below the exact total. Compared with the unrounded bill, this would
    // leave a balance.
    type(sheet->tenderField(), QStringLiteral("20.14"));
    EXPECT_EQ(sheet->changeCaption(), QStringLiteral("CHANGE DUE TO CUSTOMER"));
    EXPECT_EQ(sheet->changeAmountText(), QStringLiteral("$0.00"));
    type(sheet->tenderField(), QStringLiteral("20.15"));
    // 20.15 less the shown 20.14, so the change too is counted from the rounded bill.
    EXPECT_EQ(sheet->changeAmountText(), QStringLiteral("$0.01"));

    click(sheet->splitButton());
    EXPECT_EQ(sheet->rowAmount(0)->text(), QStringLiteral("20.14"));
    // The same amount is typed over the prefilled one, so that it is read from the text. Even then
    // no remainder of 0.001875 may appear.
    type(sheet->rowAmount(0), QStringLiteral("20.14"));
    EXPECT_EQ(sheet->remainingText(), QStringLiteral("$0.00"));
    EXPECT_FALSE(sheet->dueDateButton()->isVisible());
    click(sheet->settleButton());
    // The sheet's message is streamed, so a refused settlement tells its reason when the wait
    // fails.
    ASSERT_TRUE(eventually([&] { return done; })) << sheet->errorText().toStdString();
    const std::vector<json::Object> bodies = bodiesTo(settlePath(saleId));
    ASSERT_EQ(bodies.size(), 1u);
    // The amount is the rounded one, and no due_date is sent because nothing is left to pay.
    EXPECT_EQ(json::write(bodies.back()), R"({"is_split_payment":true,"split_payments":[{"payment_method":"cash",)"
                                          R"("amount":20.14,"change_returned":0.0}]})");
}

TEST_F(RestaurantScreensTest, QrStandPrintsAnA6PageThatScansBackAndSavesAPicture)
{
    // Must exist before the save button is used, as it makes itself the current saver.
    RecordingFileSaver saver;
    const QString address = QStringLiteral("https://demo.merka.test/order/table/7?token=Zq81");
    DiningTableModel t7 = DiningTableModel::fromJson(json::Object{{"id", 7}, {"table_number", "T7"}});
    t7.qrOrderUrl = address;
    // The dialog's coroutine runs until the dialog is closed, so it is started on its own and the
    // test goes on.
    startDetached(QrStandDialog::open(home, t7, QStringLiteral("Demo Bistro")), "qr stand");
    auto* dialog = waitForChild<QrStandDialog>(QStringLiteral("qrStandDialog"));
    ASSERT_TRUE(dialog);

    click(dialog->printButton());
    // Also waits until the dialog is no longer busy, because its save button is used further down.
    ASSERT_TRUE(eventually([&] { return printer.jobs.size() == 1 && !dialog->isBusy(); }));
    EXPECT_EQ(printer.jobs[0].jobName, QStringLiteral("T7-qr-stand.pdf"));
    const std::vector<QSizeF> pages = PdfInspection::pageSizes(printer.jobs[0].pdf);
    ASSERT_EQ(pages.size(), 1u);
    // A6 is 105 x 148 mm. In points of 1/72 inch that is 105 / 25.4 x 72 = 297.64 by 148 / 25.4 x
    // 72 = 419.53.
    EXPECT_NEAR(pages[0].width(), 297.64, 0.5);
    EXPECT_NEAR(pages[0].height(), 419.53, 0.5);
    // The buffer works on this array and the document reads from the buffer. Declared in this
    // order, they are destroyed in reverse, so nothing is freed while still in use.
    QByteArray pdf = printer.jobs[0].pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    // The document has to be ready before a page can be rendered.
    ASSERT_TRUE(eventually([&] { return document.status() == QPdfDocument::Status::Ready; }));
    // 620 x 874 pixels are about 150 dots per inch for A6 and keep the shape of the page.
    const QImage page = document.render(0, QSize(620, 874));
    // The printed page is read with the application's own scanner, so the code must be legible and
    // not just present.
    EXPECT_TRUE(CameraBarcodeScanner::decode(page).contains(address));

    click(dialog->saveButton());
    ASSERT_TRUE(eventually([&] { return saver.names.size() == 1; }));
    EXPECT_EQ(saver.names[0], QStringLiteral("T7-qr-stand.png"));
    const QImage picture = QImage::fromData(saver.files[0], "PNG");
    // The picture is larger than the card on screen by the capture scale, which keeps the code
    // sharp.
    EXPECT_EQ(picture.width(), QrStandDialog::cardWidth * QrStandDialog::captureScale);
    EXPECT_TRUE(CameraBarcodeScanner::decode(picture).contains(address));
    click(dialog->findChild<QToolButton*>(QStringLiteral("qrStandClose")));
    // The dialog opened next has the same name, so this one must be gone first.
    ASSERT_TRUE(eventually([] { return !visibleChild<QrStandDialog>(QStringLiteral("qrStandDialog")); }));

    // Without an ordering address: the message only.
    t7.qrOrderUrl = QString();
    startDetached(QrStandDialog::open(home, t7, QStringLiteral("Demo Bistro")), "qr stand without address");
    auto* empty = waitForChild<QrStandDialog>(QStringLiteral("qrStandDialog"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->findChild<QWidget*>(QStringLiteral("qrStandMissing")));
    // Without an address there is no print button at all, not merely a disabled one, and no card
    // to capture.
    EXPECT_FALSE(empty->printButton());
    EXPECT_TRUE(empty->captureCard().isNull());
}

// A table number is the shop's own text: it names the saved picture and the print job only as a plain file
// name, and the stand's title shows it as written.
TEST_F(RestaurantScreensTest, QrStandNamesItsFilesFromASafeFormOfTheTableNumber)
{
    RecordingFileSaver saver;
    // The number looks like an absolute path, which would point outside the chosen folder if it
    // were used in a file name as it stands.
    DiningTableModel table = DiningTableModel::fromJson(json::Object{{"id", 9}, {"table_number", "/etc/cron.d/x"}});
    table.qrOrderUrl = QStringLiteral("https://demo.merka.test/order/table/9");
    startDetached(QrStandDialog::open(home, table, QStringLiteral("<b>Bistro</b>")), "qr stand");
    auto* dialog = waitForChild<QrStandDialog>(QStringLiteral("qrStandDialog"));
    ASSERT_TRUE(dialog);
    click(dialog->saveButton());
    ASSERT_TRUE(eventually([&] { return saver.names.size() == 1; }));
    // Each slash becomes an underscore, while the dot inside the name stays.
    EXPECT_EQ(saver.names[0], QStringLiteral("_etc_cron.d_x-qr-stand.png"));
    click(dialog->printButton());
    ASSERT_TRUE(eventually([&] { return printer.jobs.size() == 1 && !dialog->isBusy(); }));
    EXPECT_EQ(printer.jobs[0].jobName, QStringLiteral("_etc_cron.d_x-qr-stand.pdf"));
    // Nothing usable is left of a name made of dots alone, so the word "table" takes its place.
    EXPECT_EQ(QrStandPdf::pngName(QStringLiteral("..")), QStringLiteral("table-qr-stand.png"));

    // The label's text may hold markup and escaped characters. Rendering it to plain text gives
    // what a reader sees, and that is what has to match the table number.
    QTextDocument title;
    title.setHtml(dialog->findChild<QLabel*>(QStringLiteral("qrStandTitle"))->text());
    EXPECT_EQ(title.toPlainText(), QStringLiteral("Stand: /etc/cron.d/x"));
    // Stays false if no label carries the name with its tags unchanged. Without this flag the loop
    // could pass without having checked anything.
    bool businessShown = false;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->text() == u"<b>Bistro</b>") {
            businessShown = true;
            // As plain text the tags are shown as characters and not taken as formatting.
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    EXPECT_TRUE(businessShown);
    click(dialog->findChild<QToolButton*>(QStringLiteral("qrStandClose")));
}

TEST_F(RestaurantScreensTest, FloorPlanEditingAndLauncher)
{
    auto* tables = show(new RestaurantTablesScreen(*api));
    ASSERT_TRUE(eventually([&] { return tables->floors().size() == 2; }));
    // Drops the requests of the first load, so that the lists and front() below see only what the
    // editing causes.
    server.clearRequests();

    // A floor name of blanks sends nothing; a real one is saved and read back.
    startDetached(tables->addFloor(), "add floor");
    auto* name = waitForChild<QLineEdit>(QStringLiteral("addFloorName"));
    type(name, QStringLiteral("   "));
    click(visibleChild<QPushButton>(QStringLiteral("addFloorAdd")));
    // The dialog closes on a blank name as well, so its closing marks the point at which nothing
    // more is to be expected.
    ASSERT_TRUE(eventually([] { return !visibleChild<QWidget>(QStringLiteral("addFloorDialog")); }));
    // Reading the floors uses the same path, so the empty list also shows that nothing was loaded
    // again.
    EXPECT_TRUE(bodiesTo(QStringLiteral("/api/v1/pos/restaurant/floors")).empty());
    startDetached(tables->addFloor(), "add floor");
    type(waitForChild<QLineEdit>(QStringLiteral("addFloorName")), QStringLiteral(" Patio "));
    click(visibleChild<QPushButton>(QStringLiteral("addFloorAdd")));
    // The third floor appears only after the list has been read back from the server.
    ASSERT_TRUE(eventually([&] { return tables->floors().size() == 3; }));
    // The first request is the one that saves, ahead of the reading that follows it. The blanks
    // around the name are gone.
    EXPECT_EQ(json::write(server.requestsTo(QStringLiteral("/api/v1/pos/restaurant/floors")).front().jsonBody()),
              R"({"name":"Patio"})");

    // A new table: the first floor preselected, no status; an empty number sends nothing.
    startDetached(tables->editTable(std::nullopt), "new table");
    auto* floorBox = waitForChild<QComboBox>(QStringLiteral("tableFormFloor"));
    ASSERT_TRUE(floorBox);
    EXPECT_EQ(floorBox->currentText(), QStringLiteral("Ground Floor"));
    // The status field belongs to editing. A new table is sent without a status.
    EXPECT_FALSE(visibleChild<QComboBox>(QStringLiteral("tableFormStatus")));
    click(visibleChild<QPushButton>(QStringLiteral("tableFormSave")));
    ASSERT_TRUE(eventually([] { return !visibleChild<QWidget>(QStringLiteral("tableFormDialog")); }));
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/pos/restaurant/tables")).empty());
    startDetached(tables->editTable(std::nullopt), "new table");
    type(waitForChild<QLineEdit>(QStringLiteral("tableFormNumber")), QStringLiteral("G7"));
    // No number, so the capacity sent below is the default of 4.
    type(visibleChild<QLineEdit>(QStringLiteral("tableFormCapacity")), QStringLiteral("many"));
    click(visibleChild<QPushButton>(QStringLiteral("tableFormSave")));
    ASSERT_TRUE(eventually([&] { return !server.requestsTo(QStringLiteral("/api/v1/pos/restaurant/tables")).empty(); }));
    EXPECT_EQ(json::write(server.requestsTo(QStringLiteral("/api/v1/pos/restaurant/tables")).front().jsonBody()),
              R"({"table_number":"G7","dining_floor_id":"1","seating_capacity":4})");

    // Editing sends the table's own values, with its status, to its own path.
    ASSERT_TRUE(eventually([&] { return tables->floors().size() == 3 && tables->floors()[0].tables.size() == 7; }));
    // The first floor has its six tables and the new G7. Index 1 is table T2, which has the id 2
    // and is occupied in the demo.
    startDetached(tables->editTable(tables->floors()[0].tables[1]), "edit table");
    EXPECT_EQ(waitForChild<QComboBox>(QStringLiteral("tableFormStatus"))->currentText(), QStringLiteral("Occupied"));
    click(visibleChild<QPushButton>(QStringLiteral("tableFormSave")));
    ASSERT_TRUE(eventually([&] { return !server.requestsTo(QStringLiteral("/api/v1/pos/restaurant/tables/2")).empty(); }));
    const RecordedRequest put = server.requestsTo(QStringLiteral("/api/v1/pos/restaurant/tables/2")).front();
    EXPECT_EQ(put.method, "PUT");
    // Nothing was changed in the form, so these are the values it was filled with. Had the form
    // lost one, saving would have altered the table.
    EXPECT_EQ(json::write(put.jsonBody()), R"({"table_number":"T2","dining_floor_id":"1","seating_capacity":4,"status":"occupied"})");

    // The launcher's takeaway opens an empty pad without seats.
    auto* launcher = show(new RestaurantPosScreen);
    click(launcher->findChild<QWidget*>(QStringLiteral("launcherTakeaway")));
    auto* pad = top<RestaurantOrderScreen>();
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->titleBar()->title(), QStringLiteral("Takeaway"));
    // The seat row exists but is hidden, as a takeaway has no seats.
    EXPECT_FALSE(pad->findChild<QWidget*>(QStringLiteral("orderSeatRow"))->isVisible());
    EXPECT_TRUE(pad->findChild<QWidget*>(QStringLiteral("orderEmpty"))->isVisible());

    // Unsent lines are not dropped without asking.
    pad->pad()->addProduct(ProductModel::fromJson(json::parse(std::string_view(R"({"id": 2, "name": "Oat Milk 1L", "sale_price": 2.75})"))));
    // With an unsent line on the pad the back button opens a question instead of leaving.
    click(pad->titleBar()->backButton());
    auto* keep = waitForChild<QPushButton>(QStringLiteral("confirmDialogCancel"));
    ASSERT_TRUE(keep);
    click(keep);
    ASSERT_TRUE(eventually([] { return !visibleChild<QWidget>(QStringLiteral("confirmDialog")); }));
    // Cancelling keeps the screen, and with it the line.
    EXPECT_EQ(nav->top(), pad);
    // The first question may still be winding down: press back until the second one shows.
    QPushButton* discard = nullptr;
    ASSERT_TRUE(eventually([&] {
        // Looks for the question before pressing back, so that the button is not pressed again
        // once the question is open.
        if ((discard = visibleChild<QPushButton>(QStringLiteral("confirmDialogConfirm"))))
            return true;
        click(pad->titleBar()->backButton());
        return false;
    }));
    click(discard);
    // Confirming leaves the pad, and the launcher underneath is the same object as before.
    EXPECT_EQ(top<RestaurantPosScreen>(), launcher);
}

} // namespace

namespace {

// Keeps the helpers of the screen tests and adds what taking pictures needs: a theme that is put
// back afterwards and a way to clear open dialogs.
class RestaurantScreensPictures : public RestaurantScreensTest {
protected:
    void TearDown() override
    {
        // Done here and not at the end of the test, because a failed ASSERT would skip it there.
        // It comes before the base class takes its part down.
        resetScreenTheme();
        RestaurantScreensTest::TearDown();
    }

    // Rejects the visible dialogs, which counts as cancelling them. The event round after it lets
    // the coroutines that waited for them go on and finish.
    void closeSheets()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible())
                dialog->reject();
        QCoreApplication::processEvents();
    }
};

TEST_F(RestaurantScreensPictures, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    // Two sizes in two themes make four rounds, each with the full set of pictures.
    const QSize sizes[] = {QSize(1280, 800), QSize(1024, 720)};
    const ProductModel croissant = ProductModel::fromJson(json::parse(std::string_view(R"({"id": 3, "name": "Croissant",
        "sale_price": 1.9, "variants": [{"name": "Plain", "price": 1.9}, {"name": "Almond", "price": 2.6}],
        "modifiers": [{"name": "Butter", "price": 0.3}, {"name": "Jam", "price": 0.5}, {"name": "Toasted"}],
        "spice_levels": [{"name": "Mild"}, {"name": "Hot", "price": 0.2}]})")));
    for (const bool dark : {false, true}) {
        applyScreenTheme(theme.get(), dark);
        for (const QSize& size : sizes) {
            window->resize(size);
            // Gives names such as "-1280x800-dark", so that the rounds do not overwrite each
            // other's files.
            const QString suffix = QStringLiteral("-%1x%2-%3").arg(size.width()).arg(size.height())
                                       .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            // An empty page replaces the screens of the round before, so each round starts from
            // the same place.
            nav->resetTo(new QWidget);
            auto* launcher = show(new RestaurantPosScreen);
            // Lets layout and painting catch up before the picture is taken. The same step comes
            // before the other pictures.
            QCoreApplication::processEvents();
            screenshots::save(window.get(), QStringLiteral("restaurant-launcher") + suffix);
            (void)launcher;

            auto* tables = show(new RestaurantTablesScreen(*api));
            ASSERT_TRUE(eventually([&] { return !tables->floors().empty(); }));
            QCoreApplication::processEvents();
            screenshots::save(window.get(), QStringLiteral("restaurant-tables") + suffix);

            // A copy of the second table on the first floor, which is used again for the QR stand
            // below.
            DiningTableModel table = tables->floors()[0].tables[1];
            auto* pad = show(new RestaurantOrderScreen(tables->repository(), table, QStringLiteral("dine_in")));
            ASSERT_TRUE(eventually([&] { return !pad->pad()->isLoading(); }));
            // The demo keeps an order once it is sent. Later rounds therefore find its lines and
            // skip this part; otherwise the bill would grow from picture to picture.
            if (pad->pad()->sentLines().empty()) {
                ItemCustomization options(croissant);
                options.chooseVariant(1);
                options.toggleModifier(0);
                pad->pad()->addCustomised(croissant, options.result(QStringLiteral("Warm, please")));
                pad->pad()->setActiveSeat(3);
                pad->pad()->addProduct(ProductModel::fromJson(json::parse(std::string_view(
                    R"({"id": 2, "name": "Oat Milk Latte", "sale_price": 4.5})"))));
                run(pad->sendToKitchen());
                // Sending opens the ticket sheet, which would cover the pad.
                closeSheets();
            }
            pad->pad()->addProduct(ProductModel::fromJson(json::parse(std::string_view(
                R"({"id": 5, "name": "Green Tea", "sale_price": 4.25})"))));
            // Two teas at a price other than the catalog's 4.25, so the picture shows an unsent
            // line with a changed price.
            pad->pad()->increase(0);
            pad->pad()->setPrice(0, QStringLiteral("3.50"));
            QCoreApplication::processEvents();
            screenshots::save(window.get(), QStringLiteral("restaurant-order-pad") + suffix);

            // The temporary lambda is gone after this statement, so it captures nothing. The
            // product is passed by value and lives in the coroutine while the sheet is open.
            startDetached([](QWidget* context, ProductModel product) -> QCoro::Task<void> {
                co_await ItemCustomizationSheet::pick(context, product, CurrencyFormatter(QStringLiteral("$")));
            }(pad, croissant), "pictures: options");
            ASSERT_TRUE(waitForChild<ItemCustomizationSheet>(QStringLiteral("itemCustomizationSheet")));
            QCoreApplication::processEvents();
            screenshots::saveWithDialogs(window.get(), QStringLiteral("restaurant-customisation") + suffix);
            closeSheets();

            // The tea has a quantity of 2: the first call makes it 1, the second removes the line.
            // Only without unsent lines can the bill be settled.
            pad->pad()->decrease(0);
            pad->pad()->decrease(0);
            ASSERT_TRUE(pad->pad()->canSettle());
            startDetached(pad->settleBill(), "pictures: settle");
            auto* sheet = waitForChild<SettleBillSheet>(QStringLiteral("settleBillSheet"));
            ASSERT_TRUE(sheet);
            type(sheet->tenderField(), QStringLiteral("20"));
            QCoreApplication::processEvents();
            screenshots::saveWithDialogs(window.get(), QStringLiteral("restaurant-settle-cash") + suffix);
            click(sheet->splitButton());
            // Less than the bill, so the picture shows a remaining balance and the button for the
            // due date.
            type(sheet->rowAmount(0), QStringLiteral("5"));
            QCoreApplication::processEvents();
            screenshots::saveWithDialogs(window.get(), QStringLiteral("restaurant-settle-split") + suffix);
            // No date has been set, so the sheet shows its message and stays open, and the order
            // remains for the rounds to come.
            click(sheet->settleButton());
            QCoreApplication::processEvents();
            screenshots::saveWithDialogs(window.get(), QStringLiteral("restaurant-settle-split-needs-date") + suffix);
            // Leaving the split also takes the message away, which is what this picture is meant
            // to show.
            click(sheet->splitButton());
            QCoreApplication::processEvents();
            screenshots::saveWithDialogs(window.get(), QStringLiteral("restaurant-settle-split-cancelled") + suffix);
            closeSheets();

            startDetached(pad->addItem(), "pictures: picker");
            ASSERT_TRUE(waitForChild<ProductPickerSheet>(QStringLiteral("productPickerSheet")));
            // The picker's products arrive after it opens, so a single round of events may not be
            // enough for a filled list.
            QTest::qWait(300);
            screenshots::saveWithDialogs(window.get(), QStringLiteral("restaurant-product-picker") + suffix);
            closeSheets();

            // The address is set on a copy, so the table taken from the floor plan stays as it
            // was.
            DiningTableModel standTable = table;
            standTable.qrOrderUrl = QStringLiteral("https://demo.merka.test/order/table/2");
            startDetached(QrStandDialog::open(tables, standTable, QStringLiteral("Demo Bistro")), "pictures: stand");
            ASSERT_TRUE(waitForChild<QrStandDialog>(QStringLiteral("qrStandDialog")));
            QCoreApplication::processEvents();
            screenshots::saveWithDialogs(window.get(), QStringLiteral("restaurant-qr-stand") + suffix);
            closeSheets();

            // A table number and business name that look like markup are shown as written.
            standTable.tableNumber = QStringLiteral("<b>T2</b><img src=\"file:///merka-probe/t.png\">");
            startDetached(QrStandDialog::open(tables, standTable, QStringLiteral("<i>Demo</i> Bistro")), "pictures: stand");
            ASSERT_TRUE(waitForChild<QrStandDialog>(QStringLiteral("qrStandDialog")));
            QCoreApplication::processEvents();
            screenshots::saveWithDialogs(window.get(), QStringLiteral("restaurant-qr-stand-markup") + suffix);
            // Ends the round without an open dialog, so none shows up in the pictures of the next
            // one.
            closeSheets();
        }
    }
}

} // namespace
