/*
 * Checks a path, its size on disk and then the bytes themselves, returning at the first check that
 * fails; the outcome stays unreadable unless a step sets another.
 */
#include "core/utils/BoundedFileRead.h"

#include <QFile>
#include <QFileInfo>

BoundedFileRead BoundedFileRead::read(const QString& path, qint64 maxBytes)
{
    BoundedFileRead result;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        result.error = QStringLiteral("The file %1 was not found.").arg(info.fileName());
        return result;
    }
    result.size = info.size();
    if (result.size > maxBytes) {
        result.outcome = Outcome::tooLarge;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    // With a limit of 10, up to 11 bytes are asked for, so getting 11 back proves the file has
    // outgrown it.
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        return result;
    }
    if (bytes.size() > maxBytes) {
        result.outcome = Outcome::tooLarge;
        return result;
    }
    result.outcome = Outcome::read;
    result.bytes = std::move(bytes);
    return result;
}
