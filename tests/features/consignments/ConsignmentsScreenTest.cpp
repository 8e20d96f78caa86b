/*
 * Drives the consignment screens through their own widgets against a test server, from the list
 * through the create form and the detail screen to the finalize sheet. One long test follows a
 * single consignment from draft to sale, so its stages depend on each other: the quantity of 10 at
 * a price of 4.00 entered in the form is behind the sold and projected figures checked later.
 * Refused input is checked by the snack text and by the requests the server recorded. Work that
 * finishes later is awaited with signal spies attached before the click that starts it. A second
 * test walks the same screens to take pictures in two themes and two window sizes.
 */
#include "support/ScreenTheme.h"
#include "support/Screenshots.h"
#include "support/SignedInScreenFixture.h"

#include "core/sdui/widgets/SduiComponentRegistry.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "features/consignments/screens/ConsignmentDetailScreen.h"
#include "features/consignments/screens/ConsignmentFormSheet.h"
#include "features/consignments/screens/ConsignmentsScreen.h"
#include "features/consignments/screens/FinalizeConsignmentSheet.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

const QString kConsignments = QStringLiteral("/api/v1/pos/consignments");

class ConsignmentsScreenTest : public SignedInScreenFixture {
protected:
    // Builds the screen through the registry by its view path, so the registration is exercised
    // along with the screen. A widget of another type is deleted here, as nothing has taken it
    // over yet, and null comes back with the test already marked failed. Callers still need their
    // own ASSERT, because EXPECT does not stop them.
    ConsignmentsScreen* openList()
    {
        QWidget* built = SduiComponentRegistry::instance().resolve(QStringLiteral("/api/tenant/views/consignments"))(nullptr);
        auto* screen = qobject_cast<ConsignmentsScreen*>(built);
        EXPECT_TRUE(screen);
        if (!screen) {
            delete built;
            return nullptr;
        }
        // Attached before the push, so a settle emitted during the push itself is counted as well.
        QSignalSpy settled(screen, &ConsignmentsScreen::settled);
        nav->push(screen);
        EXPECT_TRUE(eventually([&] { return settled.count() >= 1; }));
        return screen;
    }

    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the list
    // widget. The offset of 40, 20 is taken from the row's top left corner and must stay inside
    // the row.
    static void clickRow(QListView* list, int row)
    {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.topLeft() + QPoint(40, 20));
    }

    // Counts the POST requests recorded since the last clearRequests whose path ends in the
    // suffix. Reads are skipped, so a list reload does not disturb the number.
    int postsUnder(const QString& suffix) const
    {
        int n = 0;
        for (const auto& r : server.requests())
            n += r.method == "POST" && r.path.endsWith(suffix);
        return n;
    }

    // Types into the returned field of the only line and gives its sold text.
    static QString typeReturned(ConsignmentDetailScreen* detail, const QString& lineId, const QString& text)
    {
        auto* input = detail->findChild<QLineEdit*>(QStringLiteral("returned_") + lineId);
        // Selecting the old text first makes the keys replace it. An empty text needs the Delete
        // key, since typing no characters would leave the old number standing.
        input->selectAll();
        if (text.isEmpty())
            QTest::keyClick(input, Qt::Key_Delete);
        else
            QTest::keyClicks(input, text);
        // Read straight after the typing with no wait, so the sold text has to follow each edit at
        // once.
        return detail->findChild<QLabel*>(QStringLiteral("sold_") + lineId)->text();
    }
};

TEST_F(ConsignmentsScreenTest, ADraftIsDispatchedReconciledAndFinalisedIntoASale)
{
    ConsignmentsScreen* screen = openList();
    ASSERT_TRUE(screen);
    // The seeded state: three consignments, one counted as dispatched and one as finalized. The
    // later check for four rows builds on this number.
    EXPECT_EQ(screen->consignments().rowCount(), 3);
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("consignmentsDispatched"))->text(), QStringLiteral("1"));
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("consignmentsFinalized"))->text(), QStringLiteral("1"));
    // Forgets the requests made while the list loaded, so the count of POSTs below starts from
    // zero.
    server.clearRequests();

    // The form refuses to create without a customer, then without lines.
    click(screen->findChild<QPushButton*>(QStringLiteral("consignmentsAdd")));
    auto* form = waitForChild<ConsignmentFormSheet>(QStringLiteral("consignmentFormSheet"));
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->findChild<QLabel*>(QStringLiteral("consignmentNoItems"))->isVisible());
    click(form->findChild<QPushButton*>(QStringLiteral("consignmentSave")));
    EXPECT_TRUE(eventually([] { return anySnackText() == u"Select a customer."; }));
    form->setCustomer(CustomerModel::fromJson(json::Value(demo->customers()[0])));
    click(form->findChild<QPushButton*>(QStringLiteral("consignmentSave")));
    EXPECT_TRUE(eventually([] { return anySnackText() == u"Add at least one item."; }));
    // Covers both refusals above: neither the missing customer nor the missing lines may cost a
    // request.
    EXPECT_EQ(postsUnder(QStringLiteral("/consignments")), 0);

    // The appended line starts at a quantity of 1, so nine clicks on plus make 10, and 10 x 4.00
    // gives the total of $40.00.
    form->appendLine(QStringLiteral("4"), QStringLiteral("Green Tea 50 bags"), 4.0);
    for (int i = 0; i < 9; ++i)
        click(form->findChild<QToolButton*>(QStringLiteral("consignmentLinePlus")));
    EXPECT_TRUE(eventually([&] { return form->lines().size() == 1 && form->lines()[0].quantity == 10.0; }));
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("consignmentFormTotal"))->text(), QStringLiteral("$40.00"));
    // Both spies exist before the click. The list's first load is already over, so a settle
    // counted by the second one belongs to the reload after the save.
    QSignalSpy saved(form, &ConsignmentFormSheet::saveFinished);
    QSignalSpy reloaded(screen, &ConsignmentsScreen::settled);
    click(form->findChild<QPushButton*>(QStringLiteral("consignmentSave")));
    ASSERT_TRUE(eventually([&] { return saved.count() == 1 && reloaded.count() >= 1; }));
    ASSERT_EQ(screen->consignments().rowCount(), 4);
    // The new consignment is expected in the first row, which is also the row clicked next.
    const ConsignmentModel created = screen->consignments().at(0);
    EXPECT_TRUE(created.isDraft());

    clickRow(screen->list(), 0);
    ConsignmentDetailScreen* detail = nullptr;
    // The assignment inside the condition keeps the cast result for the steps after it. It stays
    // null until the top of the navigation stack is a detail screen.
    ASSERT_TRUE(eventually([&] { return (detail = qobject_cast<ConsignmentDetailScreen*>(nav->top())) != nullptr; }));
    ASSERT_TRUE(eventually([&] { return !detail->isLoading(); }));
    // Created after the first load has ended, so that load is not among the two settles awaited
    // for the dispatch.
    QSignalSpy settled(detail, &ConsignmentDetailScreen::settled);
    click(detail->findChild<QPushButton*>(QStringLiteral("consignmentDispatch")));
    ASSERT_TRUE(eventually([&] { return settled.count() >= 2 && !detail->isBusy(); }));
    ASSERT_TRUE(detail->consignment()->isDispatched());
    // The line id is part of the names of the returned and sold widgets, and it must come back in
    // the reconcile body at the end.
    const QString lineId = detail->consignment()->items[0].id;

    // Everything back: nothing to bill, and nothing asked of the server.
    server.clearRequests();
    // 10 went out and 10 came back, so 10 - 10 = 0 are sold.
    EXPECT_EQ(typeReturned(detail, lineId, QStringLiteral("10")), QStringLiteral("Sold: 0 = $0.00"));
    click(detail->findChild<QPushButton*>(QStringLiteral("consignmentFinalize")));
    EXPECT_TRUE(eventually([] { return anySnackText() == ConsignmentDetailScreen::nothingToBill; }));
    EXPECT_EQ(visibleChild<FinalizeConsignmentSheet>(QStringLiteral("finalizeConsignmentSheet")), nullptr);

    // More back than went out, or less than none, is refused and never sent.
    for (const QString& wrong : {QStringLiteral("12"), QStringLiteral("-3")}) {
        // 12 is above the 10 that went out and -3 is below zero. The check compares the start of
        // the message, so its ending may be worded freely.
        typeReturned(detail, lineId, wrong);
        click(detail->findChild<QPushButton*>(QStringLiteral("consignmentSaveReconciliation")));
        EXPECT_TRUE(eventually([] { return anySnackText().startsWith(u"Returned quantity of Green Tea 50 bags"); }))
            << wrong.toStdString();
    }
    // Reaches back to the clearing before the full return, so that case and both wrong quantities
    // are covered together.
    EXPECT_TRUE(server.requests().empty());

    // A cleared field holds nothing: no sale is projected from an old number, and Save and Finalize ask for
    // the quantity instead of sending one no longer on screen.
    typeReturned(detail, lineId, QStringLiteral("4"));
    // The 4 typed just before gives the field an old number to forget: had it been kept, 6 x 4.00
    // would still project $24.00.
    EXPECT_EQ(typeReturned(detail, lineId, QString()), QStringLiteral("Sold: \u2014"));
    EXPECT_EQ(detail->findChild<QLabel*>(QStringLiteral("consignmentProjected"))->text(), QStringLiteral("$0.00"));
    for (const char* button : {"consignmentSaveReconciliation", "consignmentFinalize"}) {
        click(detail->findChild<QPushButton*>(QString::fromLatin1(button)));
        EXPECT_TRUE(eventually([] {
            return anySnackText() == u"Enter the returned quantity of Green Tea 50 bags (0 when none came back).";
        })) << button;
    }
    EXPECT_EQ(visibleChild<FinalizeConsignmentSheet>(QStringLiteral("finalizeConsignmentSheet")), nullptr);
    EXPECT_TRUE(server.requests().empty());

    // 10 - 3 = 7 sold, and 7 x 4.00 = $28.00. With one line, the projected total equals that
    // line's amount.
    EXPECT_EQ(typeReturned(detail, lineId, QStringLiteral("3")), QStringLiteral("Sold: 7 = $28.00"));
    EXPECT_EQ(detail->findChild<QLabel*>(QStringLiteral("consignmentProjected"))->text(), QStringLiteral("$28.00"));
    click(detail->findChild<QPushButton*>(QStringLiteral("consignmentFinalize")));
    auto* finalize = waitForChild<FinalizeConsignmentSheet>(QStringLiteral("finalizeConsignmentSheet"));
    ASSERT_TRUE(finalize);
    EXPECT_EQ(finalize->method()->currentText(), QStringLiteral("Cash"));
    // Picked by the text the user sees, while the request must carry the code bank_transfer.
    finalize->method()->setCurrentIndex(finalize->method()->findText(QStringLiteral("Bank transfer")));
    QSignalSpy listReload(screen, &ConsignmentsScreen::settled);
    click(finalize->findChild<QPushButton*>(QStringLiteral("finalizeConfirm")));
    ASSERT_TRUE(eventually([&] { return listReload.count() >= 1; }));
    // Finalizing also closes the detail screen, which leaves the list on top again.
    EXPECT_EQ(nav->top(), screen);
    EXPECT_EQ(anySnackText(), QStringLiteral("Finalized to sale #S-5001."));
    // Keeps the POSTs in the order they arrived, each as the last path segment and its body. Reads
    // are left out because the list reload is recorded too. The order matters: the returned
    // quantity has to be reconciled before the consignment is finalized.
    std::vector<QString> writes;
    for (const auto& r : server.requests())
        if (r.method == "POST")
            writes.push_back(r.path.section(u'/', -1) + QStringLiteral(" ") + QString::fromUtf8(r.body));
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0], QStringLiteral("reconcile {\"items\":[{\"id\":\"%1\",\"returned_qty\":3.0}]}").arg(lineId));
    EXPECT_EQ(writes[1], QStringLiteral("finalize {\"payment_method\":\"bank_transfer\"}"));
    EXPECT_EQ(screen->consignments().at(0).status, QStringLiteral("finalized"));
}

TEST_F(ConsignmentsScreenTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    // Four rounds, two themes by two sizes. The tag keeps their pictures apart, for example
    // 1280x800_light.
    for (const bool dark : {false, true}) {
        applyScreenTheme(theme.get(), dark);
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
            window->resize(size);
            const QString tag = QStringLiteral("%1x%2_%3").arg(size.width()).arg(size.height()).arg(dark ? "dark" : "light");
            ConsignmentsScreen* screen = openList();
            ASSERT_TRUE(screen);
            // Runs the event loop for a moment, so pending layout and painting get their turn
            // before the picture.
            QTest::qWait(50);
            screenshots::save(window.get(), QStringLiteral("consignments_") + tag);
            click(screen->findChild<QPushButton*>(QStringLiteral("consignmentsAdd")));
            // An if and not an ASSERT: without the form its picture is skipped and the round goes
            // on to the detail screen.
            if (auto* form = waitForChild<ConsignmentFormSheet>(QStringLiteral("consignmentFormSheet"))) {
                form->setCustomer(CustomerModel::fromJson(json::Value(demo->customers()[0])));
                form->appendLine(QStringLiteral("4"), QStringLiteral("Green Tea 50 bags"), 4.25);
                QTest::qWait(50);
                screenshots::saveWithDialogs(window.get(), QStringLiteral("consignment_form_") + tag);
                // Closed before the next step, so the sheet does not lie over the row that is
                // clicked.
                AdaptiveSheetHost::close(form);
            }
            // The seeded dispatched consignment, open for reconciliation.
            clickRow(screen->list(), 0);
            ConsignmentDetailScreen* detail = nullptr;
            ASSERT_TRUE(eventually([&] { return (detail = qobject_cast<ConsignmentDetailScreen*>(nav->top())) != nullptr; }));
            ASSERT_TRUE(eventually([&] { return !detail->isLoading(); }));
            QTest::qWait(50);
            screenshots::save(window.get(), QStringLiteral("consignment_detail_") + tag);
            // Two pops, the detail screen and then the list, because each round pushes a new list.
            nav->pop();
            nav->pop();
        }
    }
    resetScreenTheme();
}

} // namespace
