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

// Start-up asks for the token ahead of the session restore: the restore takes that answer instead of asking
// the credential service again, unless the token was written or removed meanwhile; a failed read ahead
// wipes the store as a failed read does.
TEST_F(SecureStorageServiceTest, ATokenReadAheadIsTakenOnceAndNeverOutlivesAWrite)
{
    store->entries.insert(SecureStorageService::tokenKey, "old");
    store->readDelayMs = 20;
    service->readTokenAhead();
    EXPECT_EQ(blockingWait(service->readToken()), "old");
    EXPECT_EQ(store->calls, 1);
    EXPECT_EQ(blockingWait(service->readToken()), "old");
    EXPECT_EQ(store->calls, 2);

    // Answered at once: the answer stands ready when the token changes.
    store->readDelayMs = 0;
    service->readTokenAhead();
    blockingWait(service->saveToken("new"));
    EXPECT_EQ(blockingWait(service->readToken()), "new");
    service->readTokenAhead();
    blockingWait(service->clearToken());
    EXPECT_FALSE(blockingWait(service->readToken()).has_value());

    store->entries.insert(SecureStorageService::tokenKey, "t");
    store->failReads = 1;
    service->readTokenAhead();
    EXPECT_FALSE(blockingWait(service->readToken()).has_value());
    EXPECT_EQ(store->removeAllCalls, 1);
}

// A read still waiting when the service goes (the application closing) fails as its store goes with it:
// the failure must not reach the service that is gone.
TEST_F(SecureStorageServiceTest, AReadLeftWaitingWhenTheServiceGoesTouchesNothingOfIt)
{
    store->readDelayMs = 20;
    QCoro::Task<std::optional<QString>> reading = service->readToken();
    service.reset();
    EXPECT_FALSE(blockingWait(std::move(reading)).has_value());
}
