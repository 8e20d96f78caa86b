#pragma once
// A copy of one preference's text in a file of its own, for the day the preferences file loses it: QSettings
// reports no error for much of the damage a file can take (a renamed section, two lines joined into one, a stray
// quote that folds the lines after it into a value) and simply reads the key as absent.
//
// The file is one JSON object, {"key": <the preference's key>, "value": <its text>, "checksum": <of both>},
// written whole or not at all (see StoreDirectory). The checksum is the offline store's (OutboxFile::checksumOf of
// [key, value]), so a copy damaged in its turn is told from one that reads, and is never taken for the text.

#include <QString>

#include <optional>

class GuardedCopy {
public:
    enum class State { Missing, Readable, Damaged };
    struct Contents {
        State state = State::Missing;
        QString value; // when Readable
    };

    // Writes the copy, creating its directory when needed. Throws StorageException when the file system refuses.
    static void write(const QString& path, const QString& key, const QString& value);
    // Removes the copy; false when something is left under the name.
    static bool remove(const QString& path);
    // What the file holds for `key`: Damaged when something is there that does not read whole (not JSON, another
    // key's copy, a checksum that does not match, a directory in its place).
    static Contents read(const QString& path, const QString& key);
    // The check the copy of `value` under `key` carries: the same text guards a line kept elsewhere (the preference
    // itself), so that damage to it is told from a line that reads.
    static QString checksumOf(const QString& key, const QString& value);
    // Renames a damaged copy beside itself as "<name>.damaged-<yyyyMMdd-HHmmss>.json", whole, where the offline
    // store lists the files it set aside. Gives the new path; none when it cannot be moved.
    static std::optional<QString> setAside(const QString& path);
};
