/*
 * Starts the server before anything else, because its base URL goes into the preferences, and
 * builds the client last from the finished preferences and secure storage.
 */
#include "core/utils/BlockingWait.h"
#include "support/ApiTestFixture.h"

void ApiTestFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    ASSERT_NE(server.start(), 0);
    prefs = std::make_unique<AppPreferences>(dir.filePath(QStringLiteral("prefs.ini")));
    blockingWait(prefs->saveBaseUrl(server.baseUrl()));
    auto store = std::make_unique<MemoryCredentialStore>();
    // Taken before the move below empties store; setToken() writes through this pointer.
    credentials = store.get();
    secure = std::make_unique<SecureStorageService>(std::move(store));
    api = std::make_unique<ApiClient>(*prefs, *secure);
}
