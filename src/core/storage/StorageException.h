#pragma once
// A failure of the offline file store: the file system refused a read or a write, or a file does not have
// the shape the store keeps in it. Text that is not JSON at all arrives as json::ParseError instead.

#include <QString>

#include <exception>
#include <stdexcept>

class StorageException : public std::runtime_error {
public:
    // Why the file system refused: the one cause a user can do something about is told apart.
    enum class Cause { Other, DiskFull };

    StorageException(const QString& message, const QString& path, Cause cause = Cause::Other);

    QString message() const { return m_message; }
    // The file or directory the failure concerns.
    QString path() const { return m_path; }
    // No room was left for the write (the disk or the user's quota is full, or the file may grow no further).
    bool diskFull() const { return m_cause == Cause::DiskFull; }

    // Why something could not be kept, in the words shown to the user: diskFullReason() when there was no room,
    // else the failure's own message.
    static QString reasonShown(const std::exception& error);
    // "the disk is full": the words for every write refused for want of room.
    static QString diskFullReason();

private:
    QString m_message;
    QString m_path;
    Cause m_cause;
};
