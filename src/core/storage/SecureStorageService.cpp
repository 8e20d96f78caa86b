#include "core/storage/SecureStorageService.h"

#include "core/storage/FallbackCredentialStore.h"

#include "core/json/Json.h"
#include "core/utils/Detached.h"

#include <QDebug>
#include <QUrl>

#include <exception>
#include <utility>

namespace {

void logStorageError(const char* method, const char* error)
{
    qDebug().noquote() << QStringLiteral("SecureStorageService.%1 error: %2")
                              .arg(QLatin1String(method), QString::fromUtf8(error));
}

} // namespace

SecureStorageService::SecureStorageService(QString fallbackFile, QString preferencesFile)
    : store_(FallbackCredentialStore::platform(QString::fromLatin1(tokenKey), std::move(fallbackFile),
                                               std::move(preferencesFile)))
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

void SecureStorageService::readTokenAhead()
{
    if (tokenAhead_)
        return;
    tokenAhead_ = std::make_shared<async_bound::State<std::optional<QString>>>();
    // Keeps only the state: the read touches nothing of this service.
    startDetached(async_bound::runInto(store_->read(QString::fromLatin1(tokenKey)), tokenAhead_),
                  "SecureStorageService.readTokenAhead");
}

QCoro::Task<std::optional<QString>> SecureStorageService::readToken()
{
    const std::weak_ptr<int> alive = alive_;
    try {
        // A read begun ahead is taken by the first reader; a later read asks the store again.
        if (const std::shared_ptr<async_bound::State<std::optional<QString>>> ahead = std::exchange(tokenAhead_, {})) {
            if (!ahead->finished)
                co_await qCoro(&ahead->signal, &async_bound::Signal::done);
            if (ahead->error)
                std::rethrow_exception(ahead->error);
            co_return *ahead->value;
        }
        co_return co_await store_->read(QString::fromLatin1(tokenKey));
    } catch (const std::exception& e) {
        logStorageError("readToken", e.what());
    }
    if (alive.expired())
        co_return std::nullopt; // the store went with the service, failing what it had not answered
    // An entry that cannot be read is as good as corrupt: start clean.
    co_await wipeAll();
    co_return std::nullopt;
}

QCoro::Task<void> SecureStorageService::saveToken(QString token)
{
    tokenAhead_.reset(); // a token read before this is no longer the stored one
    const std::weak_ptr<int> alive = alive_;
    try {
        co_await store_->write(QString::fromLatin1(tokenKey), token);
        co_return;
    } catch (const std::exception& e) {
        logStorageError("saveToken", e.what());
    }
    if (alive.expired())
        co_return;
    co_await wipeAll();
    try {
        co_await store_->write(QString::fromLatin1(tokenKey), token);
    } catch (...) {
        // The second attempt's failure is ignored; the session goes on without a stored token.
    }
}

QCoro::Task<void> SecureStorageService::clearToken()
{
    tokenAhead_.reset(); // a token read before this is no longer the stored one
    const std::weak_ptr<int> alive = alive_;
    try {
        co_await store_->remove(QString::fromLatin1(tokenKey));
        co_return;
    } catch (const std::exception& e) {
        logStorageError("clearToken", e.what());
    }
    if (alive.expired())
        co_return;
    co_await wipeAll();
}

// ---- the storefront's shop customer ----------------------------------------------------------------------

namespace {

SecureStorageService* currentService = nullptr;

QString shopCustomerIndexKey() { return QString::fromLatin1(SecureStorageService::shopCustomerTokenKey) + QStringLiteral(":index"); }

} // namespace

SecureStorageService* SecureStorageService::current() { return currentService; }

void SecureStorageService::setCurrent(SecureStorageService* service) { currentService = service; }

QString SecureStorageService::shopCustomerKey(const QString& companyId, const QString& storeSlug)
{
    // Encoded, so that no company id or slug can name another pair's entry.
    return QStringLiteral("%1:%2:%3")
        .arg(QLatin1String(shopCustomerTokenKey), QString::fromLatin1(QUrl::toPercentEncoding(companyId)),
             QString::fromLatin1(QUrl::toPercentEncoding(storeSlug)));
}

QCoro::Task<QStringList> SecureStorageService::shopCustomerKeys()
{
    QStringList keys;
    const std::optional<QString> index = co_await store_->read(shopCustomerIndexKey());
    if (!index)
        co_return keys;
    if (const auto parsed = json::tryParse(index->toUtf8()); parsed && parsed->is_array()) {
        for (const json::Value& key : parsed->get_array()) {
            if (key.is_string())
                keys.append(json::toQString(key.get_string()));
        }
    }
    co_return keys;
}

QCoro::Task<std::optional<QString>> SecureStorageService::readShopCustomerToken(QString companyId, QString storeSlug)
{
    try {
        std::optional<QString> token = co_await store_->read(shopCustomerKey(companyId, storeSlug));
        if (token && token->isEmpty())
            token.reset();
        co_return token;
    } catch (const std::exception& e) {
        logStorageError("readShopCustomerToken", e.what());
    }
    co_return std::nullopt;
}

QCoro::Task<bool> SecureStorageService::saveShopCustomerToken(QString companyId, QString storeSlug, QString token)
{
    const QString key = shopCustomerKey(companyId, storeSlug);
    try {
        // The index first: a token that a sign-out cannot find must never be written.
        QStringList keys = co_await shopCustomerKeys();
        if (!keys.contains(key)) {
            keys.append(key);
            json::Array list;
            for (const QString& k : keys)
                list.push_back(json::str(k));
            co_await store_->write(shopCustomerIndexKey(), json::writeString(json::Value(std::move(list))));
        }
        co_await store_->write(key, token);
        co_return true;
    } catch (const std::exception& e) {
        logStorageError("saveShopCustomerToken", e.what());
    }
    co_return false;
}

QCoro::Task<void> SecureStorageService::clearShopCustomerToken(QString companyId, QString storeSlug)
{
    try {
        co_await store_->remove(shopCustomerKey(companyId, storeSlug));
    } catch (const std::exception& e) {
        logStorageError("clearShopCustomerToken", e.what());
    }
}

QCoro::Task<void> SecureStorageService::clearShopCustomerTokens()
{
    QStringList keys;
    try {
        keys = co_await shopCustomerKeys();
    } catch (const std::exception& e) {
        logStorageError("clearShopCustomerTokens", e.what());
    }
    bool allGone = true;
    for (const QString& key : keys) {
        try {
            co_await store_->remove(key);
        } catch (const std::exception& e) {
            allGone = false;
            logStorageError("clearShopCustomerTokens", e.what());
        }
    }
    // The index stays while an entry it lists could not be removed, so a later sign-out tries again.
    if (!allGone)
        co_return;
    try {
        co_await store_->remove(shopCustomerIndexKey());
    } catch (const std::exception& e) {
        logStorageError("clearShopCustomerTokens", e.what());
    }
}
