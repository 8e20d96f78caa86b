/*
 * Follows the landing provider through its three sources: built-in content at construction, the
 * stored copy once a timer fires, and the server's answer after refresh. The provider and the
 * tests meet at one preference key, which the tests fill before the read and inspect after a
 * refresh. Timers move only when a test advances the clock, so either the disk read or the server
 * can be made to come first. A later source replaces an earlier one, and failures leave the
 * content alone.
 */
#include "support/ApiTestFixture.h"
#include "support/LogCapture.h"
#include "support/ManualTickers.h"

#include "features/landing/LandingProvider.h"
#include "test-server/DemoTenant.h"

#include <QSignalSpy>

using testserver::DemoTenant;
using testserver::ServerReply;

namespace {

const QString kCacheKey = QString::fromLatin1(LandingProvider::cacheKey);

class LandingProviderTest : public ApiTestFixture {
protected:
    void SetUp() override
    {
        ApiTestFixture::SetUp();
        demo.install(server);
    }

    void store(const QString& text) { prefs->writeText(kCacheKey, text); }
    std::optional<QString> stored() { return prefs->readText(kCacheKey); }

    // Holds back the provider's disk read until advance is called, so a test can look at the state
    // before it.
    ManualTickers clock;
    DemoTenant demo;
};

TEST_F(LandingProviderTest, BuiltInThenStoredThenServer)
{
    store(QStringLiteral(R"({"hero": {"title": "Stored title"}, "hardware": []})"));
    LandingProvider provider(prefs.get());
    QSignalSpy changed(&provider, &LandingProvider::changed);
    // Construction does not read the stored copy, so the built-in content can be shown at once.
    EXPECT_EQ(provider.source(), LandingProvider::Source::builtIn);
    EXPECT_EQ(provider.data().hero.title, LandingData::fallback().hero.title);

    clock.advance(1);
    EXPECT_EQ(provider.source(), LandingProvider::Source::stored);
    EXPECT_EQ(provider.data().hero.title, QStringLiteral("Stored title"));
    EXPECT_EQ(changed.count(), 1);

    run(provider.refresh(*api));
    EXPECT_EQ(provider.source(), LandingProvider::Source::server);
    EXPECT_EQ(provider.data().hero.title, QStringLiteral("Run every counter from one screen"));
    // One signal came from the disk read and two from the refresh, at its start and its end.
    EXPECT_EQ(changed.count(), 3);
    // The answer is kept as it came, and it reads back as the same content.
    const json::Value kept = json::parse(*stored());
    EXPECT_EQ(LandingData::fromJson(kept.as_object()).plans.size(), 3u);
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/public/landing")).size(), 1u);
}

TEST_F(LandingProviderTest, AStoredCopyReadAfterTheServerAnswerChangesNothing)
{
    store(QStringLiteral(R"({"hero": {"title": "Stored title"}})"));
    LandingProvider provider(prefs.get());
    // The clock has not moved yet, so the server's answer arrives before the disk read.
    run(provider.refresh(*api));
    ASSERT_EQ(provider.source(), LandingProvider::Source::server);

    QSignalSpy changed(&provider, &LandingProvider::changed);
    QSignalSpy settled(&provider, &LandingProvider::diskReadSettled);
    clock.advance(1);
    // The read still reports that it is settled, so code waiting for that signal is released even
    // though the stored title is discarded.
    EXPECT_EQ(settled.count(), 1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(provider.data().hero.title, QStringLiteral("Run every counter from one screen"));
}

TEST_F(LandingProviderTest, UnusableAnswersLeaveContentAndStoredCopy)
{
    store(QStringLiteral(R"({"hero": {"title": "Stored title"}})"));
    LandingProvider provider(prefs.get());
    clock.advance(1);
    LogCapture log;

    struct Case {
        DemoTenant::LandingMode mode;
        bool logged;
    };
    // An empty answer is passed over quietly, while one whose hardware is an object cannot be
    // parsed and is logged. Either way refresh completes without throwing.
    for (const Case c : {Case{DemoTenant::LandingMode::empty, false}, Case{DemoTenant::LandingMode::hardwareObject, true}}) {
        demo.setLandingMode(c.mode);
        QSignalSpy changed(&provider, &LandingProvider::changed);
        run(provider.refresh(*api));
        EXPECT_EQ(changed.count(), 2); // start and end
        EXPECT_EQ(provider.data().hero.title, QStringLiteral("Stored title"));
        // Compared as exact text, since an unusable answer must not be written over the last good
        // copy.
        EXPECT_EQ(*stored(), QStringLiteral(R"({"hero": {"title": "Stored title"}})"));
        EXPECT_EQ(!LogCapture::containing(QStringLiteral("LandingProvider.refresh error:")).isEmpty(), c.logged);
    }

    // A failing server is logged the same way and changes nothing.
    server.posRoute("GET", QStringLiteral("/public/landing"), ServerReply::json(json::Object{{"message", "down"}}, 503));
    run(provider.refresh(*api));
    EXPECT_EQ(provider.data().hero.title, QStringLiteral("Stored title"));
}

TEST_F(LandingProviderTest, AnUnreadableStoredCopyKeepsTheBuiltInContentUntilTheServerAnswers)
{
    store(QStringLiteral("{not json"));
    LogCapture log;
    LandingProvider provider(prefs.get());
    QSignalSpy changed(&provider, &LandingProvider::changed);
    clock.advance(1);
    // A failed read is logged but sends no change signal, because the content stays as it was.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(provider.source(), LandingProvider::Source::builtIn);
    EXPECT_FALSE(LogCapture::containing(QStringLiteral("LandingProvider.loadFromDisk error:")).isEmpty());

    run(provider.refresh(*api));
    // The answer has replaced the broken text, so the next start finds a copy it can parse.
    EXPECT_TRUE(json::tryParse(stored()->toUtf8()).has_value());
}

TEST_F(LandingProviderTest, AProviderGoneBeforeItsAnswerTouchesNothing)
{
    auto provider = std::make_unique<LandingProvider>(prefs.get());
    // A QCoro task starts running when it is called, so the refresh is already under way when the
    // provider is destroyed on the next line.
    QCoro::Task<void> refresh = provider->refresh(*api);
    provider.reset();
    // Runs the orphaned task to its end. It must notice that its provider is gone before it
    // touches members or writes the answer, so nothing ends up stored.
    run(std::move(refresh));
    EXPECT_FALSE(stored().has_value());
}

} // namespace
