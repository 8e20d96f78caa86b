#pragma once
#include "core/storage/CredentialStore.h"

#include <QMap>
#include <QString>

#include <optional>

// Credentials in one JSON file readable and writable only by its owner (0600), for machines whose
// credential service does not work. The file is created with those permissions before anything is written
// to it and is replaced whole on every change, so it never holds half a token nor is readable by others.
//
// An entry may also be a tombstone (null): a delete that the credential service could not carry out yet,
// passed on to it once it answers again (see FallbackCredentialStore). Reads see a tombstone as no entry.
// Tombstones are only kept beside a credential: a file left with none is deleted.
class FileCredentialStore : public CredentialStore {
public:
    explicit FileCredentialStore(QString path);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
    QCoro::Task<void> removeAll() override;

    const QString& path() const { return path_; }

    // Every entry of the file (none for a tombstone); empty when there is no file. Throws CredentialStoreError
    // when the file cannot be read or decoded.
    QMap<QString, std::optional<QString>> entries() const;
    // Replaces the entry with a tombstone.
    void markRemoved(const QString& key);
    // Deletes the file.
    void erase();

private:
    void save(const QMap<QString, std::optional<QString>>& entries);

    QString path_;
};
