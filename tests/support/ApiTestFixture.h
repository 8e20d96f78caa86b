#pragma once
#include "core/utils/BlockingWait.h"
#include "core/api/ApiClient.h"
#include "core/storage/AppPreferences.h"
#include "core/storage/MemoryCredentialStore.h"
#include "core/storage/SecureStorageService.h"
#include "test-server/MerkaTestServer.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// A client wired to a fresh merka-test-server on a random loopback port, with preferences in a temporary
// ini file and the token in memory. Network tests derive from it.
class ApiTestFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // Runs a task to its end on the event loop.
    template <typename T>
    static T run(QCoro::Task<T>&& task)
    {
        return blockingWait(std::move(task));
    }
    static void run(QCoro::Task<void>&& task) { blockingWait(std::move(task)); }

    // Runs a task that must fail with an ApiException, and gives that exception.
    template <typename T>
    static ApiException runFailing(QCoro::Task<T>&& task)
    {
        try {
            blockingWait(std::move(task));
        } catch (const ApiException& e) {
            return e;
        }
        ADD_FAILURE() << "expected an ApiException";
        return ApiException(QString());
    }

    void setToken(const QString& token) { credentials->entries.insert(SecureStorageService::tokenKey, token); }

    QTemporaryDir dir;
    testserver::MerkaTestServer server;
    std::unique_ptr<AppPreferences> prefs;
    MemoryCredentialStore* credentials = nullptr; // owned by secure
    std::unique_ptr<SecureStorageService> secure;
    std::unique_ptr<ApiClient> api;
};
