#pragma once
#include "core/storage/CredentialStore.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

// Keeps the bearer token in the platform's secure credential store. Never throws: a failure is logged as
// "SecureStorageService.<method> error: <error>" (without the token) and recovered as far as the store allows.
class SecureStorageService {
public:
    static constexpr const char* tokenKey = "merka_pos.auth_token";

    // The operating system's credential service, or for a run where it does not work the owner-only file
    // `fallbackFile` (empty: the one in the application-data directory).
    explicit SecureStorageService(QString fallbackFile = {});
    explicit SecureStorageService(std::unique_ptr<CredentialStore> store);

    QCoro::Task<std::optional<QString>> readToken();
    QCoro::Task<void> saveToken(QString token);
    QCoro::Task<void> clearToken();

    // The same store for other entries of the application (the storefront customer's sign-in).
    CredentialStore& store() { return *store_; }

private:
    QCoro::Task<void> wipeAll();

    std::unique_ptr<CredentialStore> store_;
};
