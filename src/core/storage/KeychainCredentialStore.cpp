#include "core/storage/KeychainCredentialStore.h"

#include "core/storage/QtKeychainService.h"
#include "core/utils/BoundedSignalWait.h"

#include <exception>
#include <vector>

namespace {

// Waits for one request within the bound. The request is held only for the wait: dropping it afterwards
// drops an answer the service may still give.
QCoro::Task<KeychainAnswer> waitForKeychain(std::unique_ptr<KeychainRequest> request, std::chrono::milliseconds bound)
{
    const bool answered = co_await signalWithin(request.get(), &KeychainRequest::finished, bound);
    if (!answered && !request->answered())
        throw CredentialStoreError(
            QStringLiteral("the credential service did not answer within %1 ms").arg(bound.count()));
    KeychainAnswer answer = request->result();
    if (answer.status == KeychainAnswer::Status::failed)
        throw CredentialStoreError(answer.error.isEmpty() ? QStringLiteral("credential service error")
                                                          : answer.error);
    co_return answer;
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service, QStringList knownKeys,
                                                 std::chrono::milliseconds bound,
                                                 std::unique_ptr<KeychainService> keychain)
    : keychain_(keychain ? std::move(keychain) : std::make_unique<QtKeychainService>()),
      service_(std::move(service)), keys_(knownKeys.begin(), knownKeys.end()), bound_(bound)
{
}

QCoro::Task<KeychainAnswer> KeychainCredentialStore::ask(KeychainService::Operation operation, const QString& key,
                                                         const QString& value)
{
    // Nothing of the store is used past this call: the wait holds only the request.
    return waitForKeychain(keychain_->start(operation, service_, key, value), bound_);
}

QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(QString key)
{
    const KeychainAnswer answer = co_await ask(KeychainService::Operation::read, key);
    if (answer.status == KeychainAnswer::Status::notFound)
        co_return std::nullopt;
    co_return answer.text;
}

QCoro::Task<void> KeychainCredentialStore::write(QString key, QString value)
{
    keys_.insert(key);
    co_await ask(KeychainService::Operation::write, key, value);
}

QCoro::Task<void> KeychainCredentialStore::remove(QString key)
{
    // "Entry not found" is a delete done.
    co_await ask(KeychainService::Operation::remove, key);
}

QCoro::Task<void> KeychainCredentialStore::removeAll()
{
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
}
