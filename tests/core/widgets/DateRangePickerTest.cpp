/*
 * Checks the date-range picker at two levels: the plain calculation of its limits and starting
 * range from a given clock, and the live dialog. In the dialog tests a single-shot timer is armed
 * before the blocking wait begins, so its callback runs while the picker is open, finds the dialog
 * among the top-level widgets and presses its buttons, which lets the wait return.
 */
#include "core/widgets/PosDateRangeDialog.h"
#include "core/widgets/showPosDateRangePicker.h"

#include "core/utils/BlockingWait.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Passed in place of the real clock, so the expected dates hold on whatever day the tests run.
const QDateTime kNow(QDate(2026, 12, 14), QTime(16, 30));

// The picker call hands out no dialog pointer, hence the search. Hidden dialogs are skipped; null
// means none is showing.
PosDateRangeDialog* openDialog()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<PosDateRangeDialog*>(top); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

TEST(DateRangePickerTest, DefaultsOfferTwoYearsEitherSideAndTheLastSevenDays)
{
    const PosDateRangeSetup setup = posDateRangeSetup(kNow, std::nullopt, std::nullopt, std::nullopt);
    // The limits are 1 January two years before and after the clock's year: 2026 gives 2024 and
    // 2028, so 2028 offers its first day only.
    EXPECT_EQ(setup.firstDate, QDate(2024, 1, 1));
    EXPECT_EQ(setup.lastDate, QDate(2028, 1, 1));
    EXPECT_EQ(setup.initial, DateRange(QDate(2026, 12, 7), QDate(2026, 12, 14)));

    // Given values win; an initial range outside the limits is brought inside them.
    const PosDateRangeSetup given =
        posDateRangeSetup(kNow, DateRange(QDate(2019, 5, 1), QDate(2031, 1, 1)), QDate(2020, 1, 1), QDate(2030, 6, 30));
    EXPECT_EQ(given.firstDate, QDate(2020, 1, 1));
    EXPECT_EQ(given.lastDate, QDate(2030, 6, 30));
    EXPECT_EQ(given.initial, DateRange(QDate(2020, 1, 1), QDate(2030, 6, 30)));
}

TEST(DateRangePickerTest, TwoPressesPickARangeAndSaveReturnsIt)
{
    QWidget window;
    window.resize(1280, 800);
    window.show();
    // An ASSERT inside this callback returns from the lambda alone, not from the test.
    QTimer::singleShot(50, &window, [] {
        PosDateRangeDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->calendar()->minimumDate(), QDate(2024, 1, 1));
        EXPECT_EQ(dialog->calendar()->maximumDate(), QDate(2028, 1, 1));
        EXPECT_EQ(dialog->selection(), DateRange(QDate(2026, 12, 7), QDate(2026, 12, 14)));
        dialog->grab().save(QStringLiteral("/tmp/chrome-date-picker.png"));

        dialog->pick(QDate(2026, 11, 20));
        // A press after a complete range starts over, so the end stays empty until a later press.
        EXPECT_FALSE(dialog->end().has_value());
        dialog->pick(QDate(2026, 11, 10)); // before the start: a new start
        EXPECT_EQ(dialog->start(), QDate(2026, 11, 10));
        dialog->pick(QDate(2026, 11, 25));
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("posDateRangeSummary"))->text(),
                  QStringLiteral("Nov 10, 2026 – Nov 25, 2026"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("posDateRangeSave")), Qt::LeftButton);
    });
    const std::optional<DateRange> range =
        blockingWait(showPosDateRangePicker(&window, std::nullopt, std::nullopt, std::nullopt, kNow));
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(*range, DateRange(QDate(2026, 11, 10), QDate(2026, 11, 25)));
}

TEST(DateRangePickerTest, CancelReturnsNone)
{
    QWidget window;
    window.resize(1024, 720);
    window.show();
    QTimer::singleShot(50, &window, [] {
        PosDateRangeDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("posDateRangeCancel")), Qt::LeftButton);
    });
    // With an initial range given, the empty result shows that cancelling does not hand that range
    // back.
    const DateRange initial(QDate(2026, 1, 1), QDate(2026, 1, 31));
    EXPECT_FALSE(blockingWait(showPosDateRangePicker(&window, initial, std::nullopt, std::nullopt, kNow)).has_value());
}

} // namespace
