#include "core/storage/KeychainCredentialStore.h"

#include <QCoroSignal>

#ifdef MERKA_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

#include <memory>
#include <vector>

namespace {

#ifdef MERKA_HAVE_KEYCHAIN
enum class Outcome { done, notFound };

// Runs one job (made with auto-delete off) and gives how it ended. The caller owns a job that answered;
// one that did not answer in time is left to delete itself whenever it finishes, and this throws.
QCoro::Task<Outcome> runJob(QKeychain::Job* job, std::chrono::milliseconds bound)
{
    job->start();
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, bound);
    if (!finished) {
        job->setAutoDelete(true);
        throw CredentialStoreError(
            QStringLiteral("the credential service did not answer within %1 ms").arg(bound.count()));
    }
    // Later: the job may still be inside its own signal.
    std::unique_ptr<QKeychain::Job, void (*)(QKeychain::Job*)> owner(job, [](QKeychain::Job* j) { j->deleteLater(); });
    if (job->error() == QKeychain::NoError)
        co_return Outcome::done;
    if (job->error() == QKeychain::EntryNotFound)
        co_return Outcome::notFound;
    throw CredentialStoreError(job->errorString().isEmpty()
                                   ? QStringLiteral("credential service error %1").arg(int(job->error()))
                                   : job->errorString());
}

template <typename JobT>
JobT* makeJob(const QString& service, const QString& key)
{
    auto* job = new JobT(service);
    job->setAutoDelete(false);
    job->setKey(key);
    return job;
}
#else
[[noreturn]] void noService()
{
    throw CredentialStoreError(QStringLiteral("built without a credential service library"));
}
#endif

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service, QStringList knownKeys,
                                                 std::chrono::milliseconds bound)
    : service_(std::move(service)), keys_(knownKeys.begin(), knownKeys.end()), bound_(bound)
{
}

QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(QString key)
{
#ifdef MERKA_HAVE_KEYCHAIN
    auto* job = makeJob<QKeychain::ReadPasswordJob>(service_, key);
    // The answer is taken when the job signals it, before the job goes.
    auto text = std::make_shared<QString>();
    QObject::connect(job, &QKeychain::Job::finished, job, [job, text] { *text = job->textData(); });
    if (co_await runJob(job, bound_) == Outcome::notFound)
        co_return std::nullopt;
    co_return *text;
#else
    noService();
#endif
}

QCoro::Task<void> KeychainCredentialStore::write(QString key, QString value)
{
    keys_.insert(key);
#ifdef MERKA_HAVE_KEYCHAIN
    auto* job = makeJob<QKeychain::WritePasswordJob>(service_, key);
    job->setTextData(value);
    co_await runJob(job, bound_);
#else
    noService();
#endif
}

QCoro::Task<void> KeychainCredentialStore::remove(QString key)
{
#ifdef MERKA_HAVE_KEYCHAIN
    co_await runJob(makeJob<QKeychain::DeletePasswordJob>(service_, key), bound_);
#else
    noService();
#endif
}

QCoro::Task<void> KeychainCredentialStore::removeAll()
{
#ifdef MERKA_HAVE_KEYCHAIN
    // Every delete starts at once, so nothing of the store is needed after the first wait.
    std::vector<QCoro::Task<void>> deletes;
    for (const QString& key : keys_)
        deletes.push_back(remove(key));
    std::exception_ptr first;
    for (auto& task : deletes) {
        try {
            co_await std::move(task);
        } catch (const CredentialStoreError&) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
#else
    noService();
#endif
}
