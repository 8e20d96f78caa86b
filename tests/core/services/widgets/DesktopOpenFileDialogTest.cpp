/*
 * Opens a real file dialog and answers it as a user would, once with a file and once by
 * cancelling. The helper ask starts the coroutine and waits for the window; the callback stores
 * the answer and counts it. Answers arrive through the event loop, so each step is awaited before
 * the next.
 */
#include "core/services/widgets/DesktopOpenFileDialog.h"
#include "ShownFileDialog.h"

#include "support/Eventually.h"

#include <QApplication>
#include <QCoroTask>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(DesktopOpenFileDialogTest, OffersOnlyTheGivenExtensionsAndGivesTheChosenFileOrNone)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("menu.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    DesktopOpenFileDialog dialogs;
    QObject context;
    std::optional<QString> result;
    int answers = 0;
    const auto ask = [&](QStringList extensions) {
        QCoro::connect(dialogs.choosePath(QStringLiteral("Select Document / PDF"), std::move(extensions)), &context,
                       [&](std::optional<QString> path) {
                           result = std::move(path);
                           ++answers;
                       });
        return eventually([] { return openDialog() != nullptr; });
    };

    ASSERT_TRUE(ask({QStringLiteral("pdf"), QStringLiteral("txt")}));
    QFileDialog* shown = openDialog();
    EXPECT_EQ(shown->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(shown->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(shown->nameFilters(), QStringList{QStringLiteral("Files (*.pdf *.txt)")});
    shown->setDirectory(dir.path());
    shown->selectFile(file.fileName());
    // accept is protected in QFileDialog but public in QDialog; being virtual, it still runs the
    // file dialog's version.
    static_cast<QDialog*>(shown)->accept();
    ASSERT_TRUE(eventually([&] { return answers == 1; }));
    ASSERT_TRUE(result);
    EXPECT_EQ(QFileInfo(*result).fileName(), QStringLiteral("menu.pdf"));

    // The first window must be gone, or the next ask would find it and return at once.
    ASSERT_TRUE(eventually([] { return openDialog() == nullptr; }));
    ASSERT_TRUE(ask({}));
    openDialog()->reject();
    ASSERT_TRUE(eventually([&] { return answers == 2; }));
    EXPECT_FALSE(result);
}

} // namespace
