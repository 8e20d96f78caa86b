#include "core/storage/KeychainCredentialStore.h"

#include <QCoroSignal>
#include <QDebug>

#ifdef MERKA_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

#include <chrono>

namespace {

// A credential service that does not answer within this time counts as absent for the run.
constexpr std::chrono::milliseconds kServiceAnswerBound{3000};

#ifdef MERKA_HAVE_KEYCHAIN
bool isServiceMissing(QKeychain::Error e)
{
    return e == QKeychain::NoBackendAvailable || e == QKeychain::NotImplemented;
}

// Runs one job; gives false when the service did not answer in time.
QCoro::Task<bool> runJob(QKeychain::Job* job)
{
    job->setAutoDelete(false);
    job->start();
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, kServiceAnswerBound);
    co_return finished.has_value();
}
#endif

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service, QStringList knownKeys)
    : service_(std::move(service)), keys_(knownKeys.begin(), knownKeys.end())
{
#ifndef MERKA_HAVE_KEYCHAIN
    switchToMemory(QStringLiteral("built without a credential store library"));
#endif
}

void KeychainCredentialStore::switchToMemory(const QString& reason)
{
    if (fallback_)
        return;
    fallback_ = true;
    qDebug().noquote() << QStringLiteral("KeychainCredentialStore: no credential service (%1); credentials are "
                                         "kept in memory for this run only")
                              .arg(reason);
}

QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(QString key)
{
#ifdef MERKA_HAVE_KEYCHAIN
    if (!fallback_) {
        auto job = std::make_unique<QKeychain::ReadPasswordJob>(service_);
        job->setKey(key);
        if (!co_await runJob(job.get())) {
            job.release()->setAutoDelete(true); // it finishes later and deletes itself
            switchToMemory(QStringLiteral("no answer"));
        } else if (job->error() == QKeychain::NoError) {
            co_return job->textData();
        } else if (job->error() == QKeychain::EntryNotFound) {
            co_return std::nullopt;
        } else if (isServiceMissing(job->error())) {
            switchToMemory(job->errorString());
        } else {
            throw CredentialStoreError(job->errorString());
        }
    }
#endif
    co_return co_await memory_.read(key);
}

QCoro::Task<void> KeychainCredentialStore::write(QString key, QString value)
{
    keys_.insert(key);
#ifdef MERKA_HAVE_KEYCHAIN
    if (!fallback_) {
        auto job = std::make_unique<QKeychain::WritePasswordJob>(service_);
        job->setKey(key);
        job->setTextData(value);
        if (!co_await runJob(job.get())) {
            job.release()->setAutoDelete(true);
            switchToMemory(QStringLiteral("no answer"));
        } else if (job->error() == QKeychain::NoError) {
            co_return;
        } else if (isServiceMissing(job->error())) {
            switchToMemory(job->errorString());
        } else {
            throw CredentialStoreError(job->errorString());
        }
    }
#endif
    co_await memory_.write(key, value);
}

QCoro::Task<void> KeychainCredentialStore::remove(QString key)
{
#ifdef MERKA_HAVE_KEYCHAIN
    if (!fallback_) {
        auto job = std::make_unique<QKeychain::DeletePasswordJob>(service_);
        job->setKey(key);
        if (!co_await runJob(job.get())) {
            job.release()->setAutoDelete(true);
            switchToMemory(QStringLiteral("no answer"));
        } else if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound) {
            co_return;
        } else if (isServiceMissing(job->error())) {
            switchToMemory(job->errorString());
        } else {
            throw CredentialStoreError(job->errorString());
        }
    }
#endif
    co_await memory_.remove(key);
}

QCoro::Task<void> KeychainCredentialStore::removeAll()
{
    const QSet<QString> keys = keys_;
    for (const QString& key : keys) {
        try {
            co_await remove(key);
        } catch (const CredentialStoreError&) {
            // Wiping is best effort: the next key may still go.
        }
    }
    co_await memory_.removeAll();
}
