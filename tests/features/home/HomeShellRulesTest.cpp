/*
 * Checks the small display rules of the home shell: rail width, store label, user initials, badge
 * text and bottom bar glyphs. Each rule is called directly with plain values, so no window is
 * needed.
 */
#include "features/home/HomeChrome.h"
#include "features/home/HomeShellRules.h"

#include "core/stores/StoreBranch.h"

#include <gtest/gtest.h>

TEST(HomeShellRules, RailWidthFollowsTheWindow)
{
    // Below 1024 the widths agree with 40 percent of the window held between 72 and 88: 150 gives
    // 60, raised to 72, and 200 gives 80. From 1024 on the rail is 264.
    const std::vector<std::pair<double, double>> cases{{150, 72}, {200, 80}, {220, 88}, {600, 88},
                                                       {1000, 88}, {1023, 88}, {1024, 264}, {1280, 264}};
    for (const auto& [window, slot] : cases)
        EXPECT_DOUBLE_EQ(HomeShellRules::dockRailWidth(window), slot) << window;
}

TEST(HomeShellRules, StoreLabelsInitialsAndBadges)
{
    StoreBranch store;
    store.name = QStringLiteral("Main");
    EXPECT_EQ(HomeShellRules::storeLabel(store, std::nullopt), QStringLiteral("Main"));
    // A short name wins over the name and is cut to four characters.
    store.shortName = QStringLiteral("Downtown");
    EXPECT_EQ(HomeShellRules::storeLabel(store, std::nullopt), QStringLiteral("Down"));
    CompanyModel company;
    company.name = QStringLiteral("Acme");
    EXPECT_EQ(HomeShellRules::storeLabel(std::nullopt, company), QStringLiteral("Acme"));
    EXPECT_EQ(HomeShellRules::storeLabel(std::nullopt, std::nullopt), QStringLiteral("Merk"));

    // Runs of spaces count as one break, and only the first two words give a letter.
    EXPECT_EQ(HomeShellRules::initials(QStringLiteral("  ada   lovelace  byron ")), QStringLiteral("AL"));
    EXPECT_EQ(HomeShellRules::initials(QStringLiteral("   ")), QStringLiteral("U"));
    EXPECT_EQ(HomeShellRules::initials(std::nullopt), QStringLiteral("U"));

    EXPECT_EQ(HomeChrome::badgeText(0), QString());
    EXPECT_EQ(HomeChrome::badgeText(99), QStringLiteral("99"));
    EXPECT_EQ(HomeChrome::badgeText(100), QStringLiteral("99+"));
}

TEST(HomeShellRules, BottomBarGlyphsMatchWordsInsideNames)
{
    // Comparing code points leaves the icon style out. Matching ignores case and outer spaces, so
    // "Address_Book" hits "add".
    auto code = [](const char* name) { return HomeShellRules::navIcon(QString::fromLatin1(name)).codePoint; };
    auto named = [](const char* name) { return HomeShellRules::glyph(QString::fromLatin1(name)).codePoint; };
    EXPECT_EQ(code("purchase_orders"), named("shopping_bag"));
    EXPECT_EQ(code("Address_Book"), named("add"));
    EXPECT_EQ(code(" HOME "), named("home"));
    EXPECT_EQ(code("menu"), named("more_horiz"));
    EXPECT_EQ(HomeShellRules::navIcon(QStringLiteral("inventory_2")),
              SduiIconRegistry::resolve(std::optional<QString>(QStringLiteral("inventory_2")), SduiIconRegistry::fallbackIcon()));
}
