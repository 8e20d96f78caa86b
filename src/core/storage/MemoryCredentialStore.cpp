#include "core/storage/MemoryCredentialStore.h"

#include <QCoroTimer>
#include <QTimer>

QCoro::Task<std::optional<QString>> MemoryCredentialStore::read(QString key)
{
    if (readDelayMs > 0) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(readDelayMs);
        co_await timer;
    }
    if (failReads > 0) {
        --failReads;
        throw CredentialStoreError(QStringLiteral("read refused"));
    }
    const auto it = entries.constFind(key);
    if (it == entries.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<void> MemoryCredentialStore::write(QString key, QString value)
{
    if (failWrites > 0) {
        --failWrites;
        throw CredentialStoreError(QStringLiteral("write refused"));
    }
    entries.insert(key, value);
    co_return;
}

QCoro::Task<void> MemoryCredentialStore::remove(QString key)
{
    if (failRemoves > 0) {
        --failRemoves;
        throw CredentialStoreError(QStringLiteral("delete refused"));
    }
    entries.remove(key);
    co_return;
}

QCoro::Task<void> MemoryCredentialStore::removeAll()
{
    ++removeAllCalls;
    entries.clear();
    co_return;
}
