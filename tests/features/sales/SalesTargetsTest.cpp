/*
 * Tests the monthly sales targets: stepping through months, the company card, and the sheet that
 * edits and saves the targets. Screens are opened with openScreen() on a fixed date and load from
 * the scripted server, while sheetFor() shows the edit sheet alone, over a bundle parsed from
 * JSON. Both work with the token that SetUp issues. Results are read from widgets found by object
 * name and from the GET and POST requests that the server recorded.
 */
#include "support/AuthScreenFixture.h"
#include "support/JsonSamples.h"
#include "support/ScreenTheme.h"
#include "support/Screenshots.h"

#include "core/widgets/ErrorView.h"
#include "core/widgets/LoadingIndicator.h"
#include "features/sales_targets/screens/EditTargetsSheet.h"
#include "features/sales_targets/screens/SalesTargetsScreen.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using testserver::ServerReply;

class SalesTargetsTest : public AuthScreenFixture {
protected:
    void SetUp() override
    {
        AuthScreenFixture::SetUp();
        setToken(demo->issueToken());
        // The window has to be on screen before a test begins, because isVisible() is false for a
        // widget whose window is not shown.
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    SalesTargetsScreen* openScreen(QDate today)
    {
        const QDateTime now(today, QTime(12, 0));
        // The clock captures now by value, since the screen keeps calling it after this function
        // has returned.
        auto* screen = new SalesTargetsScreen(*api, CurrencyFormatter(QStringLiteral("$")), [now] { return now; });
        nav->push(screen);
        EXPECT_TRUE(eventually([&] { return settled(screen); }));
        return screen;
    }

    // True for every page but the loading indicator, the error page included, so a test for a
    // failed load checks the error view as well.
    static bool settled(SalesTargetsScreen* screen)
    {
        return !qobject_cast<LoadingIndicator*>(screen->findChild<QStackedWidget*>()->currentWidget());
    }

    // Loading and saving use the same path and differ only in the method, hence the second filter.
    std::vector<testserver::RecordedRequest> targetRequests(const QByteArray& method) const
    {
        std::vector<testserver::RecordedRequest> out;
        for (const auto& r : server.requestsTo(QStringLiteral("/api/v1/pos/sales-targets"))) {
            if (r.method == method)
                out.push_back(r);
        }
        return out;
    }

    // The sheet over a bundle, in a window of its own.
    std::unique_ptr<EditTargetsSheet> sheetFor(const char* bundleJson, int year = 2026, int month = 3)
    {
        // The year and month are passed next to the bundle and decide where a save goes; the date
        // given to fromJson does not. The caller owns the sheet, which has no parent.
        auto sheet = std::make_unique<EditTargetsSheet>(SalesTargetsRepository(*api),
                                                        SalesTargetsBundle::fromJson(parsed(bundleJson), QDate(2026, 3, 15)),
                                                        year, month);
        sheet->show();
        return sheet;
    }
};

TEST_F(SalesTargetsTest, MonthStepsCrossTheYear)
{
    SalesTargetsScreen* screen = openScreen(QDate(2026, 1, 20));
    auto* month = screen->findChild<QLabel*>(QStringLiteral("targetsMonth"));
    EXPECT_EQ(month->text(), QStringLiteral("January 2026"));
    // One step back from January must change the year as well: 2026-01 becomes 2025-12, in the
    // label at once and then in the request.
    QTest::mouseClick(screen->findChild<QToolButton*>(QStringLiteral("targetsPrevious")), Qt::LeftButton);
    EXPECT_EQ(month->text(), QStringLiteral("December 2025"));
    ASSERT_TRUE(eventually([&] { return settled(screen); }));
    EXPECT_EQ(targetRequests("GET").back().rawQuery, QByteArray("year=2025&month=12"));
    // Two steps without waiting in between, from December over January to February. The label
    // follows each click, but the January answer may still be on its way.
    QTest::mouseClick(screen->findChild<QToolButton*>(QStringLiteral("targetsNext")), Qt::LeftButton);
    QTest::mouseClick(screen->findChild<QToolButton*>(QStringLiteral("targetsNext")), Qt::LeftButton);
    EXPECT_EQ(month->text(), QStringLiteral("February 2026"));
    // Waits for the bundle of February itself, as settled() alone could be true with the data of
    // another month.
    ASSERT_TRUE(eventually([&] { return settled(screen) && screen->bundle() && screen->bundle()->month == 2; }));
}

TEST_F(SalesTargetsTest, TheCompanyCardFollowsTheServersFigures)
{
    // More is achieved than the target asks for: 1500 of 1000 is 150 percent. The bar stops at its
    // maximum, while the text keeps the full percentage. The reply holds no number of days, and
    // the line then shows one day.
    server.posRoute("GET", QStringLiteral("/sales-targets"), ServerReply::json(parsed(R"({"year": 2026, "month": 3,
        "company_target_amount": 1000, "overall_progress": {"achieved": 1500, "percentage": 150, "remaining": 0},
        "user_targets": [{"user_id": 7, "name": "Maya", "target_amount": 400, "achieved_amount": 100, "percentage": 24.5, "sales_count": 3}]})")));
    SalesTargetsScreen* screen = openScreen(QDate(2026, 3, 15));
    auto* bar = screen->findChild<QProgressBar*>(QStringLiteral("targetsProgress"));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("targetsCompanyLine"))->text(),
              QStringLiteral("$1,500.00 of $1,000.00 (150.0%)"));
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("targetsRemainingLine"))->text(),
              QStringLiteral("$0.00 remaining \u00B7 $0.00/day for 1 day"));
    // The server's 24.5 is rounded up to a whole number for display.
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("targetsUserPercent"))->text(), QStringLiteral("25%"));

    // An answer of the wrong shape ends in the error view on the same month.
    server.posRoute("GET", QStringLiteral("/sales-targets"), ServerReply::json(parsed(R"({"overall_progress": [1]})")));
    QTest::mouseClick(screen->findChild<QToolButton*>(QStringLiteral("targetsNext")), Qt::LeftButton);
    auto* error = screen->findChild<ErrorView*>(QStringLiteral("targetsError"));
    ASSERT_TRUE(eventually([&] { return error->isVisible(); }));
    EXPECT_EQ(error->message(), SalesTargetsRepository::unreadableAnswerMessage);
    // The screen stays on April, the month that failed to load, and does not go back to March.
    EXPECT_EQ(screen->month(), 4);
}

TEST_F(SalesTargetsTest, SplittingWritesEqualSharesWithTwoDecimals)
{
    // 100 over three users is 33.333..., written as 33.33 for each. The shares add up to 99.99,
    // and the missing cent is not given to any row.
    const char* bundle = R"({"company_target_amount": 100, "user_targets": [{"user_id": 1}, {"user_id": 2}, {"user_id": 3}]})";
    auto sheet = sheetFor(bundle);
    sheet->splitEvenly();
    for (const char* id : {"1", "2", "3"})
        EXPECT_EQ(sheet->findChild<QLineEdit*>(QStringLiteral("targetsUserField_") + QLatin1String(id))->text(), QStringLiteral("33.33"));

    // With a company target of 0 there is nothing to split, so the button leaves the user's 5.00
    // as it is and does not overwrite it with zero.
    auto zero = sheetFor(R"({"company_target_amount": 0, "user_targets": [{"user_id": 1, "target_amount": 5}]})");
    QTest::mouseClick(zero->findChild<QPushButton*>(QStringLiteral("targetsSplitButton")), Qt::LeftButton);
    EXPECT_EQ(zero->findChild<QLineEdit*>(QStringLiteral("targetsUserField_1"))->text(), QStringLiteral("5.00"));
}

TEST_F(SalesTargetsTest, SavingRefusesTextSkipsRowsWithoutAnIdAndGoesToTheMonthShown)
{
    // The second row has no user_id and must be missing from the saved list. November 2025 differs
    // from the March 2026 date used to parse the bundle, so the body shows which of the two is
    // sent.
    auto sheet = sheetFor(R"({"company_target_amount": 900, "company_notes": "q1",
        "user_targets": [{"user_id": "u1", "name": "Maya", "target_amount": 400}, {"name": "Ghost", "target_amount": 10}]})",
                          2025, 11);
    auto* company = sheet->findChild<QLineEdit*>(QStringLiteral("targetsCompanyField"));
    auto* notes = sheet->findChild<QLineEdit*>(QStringLiteral("targetsNotesField"));
    auto* save = sheet->findChild<QPushButton*>(QStringLiteral("targetsSaveButton"));
    auto* error = sheet->findChild<QLabel*>(QStringLiteral("targetsSheetError"));

    // The company target is checked first. Once it is valid, the user rows are checked, and the
    // message names the user whose text is not a number.
    company->setText(QStringLiteral("lots"));
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("Enter a number for the company target."));
    // Contains two capital letters O, not zeros, so it looks like 400 but is not a number.
    sheet->findChild<QLineEdit*>(QStringLiteral("targetsUserField_u1"))->setText(QStringLiteral("4OO"));
    company->setText(QStringLiteral("1200"));
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(error->text(), QStringLiteral("Enter a number for the target of Maya."));
    // Gives a request sent by mistake time to arrive; checking at once could pass before the
    // server had seen it.
    QTest::qWait(30);
    EXPECT_TRUE(targetRequests("POST").empty());

    sheet->findChild<QLineEdit*>(QStringLiteral("targetsUserField_u1"))->setText(QStringLiteral("450.5"));
    // Notes of spaces only are left out of the body, even though the bundle came with "q1".
    notes->setText(QStringLiteral("   "));
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return targetRequests("POST").size() == 1; }));
    // The body is compared as text, which fixes the key order and shows that the amounts are
    // written as decimals, 1200 as 1200.0.
    EXPECT_EQ(QString::fromUtf8(targetRequests("POST")[0].body),
              QStringLiteral(R"({"year":2025,"month":11,"company_target_amount":1200.0,"user_targets":[{"user_id":"u1","target_amount":450.5}]})"));
}

TEST_F(SalesTargetsTest, ASaveFailureStaysInTheSheetWithTheServersMessage)
{
    server.posRoute("POST", QStringLiteral("/sales-targets"),
                    ServerReply::json(json::Object{{"success", false}, {"message", "Targets are locked."}}, 422));
    // A bundle without user targets is enough to save, so the answer of the server decides the
    // outcome here.
    auto sheet = sheetFor(R"({"company_target_amount": 10})");
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("targetsSaveButton")), Qt::LeftButton);
    auto* error = sheet->findChild<QLabel*>(QStringLiteral("targetsSheetError"));
    ASSERT_TRUE(eventually([&] { return error->isVisible(); }));
    EXPECT_EQ(error->text(), QStringLiteral("Targets are locked."));
    // The button must be usable again after a failure, or the user could not retry from the same
    // sheet.
    EXPECT_TRUE(sheet->findChild<QPushButton*>(QStringLiteral("targetsSaveButton"))->isEnabled());
}

TEST_F(SalesTargetsTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    for (const bool dark : {false, true}) {
        applyScreenTheme(theme.get(), dark);
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
            window->resize(size);
            SalesTargetsScreen* screen = openScreen(QDate::currentDate());
            QTest::qWait(50);
            const QString tag = QStringLiteral("%1x%2_%3").arg(size.width()).arg(size.height()).arg(dark ? "dark" : "light");
            screenshots::save(window.get(), QStringLiteral("targets_") + tag);
            QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("targetsEdit")), Qt::LeftButton);
            // Leaves the edit dialog time to open and paint, as the capture includes dialogs.
            QTest::qWait(300);
            screenshots::saveWithDialogs(window.get(), QStringLiteral("targets_edit_") + tag);
            // The dialog is closed before the screen is popped, so that it does not stay open over
            // the next round. The check covers the case that no modal widget is active.
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            QTest::qWait(100);
            nav->pop();
        }
    }
    resetScreenTheme();
}

} // namespace
