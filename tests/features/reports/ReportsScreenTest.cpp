/*
 * Drives the reports screen as a user would, with real mouse clicks on its tabs, buttons and date
 * picker, against a local test server. The fixture builds the screen with a fixed clock and a save
 * dialog that answers from a field, so ranges, file names and target paths are known in advance. A
 * test then waits until the provider or a snack message shows that the work has ended, and checks
 * the server's recorded requests, the label texts or the saved file. Tabs are addressed by index:
 * 0 summary, 1 profit and loss, 2 payments, 3 till, 4 commissions.
 */
#include "support/AuthScreenFixture.h"
#include "support/ScreenTheme.h"
#include "support/InkIn.h"
#include "support/Screenshots.h"

#include "core/services/SaveFileDialog.h"
#include "core/storage/StoreDirectory.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/PosDateRangeDialog.h"
#include "features/reports/ReportsProvider.h"
#include "features/reports/screens/ReportsScreen.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

using testserver::ServerReply;

// Answers the save dialog with a path (or a cancel) and records what it was asked.
class AnsweringSaveDialog : public SaveFileDialog {
public:
    // Never suspends for a user: it notes the arguments and completes at once with the prepared
    // answer. An answer without a value stands for a cancelled dialog.
    QCoro::Task<std::optional<QString>> choosePath(QString title, QString suggestedName,
                                                   std::optional<QString> extension) override
    {
        lastTitle = title;
        lastName = suggestedName;
        lastExtension = extension;
        ++calls;
        co_return answer;
    }

    std::optional<QString> answer;
    QString lastTitle;
    QString lastName;
    std::optional<QString> lastExtension;
    // Counts cancelled dialogs too, which lets a test tell "asked and cancelled" from "never
    // asked".
    int calls = 0;
};

// The screen's clock returns this moment. It decides the first range, March 2026, and the number
// of milliseconds in the suggested file name.
const QDateTime kNow(QDate(2026, 3, 15), QTime(10, 30));

// Signs in, shows the window and keeps a shared pointer to the dialog, so a test can change the
// answer while the screen holds the same object.
class ReportsScreenTest : public AuthScreenFixture {
protected:
    void SetUp() override
    {
        AuthScreenFixture::SetUp();
        setToken(demo->issueToken());
        window->show();
        // Clicks and visibility checks need a window that is really on screen, so the set-up stops
        // here if it does not appear.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        dialog = std::make_shared<AnsweringSaveDialog>();
    }

    // Returns only after the summary has loaded, which also means that its request is already in
    // the server's record. Routes and failures for the summary must therefore be set before this
    // call.
    ReportsScreen* openScreen()
    {
        auto* screen = new ReportsScreen(*api, CurrencyFormatter(QStringLiteral("$")), dialog, [] { return kNow; });
        nav->push(screen);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns a pointer.
        EXPECT_TRUE(eventually([&] { return screen->provider()->status() == ReportsStatus::loaded; }));
        return screen;
    }

    std::vector<testserver::RecordedRequest> requestsTo(const char* path) const
    {
        return server.requestsTo(QStringLiteral("/api/v1/pos") + QLatin1String(path));
    }

    static void chooseTab(ReportsScreen* screen, int index)
    {
        auto* bar = screen->findChild<QTabBar*>(QStringLiteral("reportsTabs"));
        // Clicks the middle of the tab instead of setting the index, so the choice takes the same
        // way as a user's. The check after it catches a click that missed.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(screen->currentTab(), index);
    }

    static QToolButton* exportButton(ReportsScreen* screen)
    {
        return screen->findChild<QToolButton*>(QStringLiteral("reportsExport"));
    }

    // Collects the labels anywhere below the page, hidden ones included, so callers that mean a
    // single tab pass that tab's page and not the screen.
    static QStringList texts(QWidget* page, const QString& name)
    {
        QStringList out;
        for (const QLabel* l : page->findChildren<QLabel*>(name))
            out << l->text();
        return out;
    }

    std::shared_ptr<AnsweringSaveDialog> dialog;
};

TEST_F(ReportsScreenTest, OpensOnTheMonthAndExportsTheTabsReportToTheChosenFile)
{
    ReportsScreen* screen = openScreen();
    const auto summary = requestsTo("/reports/summary");
    ASSERT_EQ(summary.size(), 1u);
    // Comparing the raw query fixes the names, the order and the absence of further parameters all
    // at once.
    EXPECT_EQ(summary[0].rawQuery, QByteArray("start_date=2026-03-01&end_date=2026-03-31"));
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("reportsRangeCaption"))->text(),
              QStringLiteral("Mar 1, 2026 \u2013 Mar 31, 2026"));
    EXPECT_EQ(texts(screen, QStringLiteral("reportKpiValue")).size(), 4);

    // Export follows the tab: off on P&L and Till, on again for Payments.
    for (const int tab : {1, 3}) {
        chooseTab(screen, tab);
        EXPECT_FALSE(exportButton(screen)->isEnabled()) << tab;
    }
    chooseTab(screen, 2);
    EXPECT_TRUE(exportButton(screen)->isEnabled());
    // Choosing the tab is what loads its report, and the load happens once.
    ASSERT_TRUE(eventually([&] { return requestsTo("/reports/payment-methods").size() == 1; }));

    const QString path = dir.filePath(QStringLiteral("payments.csv"));
    dialog->answer = path;
    QTest::mouseClick(exportButton(screen), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return snackText() == QStringLiteral("Report saved."); }));
    const auto exports = requestsTo("/reports/export");
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_EQ(exports[0].rawQuery, QByteArray("report=payment_methods&start_date=2026-03-01&end_date=2026-03-31"));
    EXPECT_EQ(dialog->lastTitle, QStringLiteral("Save report"));
    // The pattern checks the shape, with 13 digits for milliseconds since 1970, and the next check
    // the exact value from the fixed clock.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^report_payment_methods_\\d{13}\\.csv$")).match(dialog->lastName).hasMatch())
        << dialog->lastName.toStdString();
    EXPECT_EQ(dialog->lastName, QStringLiteral("report_payment_methods_%1.csv").arg(kNow.toMSecsSinceEpoch()));
    EXPECT_EQ(dialog->lastExtension, QStringLiteral("csv"));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    ApiClient::Query query{{QStringLiteral("report"), QStringLiteral("payment_methods")},
                           {QStringLiteral("start_date"), QStringLiteral("2026-03-01")},
                           {QStringLiteral("end_date"), QStringLiteral("2026-03-31")}};
    EXPECT_EQ(saved.readAll(), run(api->getRaw(std::move(query))).toUtf8());
}

// Names in a report are customers' and staff's own texts: a spreadsheet opening the saved file reads none of
// them as a formula, and the amounts stay numbers.
TEST_F(ReportsScreenTest, ExportedCellsNeverRunAsFormulas)
{
    // The prepared rows mix the cases: a bare formula, one inside quotes, amounts with a sign, and
    // a text that begins like a negative number.
    server.posRoute("GET", QStringLiteral("/reports/export"),
                    ServerReply::text(QByteArray("customer,total_due\n"
                                                 "=HYPERLINK(\"http://x.example\"),-12.50\n"
                                                 "\"@SUM(A1:A2)\",+3\n"
                                                 "-2+3+cmd|' /C calc'!A0,0\n"),
                                      200, "text/csv; charset=utf-8"));
    ReportsScreen* screen = openScreen();
    const QString path = dir.filePath(QStringLiteral("summary.csv"));
    dialog->answer = path;
    QTest::mouseClick(exportButton(screen), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return snackText() == QStringLiteral("Report saved."); }));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Changed cells get a leading apostrophe, placed inside the quotes where the cell is quoted.
    // The first character alone does not decide: "-12.50" and "+3" are whole numbers and stay as
    // they are, while "-2+3+cmd..." only starts like one and gets the apostrophe.
    EXPECT_EQ(saved.readAll(), QByteArray("customer,total_due\n"
                                          "'=HYPERLINK(\"http://x.example\"),-12.50\n"
                                          "\"'@SUM(A1:A2)\",+3\n"
                                          "'-2+3+cmd|' /C calc'!A0,0\n"));
}

TEST_F(ReportsScreenTest, ExportFailuresAndCancelledDialogs)
{
    ReportsScreen* screen = openScreen();
    dialog->answer.reset();
    QTest::mouseClick(exportButton(screen), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return dialog->calls == 1; }));
    // The test expects that nothing is shown, so it leaves time for a wrong message to appear
    // before looking.
    QTest::qWait(50);
    EXPECT_EQ(snackText(), QString());

    // A disk that has no room for the file: the user is told so in words, and the file saved before stays.
    const QString path = dir.filePath(QStringLiteral("summary.csv"));
    dialog->answer = path;
    QTest::mouseClick(exportButton(screen), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return snackText() == QStringLiteral("Report saved."); }));
    // Reading inside a lambda closes the file again on return, so no open handle is left when the
    // next export writes to the same path.
    const QByteArray saved = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(saved.isEmpty());
    // Makes only the flush step report a full disk. The other steps get 0, meaning no error, so
    // the export gets as far as writing before it fails.
    StoreDirectory::setWriteFault([](StoreDirectory::WriteStep step, const QString&) {
        return step == StoreDirectory::WriteStep::Flush ? ENOSPC : 0;
    });
    // The fault is set through a static function and would outlast this test. The guard removes it
    // even if one of the assertions below returns early.
    const auto diskBack = qScopeGuard([] { StoreDirectory::setWriteFault({}); });
    dialog->answer = path; // the dialog hands its answer over
    QTest::mouseClick(exportButton(screen), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] {
        return snackText() == QStringLiteral("Export failed: Could not write %1: the disk is full").arg(path);
    })) << snackText().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The failed export was aimed at the same path, yet the bytes of the earlier one are still
    // complete.
    EXPECT_EQ(file.readAll(), saved);
    // Removed here already, ahead of the guard, so that the last export can fail for the server's
    // reason alone.
    StoreDirectory::setWriteFault({});

    demo->setReportFailure(QStringLiteral("/reports/export"), 500, QStringLiteral("boom"));
    QTest::mouseClick(exportButton(screen), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return snackText() == QStringLiteral("Export failed: boom"); }));
    // Four clicks but three dialogs: the report is fetched before a path is asked for, so the
    // export the server refused never got to the dialog.
    EXPECT_EQ(dialog->calls, 3);
}

TEST_F(ReportsScreenTest, ANewRangeReloadsTheSummaryAndTheShownTabOnly)
{
    ReportsScreen* screen = openScreen();
    chooseTab(screen, 4);
    ASSERT_TRUE(eventually([&] { return requestsTo("/reports/commissions").size() == 1; }));
    // Opening the screen and choosing the tab have sent requests already. With the record emptied,
    // the counts below belong to the new range alone.
    server.clearRequests();

    QTest::mouseClick(screen->findChild<QToolButton*>(QStringLiteral("reportsDateRange")), Qt::LeftButton);
    PosDateRangeDialog* picker = nullptr;
    // The picker is a modal window that may open only after the click has returned, so it is
    // polled for, and the last poll leaves it in the local pointer.
    ASSERT_TRUE(eventually([&] {
        picker = qobject_cast<PosDateRangeDialog*>(QApplication::activeModalWidget());
        return picker != nullptr;
    }));
    // The first pick sets the start and the second the end; the range takes effect with the save
    // button.
    picker->pick(QDate(2026, 2, 1));
    picker->pick(QDate(2026, 2, 14));
    QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("posDateRangeSave")), Qt::LeftButton);

    ASSERT_TRUE(eventually([&] {
        return requestsTo("/reports/commissions").size() == 1 && screen->provider()->status() == ReportsStatus::loaded;
    }));
    // Uses at(), which throws on an empty list, so a missing request ends the test with an error
    // instead of reading past the end.
    EXPECT_EQ(requestsTo("/reports/summary").at(0).rawQuery, QByteArray("start_date=2026-02-01&end_date=2026-02-14"));
    EXPECT_EQ(requestsTo("/reports/commissions").at(0).rawQuery, QByteArray("start_date=2026-02-01&end_date=2026-02-14"));
    // Only the tab on show is loaded again; the profit and loss tab was never opened and stays
    // unasked.
    EXPECT_TRUE(requestsTo("/reports/profit-loss").empty());
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("reportsRangeCaption"))->text(),
              QStringLiteral("Feb 1, 2026 \u2013 Feb 14, 2026"));
}

TEST_F(ReportsScreenTest, ASummaryFailureShowsTheMessageWithARetry)
{
    demo->setReportFailure(QStringLiteral("/reports/summary"), 500, QStringLiteral("Reports are resting."));
    // Built by hand because openScreen() expects a loaded summary, which cannot come while the
    // failure is set.
    auto* screen = new ReportsScreen(*api, CurrencyFormatter(QStringLiteral("$")), dialog, [] { return kNow; });
    nav->push(screen);
    // The error view is part of the screen from the start and merely hidden, so it can be found
    // now and awaited by its visibility.
    auto* error = screen->findChild<ErrorView*>(QStringLiteral("reportsSummaryError"));
    ASSERT_TRUE(eventually([&] { return error->isVisible(); }));
    EXPECT_EQ(error->message(), QStringLiteral("Reports are resting."));

    // Passing no status takes the failure away, so the retry gets the tenant's normal answer.
    demo->setReportFailure(QStringLiteral("/reports/summary"), std::nullopt);
    QTest::mouseClick(error->findChild<QPushButton*>(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return screen->provider()->status() == ReportsStatus::loaded; }));
    EXPECT_FALSE(error->isVisible());
}

TEST_F(ReportsScreenTest, TabTexts)
{
    // The first entry has no method and so falls back to "cash", which shows that the default gets
    // its label as well. Its share of 42.857 is printed as 42.9%.
    server.posRoute("GET", QStringLiteral("/reports/payment-methods"),
                    ServerReply::json(json::parse(std::string_view(R"({"payment_methods": [{"count": 3, "share": 42.857, "amount": 12},
                            {"method": "upi", "count": 1, "share": 10, "amount": 4},
                            {"method": "bank_transfer", "count": 2, "share": 47.143, "amount": 20}]})"))));
    // A difference of 0 reads as "Matched"; one of -5 keeps its sign in front of the currency
    // symbol, as "-$5.00".
    server.posRoute("GET", QStringLiteral("/reports/till-closings"),
                    ServerReply::json(json::parse(std::string_view(
                        R"({"till_closings": [{"cash_difference": 0}, {"terminal_id": "Bar", "cash_difference": -5}]})"))));
    server.posRoute("GET", QStringLiteral("/reports/summary"),
                    ServerReply::json(json::parse(std::string_view(
                        R"({"kpis": {"revenue_growth": {"value": 12.34, "is_positive": false}}, "summary": {"cancelled_count": 2, "cancelled_value": 30}})"))));
    // Opened only after the routes are in place, since the summary is requested as soon as the
    // screen opens.
    ReportsScreen* screen = openScreen();
    QWidget* summary = screen->findChild<QWidget*>(QStringLiteral("reportsTab_0"));
    // The count of cancelled sales and their value share one cell: 2 and 30 become "2 ($30.00)".
    EXPECT_TRUE(texts(summary, QStringLiteral("reportRowValue")).contains(QStringLiteral("2 ($30.00)")));
    EXPECT_TRUE(texts(summary, QStringLiteral("reportEmptyText")).contains(QStringLiteral("No sales in this period.")));
    // value(0) gives an empty string for an empty list, so a missing label fails the comparison
    // instead of stopping the run.
    EXPECT_EQ(texts(summary, QStringLiteral("reportKpiGrowth")).value(0), QStringLiteral("-12.3%"));

    chooseTab(screen, 2);
    QWidget* payments = screen->findChild<QWidget*>(QStringLiteral("reportsTab_2"));
    ASSERT_TRUE(eventually([&] { return !texts(payments, QStringLiteral("reportEntryTitle")).isEmpty(); }));
    // Methods by their labels, not their codes.
    EXPECT_EQ(texts(payments, QStringLiteral("reportEntryTitle")),
              (QStringList{QStringLiteral("Cash"), QStringLiteral("UPI"), QStringLiteral("Bank transfer")}));
    EXPECT_EQ(texts(payments, QStringLiteral("reportEntrySubtitle")).value(0), QStringLiteral("3 transactions \u00B7 42.9%"));

    chooseTab(screen, 3);
    QWidget* till = screen->findChild<QWidget*>(QStringLiteral("reportsTab_3"));
    // Waits for both closings, not just a first one, because the values are read once right after
    // this.
    ASSERT_TRUE(eventually([&] { return texts(till, QStringLiteral("reportEntryTitle")).size() == 2; }));
    const QStringList values = texts(till, QStringLiteral("reportEntryValue"));
    EXPECT_TRUE(values.contains(QStringLiteral("Matched")));
    EXPECT_TRUE(values.contains(QStringLiteral("-$5.00")));
}

// On a right-to-left page the summary's rows read from the right: each caption at the right edge of its card,
// its figure at the left one, as on the profit and loss tab; the cards' titles start at the right too.
TEST_F(ReportsScreenTest, RightToLeftRowsReadFromTheRight)
{
    applyScreenTheme(theme.get(), false);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // The layout direction belongs to the whole application, and so does not end with this test's
    // window. The guard turns it and the theme back on every way out.
    const auto restore = qScopeGuard([] {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        resetScreenTheme();
    });
    window->resize(1024, 720);
    ReportsScreen* screen = openScreen();
    // Gives a widget's rectangle in window coordinates, the same ones the grabbed picture uses.
    const auto inWindow = [&](const QWidget* w) { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); };
    for (const int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        chooseTab(screen, tab);
        // The profit and loss tab fills only after its answer has arrived, so the loop waits for a
        // first visible row.
        ASSERT_TRUE(eventually([&] {
            for (QWidget* row : screen->findChildren<QWidget*>(QStringLiteral("reportRow")))
                if (row->isVisible())
                    return true;
            return false;
        }));
        QTest::qWait(50);
        const QImage shot = window->grab().toImage();
        int rows = 0;
        for (QWidget* row : screen->findChildren<QWidget*>(QStringLiteral("reportRow"))) {
            // The search covers the rows of every tab, and those of tabs not on show are absent
            // from the picture.
            if (!row->isVisible())
                continue;
            auto* caption = row->findChild<QLabel*>(QStringLiteral("reportRowLabel"));
            auto* figure = row->findChild<QLabel*>(QStringLiteral("reportRowValue"));
            const QRect area = inWindow(row);
            // The painted text is measured, not the label. A label can span the whole row with its
            // text at the wrong end, and its rectangle would not show it.
            const QRect captionInk = inkIn(shot, inWindow(caption));
            const QRect figureInk = inkIn(shot, inWindow(figure));
            // An empty rectangle has no meaningful edges, so comparing them could pass for text
            // that was never painted.
            ASSERT_FALSE(captionInk.isEmpty() || figureInk.isEmpty()) << caption->text().toStdString();
            ++rows;
            // Allows less than 12 pixels between text and row edge. In a row from x 100 to 499, a
            // caption ending at 490 is 9 away and passes, and one ending at 480 is 19 away and
            // fails.
            EXPECT_LT(area.right() - captionInk.right(), 12) << caption->text().toStdString() << " is not at the right";
            EXPECT_LT(figureInk.left() - area.left(), 12) << figure->text().toStdString() << " is not at the left";
        }
        // Without a minimum, the loop would also succeed if it had found no visible row.
        EXPECT_GE(rows, 7);
        for (QLabel* title : screen->findChildren<QLabel*>(QStringLiteral("reportCardTitle"))) {
            if (!title->isVisible())
                continue;
            const QRect ink = inkIn(shot, inWindow(title));
            // A title is measured against its own label's rectangle, not the card's edge.
            EXPECT_LT(inWindow(title).right() - ink.right(), 12) << title->text().toStdString() << " is not at the right";
        }
        saveInBothThemes(theme.get(), window.get(), QStringLiteral("reports_rtl_%1").arg(tab));
    }
}

TEST_F(ReportsScreenTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    for (const bool dark : {false, true}) {
        applyScreenTheme(theme.get(), dark);
        // A new screen is opened for each theme and popped after its pictures, so the dark round
        // starts from a freshly built one.
        ReportsScreen* screen = openScreen();
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
            window->resize(size);
            for (int tab = 0; tab < 6; ++tab) {
                chooseTab(screen, tab);
                // Tab 0 is already loaded by openScreen() and needs only a short pause for
                // painting. The others start their load when chosen and get longer for the answer
                // to arrive.
                QTest::qWait(tab ? 300 : 50);
                screenshots::save(window.get(), QStringLiteral("reports_%1_%2x%3_%4")
                                                    .arg(tab)
                                                    .arg(size.width())
                                                    .arg(size.height())
                                                    .arg(dark ? "dark" : "light"));
            }
        }
        nav->pop();
    }
    resetScreenTheme();
}

} // namespace
