#include "core/storage/StorageException.h"

StorageException::StorageException(const QString& message, const QString& path)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_path(path)
{
}
