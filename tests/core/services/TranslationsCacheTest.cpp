/*
 * Checks how server texts move between memory and the preference store. loadFromDisk reads the
 * entry of a language at most once per run if it can be held, applyFetched replaces the map in
 * memory and writes it back, and forLocale and version answer from memory. The cache is one shared
 * instance, so clear is what starts a new run here, and storage has to be set again after it.
 */
#include "ServerTextsFixture.h"

#include "core/storage/AppPreferences.h"

#include <QTemporaryDir>

using TranslationsCacheTest = ServerTextsFixture;

TEST_F(TranslationsCacheTest, ReadsStoredEntryOncePerRun)
{
    // The number and the boolean are there to show that plain values are turned into text: 3
    // becomes "3" and true becomes "true".
    prefs["merka_pos.translations.v2.fr"] = R"({"version":"7","strings":{"menu.sales":"Ventes","n":3,"ok":true}})";
    auto& cache = TranslationsCache::instance();

    // Spaces, case and region are dropped, so " FR-ca " leads to the entry that ends in fr.
    cache.loadFromDisk(" FR-ca ");
    const auto strings = cache.forLocale("fr");
    EXPECT_EQ(strings.value("menu.sales"), "Ventes");
    EXPECT_EQ(strings.value("n"), "3");
    EXPECT_EQ(strings.value("ok"), "true");
    EXPECT_EQ(cache.version("fr_FR"), "7");

    // The store changes behind the cache, yet the language is already held, so the old text and a
    // read count of 1 must remain.
    prefs["merka_pos.translations.v2.fr"] = R"({"strings":{"menu.sales":"Autre"}})";
    cache.loadFromDisk("fr");
    EXPECT_EQ(cache.forLocale("fr").value("menu.sales"), "Ventes");
    EXPECT_EQ(reads["merka_pos.translations.v2.fr"], 1);
}

TEST_F(TranslationsCacheTest, StoredEntryShapes)
{
    struct Case {
        const char* stored; // nullptr: nothing stored
        bool held;          // the language is held afterwards (so not read again)
        QHash<QString, QString> strings;
        std::optional<QString> version;
    };
    // Without an object under "strings" the whole entry is taken as the map, which is why "oops"
    // sits beside "version" in the result, while the version is still picked up. A null or empty
    // version counts as none, and 12 becomes "12". Absent or unparsable text holds an empty map,
    // but valid JSON that is no object holds nothing, so the second load reads again.
    const Case cases[] = {
        {R"({"sales":"Verkäufe"})", true, {{"sales", "Verkäufe"}}, std::nullopt},
        {R"({"version":null,"strings":{"a":"b"}})", true, {{"a", "b"}}, std::nullopt},
        {R"({"version":"","strings":{"a":"b"}})", true, {{"a", "b"}}, std::nullopt},
        {R"({"version":12,"strings":{}})", true, {}, QStringLiteral("12")},
        {R"({"version":"1","strings":"oops"})", true, {{"version", "1"}, {"strings", "oops"}}, QStringLiteral("1")},
        {nullptr, true, {}, std::nullopt},
        {"not json", true, {}, std::nullopt},
        {R"(["a","b"])", false, {}, std::nullopt},
        {R"("text")", false, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        prefs.clear();
        reads.clear();
        // Called by hand to empty the cache and set the storage again, so each case begins as a
        // new run.
        SetUp();
        if (c.stored)
            prefs["merka_pos.translations.v2.de"] = QString::fromUtf8(c.stored);
        auto& cache = TranslationsCache::instance();
        cache.loadFromDisk("de");
        EXPECT_EQ(cache.forLocale("de"), c.strings) << (c.stored ? c.stored : "absent");
        EXPECT_EQ(cache.version("de"), c.version) << (c.stored ? c.stored : "absent");
        cache.loadFromDisk("de");
        EXPECT_EQ(reads["merka_pos.translations.v2.de"], c.held ? 1 : 2) << (c.stored ? c.stored : "absent");
    }
}

TEST_F(TranslationsCacheTest, FailingReadHoldsEmptyMap)
{
    // The failed read counts as the one read of this run: the good entry stored afterwards is not
    // picked up.
    failReads = true;
    TranslationsCache::instance().loadFromDisk("es");
    failReads = false;
    prefs["merka_pos.translations.v2.es"] = R"({"a":"b"})";
    TranslationsCache::instance().loadFromDisk("es");
    EXPECT_TRUE(TranslationsCache::instance().forLocale("es").isEmpty());
    EXPECT_EQ(reads["merka_pos.translations.v2.es"], 1);
}

TEST_F(TranslationsCacheTest, FetchedStringsReplaceMemoryAndAreStoredInOrder)
{
    auto& cache = TranslationsCache::instance();
    prefs["merka_pos.translations.v2.pt"] = R"({"version":"1","strings":{"old":"velho"}})";
    cache.loadFromDisk("pt");

    // The fetched map replaces the held one as a whole, so "old" disappears, and pt-BR is written
    // under pt.
    cache.applyFetched("pt-BR", object(R"({"z.last":"Último","a.first":"Primeiro"})"), QStringLiteral("2"));
    EXPECT_EQ(cache.forLocale("pt"), (TranslationsCache::Strings{{"z.last", "Último"}, {"a.first", "Primeiro"}}));
    // "z.last" stays ahead of "a.first": the stored text follows the order received, not a sorted
    // or hashed one.
    EXPECT_EQ(prefs["merka_pos.translations.v2.pt"],
              R"({"version":"2","strings":{"z.last":"Último","a.first":"Primeiro"}})");

    // Without a new version the one held before stays, in memory and in the stored entry.
    cache.applyFetched("pt", object(R"({"k":"v"})"), QString());
    EXPECT_EQ(cache.version("pt"), "2");
    EXPECT_EQ(prefs["merka_pos.translations.v2.pt"], R"({"version":"2","strings":{"k":"v"}})");

    // No version was held for this language, so the entry says null.
    cache.applyFetched("it", object(R"({"k":"v"})"), std::nullopt);
    EXPECT_EQ(prefs["merka_pos.translations.v2.it"], R"({"version":null,"strings":{"k":"v"}})");
}

TEST_F(TranslationsCacheTest, WithoutStorageKeepsMemoryOnlyAndDefersLoading)
{
    auto& cache = TranslationsCache::instance();
    // Clearing also detaches the storage set up by the fixture, so neither the load nor the
    // fetched strings reach its hashes.
    cache.clear();
    cache.loadFromDisk("ja");
    cache.applyFetched("ja", object(R"({"k":"キー"})"), QStringLiteral("3"));
    EXPECT_EQ(cache.forLocale("ja").value("k"), "キー");
    EXPECT_TRUE(prefs.isEmpty());
    EXPECT_TRUE(reads.isEmpty());
}

TEST(TranslationsCachePreferences, DeliveredStringsSurviveARestart)
{
    QTemporaryDir dir;
    AppPreferences prefs(dir.filePath(QStringLiteral("prefs.ini")));
    auto& cache = TranslationsCache::instance();
    cache.clear();
    cache.usePreferences(prefs);
    cache.applyFetched("hi", json::parse(std::string_view(R"({"menu.sales":"बिक्री"})")).as_object(),
                       QStringLiteral("5"));

    // The next run starts with nothing in memory and reads the stored entry on activation.
    cache.clear();
    // Needed again, because clearing dropped the link to the preferences.
    cache.usePreferences(prefs);
    cache.loadFromDisk("hi-IN");
    EXPECT_EQ(cache.forLocale("hi").value("menu.sales"), "बिक्री");
    EXPECT_EQ(cache.version("hi"), "5");

    // A store that cannot be read leaves the language empty for the run.
    prefs.setFailing(true);
    // The language counts as loaded with an empty map, although the store works again one line
    // later.
    cache.loadFromDisk("mr");
    prefs.setFailing(false);
    EXPECT_TRUE(cache.forLocale("mr").isEmpty());
    // The preferences are local to this test and the cache is not, so the link is cut before they
    // go out of scope.
    cache.clear();
}
