#pragma once
#include "core/storage/CredentialStore.h"

#include "core/utils/AsyncBound.h"

#include <QMap>

#include <memory>

// Credentials held in memory: the test double of the credential stores. Tests can make operations fail,
// answer late, or never answer at all.
class MemoryCredentialStore : public CredentialStore {
public:
    MemoryCredentialStore();
    ~MemoryCredentialStore() override;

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
    // Every operation waits without end (until the store goes, when it fails), like a credential service
    // stuck on an unlock prompt. `calls` counts the operations asked of it.
    bool neverAnswers = false;
    int calls = 0;
    // Reads still waiting out `readDelayMs`.
    int readsWaiting = 0;
    QMap<QString, QString> entries;

private:
    QCoro::Task<void> answerOrHang();

    // Signals when the store goes, which ends the waits that never got an answer.
    std::shared_ptr<async_bound::Signal> gone_;
    // Lives as long as the store, for the reads that answer late.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
