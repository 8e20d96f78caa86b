/*
 * Keeps one key and its value in a JSON file of their own, with a checksum over both, so that a
 * reader can tell a whole copy of that key from a missing or damaged one. Writing replaces the
 * file atomically and then syncs its directory; reading recomputes the checksum from the decoded
 * texts. Both sides use the same helper, so they agree on what is summed.
 */
#include "core/storage/GuardedCopy.h"

#include "core/json/Json.h"
#include "core/storage/OutboxFile.h"
#include "core/storage/StorageException.h"
#include "core/storage/StoreDirectory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <string>

namespace {

// The two texts go in as a JSON array, which keeps the border between them: "ab" with "c" is not
// the same input as "a" with "bc". Any change to this form makes the copies already on disk read
// as damaged.
std::string checksumOfCopy(const std::string& key, const std::string& value)
{
    return OutboxFile::checksumOf(json::Array{boost::json::string_view(key), boost::json::string_view(value)});
}

// Removes what a write of the copy cut short by the end of the process left beside it: QSaveFile's temporary file,
// the name with six letters or digits appended, once it is older than any write that may still be going on.
void removeCopyLeftBehind(const QFileInfo& copy)
{
    const QDir directory = copy.absoluteDir();
    const QDateTime cutoff = QDateTime::currentDateTime().addSecs(-60);
    // Each ? stands for exactly one character, so beside "a.json" the name "a.json.Xy12Zq"
    // matches, while "a.json" itself and "a.json.bak" do not.
    const QStringList pattern{copy.fileName() + QStringLiteral(".??????")};
    for (const QFileInfo& left : directory.entryInfoList(pattern, QDir::Files | QDir::Hidden)) {
        if (left.lastModified() < cutoff)
            QFile::remove(left.absoluteFilePath());
    }
}

} // namespace

// Throws StorageException when the folder cannot be made, and lets through what the atomic write
// throws.
void GuardedCopy::write(const QString& path, const QString& key, const QString& value)
{
    const QFileInfo info(path);
    StoreDirectory directory(info.absolutePath());
    if (!QDir().mkpath(directory.path()))
        throw StorageException(QStringLiteral("Cannot create the directory %1").arg(directory.path()),
                               directory.path());
    removeCopyLeftBehind(info);
    const std::string keyText = StoreDirectory::utf8(key);
    const std::string valueText = StoreDirectory::utf8(value);
    json::Object copy;
    copy["key"] = boost::json::string_view(keyText);
    copy["value"] = boost::json::string_view(valueText);
    copy["checksum"] = boost::json::string_view(checksumOfCopy(keyText, valueText));
    const std::string bytes = json::write(copy);
    directory.writeAtomically(path, {bytes});
    // The rename lasts through a power cut before the preferences it stands for are written.
    directory.syncDirectory();
}

QString GuardedCopy::checksumOf(const QString& key, const QString& value)
{
    return QString::fromStdString(checksumOfCopy(StoreDirectory::utf8(key), StoreDirectory::utf8(value)));
}

bool GuardedCopy::remove(const QString& path)
{
    // With an error code the call does not throw. The result is whether the path is free
    // afterwards, so a copy that was already gone counts as removed.
    std::error_code error;
    std::filesystem::remove(StoreDirectory::nativePath(path), error);
    return !StoreDirectory::entryExists(path);
}

GuardedCopy::Contents GuardedCopy::read(const QString& path, const QString& key)
{
    Contents contents;
    switch (StoreDirectory::entryAt(path)) {
    case StoreDirectory::Entry::Missing:
        return contents;
    // Something is in the way at the path, so it is reported as damaged and not as missing.
    case StoreDirectory::Entry::Stray:
        contents.state = State::Damaged;
        return contents;
    case StoreDirectory::Entry::File:
        break;
    }
    // Set ahead of the checks, so that each early return below reports damage: a file that does
    // not open, text that is no JSON object, a member that is absent or not a string.
    contents.state = State::Damaged;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return contents;
    const std::optional<json::Value> parsed = json::tryParse(file.readAll());
    const json::Object* copy = parsed ? parsed->if_object() : nullptr;
    if (!copy)
        return contents;
    const json::Value* storedKey = copy->if_contains("key");
    const json::Value* value = copy->if_contains("value");
    const json::Value* checksum = copy->if_contains("checksum");
    if (!storedKey || !value || !checksum || !storedKey->is_string() || !value->is_string() || !checksum->is_string())
        return contents;
    // Built with the explicit size, so a zero character inside a text does not cut it short.
    const auto text = [](const json::Value* v) { return std::string(v->as_string().data(), v->as_string().size()); };
    const std::string keyText = text(storedKey);
    const std::string valueText = text(value);
    // The key must match as well: a copy with a correct checksum but made for another key is
    // refused. As decoded texts are summed, spacing and the order of members in the file make no
    // difference.
    if (keyText != StoreDirectory::utf8(key) || text(checksum) != checksumOfCopy(keyText, valueText))
        return contents;
    contents.state = State::Readable;
    contents.value = QString::fromStdString(valueText);
    return contents;
}

// A StorageException becomes an empty result, so the caller must check it to know whether the file
// was moved; other exceptions pass through.
std::optional<QString> GuardedCopy::setAside(const QString& path)
{
    const QFileInfo info(path);
    StoreDirectory directory(info.absolutePath());
    try {
        return directory.setAside(info.fileName());
    } catch (const StorageException&) {
        return std::nullopt;
    }
}
