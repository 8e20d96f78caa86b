/*
 * Checks how a session, a company with an optional user, is kept between runs as JSON text under
 * one preferences key and in the cache's own memory. save() fills both, load() answers from memory
 * when a session is held there and otherwise decodes the stored text, and clear() empties both.
 * Tests that mean to read the stored text therefore build a new SessionCache over the same
 * preferences.
 */
#include "core/storage/AppPreferences.h"
#include "core/storage/SessionCache.h"
#include "core/utils/BlockingWait.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class SessionCacheTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Declared after dir because its path is built from it; it is also destroyed first, before the
    // directory is removed.
    AppPreferences prefs{dir.filePath(QStringLiteral("prefs.ini"))};

    static CompanyModel company()
    {
        return CompanyModel::fromJson(json::parse(std::string_view(
            R"({"id":12,"name":"Demo Mart","currency_symbol":"€","country":"DE","timezone":"Europe/Berlin"})")));
    }
};

TEST_F(SessionCacheTest, SavedSessionLoadsInAFreshCacheWithKeyOrder)
{
    SessionCache cache(prefs);
    const UserModel user = UserModel::fromJson(json::parse(std::string_view(R"({"id":7,"name":"Ada"})")));
    blockingWait(cache.save(company(), user));

    const QString stored = *prefs.readText(SessionCache::key);
    EXPECT_TRUE(stored.startsWith(R"({"user":{)"));
    EXPECT_LT(stored.indexOf("\"company\""), stored.indexOf("\"saved_at\""));

    SessionCache fresh(prefs);
    const auto loaded = blockingWait(fresh.load());
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded->user);
    // Ids are written as JSON numbers but held as text, so 7 comes back as "7".
    EXPECT_EQ(loaded->user->id, "7");
    EXPECT_EQ(loaded->company.id, "12");
    EXPECT_EQ(loaded->company.currencySymbol, "€");
}

TEST_F(SessionCacheTest, WithoutUserAndWithABadSavedAt)
{
    prefs.writeText(SessionCache::key, R"({"user":null,"company":{"id":3,"name":"X"},"saved_at":"yesterday"})");
    SessionCache cache(prefs);
    const auto loaded = blockingWait(cache.load());
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->user);
    EXPECT_EQ(loaded->company.id, "3");
    // A time that cannot be read does not reject the session: the present time takes its place.
    // The five seconds allow for a slow run.
    EXPECT_LT(qAbs(loaded->savedAt.secsTo(QDateTime::currentDateTime())), 5);
}

TEST_F(SessionCacheTest, UndecodableTextsGiveNone)
{
    // These include JSON cut short, an array where an object is needed, and a company that is not
    // an object.
    for (const char* text : {"", "{", "[1]", R"({"company":"x"})"}) {
        prefs.writeText(SessionCache::key, text);
        // A new cache for each text, so that no answer can come from an earlier load.
        SessionCache cache(prefs);
        EXPECT_FALSE(blockingWait(cache.load()).has_value()) << text;
    }
}

TEST_F(SessionCacheTest, HeldSessionHidesLaterChangesUntilClearOrSave)
{
    SessionCache cache(prefs);
    blockingWait(cache.save(company(), std::nullopt));
    prefs.writeText(SessionCache::key, R"({"company":{"id":99}})");
    // The company 99 written behind the cache's back is not seen, since save() left 12 in memory.
    EXPECT_EQ(blockingWait(cache.load())->company.id, "12");
    blockingWait(cache.clear());
    EXPECT_FALSE(prefs.contains(SessionCache::key));
    EXPECT_FALSE(blockingWait(cache.load()).has_value());

    // A failed write still keeps the new session for the run.
    prefs.setFailing(true);
    blockingWait(cache.save(company(), std::nullopt));
    // The key was removed by clear() and the write failed, so this answer can come only from
    // memory.
    EXPECT_EQ(blockingWait(cache.load())->company.id, "12");
}

TEST_F(SessionCacheTest, LoadingTwiceGivesTheSameSession)
{
    SessionCache cache(prefs);
    blockingWait(cache.save(company(), std::nullopt));
    // A load must not use up the held session: the second call has to find it again.
    EXPECT_EQ(blockingWait(cache.load())->company.id, "12");
    EXPECT_EQ(blockingWait(cache.load())->company.id, "12");

    SessionCache fresh(prefs); // the first load reads the preferences, the second answers from memory
    EXPECT_EQ(blockingWait(fresh.load())->company.name, "Demo Mart");
    EXPECT_EQ(blockingWait(fresh.load())->company.name, "Demo Mart");
}
