/*
 * Checks how PlatformBrandingProvider builds its branding from three layers: built-in defaults,
 * values kept in the preferences, and the JSON answer of the branding route. Tests queue an answer
 * on the test server, run refresh, then compare the getters, the count of changed signals and the
 * stored keys. One table test skips the server and hands parsed JSON straight to merge. Later
 * tests cover failed requests, broken stored values, failing writes and the demo tenant's own
 * answer.
 */
#include "ColorTestSupport.h"

#include "BuildSettings.h"
#include "core/config/PlatformBrandingProvider.h"
#include "core/storage/AppPreferences.h"
#include "support/ApiTestFixture.h"
#include "test-server/DemoTenant.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using testserver::ServerReply;

// The server, api, prefs, dir and run used below come from ApiTestFixture. The helpers here only
// shorten queueing an answer and reaching a preference by its suffix.
class PlatformBrandingTest : public ApiTestFixture {
protected:
    // The path is given without its prefix: a request to this route is recorded as
    // /api/v1/pos/auth/branding. Calling it again replaces the earlier answer, which the tests
    // with two refreshes rely on.
    void answer(const json::Value& body) { server.posRoute("GET", QStringLiteral("/auth/branding"), ServerReply::json(body)); }
    void answerText(const char* body) { answer(json::parse(std::string_view(body))); }

    // Goes through the provider's own key function, so the tests name only the suffix and follow
    // along if the full key changes. An empty optional means the key is absent.
    std::optional<QString> stored(const char* suffix) { return prefs->readText(PlatformBrandingProvider::key(suffix)); }
    void store(const char* suffix, const char* value)
    {
        prefs->writeText(PlatformBrandingProvider::key(suffix), QString::fromLatin1(value));
    }
    // Tests whether a key is present, not what it holds, so even a default value written to one of
    // these six keys counts as stored.
    bool storedAnything()
    {
        for (const char* s : {"name", "tagline", "primary_color", "app_version", "support_phone", "logo_url"})
            if (stored(s))
                return true;
        return false;
    }
};

TEST_F(PlatformBrandingTest, DefaultsBeforeAnythingIsLoaded)
{
    PlatformBrandingProvider b(*prefs);
    // The spy is attached before load, because load announces itself once even when the
    // preferences are empty and every value stays at its default.
    QSignalSpy spy(&b, &PlatformBrandingProvider::changed);
    b.load();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(b.name(), QStringLiteral("Merka-POS"));
    EXPECT_EQ(b.tagline(), QStringLiteral("Online inventory management system"));
    // The contacts are compared with the build settings rather than literals, so the test holds
    // for a build with other support details.
    EXPECT_EQ(b.supportPhone(), QString::fromUtf8(build::supportPhone));
    EXPECT_EQ(b.supportEmail(), QString::fromUtf8(build::supportEmail));
    EXPECT_EQ(b.appVersion(), QStringLiteral("Merka-POS v1.0.6"));
    EXPECT_FALSE(b.hasLogo());
    EXPECT_FALSE(b.showAuthBanner());
    EXPECT_TRUE(b.landingEnabled());
    EXPECT_TRUE(b.showAppVersion());
    EXPECT_TRUE(b.headerInline());
    EXPECT_FALSE(b.showTagline());
    EXPECT_EQ(b.primaryColor(), hex("#F95700"));
    EXPECT_EQ(b.secondaryColor(), hex("#0F172A"));
    EXPECT_EQ(b.accentColor(), hex("#FF7A00"));
    EXPECT_EQ(b.splashBg(), hex("#0F172A"));
    EXPECT_EQ(b.authBg(), hex("#F8FAFC"));
}

TEST_F(PlatformBrandingTest, RefreshStoresEveryFieldAndTheNextStartShowsThem)
{
    // The body mixes shapes on purpose: a padded name, theme colours with and without the _color
    // ending, fields split between the platform block and the root, and flags sent as a boolean, a
    // number and text.
    answerText(R"({
        "platform": {"name": " Kasa Cloud ", "logo_url": "https://cdn.example/logo.png", "headline": "Sell anywhere",
                     "description": "POS for shops", "support_phone": "+4410000", "support_email": "help@kasa.example",
                     "auth_banner_image_url": "https://cdn.example/banner.jpg", "app_version": "Kasa 2.1"},
        "theme": {"primary": "#1d4ed8", "secondary_color": "#111111", "accent": "#f59e0b",
                  "splash_bg_color": "#000000", "auth_bg_color": "#FFFFFF"},
        "favicon_url": "https://cdn.example/fav.ico", "platform_tagline": "Cloud tills", "header_inline": false,
        "show_tagline": 1, "show_auth_banner": "yes", "landing_page_enabled": "0", "show_app_version": true
    })");
    PlatformBrandingProvider b(*prefs);
    b.load();
    // Attached after load, so the single signal counted below can only come from refresh.
    QSignalSpy spy(&b, &PlatformBrandingProvider::changed);
    run(b.refresh(*api));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(b.name(), QStringLiteral("Kasa Cloud"));
    EXPECT_EQ(b.logoUrl(), QStringLiteral("https://cdn.example/logo.png"));
    EXPECT_EQ(b.faviconUrl(), QStringLiteral("https://cdn.example/fav.ico"));
    EXPECT_EQ(b.tagline(), QStringLiteral("Cloud tills"));
    EXPECT_EQ(b.headline(), QStringLiteral("Sell anywhere"));
    EXPECT_EQ(b.supportPhone(), QStringLiteral("+4410000"));
    EXPECT_EQ(b.authBannerUrl(), QStringLiteral("https://cdn.example/banner.jpg"));
    // The flag arrived as the text "yes". Below, "0" reads as false and the number 1 as true, so
    // each accepted spelling ends up as a plain bool.
    EXPECT_TRUE(b.showAuthBanner());
    EXPECT_FALSE(b.landingEnabled());
    EXPECT_FALSE(b.headerInline());
    EXPECT_TRUE(b.showTagline());
    EXPECT_EQ(b.appVersion(), QStringLiteral("Kasa 2.1"));
    EXPECT_EQ(b.primaryColor(), hex("#1D4ED8"));
    EXPECT_EQ(b.accentColor(), hex("#F59E0B"));

    EXPECT_EQ(stored("name"), QStringLiteral("Kasa Cloud"));
    // Colours are stored in one form, a hash and upper-case digits: the answer's #1d4ed8 becomes
    // #1D4ED8.
    EXPECT_EQ(stored("primary_color"), QStringLiteral("#1D4ED8"));
    EXPECT_EQ(stored("header_inline"), QStringLiteral("false"));
    EXPECT_EQ(stored("logo_url"), QStringLiteral("https://cdn.example/logo.png"));

    // The next start reads the file on disk, not what this run's store still holds.
    AppPreferences nextPrefs(dir.filePath(QStringLiteral("prefs.ini")));
    // This provider only calls load, so whatever it shows must have come through the preferences
    // file.
    PlatformBrandingProvider next(nextPrefs);
    next.load();
    EXPECT_EQ(next.name(), b.name());
    EXPECT_EQ(next.logoUrl(), b.logoUrl());
    EXPECT_EQ(next.faviconUrl(), b.faviconUrl());
    EXPECT_EQ(next.authBannerUrl(), b.authBannerUrl());
    EXPECT_EQ(next.supportEmail(), b.supportEmail());
    EXPECT_EQ(next.appVersion(), b.appVersion());
    EXPECT_EQ(next.showTagline(), true);
    EXPECT_EQ(next.landingEnabled(), false);
    EXPECT_EQ(next.headerInline(), false);
    EXPECT_EQ(next.primaryColor(), b.primaryColor());
    EXPECT_EQ(next.secondaryColor(), hex("#111111"));
    EXPECT_EQ(next.splashBg(), hex("#000000"));
    EXPECT_EQ(next.authBg(), hex("#FFFFFF"));
    // One request in total: the second provider got its values without asking the server.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/auth/branding")).size(), 1u);
}

TEST_F(PlatformBrandingTest, AnAnswerThatChangesNothingWritesNothing)
{
    PlatformBrandingProvider b(*prefs);
    b.load();
    QSignalSpy spy(&b, &PlatformBrandingProvider::changed);
    // Three ways to change nothing: no known key at all, known keys of the wrong type (an array
    // for platform, a string for theme), and known keys that repeat the defaults already in force.
    for (const char* body : {R"({"success": true})", R"({"platform": [], "theme": "x", "unknown": 1})",
                             R"({"platform": {"name": "Merka-POS"}, "theme": {"primary": "#F95700"}})"}) {
        answerText(body);
        run(b.refresh(*api));
        // Streaming the body into the message tells which of the three answers failed.
        EXPECT_FALSE(storedAnything()) << body;
    }
    EXPECT_EQ(spy.count(), 0);

    // After a change is stored, the same answer again writes nothing: a key removed by hand stays removed.
    answerText(R"({"platform": {"name": "Kasa"}})");
    run(b.refresh(*api));
    EXPECT_EQ(stored("name"), QStringLiteral("Kasa"));
    prefs->remove(PlatformBrandingProvider::key("tagline"));
    run(b.refresh(*api));
    EXPECT_FALSE(stored("tagline"));
    // Five refreshes ran in this test, three in the loop and two after it, and only the one that
    // changed the name to Kasa may signal.
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(PlatformBrandingTest, MergeRules)
{
    // One row of the table: a label for the failure trace, the JSON to merge, and the checks to
    // run on the merged provider.
    struct Case {
        const char* name;
        const char* body;
        std::function<void(const PlatformBrandingProvider&)> check;
    };
    // The rows pin down which source wins. A blank name is skipped and the search goes on:
    // platform.name "  " gives way to platform_title, which comes before app_name. Colours and
    // flags stop at the first key that is present, usable or not: an empty theme primary blocks a
    // valid brand_color and leaves the default #F95700. For colours a null counts as absent, so
    // brand_color "123456" gets through, also without its hash. Reordering the lookups breaks
    // these rows.
    const std::vector<Case> cases = {
        {"blank platform name falls back to the root keys in order",
         R"({"platform": {"name": "  "}, "platform_title": "Title", "app_name": "App"})",
         [](const auto& b) { EXPECT_EQ(b.name(), QStringLiteral("Title")); }},
        {"a blank tagline leaves the tagline",
         R"({"platform_tagline": "   "})",
         [](const auto& b) { EXPECT_EQ(b.tagline(), QStringLiteral("Online inventory management system")); }},
        {"support contacts from the root keys",
         R"({"support_whatsapp": "+1555", "email": "root@example.com"})",
         [](const auto& b) {
             // With no platform block in the answer, the phone number is taken from
             // support_whatsapp and the address from the plain email key.
             EXPECT_EQ(b.supportPhone(), QStringLiteral("+1555"));
             EXPECT_EQ(b.supportEmail(), QStringLiteral("root@example.com"));
         }},
        {"show_app_version no empties the version even when one is sent",
         R"({"show_app_version": "no", "app_version": "9.9"})",
         [](const auto& b) {
             // Turning the version off wins over the "9.9" sent in the same answer: the getter
             // gives empty text, so callers need not check the flag themselves.
             EXPECT_FALSE(b.showAppVersion());
             EXPECT_TRUE(b.appVersion().isEmpty());
         }},
        {"version from the later root keys",
         R"({"build_version": "b-77"})",
         [](const auto& b) { EXPECT_EQ(b.appVersion(), QStringLiteral("b-77")); }},
        {"an empty theme primary hides a valid root brand colour",
         R"({"theme": {"primary": ""}, "brand_color": "#123456"})",
         [](const auto& b) { EXPECT_EQ(b.primaryColor(), hex("#F95700")); }},
        {"a null theme primary lets the root brand colour through",
         R"({"theme": {"daxel_app_brand_color": null, "primary": null}, "brand_color": "123456"})",
         [](const auto& b) { EXPECT_EQ(b.primaryColor(), hex("#123456")); }},
        {"the brand key of the theme comes first",
         R"({"theme": {"daxel_app_brand_color": "#ABCDEF", "primary": "#111111"}, "daxel_app_brand_color": "#222222"})",
         [](const auto& b) { EXPECT_EQ(b.primaryColor(), hex("#ABCDEF")); }},
        {"show_tagline: the number 1 is true",
         R"({"show_tagline": 1})", [](const auto& b) { EXPECT_TRUE(b.showTagline()); }},
        {"show_tagline: maybe keeps the current value",
         R"({"show_tagline": "maybe"})", [](const auto& b) { EXPECT_FALSE(b.showTagline()); }},
        {"the root banner flag wins even when unusable",
         R"({"show_auth_banner": "perhaps", "platform": {"show_auth_banner": true}})",
         [](const auto& b) { EXPECT_FALSE(b.showAuthBanner()); }},
        {"landing: the daxel key of the platform before the plain root key",
         R"({"platform": {"daxel_landing_page_enabled": false}, "landing_page_enabled": true})",
         [](const auto& b) { EXPECT_FALSE(b.landingEnabled()); }},
        {"the favicon of the root when the platform has none",
         R"({"platform": {}, "favicon_url": " https://cdn.example/f.ico "})",
         [](const auto& b) { EXPECT_EQ(b.faviconUrl(), QStringLiteral("https://cdn.example/f.ico")); }},
    };
    for (const Case& c : cases) {
        // The checks sit in lambdas that don't know their row, so the trace adds the row's name to
        // a failure.
        SCOPED_TRACE(c.name);
        // Each row gets its own directory and provider, so it starts from the defaults and cannot
        // see what an earlier row merged.
        QTemporaryDir d;
        AppPreferences p(d.filePath(QStringLiteral("prefs.ini")));
        PlatformBrandingProvider b(p);
        b.merge(json::parse(std::string_view(c.body)).as_object());
        c.check(b);
    }
}

TEST_F(PlatformBrandingTest, ABlankLogoClearsTheStoredOne)
{
    // The logo sits in the platform block and the banner at the root, so both places are shown to
    // fill and store an image address.
    answerText(R"({"platform": {"logo_url": "https://cdn.example/a.png"}, "auth_banner_url": "https://cdn.example/b.jpg"})");
    PlatformBrandingProvider b(*prefs);
    run(b.refresh(*api));
    EXPECT_TRUE(b.hasLogo());
    EXPECT_TRUE(stored("logo_url"));
    EXPECT_TRUE(stored("auth_banner_url"));

    // This answer blanks the logo and does not mention the banner at all, yet both are cleared
    // below. Image addresses therefore follow the latest answer, while a blank tagline keeps its
    // earlier text.
    answerText(R"({"platform": {"logo_url": "  "}})");
    run(b.refresh(*api));
    EXPECT_FALSE(b.hasLogo());
    EXPECT_FALSE(b.authBannerUrl());
    // Clearing also removes the stored keys; otherwise the next load would bring the old images
    // back.
    EXPECT_FALSE(stored("logo_url"));
    EXPECT_FALSE(stored("auth_banner_url"));
}

TEST_F(PlatformBrandingTest, FailedRequestsLeaveEverythingAsItWas)
{
    PlatformBrandingProvider b(*prefs);
    b.load();
    QSignalSpy spy(&b, &PlatformBrandingProvider::changed);
    // First of three kinds of failure: an error status whose body is still valid JSON. Its content
    // must not be merged.
    server.posRoute("GET", QStringLiteral("/auth/branding"), ServerReply::json(json::Object{{"message", "down"}}, 503));
    run(b.refresh(*api));
    // Here the server does answer, but with a body that isn't JSON.
    server.posRoute("GET", QStringLiteral("/auth/branding"), ServerReply::text("<html>maintenance</html>"));
    run(b.refresh(*api));
    // Stopping the server comes last, since the two replies above need it running. The final
    // refresh then finds nobody to answer.
    server.stop();
    run(b.refresh(*api));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(b.name(), QStringLiteral("Merka-POS"));
    EXPECT_FALSE(storedAnything());
}

TEST_F(PlatformBrandingTest, LoadOverlaysStoredValues)
{
    // Values are written before the provider loads them. A blank name and an unreadable colour
    // fall back to their defaults one by one, without spoiling the good values next to them.
    store("name", "   ");
    store("tagline", " Tills for all ");
    store("primary_color", "not a colour");
    store("accent_color", "#10B981");
    store("show_app_version", "false");
    store("show_tagline", "");
    store("header_inline", "false");
    PlatformBrandingProvider b(*prefs);
    b.load();
    EXPECT_EQ(b.name(), QStringLiteral("Merka-POS"));
    EXPECT_EQ(b.tagline(), QStringLiteral("Tills for all"));
    EXPECT_EQ(b.primaryColor(), hex("#F95700"));
    EXPECT_EQ(b.accentColor(), hex("#10B981"));
    EXPECT_FALSE(b.showAppVersion());
    // The stored flag hides the version just as a flag from the server does, even though no
    // version was stored.
    EXPECT_TRUE(b.appVersion().isEmpty());
    EXPECT_FALSE(b.showTagline());
    EXPECT_FALSE(b.headerInline());
}

TEST_F(PlatformBrandingTest, AStoredFlagThatIsNoFlagStopsTheFlagsThere)
{
    // The flags are read in a fixed order: show_auth_banner, then landing_enabled, then
    // show_app_version. The first is taken, the second cannot be read, and the third is never
    // reached although its text is valid.
    store("show_auth_banner", "true");
    store("landing_enabled", "sometimes");
    store("show_app_version", "false");
    store("name", "Kasa");
    PlatformBrandingProvider b(*prefs);
    QSignalSpy spy(&b, &PlatformBrandingProvider::changed);
    b.load();
    // The unreadable flag doesn't abort load as a whole: the name is still taken and the signal
    // still goes out once.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(b.name(), QStringLiteral("Kasa"));
    EXPECT_TRUE(b.showAuthBanner());
    EXPECT_TRUE(b.landingEnabled());
    EXPECT_TRUE(b.showAppVersion()); // read after the broken key: keeps its default
    EXPECT_EQ(b.appVersion(), QStringLiteral("Merka-POS v1.0.6"));
}

TEST_F(PlatformBrandingTest, UpdateBrandColorNotifiesAndStores)
{
    PlatformBrandingProvider b(*prefs);
    QSignalSpy spy(&b, &PlatformBrandingProvider::changed);
    b.updateBrandColor(hex("#7C3AED"));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(stored("primary_color"), QStringLiteral("#7C3AED"));
    // From here on writes fail. The new colour must still apply in memory, so the check below asks
    // the provider and not the preferences.
    prefs->setFailing(true);
    b.updateBrandColor(hex("#000000"));
    EXPECT_EQ(b.primaryColor(), hex("#000000"));
}

TEST_F(PlatformBrandingTest, TheDemoServerDescribesAPlatform)
{
    testserver::DemoTenant demo;
    demo.install(server);
    PlatformBrandingProvider b(*prefs);
    run(b.refresh(*api));
    // The demo name and primary colour equal the defaults, so they alone would not prove that the
    // answer arrived. The headline, the tagline flag, which is off by default, and the stored
    // headline do.
    EXPECT_EQ(b.name(), QStringLiteral("Merka-POS"));
    EXPECT_EQ(b.headline(), QStringLiteral("Run every counter from one screen"));
    EXPECT_EQ(b.primaryColor(), hex("#F95700"));
    EXPECT_TRUE(b.showTagline());
    EXPECT_TRUE(stored("headline"));

    // The sign-in configuration is fetched directly through the API client, because the branding
    // provider takes no part in it.
    const json::Object config = run(api->get(QStringLiteral("/auth/auth-config")));
    const json::Array accounts = json::readArray(config, "demo_accounts");
    // An ASSERT, because the next line indexes the first account and must not run on an empty
    // array.
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(json::readString(accounts[0].as_object(), "email"), demo.ownerLogin());
    EXPECT_TRUE(json::readBool(config, "demo_mode"));
}

} // namespace
