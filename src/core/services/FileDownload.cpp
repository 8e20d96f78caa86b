#include "core/services/FileDownload.h"

#include "core/services/FileWriteError.h"
#include "core/storage/StorageException.h"
#include "core/storage/StoreDirectory.h"

#include <QFileInfo>

#include <filesystem>
#include <string_view>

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

    writeChosenFile(*path, bytes);
    co_return true;
}

void writeChosenFile(const QString& path, const QByteArray& bytes)
{
    // Written aside and renamed over the target through the store's checked write: a write the disk refuses,
    // however late, leaves a file that was there whole.
    const StoreDirectory directory(QFileInfo(path).absolutePath());
    try {
        // Dated now, as a file the user just saved.
        directory.writeAtomically(path, {std::string_view(bytes.constData(), std::size_t(bytes.size()))},
                                  std::filesystem::file_time_type::clock::now());
    } catch (const StorageException& e) {
        if (e.diskFull())
            throw FileWriteError(path, StorageException::diskFullReason());
        // The store's words name the file; the error names it once.
        const QString message = e.message();
        const QString named = path + QStringLiteral(": ");
        const qsizetype at = message.indexOf(named);
        throw FileWriteError(path, at >= 0 ? message.mid(at + named.size()) : message);
    }
}
