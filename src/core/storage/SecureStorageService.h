#pragma once
#include "core/storage/CredentialStore.h"
#include "core/utils/AsyncBound.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Keeps the bearer token in the platform's secure credential store. Never throws: a failure is logged as
// "SecureStorageService.<method> error: <error>" (without the token) and recovered as far as the store allows.
class SecureStorageService {
public:
    static constexpr const char* tokenKey = "merka_pos.auth_token";

    // The operating system's credential service, or for a run where it does not work the owner-only file
    // `fallbackFile` (empty: the one in the application-data directory). Deletes the service owes are kept
    // in the preferences file `preferencesFile` (empty: the application's preferences store).
    explicit SecureStorageService(QString fallbackFile = {}, QString preferencesFile = {});
    explicit SecureStorageService(std::unique_ptr<CredentialStore> store);

    QCoro::Task<std::optional<QString>> readToken();
    // Begins reading the token now; the next readToken() takes its answer (unless the token is written or
    // removed first). A credential service may take a while to answer its first request.
    void readTokenAhead();
    QCoro::Task<void> saveToken(QString token);
    QCoro::Task<void> clearToken();

    // The credential store of the run, for screens that keep entries of their own (none until start-up
    // records it).
    static SecureStorageService* current();
    static void setCurrent(SecureStorageService* service);

    // The same store for other entries of the application (the storefront customer's sign-in).
    CredentialStore& store() { return *store_; }

    // The shop customer's session of the storefront page, kept apart per company and store, so that a
    // shopper signed in on one store is never found on another. Every key written is listed under one index
    // entry, which lets a staff sign-out remove them all without knowing the stores.
    static constexpr const char* shopCustomerTokenKey = "pos_store_customer_token";
    static QString shopCustomerKey(const QString& companyId, const QString& storeSlug);
    QCoro::Task<std::optional<QString>> readShopCustomerToken(QString companyId, QString storeSlug);
    // False when the token could not be kept (nothing is then stored under the key).
    QCoro::Task<bool> saveShopCustomerToken(QString companyId, QString storeSlug, QString token);
    QCoro::Task<void> clearShopCustomerToken(QString companyId, QString storeSlug);
    // Every shop customer's session of every store.
    QCoro::Task<void> clearShopCustomerTokens();

private:
    QCoro::Task<void> wipeAll();
    QCoro::Task<QStringList> shopCustomerKeys();

    std::unique_ptr<CredentialStore> store_;
    // The read begun ahead, until its answer is taken.
    std::shared_ptr<async_bound::State<std::optional<QString>>> tokenAhead_;
    // Lives as long as the service: a read or write its store fails because the store went with the service
    // touches nothing of it afterwards.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
