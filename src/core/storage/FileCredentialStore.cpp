#include "core/storage/FileCredentialStore.h"

#include "core/json/Json.h"
#include "core/storage/StorageException.h"
#include "core/storage/StoreDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <string_view>

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                             QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

[[noreturn]] void fail(const QString& what, const QString& path, const QString& reason)
{
    throw CredentialStoreError(QStringLiteral("%1 %2: %3").arg(what, path, reason));
}

} // namespace

FileCredentialStore::FileCredentialStore(QString path) : path_(std::move(path)) {}

QMap<QString, std::optional<QString>> FileCredentialStore::entries() const
{
    QMap<QString, std::optional<QString>> out;
    QFile file(path_);
    if (!file.exists())
        return out;
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot read"), path_, file.errorString());
    const auto parsed = json::tryParse(file.readAll());
    if (!parsed || !parsed->is_object())
        fail(QStringLiteral("Cannot read"), path_, QStringLiteral("not a credential file"));
    for (const auto& entry : parsed->get_object()) {
        const QString key = json::toQString(entry.key());
        if (entry.value().is_string())
            out.insert(key, json::toQString(entry.value().get_string()));
        else if (entry.value().is_null())
            out.insert(key, std::nullopt);
    }
    return out;
}

void FileCredentialStore::save(const QMap<QString, std::optional<QString>>& entries)
{
    // A file that would hold no credential is not kept: signing out leaves no file behind. Deletes the
    // credential service still owes go with it; whatever it holds then is the session of an earlier run
    // (one the next start may restore, as it would have before this run).
    if (std::none_of(entries.cbegin(), entries.cend(), [](const std::optional<QString>& v) { return v.has_value(); })) {
        erase();
        return;
    }
    const QFileInfo info(path_);
    const StoreDirectory directory(info.absolutePath());
    if (!QDir().mkpath(directory.path()))
        fail(QStringLiteral("Cannot create the folder of"), path_, QStringLiteral("mkpath failed"));

    // The file exists with owner-only permissions before any byte goes into it: the store's write (QSaveFile)
    // makes its temporary file owner-only and gives it the permissions of an existing target, but the process's
    // default ones for a new one.
    QFile target(path_);
    const bool created = !target.exists();
    if (created) {
        if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
            fail(QStringLiteral("Cannot create"), path_, target.errorString());
        target.close();
    } else if ((target.permissions() & kOthers) && !target.setPermissions(kOwnerOnly)) {
        fail(QStringLiteral("Cannot restrict"), path_, target.errorString());
    }

    json::Object object;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        object[json::toJsonString(it.key())] = it.value() ? json::str(*it.value()) : json::Value(nullptr);
    const QByteArray bytes = json::writeBytes(object);
    // Replaced only once every byte of the new file and its sync went down: the token as it was stays otherwise.
    try {
        directory.writeAtomically(path_, {std::string_view(bytes.constData(), std::size_t(bytes.size()))});
    } catch (const StorageException& e) {
        // The empty file made for its permissions would read as a damaged one.
        if (created)
            QFile::remove(path_);
        throw CredentialStoreError(e.message());
    }
    directory.syncDirectory();
}

void FileCredentialStore::erase()
{
    QFile file(path_);
    if (file.exists() && !file.remove())
        fail(QStringLiteral("Cannot delete"), path_, file.errorString());
}

void FileCredentialStore::markRemoved(const QString& key)
{
    auto all = entries();
    all.insert(key, std::nullopt);
    save(all);
}

QCoro::Task<std::optional<QString>> FileCredentialStore::read(QString key)
{
    co_return entries().value(key);
}

QCoro::Task<void> FileCredentialStore::write(QString key, QString value)
{
    auto all = entries();
    all.insert(key, value);
    save(all);
    co_return;
}

QCoro::Task<void> FileCredentialStore::remove(QString key)
{
    auto all = entries();
    if (all.remove(key) > 0)
        save(all);
    co_return;
}

QCoro::Task<void> FileCredentialStore::removeAll()
{
    erase();
    co_return;
}
