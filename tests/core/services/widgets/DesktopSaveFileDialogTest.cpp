/*
 * Opens a real save dialog, inspects what it offers and answers it by accepting or cancelling. The
 * fixture's start launches the coroutine and returns once the window is visible, so a test can
 * fetch it with openDialog. The answer reaches the fixture through a callback, which needs the
 * event loop, so the tests wait for answered before they look at result.
 */
#include "core/services/widgets/DesktopSaveFileDialog.h"
#include "ShownFileDialog.h"

#include <QApplication>
#include <QCoroTask>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

class DesktopSaveFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Starts the dialog; its answer lands in `result` once the user has answered.
    void start(const QString& name, std::optional<QString> extension)
    {
        QCoro::connect(dialog.choosePath(QStringLiteral("Save report"), name, std::move(extension)), &context,
                       [this](std::optional<QString> path) {
                           result = std::move(path);
                           answered = true;
                       });
        ASSERT_TRUE(QTest::qWaitFor([] { return openDialog() != nullptr; }, 3000));
    }

    QTemporaryDir dir;
    DesktopSaveFileDialog dialog;
    QObject context;
    std::optional<QString> result;
    // Kept apart from result, because a cancelled dialog also leaves result empty: only this flag
    // tells "cancelled" from "not answered yet".
    bool answered = false;
};

TEST_F(DesktopSaveFileDialogTest, OffersTheSuggestedNameAndOnlyItsExtensionThenGivesTheChosenPath)
{
    start(QStringLiteral("report_sales_1700000000000.csv"), QStringLiteral("csv"));
    QFileDialog* shown = openDialog();
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Save report"));
    EXPECT_EQ(shown->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(shown->nameFilters(), QStringList{QStringLiteral("*.csv")});

    shown->setDirectory(dir.path());
    // The file does not exist in the fresh directory, so accepting raises no question about
    // overwriting.
    shown->selectFile(dir.filePath(QStringLiteral("report_sales_1700000000000.csv")));
    static_cast<QDialog*>(shown)->accept(); // as the Save button does
    ASSERT_TRUE(QTest::qWaitFor([this] { return answered; }, 3000));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(QFileInfo(*result).fileName(), QStringLiteral("report_sales_1700000000000.csv"));
}

TEST_F(DesktopSaveFileDialogTest, WithoutAnExtensionAnyFileIsOfferedAndCancellingGivesNone)
{
    start(QStringLiteral("report"), std::nullopt);
    QFileDialog* shown = openDialog();
    // Passes with no filters at all as well as with a catch-all such as "(*)"; only a pattern tied
    // to an extension, such as "*.csv", fails.
    EXPECT_FALSE(shown->nameFilters().join(QString()).contains(QStringLiteral("*.")));

    shown->reject();
    ASSERT_TRUE(QTest::qWaitFor([this] { return answered; }, 3000));
    EXPECT_FALSE(result.has_value());
}

} // namespace
