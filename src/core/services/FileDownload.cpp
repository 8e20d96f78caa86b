#include "core/services/FileDownload.h"

#include "core/services/FileWriteError.h"

#include <QSaveFile>

std::optional<QString> suggestedExtension(const QString& suggestedName)
{
    const qsizetype dot = suggestedName.lastIndexOf(u'.');
    if (dot < 0)
        return std::nullopt;
    return suggestedName.mid(dot + 1);
}

QCoro::Task<bool> downloadFileImpl(QByteArray bytes, QString suggestedName, SaveFileDialog& dialog, QString title)
{
    const std::optional<QString> path = co_await dialog.choosePath(title, suggestedName, suggestedExtension(suggestedName));
    if (!path || path->isEmpty())
        co_return false;

    // Written aside and renamed over the target: a failed write leaves a file that was there whole.
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileWriteError(*path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileWriteError(*path, reason);
    }
    if (!file.commit())
        throw FileWriteError(*path, file.errorString());
    co_return true;
}
