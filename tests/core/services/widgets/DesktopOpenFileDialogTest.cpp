#include "core/services/widgets/DesktopOpenFileDialog.h"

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

QFileDialog* openDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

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
        return QTest::qWaitFor([] { return openDialog() != nullptr; }, 3000);
    };

    ASSERT_TRUE(ask({QStringLiteral("pdf"), QStringLiteral("txt")}));
    QFileDialog* shown = openDialog();
    EXPECT_EQ(shown->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(shown->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(shown->nameFilters(), QStringList{QStringLiteral("Files (*.pdf *.txt)")});
    shown->setDirectory(dir.path());
    shown->selectFile(file.fileName());
    static_cast<QDialog*>(shown)->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers == 1; }, 3000));
    ASSERT_TRUE(result);
    EXPECT_EQ(QFileInfo(*result).fileName(), QStringLiteral("menu.pdf"));

    ASSERT_TRUE(QTest::qWaitFor([] { return openDialog() == nullptr; }, 3000));
    ASSERT_TRUE(ask({}));
    openDialog()->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers == 2; }, 3000));
    EXPECT_FALSE(result);
}

} // namespace
