#pragma once
// Reads a local file the user chose, with a size limit checked on the file's size on disk before a byte of
// it is read: a film picked by mistake never enters memory.

#include <QByteArray>
#include <QString>

struct BoundedFileRead {
    enum class Outcome { read, tooLarge, unreadable };

    Outcome outcome = Outcome::unreadable;
    QByteArray bytes;
    // The reason a file could not be read, ready to show (empty unless unreadable).
    QString error;
    // The size on disk.
    qint64 size = 0;

    bool ok() const { return outcome == Outcome::read; }

    // A file over `maxBytes` is refused unopened; one that grew after it was measured is read only up to one
    // byte past the limit and refused as well.
    static BoundedFileRead read(const QString& path, qint64 maxBytes);
};
