#pragma once
// A failure of the offline file store: the file system refused a read or a write, or a file does not have
// the shape the store keeps in it. Text that is not JSON at all arrives as json::ParseError instead.

#include <QString>

#include <stdexcept>

class StorageException : public std::runtime_error {
public:
    StorageException(const QString& message, const QString& path);

    QString message() const { return m_message; }
    // The file or directory the failure concerns.
    QString path() const { return m_path; }

private:
    QString m_message;
    QString m_path;
};
