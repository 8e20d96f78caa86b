/*
 * Checks the splash view against a real branding provider that reads a preferences file in a
 * temporary directory. A test stores a splash colour, builds the view from the loaded provider and
 * reads back its colours, label texts and painted pixels. Two tests then change the branding or
 * the translations while the view exists and expect it to follow. Translations live in
 * process-wide singletons, so they are reset before and after each test.
 */
#include "core/config/PlatformBrandingProvider.h"
#include "core/services/DynamicStringService.h"
#include "core/services/TranslationsCache.h"
#include "core/storage/AppPreferences.h"
#include "features/auth/screens/AuthSplashView.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QColor hex(const char* text) { return QColor(QString::fromLatin1(text)); }

// A branding whose stored splash colour (and name) the test chose.
class AuthSplashViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefs = std::make_unique<AppPreferences>(dir.filePath(QStringLiteral("prefs.ini")));
        TranslationsCache::instance().clear();
        DynamicStringService::instance().activate(QStringLiteral("en"));
    }
    void TearDown() override
    {
        TranslationsCache::instance().clear();
        DynamicStringService::instance().activate(QStringLiteral("en"));
    }

    // Stores the values first and loads them afterwards, so the provider starts from preferences
    // as it would after an earlier run. Each call replaces the provider, so a view built on the
    // former one must be gone by then; the colour test keeps its view inside the loop body for
    // that reason.
    PlatformBrandingProvider& branding(const char* splash, const char* name = nullptr)
    {
        prefs->writeText(PlatformBrandingProvider::key("splash_bg"), QString::fromLatin1(splash));
        if (name)
            prefs->writeText(PlatformBrandingProvider::key("name"), QString::fromUtf8(name));
        provider = std::make_unique<PlatformBrandingProvider>(*prefs);
        provider->load();
        return *provider;
    }

    // The marker text keeps a label that does not exist apart from one that is merely blank, and
    // shows up in the failure output.
    static QString text(const QWidget& splash, const char* name)
    {
        const auto* label = splash.findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<missing>");
    }

    // Members are destroyed in reverse order: the provider goes before the preferences it was
    // built on, and the directory holding the file goes last.
    QTemporaryDir dir;
    std::unique_ptr<AppPreferences> prefs;
    std::unique_ptr<PlatformBrandingProvider> provider;
};

TEST_F(AuthSplashViewTest, TextColourFollowsTheLuminanceOfTheSplashColour)
{
    struct Case {
        const char* splash;
        const char* foreground;
    };
    // #BCBCBC has a relative luminance just above 0.5, #BBBBBB just below.
    const Case cases[] = {
        {"#0F172A", "#FFFFFF"}, {"#FFFFFF", "#0F172A"}, {"#F8FAFC", "#0F172A"},
        {"#BCBCBC", "#0F172A"}, {"#BBBBBB", "#FFFFFF"}, {"#F95700", "#FFFFFF"},
    };
    // By the WCAG formula #BCBCBC comes to about 0.503 and gets dark text, #BBBBBB to about 0.497
    // and gets white. The orange #F95700 looks bright but reaches only about 0.27, so it gets
    // white as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.splash);
        EXPECT_EQ(AuthSplashView::foregroundFor(hex(c.splash)), hex(c.foreground));
        AuthSplashView splash(&branding(c.splash));
        EXPECT_EQ(splash.background(), hex(c.splash));
        EXPECT_EQ(splash.foreground(), hex(c.foreground));
        // The tolerance allows for alpha being stored in steps: 0.7 in eight bits is 179/255,
        // about 0.702.
        EXPECT_NEAR(splash.secondaryForeground().alphaF(), 0.7, 0.005);
    }
}

TEST_F(AuthSplashViewTest, PaintsTheSplashColourAndShowsTheBrandingTexts)
{
    AuthSplashView splash(&branding("#FFFFFF", "Acme POS"));
    splash.resize(1280, 800);
    const QImage image = splash.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(5, 5)), hex("#FFFFFF"));

    EXPECT_EQ(text(splash, "splashTitle"), QStringLiteral("Acme POS"));
    EXPECT_EQ(text(splash, "splashSubtitle"), QStringLiteral("Point of Sale & Business Operations"));
    EXPECT_EQ(text(splash, "splashLoading"), QStringLiteral("Loading workspace & syncing database..."));
    EXPECT_NE(splash.findChild<QLabel*>(QStringLiteral("splashIcon")), nullptr) << "no logo: the storefront icon";
}

TEST_F(AuthSplashViewTest, WithoutAPlatformNameShowsTheFallbackTitleTranslated)
{
    AuthSplashView splash(nullptr);
    EXPECT_EQ(text(splash, "splashTitle"), QStringLiteral("Merka Sales CRM & Inventory"));
    EXPECT_EQ(splash.background(), PlatformBrandingProvider::defaultSplashBg());

    // The view is already built at this point, so the title can only change if it reacts to the
    // new translations. The English text itself is the lookup key.
    DynamicStringService::instance().applyFetched(
        QStringLiteral("en"), json::Object{{"Merka Sales CRM & Inventory", "Merka Ventas"}}, std::nullopt);
    EXPECT_EQ(text(splash, "splashTitle"), QStringLiteral("Merka Ventas"));
}

TEST_F(AuthSplashViewTest, FollowsBrandingChanges)
{
    PlatformBrandingProvider& brand = branding("#0F172A");
    AuthSplashView splash(&brand);
    ASSERT_EQ(splash.foreground(), hex("#FFFFFF"));

    // The merged object uses a nested theme with splash_bg_color, unlike the flat splash_bg key
    // written by the helper. The text colour has to be worked out again along with the background.
    brand.merge(json::Object{{"theme", json::Object{{"splash_bg_color", "#FFFFFF"}}}});
    EXPECT_EQ(splash.background(), hex("#FFFFFF"));
    EXPECT_EQ(splash.foreground(), hex("#0F172A"));
}

} // namespace
