/*
 * Checks the download of a report: a save dialog picks the path, the bytes are written there, and
 * the caller gets true, false or a FileWriteError. A scripted dialog takes the place of a real
 * one, so a test sets its answer first and afterwards compares what the dialog was asked with what
 * lies on disk. blockingWait finishes the coroutine before the checks below it run. The
 * parameterized suite at the end saves a good file, makes a small disk refuse the next save, then
 * lets a third one through.
 */
#include "core/services/FileDownload.h"
#include "core/services/FileWriteError.h"
#include "core/utils/BlockingWait.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Answers the dialog with a fixed path (or a cancel) and records what it was asked.
class ScriptedSaveDialog : public SaveFileDialog {
public:
    // Empty stands for a cancelled dialog. The value stays set between calls, so a test that saves
    // several times to one path sets it once.
    std::optional<QString> answer;
    int calls = 0;
    QString title;
    QString suggestedName;
    std::optional<QString> extension;

    // The strings are taken by value, so the coroutine's frame holds copies of its own.
    QCoro::Task<std::optional<QString>> choosePath(QString t, QString name, std::optional<QString> ext) override
    {
        ++calls;
        title = t;
        suggestedName = name;
        extension = ext;
        co_return std::optional<QString>(answer);
    }
};

// Gives an empty array when the file can't be opened, so a missing file fails a comparison with
// expected bytes instead of stopping the test.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FileDownloadTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no path is built on a folder that
    // was not created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
    ScriptedSaveDialog dialog;
};

TEST_F(FileDownloadTest, TheSuggestedNameIsProposedUnchangedAndItsExtensionFilters)
{
    struct Case {
        const char* name;
        std::optional<QString> extension;
    };
    // The extension is what follows the last dot, so archive.tar.gz gives gz. A name without a dot
    // gives no extension, while a trailing dot gives one that is present but empty; the comparison
    // keeps the two apart.
    const Case cases[] = {
        {"report_sales_1700000000000.csv", QStringLiteral("csv")},
        {"archive.tar.gz", QStringLiteral("gz")},
        {"report", std::nullopt},
        {"report.", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case cancels, so only the arguments of the dialog are under test and no file is
        // written.
        dialog.answer.reset();
        EXPECT_FALSE(blockingWait(downloadFileImpl("a,b\n", QString::fromLatin1(c.name), dialog)));
        EXPECT_EQ(dialog.title, QStringLiteral("Save report"));
        EXPECT_EQ(dialog.suggestedName, QString::fromLatin1(c.name));
        EXPECT_EQ(dialog.extension, c.extension);
    }
}

TEST_F(FileDownloadTest, TheChosenFileIsWrittenAndReplacesOneThatIsThere)
{
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    {
        // The inner block closes the file, which flushes the old text before the download starts.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Longer than the nine bytes that replace it: a write that did not truncate would leave a
        // tail and fail the comparison.
        old.write("an older and longer export that must not survive");
    }
    dialog.answer = path;

    EXPECT_TRUE(blockingWait(downloadFileImpl("total,10\n", QStringLiteral("report_sales_1.csv"), dialog)));
    EXPECT_EQ(contentOf(path), QByteArray("total,10\n"));
}

TEST_F(FileDownloadTest, CancellingWritesNothing)
{
    dialog.answer.reset();
    EXPECT_FALSE(blockingWait(downloadFileImpl("x", QStringLiteral("r.csv"), dialog)));
    EXPECT_EQ(dialog.calls, 1);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(FileDownloadTest, AFailedWriteReachesTheCaller)
{
    // The folders in this path don't exist below the temporary one, so the file can't be created.
    dialog.answer = dir.filePath(QStringLiteral("missing/folder/out.csv"));
    try {
        blockingWait(downloadFileImpl("x", QStringLiteral("out.csv"), dialog));
        FAIL() << "the write failure was swallowed";
    } catch (const FileWriteError& e) {
        EXPECT_EQ(e.path(), *dialog.answer);
    }
}

// A disk that refuses the saved document, however late in the write: the failure reaches the caller in words,
// and a file that was there stays as it was.
class RefusedDownloadWrite : public ::testing::TestWithParam<SmallDisk::Refusal> {
protected:
    ScriptedSaveDialog dialog;
};

TEST_P(RefusedDownloadWrite, IsToldInWordsAndLeavesTheFileThatWasThere)
{
    if (SmallDisk::ranInChild())
        return;
    SmallDisk disk;
    const QString path = disk.path() + QStringLiteral("/report.csv");
    dialog.answer = path;
    // This first save puts the file in place that the refused write must leave alone.
    ASSERT_TRUE(blockingWait(downloadFileImpl("total,10\n", QStringLiteral("report.csv"), dialog)));

    disk.refuse(GetParam());
    try {
        blockingWait(downloadFileImpl("total,12\n", QStringLiteral("report.csv"), dialog));
        ADD_FAILURE() << "the refused write was reported as saved";
    } catch (const FileWriteError& e) {
        EXPECT_EQ(e.path(), path);
        // Only the full disk has words of its own; a failed flush and a failed sync both read as
        // an input/output error.
        EXPECT_EQ(e.reason(), GetParam() == SmallDisk::Refusal::Full ? QStringLiteral("the disk is full")
                                                                       : QStringLiteral("Input/output error"));
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Could not write %1: %2").arg(path, e.reason()));
    }
    EXPECT_EQ(contentOf(path), QByteArray("total,10\n"));

    // The same download is repeated on the same path, so a refusal must leave nothing behind that
    // blocks a later save.
    disk.allow();
    EXPECT_TRUE(blockingWait(downloadFileImpl("total,12\n", QStringLiteral("report.csv"), dialog)));
    EXPECT_EQ(contentOf(path), QByteArray("total,12\n"));
    // Hidden files are listed too, so a leftover temporary file with a dot name would show up as
    // an extra entry.
    QStringList names = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(QStringLiteral("filler"));
    EXPECT_EQ(names, QStringList{QStringLiteral("report.csv")});
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedDownloadWrite,
                         ::testing::Values(SmallDisk::Refusal::Full, SmallDisk::Refusal::FailedFlush,
                                           SmallDisk::Refusal::FailedSync),
                         [](const ::testing::TestParamInfo<SmallDisk::Refusal>& info) {
                             return SmallDisk::nameOf(info.param);
                         });

} // namespace
