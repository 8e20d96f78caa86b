#pragma once
#include "core/storage/CredentialStore.h"

#include <QMap>

// Credentials held in memory for this run only. It stands in when no credential service answers (a token
// must never go to a plain file) and serves as the test double; tests can make operations fail.
class MemoryCredentialStore : public CredentialStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
    QCoro::Task<void> removeAll() override;

    // Tests: the next N operations of a kind fail; a read may also take `readDelayMs` before answering.
    int failReads = 0;
    int failWrites = 0;
    int failRemoves = 0;
    int readDelayMs = 0;
    int removeAllCalls = 0;
    QMap<QString, QString> entries;
};
