#pragma once
// The API client a benchmark talks to the demo server through, signed in as the demo tenant's owner: preferences
// in the benchmark's own folder, the token in memory.

#include "core/api/ApiClient.h"
#include "core/storage/AppPreferences.h"
#include "core/storage/MemoryCredentialStore.h"
#include "core/storage/SecureStorageService.h"
#include "core/utils/BlockingWait.h"

#include <QString>

#include <memory>

struct BenchSignedInClient {
    BenchSignedInClient(const QString& folder, const QString& address, const QString& token)
        : prefs(folder + QStringLiteral("/prefs.ini"))
        , secure(credentialsWith(token))
        , api(prefs, secure)
    {
        blockingWait(prefs.saveBaseUrl(address));
        api.companyId = QStringLiteral("1");
        api.userId = QStringLiteral("1");
    }

    static std::unique_ptr<MemoryCredentialStore> credentialsWith(const QString& token)
    {
        auto credentials = std::make_unique<MemoryCredentialStore>();
        credentials->entries.insert(SecureStorageService::tokenKey, token);
        return credentials;
    }

    AppPreferences prefs;
    SecureStorageService secure;
    ApiClient api;
};
