#include "core/utils/BlockingWait.h"
#include "core/storage/MemoryCredentialStore.h"
#include "core/storage/SecureStorageService.h"

#include <QCoroTask>
#include <gtest/gtest.h>

class SecureStorageServiceTest : public ::testing::Test {
protected:
    SecureStorageServiceTest()
    {
        auto s = std::make_unique<MemoryCredentialStore>();
        store = s.get();
        service = std::make_unique<SecureStorageService>(std::move(s));
    }
    MemoryCredentialStore* store;
    std::unique_ptr<SecureStorageService> service;
};

TEST_F(SecureStorageServiceTest, SavesReadsAndClearsTheToken)
{
    EXPECT_FALSE(blockingWait(service->readToken()).has_value());
    blockingWait(service->saveToken("abc"));
    EXPECT_EQ(blockingWait(service->readToken()), "abc");
    blockingWait(service->clearToken());
    EXPECT_FALSE(blockingWait(service->readToken()).has_value());
}

TEST_F(SecureStorageServiceTest, FailuresWipeTheStoreAndNeverThrow)
{
    store->entries.insert("other", "x");
    store->entries.insert(SecureStorageService::tokenKey, "abc");
    store->failReads = 1;
    EXPECT_FALSE(blockingWait(service->readToken()).has_value());
    EXPECT_EQ(store->removeAllCalls, 1);
    EXPECT_TRUE(store->entries.isEmpty());

    // A failed save wipes and writes once more.
    store->failWrites = 1;
    blockingWait(service->saveToken("second"));
    EXPECT_EQ(store->removeAllCalls, 2);
    EXPECT_EQ(store->entries.value(SecureStorageService::tokenKey), "second");

    // Both attempts failing is ignored.
    store->failWrites = 2;
    EXPECT_NO_THROW(blockingWait(service->saveToken("third")));

    store->entries.insert(SecureStorageService::tokenKey, "t");
    store->failRemoves = 1;
    blockingWait(service->clearToken());
    EXPECT_TRUE(store->entries.isEmpty());
}
