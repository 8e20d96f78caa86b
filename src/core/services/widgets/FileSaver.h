#pragma once
// The platform's save-file dialog: the user picks where a file the client made goes, and the bytes are
// written there in one atomic step. Tests replace the saver of the run with one that records.

#include <QByteArray>
#include <QCoroTask>
#include <QString>

class FileSaver {
public:
    virtual ~FileSaver() = default;

    // The saver of the run: the desktop one unless a test replaced it.
    static FileSaver& current();
    // Replaces the saver (null restores the desktop one). The caller keeps ownership.
    static void setCurrent(FileSaver* saver);

    // Offers `suggestedName` in the save dialog and writes `bytes` where the user chose, whole or not at all
    // (writeChosenFile). True when written, false when the user cancelled. Throws std::runtime_error (a
    // FileWriteError from the desktop saver) when the file cannot be written.
    virtual QCoro::Task<bool> saveFile(QString suggestedName, QByteArray bytes, QString filter) = 0;
};

// The desktop save dialog, over the active window.
class DesktopFileSaver : public FileSaver {
public:
    QCoro::Task<bool> saveFile(QString suggestedName, QByteArray bytes, QString filter) override;
};
