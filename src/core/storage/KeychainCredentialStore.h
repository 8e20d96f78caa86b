#pragma once
#include "core/storage/CredentialStore.h"
#include "core/storage/MemoryCredentialStore.h"

#include <QSet>
#include <QStringList>

// The platform's credential store (Windows Credential Manager, Secret Service) through qtkeychain.
// When no credential service answers, credentials are kept in memory for the rest of the run — never in a
// plain file — and that is logged once.
class KeychainCredentialStore : public CredentialStore {
public:
    // `knownKeys`: entries this application may have written in an earlier run; removeAll deletes them
    // together with every key written in this run (the credential store cannot list an application's area).
    explicit KeychainCredentialStore(QString service = QStringLiteral("merka-pos"),
                                     QStringList knownKeys = {QStringLiteral("merka_pos.auth_token")});

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
    QCoro::Task<void> removeAll() override;

    bool usingMemoryFallback() const { return fallback_; }

private:
    void switchToMemory(const QString& reason);

    QString service_;
    QSet<QString> keys_;
    bool fallback_ = false;
    MemoryCredentialStore memory_;
};
