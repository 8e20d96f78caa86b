/*
 * Hands out the file saver in use and implements the desktop one, which asks for a path and writes
 * the bytes there.
 */
#include "core/services/widgets/FileSaver.h"

#include "core/services/FileDownload.h"
#include "core/utils/SafeFileName.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace {
// Not owned; null means the desktop saver.
FileSaver* replacementSaver = nullptr;
}

FileSaver& FileSaver::current()
{
    static DesktopFileSaver desktop;
    return replacementSaver ? *replacementSaver : desktop;
}

void FileSaver::setCurrent(FileSaver* saver) { replacementSaver = saver; }

// Nothing is awaited here: getSaveFileName returns only once the user has answered, so the caller
// is held up until then.
QCoro::Task<bool> DesktopFileSaver::saveFile(QString suggestedName, QByteArray bytes, QString filter)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // writableLocation returns an empty string when the pictures folder cannot be determined; the
    // home folder then serves as the start.
    if (folder.isEmpty())
        folder = QDir::homePath();
    // Only a file name: a folder in the suggestion would move the dialog there.
    const QString name = SafeFileName::from(suggestedName, QStringLiteral("untitled"));
    const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), QStringLiteral("Save"),
                                                      QDir(folder).filePath(name), filter);
    // An empty path means the user cancelled, so nothing is written.
    if (path.isEmpty())
        co_return false;
    writeChosenFile(path, bytes);
    co_return true;
}
