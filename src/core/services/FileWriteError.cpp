/*
 * Joins path and reason into what() and keeps both for separate reading.
 */
#include "core/services/FileWriteError.h"

FileWriteError::FileWriteError(const QString& path, const QString& reason)
    : std::runtime_error(QStringLiteral("Could not write %1: %2").arg(path, reason).toStdString()),
      path_(path), reason_(reason)
{
}
