#pragma once
// The rules the file components of server pages share: which files a picker takes (extension and size),
// where the address of an uploaded file stands in the server's answer, and how a file name is cleaned
// before it goes into a multipart header.

#include "core/json/Json.h"

#include <QString>
#include <QStringList>

#include <optional>

class SduiFileRules {
public:
    // The text after the last ".", lower-cased and trimmed; empty without a ".".
    static QString extensionOf(const QString& name);

    // "allowed_extensions" of a picker: each entry's text, lower-cased and trimmed; the default list when the
    // key is absent, not a list or empty.
    static QStringList allowedExtensions(const json::Object& description);
    static const QStringList& defaultExtensions();
    // The extensions a preview draws as a picture.
    static const QStringList& imageExtensions();
    static bool isImageName(const QString& name);

    // "max_size_mb" in whole megabytes (a real number counts by its whole part; anything but a number: 10),
    // and the limit in bytes.
    static qint64 maxMegabytes(const json::Object& description);
    static qint64 maxBytes(const json::Object& description) { return maxMegabytes(description) * 1048576; }

    // The value found by walking `path` (keys joined by ".") from the answer, in its text form; none when a
    // step meets no object or no such key.
    static std::optional<QString> readPath(const json::Object& answer, const QString& path);
    // The link a picker keeps: the path's value, else the top-level "url", else "file_url"; none when it
    // is missing or empty.
    static std::optional<QString> uploadedLink(const json::Object& answer, const QString& path);

    // A file name safe for a multipart header and for any address the server builds from it: the last path
    // segment only, without control characters, quotes, or leading dots; "upload" when nothing is left.
    static QString cleanFileName(const QString& name);

    // The user's messages, word for word.
    static QString extensionMessage(const QStringList& allowed);
    static QString sizeMessage(qint64 megabytes);
    static const QString unavailableMessage;
    static const QString noLinkMessage;
};
