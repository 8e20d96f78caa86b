#pragma once
#include "core/services/SaveFileDialog.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

// Saves bytes the client produced (report exports) to a file the user picks in a "Save report" dialog (or
// one titled `title`) that proposes `suggestedName` and filters on its extension. True when written, false
// when the user cancelled. A failed write is not caught here: it reaches the caller as a FileWriteError.
QCoro::Task<bool> downloadFileImpl(QByteArray bytes, QString suggestedName, SaveFileDialog& dialog,
                                   QString title = QStringLiteral("Save report"));

// The extension of a suggested file name: the text after its last ".", none without a ".".
std::optional<QString> suggestedExtension(const QString& suggestedName);

// Writes `bytes` to the file the user chose, whole or not at all: a file that was there stays as it was unless every
// byte and the sync of the new one went down. Throws FileWriteError telling why in words ("the disk is full").
void writeChosenFile(const QString& path, const QByteArray& bytes);
