#include "core/storage/SecureStorageService.h"

#include "core/storage/FallbackCredentialStore.h"

#include <QDebug>
#include <exception>

namespace {

void logError(const char* method, const char* error)
{
    qDebug().noquote() << QStringLiteral("SecureStorageService.%1 error: %2")
                              .arg(QLatin1String(method), QString::fromUtf8(error));
}

} // namespace

SecureStorageService::SecureStorageService(QString fallbackFile)
    : store_(FallbackCredentialStore::platform(QString::fromLatin1(tokenKey), std::move(fallbackFile)))
{
}

SecureStorageService::SecureStorageService(std::unique_ptr<CredentialStore> store) : store_(std::move(store)) {}

QCoro::Task<void> SecureStorageService::wipeAll()
{
    try {
        co_await store_->removeAll();
    } catch (...) {
        // Wiping is the last resort; nothing more can be done when it fails too.
    }
}

QCoro::Task<std::optional<QString>> SecureStorageService::readToken()
{
    try {
        co_return co_await store_->read(QString::fromLatin1(tokenKey));
    } catch (const std::exception& e) {
        logError("readToken", e.what());
    }
    // An entry that cannot be read is as good as corrupt: start clean.
    co_await wipeAll();
    co_return std::nullopt;
}

QCoro::Task<void> SecureStorageService::saveToken(QString token)
{
    try {
        co_await store_->write(QString::fromLatin1(tokenKey), token);
        co_return;
    } catch (const std::exception& e) {
        logError("saveToken", e.what());
    }
    co_await wipeAll();
    try {
        co_await store_->write(QString::fromLatin1(tokenKey), token);
    } catch (...) {
        // The second attempt's failure is ignored; the session goes on without a stored token.
    }
}

QCoro::Task<void> SecureStorageService::clearToken()
{
    try {
        co_await store_->remove(QString::fromLatin1(tokenKey));
        co_return;
    } catch (const std::exception& e) {
        logError("clearToken", e.what());
    }
    co_await wipeAll();
}
