/*
 * Stores page schemas under a key made from the route and reads them back, through one cache
 * object or through a second one on the same preferences. Each put stamps the entry with the clock
 * and writes to the preferences; when more than eighty entries are held, the oldest leaves. The
 * fixture owns the folder, the preferences, the cache and a settable time that its caches read.
 * The last test passes a client, whose company, user and store narrow what get can find.
 */
#include "core/sdui/SchemaCache.h"

#include "core/api/ApiClient.h"
#include "core/storage/AppPreferences.h"
#include "core/storage/MemoryCredentialStore.h"
#include "core/storage/SecureStorageService.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

class SchemaCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefs = std::make_unique<AppPreferences>(dir.filePath(QStringLiteral("prefs.ini")));
        cache = fresh();
    }

    // A second cache over the same preferences stands for a new run of the program. The clock
    // reads the member now at each call, so a test moves time by assigning to it, also for caches
    // made earlier.
    std::unique_ptr<SchemaCache> fresh()
    {
        auto made = std::make_unique<SchemaCache>(*prefs);
        made->setClock([this] { return now; });
        return made;
    }

    static json::Object schema(const char* title) { return json::Object{{"title", title}, {"components", json::Array{}}}; }
    static QString titleOf(const std::optional<CachedSchema>& cached)
    {
        return cached ? json::readString(cached->schema, "title") : QStringLiteral("<none>");
    }

    // Members are destroyed in reverse order: the cache goes before the preferences it was built
    // on, and the folder outlives them both.
    QTemporaryDir dir;
    std::unique_ptr<AppPreferences> prefs;
    std::unique_ptr<SchemaCache> cache;
    // The 123 milliseconds are there to show that the stored time is not cut to whole seconds.
    QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9, 123));
};

TEST_F(SchemaCacheTest, KeysAreThePathOfTheRoute)
{
    struct Case {
        const char* route;
        const char* key;
    };
    // Scheme, host, port, query and fragment are dropped, so a relative route and a full address
    // meet on one key. Port 99999 is above the highest possible 65535, which is why that text
    // cannot be read as an address.
    const Case cases[] = {
        {"/api/tenant/views/leads", "/api/tenant/views/leads"},
        {" /api/tenant/views/leads?page=2#top ", "/api/tenant/views/leads"},
        {"http://127.0.0.1:8080/api/tenant/views/leads?x=1", "/api/tenant/views/leads"},
        {"   ", ""},
        {"http://host:99999/x y", "http://host:99999/x y"}, // not an address: the trimmed text
    };
    for (const Case& c : cases)
        EXPECT_EQ(SchemaCache::normalizeKey(QString::fromUtf8(c.route)), QString::fromUtf8(c.key)) << c.route;

    cache->put(QStringLiteral("/api/tenant/views/leads?page=2"), schema("Leads"));
    EXPECT_EQ(titleOf(cache->get(QStringLiteral("http://127.0.0.1:8080/api/tenant/views/leads"))), QStringLiteral("Leads"));
    cache->put(QStringLiteral("  "), schema("Blank"));
    // The blank route has an empty key and is not stored, so the count stays at the one page put
    // before.
    EXPECT_EQ(cache->size(), 1);
    EXPECT_FALSE(cache->get(QStringLiteral("  ")));
}

TEST_F(SchemaCacheTest, KeepsTheNewestEightyAndSurvivesARestart)
{
    // Entries p0 to p80 are 81, one more than the cache keeps, and each is a second newer than the
    // last. So exactly p0 has to leave.
    for (int i = 0; i < 81; ++i) {
        now = now.addSecs(1);
        cache->put(QStringLiteral("/api/tenant/views/p%1").arg(i), schema("page"));
    }
    EXPECT_EQ(cache->size(), 80);
    EXPECT_FALSE(cache->get(QStringLiteral("/api/tenant/views/p0")));
    EXPECT_TRUE(cache->get(QStringLiteral("/api/tenant/views/p1")));

    // Storing p1 again makes it the newest: the next overflow removes p2, and the count stays.
    now = now.addSecs(1);
    cache->put(QStringLiteral("/api/tenant/views/p1"), schema("again"));
    EXPECT_EQ(cache->size(), 80);
    now = now.addSecs(1);
    cache->put(QStringLiteral("/api/tenant/views/extra"), schema("page"));
    EXPECT_TRUE(cache->get(QStringLiteral("/api/tenant/views/p1")));
    EXPECT_FALSE(cache->get(QStringLiteral("/api/tenant/views/p2")));

    // Stored with the local time and its milliseconds, read back by a new run.
    const std::optional<CachedSchema> reread = fresh()->get(QStringLiteral("/api/tenant/views/p1"));
    ASSERT_TRUE(reread);
    EXPECT_EQ(json::readString(reread->schema, "title"), QStringLiteral("again"));
    // The clock moved one more second for "extra" after p1 was stored again, so p1 carries the
    // time one second before now.
    EXPECT_EQ(reread->cachedAt, now.addSecs(-1));
}

TEST_F(SchemaCacheTest, EntriesStoredInTheSameMillisecondLeaveInTheOrderTheyCame)
{
    // The clock stands still here, so all 81 entries carry the same time and the time alone cannot
    // pick the one to remove.
    for (int i = 0; i < 81; ++i)
        cache->put(QStringLiteral("/api/tenant/views/p%1").arg(i), schema("page"));
    EXPECT_EQ(cache->size(), 80);
    EXPECT_FALSE(cache->get(QStringLiteral("/api/tenant/views/p0")));
    EXPECT_TRUE(cache->get(QStringLiteral("/api/tenant/views/p80")));
}

TEST_F(SchemaCacheTest, UnreadableStoredFormsAndEntries)
{
    // An entry without "cached_at" is read with the epoch and is the first to go.
    prefs->writeText(QString::fromLatin1(SchemaCache::preferenceKey),
                     QStringLiteral(R"({"/old":{"schema":{"title":"Old","components":[]}},)"
                                    R"("/broken":{"schema":[1]},"/text":"x"})"));
    // A new cache is made so that the text just written is read as it would be at a start.
    cache = fresh();
    const std::optional<CachedSchema> old = cache->get(QStringLiteral("/old"));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->cachedAt, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    EXPECT_FALSE(cache->get(QStringLiteral("/broken")));
    EXPECT_FALSE(cache->get(QStringLiteral("/text")));
    // The three stored entries and these 78 make 81, one too many. The two unreadable ones give no
    // schema but still count, and /old leaves before them.
    for (int i = 0; i < 78; ++i)
        cache->put(QStringLiteral("/p%1").arg(i), schema("page"));
    EXPECT_EQ(cache->size(), 80);
    EXPECT_FALSE(cache->get(QStringLiteral("/old")));

    // A stored text that is not JSON gives an empty cache; the next store replaces it with one entry.
    prefs->writeText(QString::fromLatin1(SchemaCache::preferenceKey), QStringLiteral("{not json"));
    cache = fresh();
    // Broken text counts as no entries and raises no error, so a damaged preference cannot stop
    // the program from caching again.
    EXPECT_EQ(cache->size(), 0);
    cache->put(QStringLiteral("/api/tenant/views/a"), schema("A"));
    const json::Value stored = json::parse(prefs->readText(QString::fromLatin1(SchemaCache::preferenceKey)).value_or(QString()));
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored.get_object().size(), 1u);
    EXPECT_EQ(json::readString(json::readObject(stored.get_object(), "/api/tenant/views/a"), "cached_at"),
              QStringLiteral("2025-03-01T14:05:09.123"));
}

// Another company, user or store never reads a page cached for someone else.
TEST_F(SchemaCacheTest, EntriesBelongToTheCompanyUserAndStoreOfTheClient)
{
    SecureStorageService secure(std::make_unique<MemoryCredentialStore>());
    ApiClient api(*prefs, secure);
    api.companyId = QStringLiteral("1");
    api.userId = QStringLiteral("7");
    cache->put(QStringLiteral("/api/tenant/views/leads"), schema("Seven's"), &api);
    EXPECT_EQ(titleOf(cache->get(QStringLiteral("/api/tenant/views/leads"), &api)), QStringLiteral("Seven's"));

    // Only the client's fields change between the calls; the cache is told nothing and has to take
    // them from the client each time.
    api.userId = QStringLiteral("8");
    EXPECT_FALSE(cache->get(QStringLiteral("/api/tenant/views/leads"), &api));
    api.userId = QStringLiteral("7");
    // The user is back to 7 first, so the store is the only difference left to explain the miss.
    api.storeId = 2;
    EXPECT_FALSE(cache->get(QStringLiteral("/api/tenant/views/leads"), &api));
}

} // namespace
