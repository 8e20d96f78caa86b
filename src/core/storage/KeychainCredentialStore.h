#pragma once
#include "core/storage/CredentialStore.h"
#include "core/storage/KeychainService.h"

#include <QSet>
#include <QStringList>

#include <chrono>
#include <memory>

// The operating system's credential service (Windows Credential Manager, Secret Service) through qtkeychain.
// Every failure throws CredentialStoreError, "entry not found" aside (a read gives none, a delete succeeds);
// so does a service that does not answer within the bound. Whether the service is used at all is decided
// once per run by FallbackCredentialStore.
//
// No operation touches the store after its wait, so one that outlives the store (a service that never
// answers) is harmless; an answer after the bound, or after the store went, reaches nothing.
class KeychainCredentialStore : public CredentialStore {
public:
    static constexpr std::chrono::milliseconds defaultBound{3000};

    // `keychain`: the service's requests (none: the operating system's, through qtkeychain).
    // `knownKeys`: entries this application may have written in an earlier run; removeAll deletes them
    // together with every key written in this run (the credential service cannot list an application's area).
    explicit KeychainCredentialStore(QString service = QStringLiteral("merka-pos"),
                                     QStringList knownKeys = {QStringLiteral("merka_pos.auth_token")},
                                     std::chrono::milliseconds bound = defaultBound,
                                     std::unique_ptr<KeychainService> keychain = nullptr);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
    QCoro::Task<void> removeAll() override;

private:
    QCoro::Task<KeychainAnswer> ask(KeychainService::Operation operation, const QString& key,
                                    const QString& value = {});

    std::unique_ptr<KeychainService> keychain_;
    QString service_;
    QSet<QString> keys_;
    std::chrono::milliseconds bound_;
};
