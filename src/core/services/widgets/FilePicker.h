#pragma once
// The platform's open-file dialog, asked for one file and its bytes: product photos, product import
// files. The desktop one asks the user; tests replace the picker of the run with one that answers by
// itself.

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

struct PickedFile {
    QString name;   // the file's own name, without its folder
    QByteArray bytes;
};

class FilePicker {
public:
    virtual ~FilePicker() = default;

    // The picker of the run: the desktop one unless a test replaced it.
    static FilePicker& current();
    // Replaces the picker (null restores the desktop one). The caller keeps ownership.
    static void setCurrent(FilePicker* picker);

    // `extensions` (without dots, e.g. {"csv", "txt"}) limit the files offered. None when the user
    // cancelled or the file could not be read.
    virtual QCoro::Task<std::optional<PickedFile>> pickFile(QString title, QStringList extensions) = 0;

    // The extensions of the pictures the client takes as product photos.
    static QStringList imageExtensions();
};
