#include "core/storage/StorageException.h"

StorageException::StorageException(const QString& message, const QString& path, Cause cause)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_path(path)
    , m_cause(cause)
{
}
