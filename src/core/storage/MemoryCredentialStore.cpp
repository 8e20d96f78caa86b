/*
 * Keeps credentials in memory, with settings that make calls hang, wait or fail. Each operation
 * first awaits answerOrHang(), which counts the call and may hold it until the store is destroyed;
 * a read may then also wait on a timer. Only after these waits are the failure counters and the
 * entries touched.
 */
#include "core/storage/MemoryCredentialStore.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QTimer>

namespace {

// Waits until the store goes; touches nothing of it.
QCoro::Task<void> hang(std::shared_ptr<async_bound::Signal> gone)
{
    // The coroutine's own shared pointer keeps the signal alive once the store's member is gone.
    co_await qCoro(gone.get(), &async_bound::Signal::done);
    throw CredentialStoreError(QStringLiteral("never answered"));
}

} // namespace

MemoryCredentialStore::MemoryCredentialStore() : gone_(std::make_shared<async_bound::Signal>()) {}

MemoryCredentialStore::~MemoryCredentialStore()
{
    Q_EMIT gone_->done();
}

QCoro::Task<void> MemoryCredentialStore::answerOrHang()
{
    ++calls;
    if (neverAnswers)
        return hang(gone_);
    return []() -> QCoro::Task<void> { co_return; }();
}

QCoro::Task<std::optional<QString>> MemoryCredentialStore::read(QString key)
{
    co_await answerOrHang();
    if (readDelayMs > 0) {
        // A read still waiting when the store goes fails, touching nothing of it.
        const std::weak_ptr<int> alive = alive_;
        ++readsWaiting;
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(readDelayMs);
        co_await timer;
        if (alive.expired())
            throw CredentialStoreError(QStringLiteral("the store went before it answered"));
        --readsWaiting;
    }
    // Counts down: with failReads at 2, two reads throw and the third looks up its key.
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
    co_await answerOrHang();
    // A refused write leaves the earlier entry as it was.
    if (failWrites > 0) {
        --failWrites;
        throw CredentialStoreError(QStringLiteral("write refused"));
    }
    entries.insert(key, value);
}

QCoro::Task<void> MemoryCredentialStore::remove(QString key)
{
    co_await answerOrHang();
    if (failRemoves > 0) {
        --failRemoves;
        throw CredentialStoreError(QStringLiteral("delete refused"));
    }
    entries.remove(key);
}

QCoro::Task<void> MemoryCredentialStore::removeAll()
{
    co_await answerOrHang();
    // Counted only once answered: a hung call raises calls but not removeAllCalls.
    ++removeAllCalls;
    entries.clear();
}
