/*
 * Checks how the dock position, the page transition and the dashboard layout are named, kept and
 * announced. Names are looked up exactly, and an unknown one gives a default, whether it is passed
 * in directly or found by load(). A setter changes the value, emits changed and then writes the
 * name, so the preferences trail the provider by a moment and a failed write loses nothing in
 * memory. The provider tests work on a preferences file in a temporary directory.
 */
#include "core/config/NavDockProvider.h"
#include "core/config/PageTransitionSpec.h"
#include "core/storage/AppPreferences.h"
#include "core/utils/BlockingWait.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class NavDockProviderTest : public ::testing::Test {
protected:
    void SetUp() override { prefs = std::make_unique<AppPreferences>(dir.filePath(QStringLiteral("prefs.ini"))); }

    std::optional<QString> stored(const char* key) { return prefs->readText(QString::fromLatin1(key)); }

    // Declared before prefs so that the directory is removed after prefs is gone.
    QTemporaryDir dir;
    std::unique_ptr<AppPreferences> prefs;
};

TEST(NavDockNames, NamesRoundTripInOrderAndUnknownNamesGiveTheDefault)
{
    // The lists repeat the order of the allNavDockPositions array and its siblings, so reordering
    // one of those breaks the pairing by index.
    const QStringList docks{"left", "top", "right", "bottom"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(nameOf(allNavDockPositions[i]), docks[i]);
        EXPECT_EQ(navDockPositionFromName(docks[i]), allNavDockPositions[i]);
    }
    const QStringList transitions{"slide", "fade", "scale", "none"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(nameOf(allPageTransitions[i]), transitions[i]);
        EXPECT_EQ(pageTransitionFromName(transitions[i]), allPageTransitions[i]);
    }
    const QStringList layouts{"posh", "kelmo", "redesigned"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(nameOf(allDashboardLayouts[i]), layouts[i]);
        EXPECT_EQ(dashboardLayoutFromName(layouts[i]), allDashboardLayouts[i]);
    }
    // Names are matched exactly, case included.
    for (const char* odd : {"Right", " top", "", "middle"})
        EXPECT_EQ(navDockPositionFromName(QString::fromLatin1(odd)), NavDockPosition::left) << odd;
    for (const char* odd : {"Fade", "zoom", ""})
        EXPECT_EQ(pageTransitionFromName(QString::fromLatin1(odd)), AppPageTransition::slide) << odd;
    // Layouts fall back to the last entry, redesigned, while docks and transitions fall back to
    // their first.
    for (const char* odd : {"Kelmo", "POSH", ""})
        EXPECT_EQ(dashboardLayoutFromName(QString::fromLatin1(odd)), DashboardLayout::redesigned) << odd;
    EXPECT_EQ(labelKeyOf(NavDockPosition::bottom), QStringLiteral("navDockBottom"));
    EXPECT_EQ(titleOf(DashboardLayout::kelmo), QStringLiteral("Analytics board (dark)"));
    EXPECT_EQ(titleOf(AppPageTransition::none), QStringLiteral("Instant"));
}

TEST(PageTransitionSpecs, SlideFadeAndNoneMoveAsDescribed)
{
    const auto slide = PageTransitionSpec::of(AppPageTransition::slide);
    EXPECT_EQ(slide.durationMs, 320);
    // The two pages move on the same axis: the new one starts at 1.0, the one beneath ends at
    // -0.28 and fades to 0.6.
    EXPECT_DOUBLE_EQ(slide.enterFromOffsetX, 1.0);
    EXPECT_TRUE(slide.animatesUnderneath);
    EXPECT_DOUBLE_EQ(slide.underneathToOffsetX, -0.28);
    EXPECT_DOUBLE_EQ(slide.underneathToOpacity, 0.6);
    EXPECT_EQ(slide.forwardCurve.type(), QEasingCurve::OutCubic);
    EXPECT_EQ(slide.reverseCurve.type(), QEasingCurve::InCubic);

    const auto fade = PageTransitionSpec::of(AppPageTransition::fade);
    EXPECT_EQ(fade.durationMs, PageTransitionSpec::defaultDurationMs);
    EXPECT_DOUBLE_EQ(fade.enterFromScale, 0.92);
    EXPECT_DOUBLE_EQ(fade.enterFromOpacity, 0.0);
    EXPECT_FALSE(fade.animatesUnderneath);
    // Ease-out: ahead of linear halfway through; ease-in behind it.
    EXPECT_GT(fade.forwardCurve.valueForProgress(0.5), 0.5);
    // The fade checks fix the shape and not the type of curve: an OutCubic would give 0.875 at
    // halfway and an InCubic 0.125.
    EXPECT_LT(fade.reverseCurve.valueForProgress(0.5), 0.5);

    EXPECT_EQ(PageTransitionSpec::of(AppPageTransition::none).durationMs, 0);
    EXPECT_LT(PageTransitionSpec::of(AppPageTransition::scale).enterFromScale, 1.0);
}

TEST_F(NavDockProviderTest, LoadWithNothingStoredKeepsTheDefaultsAndNotifiesOnce)
{
    NavDockProvider provider(*prefs);
    QSignalSpy spy(&provider, &NavDockProvider::changed);
    blockingWait(provider.load());
    // The signal comes even though no value changed.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(provider.position(), NavDockPosition::left);
    EXPECT_EQ(provider.transition(), AppPageTransition::slide);
    EXPECT_EQ(provider.dashboardLayout(), DashboardLayout::redesigned);
}

TEST_F(NavDockProviderTest, LoadReadsStoredNamesAndOddNamesFallBackToDefaults)
{
    // One good name beside two odd ones: "warp" is unknown and "Kelmo" has the wrong case, yet
    // "bottom" is still taken, so one bad entry does not spoil the others.
    prefs->writeText(AppPreferences::navDockPositionKey, QStringLiteral("bottom"));
    prefs->writeText(AppPreferences::pageTransitionKey, QStringLiteral("warp"));
    prefs->writeText(AppPreferences::dashboardLayoutKey, QStringLiteral("Kelmo"));
    NavDockProvider provider(*prefs);
    blockingWait(provider.load());
    EXPECT_EQ(provider.position(), NavDockPosition::bottom);
    EXPECT_EQ(provider.transition(), AppPageTransition::slide);
    EXPECT_EQ(provider.dashboardLayout(), DashboardLayout::redesigned);

    prefs->writeText(AppPreferences::dashboardLayoutKey, QStringLiteral("kelmo"));
    blockingWait(provider.load());
    EXPECT_EQ(provider.dashboardLayout(), DashboardLayout::kelmo);
}

TEST_F(NavDockProviderTest, SettersNotifyBeforeStoringAndEqualValuesDoNothing)
{
    NavDockProvider provider(*prefs);
    // Holds what the preferences had for the dock position at the moment of each signal, which
    // shows the order of announcing and writing.
    std::vector<std::optional<QString>> storedAtNotify;
    QObject::connect(&provider, &NavDockProvider::changed,
                     [&] { storedAtNotify.push_back(stored(AppPreferences::navDockPositionKey)); });

    // Left is the default already, so this call neither signals nor writes, and the key stays
    // absent.
    provider.setPosition(NavDockPosition::left);
    EXPECT_TRUE(storedAtNotify.empty());
    EXPECT_FALSE(stored(AppPreferences::navDockPositionKey));

    provider.setPosition(NavDockPosition::top);
    ASSERT_EQ(storedAtNotify.size(), 1u);
    EXPECT_FALSE(storedAtNotify[0]); // listeners see the new value before it is written
    EXPECT_EQ(stored(AppPreferences::navDockPositionKey), QStringLiteral("top"));

    provider.setTransition(AppPageTransition::none);
    provider.setDashboardLayout(DashboardLayout::posh);
    // Three signals in total, as the listener runs for changes of the other two settings as well.
    EXPECT_EQ(storedAtNotify.size(), 3u);
    EXPECT_EQ(stored(AppPreferences::pageTransitionKey), QStringLiteral("none"));
    EXPECT_EQ(stored(AppPreferences::dashboardLayoutKey), QStringLiteral("posh"));

    NavDockProvider again(*prefs);
    blockingWait(again.load());
    EXPECT_EQ(again.position(), NavDockPosition::top);
    EXPECT_EQ(again.transition(), AppPageTransition::none);
    EXPECT_EQ(again.dashboardLayout(), DashboardLayout::posh);
}

TEST_F(NavDockProviderTest, AFailingStoreKeepsTheChangeInMemory)
{
    NavDockProvider provider(*prefs);
    // Comes before the setter so that its write fails, which must not stop the signal or undo the
    // value.
    prefs->setFailing(true);
    QSignalSpy spy(&provider, &NavDockProvider::changed);
    provider.setDashboardLayout(DashboardLayout::kelmo);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(provider.dashboardLayout(), DashboardLayout::kelmo);
    blockingWait(provider.load()); // failed reads count as missing
    // A missing value leaves the current one alone, so kelmo stays and does not go back to
    // redesigned.
    EXPECT_EQ(provider.dashboardLayout(), DashboardLayout::kelmo);
}

} // namespace
