/*
 * Carries a refused file operation as its text, path and cause, and picks the words shown for it.
 */
#include "core/storage/StorageException.h"

StorageException::StorageException(const QString& message, const QString& path, Cause cause)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_path(path)
    , m_cause(cause)
{
}

QString StorageException::reasonShown(const std::exception& error)
{
    // Null for an error of another type, which then gives its own what().
    const auto* storage = dynamic_cast<const StorageException*>(&error);
    if (storage && storage->diskFull())
        return diskFullReason();
    return QString::fromUtf8(error.what());
}

QString StorageException::diskFullReason()
{
    return QStringLiteral("the disk is full");
}
