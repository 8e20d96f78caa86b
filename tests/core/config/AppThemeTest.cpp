/*
 * Pins the colours that a theme derives from its inputs, from the brightness estimate up to the
 * finished Qt palette and style sheet. The tests build light and dark themes from three optional
 * colours and a primary, then compare the results with fixed hex values. Where a colour is
 * generated from a seed, they check contrast ratios and hue distance instead, because there the
 * relation matters more than the exact shade. Tests share no state, so their order does not
 * matter.
 */
#include "ColorTestSupport.h"

#include "core/config/AppTheme.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(AppTheme, ReadableForegroundFollowsTheEstimatedBrightness)
{
    // The expected foreground is not listed, since it follows from the brightness: white on dark,
    // black on light.
    struct Case {
        const char* colour;
        Brightness brightness;
    };
    // The boundary lies at a relative luminance of about 0.337: mid greys and saturated brand colours are
    // still dark and get white text.
    const Case cases[] = {
        {"#FFFFFF", Brightness::light}, {"#000000", Brightness::dark},  {"#7CC518", Brightness::light},
        {"#F95700", Brightness::dark},  {"#2563EB", Brightness::dark},  {"#FFFF00", Brightness::light},
        {"#808080", Brightness::dark},  {"#9E9E9E", Brightness::light}, {"#16A34A", Brightness::dark},
        {"#0F172A", Brightness::dark},  {"#F8FAFC", Brightness::light}, {"#111827", Brightness::dark},
    };
    for (const Case& c : cases) {
        // The two greys sit on either side of the boundary: #808080 has a luminance of about 0.216
        // and counts as dark, #9E9E9E about 0.342 and counts as light.
        const QColor colour = hex(c.colour);
        EXPECT_EQ(AppTheme::estimateBrightness(colour), c.brightness) << c.colour;
        EXPECT_EQ(AppTheme::readableOn(colour),
                  c.brightness == Brightness::dark ? QColor(Qt::white) : QColor(Qt::black))
            << c.colour;
    }
    EXPECT_NEAR(AppTheme::relativeLuminance(hex("#FFFFFF")), 1.0, 1e-9);
    // Channels are linearised before they are weighed: 128 / 255 is about 0.502, but its luminance
    // is 0.2158.
    EXPECT_NEAR(AppTheme::relativeLuminance(hex("#808080")), 0.2158, 1e-3);
}

TEST(AppTheme, LightAndDarkTakeTheirFixedPalettesAndTheChosenColours)
{
    const QColor primary = hex("#7CC518");
    // The three empty optionals stand, in order, for the secondary colour, the page background and
    // the drawer background. Left empty, they give the defaults checked below.
    const AppTheme light = AppTheme::light(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide, primary);
    const AppTheme dark = AppTheme::dark(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide, primary);

    EXPECT_EQ(light.brightness(), Brightness::light);
    EXPECT_EQ(light.surface(), hex("#FFFFFF"));
    EXPECT_EQ(light.strongText(), hex("#0F172A"));
    EXPECT_EQ(light.bodyText(), hex("#334155"));
    EXPECT_EQ(light.secondaryText(), hex("#64748B"));
    EXPECT_EQ(light.border(), hex("#E2E8F0"));
    EXPECT_EQ(light.inputFill(), hex("#FFFFFF"));
    EXPECT_EQ(light.pageBackground(), hex("#F8FAFC"));
    EXPECT_EQ(light.drawerBackground(), hex("#FFFFFF"));

    EXPECT_EQ(dark.surface(), hex("#131D2D"));
    EXPECT_EQ(dark.strongText(), hex("#F8FAFC"));
    EXPECT_EQ(dark.bodyText(), hex("#CBD5E1"));
    EXPECT_EQ(dark.secondaryText(), hex("#94A3B8"));
    EXPECT_EQ(dark.border(), hex("#1E293B"));
    EXPECT_EQ(dark.inputFill(), hex("#1E293B"));
    EXPECT_EQ(dark.pageBackground(), hex("#0B1120"));
    EXPECT_EQ(dark.drawerBackground(), hex("#131D2D"));

    for (const AppTheme* t : {&light, &dark}) {
        // The seed itself is the primary in both brightnesses, with a readable colour on it.
        EXPECT_EQ(t->colorScheme().primary, primary);
        // #7CC518 counts as light and so takes black text, while the default secondary #16A34A
        // counts as dark and takes white.
        EXPECT_EQ(t->colorScheme().onPrimary, QColor(Qt::black));
        EXPECT_EQ(t->colorScheme().secondary, hex("#16A34A"));
        EXPECT_EQ(t->colorScheme().onSecondary, QColor(Qt::white));
        // The text roles stay readable on the surfaces they are drawn on.
        EXPECT_GE(contrast(t->strongText(), t->surface()), 7.0);
        // The limits are the usual contrast ratios for normal text: 4.5 as the minimum and 7 for
        // the enhanced level.
        EXPECT_GE(contrast(t->bodyText(), t->pageBackground()), 7.0);
        EXPECT_GE(contrast(t->secondaryText(), t->surface()), 4.5);
        EXPECT_GE(contrast(t->snackBarText(), t->snackBarBackground()), 7.0);
    }
    EXPECT_EQ(dark.snackBarBackground(), hex("#1E293B"));
    // The action colour has a different source in each theme: here it equals the default
    // secondary, in the dark theme the primary.
    EXPECT_EQ(light.snackBarAction(), hex("#16A34A"));
    EXPECT_EQ(dark.snackBarAction(), primary);
}

TEST(AppTheme, CanvasAndDrawerColoursShowOnlyInTheThemeOfTheirBrightness)
{
    const QColor primary = hex("#2563EB");
    const auto darkCanvas = hex("#111827");
    const auto lightDrawer = hex("#FEF3C7");
    // Both themes get the same three colours. The dark canvas #111827 shows only in the dark theme
    // and the light drawer #FEF3C7 only in the light one; the other theme keeps its default,
    // #F8FAFC for the page and #131D2D for the drawer.
    const AppTheme light = AppTheme::light(hex("#F59E0B"), darkCanvas, lightDrawer, AppPageTransition::slide, primary);
    const AppTheme dark = AppTheme::dark(hex("#F59E0B"), darkCanvas, lightDrawer, AppPageTransition::slide, primary);
    EXPECT_EQ(light.pageBackground(), hex("#F8FAFC"));
    EXPECT_EQ(dark.pageBackground(), darkCanvas);
    EXPECT_EQ(light.drawerBackground(), lightDrawer);
    EXPECT_EQ(dark.drawerBackground(), hex("#131D2D"));
    EXPECT_EQ(light.colorScheme().secondary, hex("#F59E0B"));
    EXPECT_EQ(light.colorScheme().onSecondary, QColor(Qt::black));
    EXPECT_EQ(dark.colorScheme().onPrimary, QColor(Qt::white));
}

TEST(AppTheme, SeededSchemeKeepsTheSeedHueAndReadableContainers)
{
    // The seeds include a grey without hue and a very bright yellow, where readable pairs are
    // harder to reach than with mid-tone colours.
    for (const char* seed : {"#7CC518", "#F95700", "#2563EB", "#DB2777", "#808080", "#FFFF00"}) {
        for (Brightness b : {Brightness::light, Brightness::dark}) {
            const ColorScheme s = ColorScheme::fromSeed(hex(seed), b);
            const bool light = b == Brightness::light;
            // Light schemes have light containers under dark text, dark schemes the reverse.
            EXPECT_EQ(AppTheme::estimateBrightness(s.primaryContainer), light ? Brightness::light : Brightness::dark)
                << seed;
            EXPECT_GE(contrast(s.onPrimaryContainer, s.primaryContainer), 4.5) << seed;
            EXPECT_GE(contrast(s.onSecondaryContainer, s.secondaryContainer), 4.5) << seed;
            EXPECT_GE(contrast(s.onTertiaryContainer, s.tertiaryContainer), 4.5) << seed;
            EXPECT_GE(contrast(s.onErrorContainer, s.errorContainer), 4.5) << seed;
            EXPECT_GE(contrast(s.onPrimary, s.primary), 4.5) << seed;
            EXPECT_GE(contrast(s.onSurface, s.surface), 7.0) << seed;
        }
    }
    // Containers share the seed's hue (saturated seeds only: greys have none to keep).
    for (const char* seed : {"#F95700", "#2563EB", "#16A34A"}) {
        // hslHue() gives -1 for a grey, so a seed added here needs a real hue.
        const QColor container = ColorScheme::fromSeed(hex(seed), Brightness::light).primaryContainer;
        const int diff = std::abs(container.hslHue() - hex(seed).hslHue());
        // Hue is an angle, so the shorter way round counts: hues 350 and 10 differ by 340, but lie
        // only 360 - 340 = 20 degrees apart.
        EXPECT_LE(std::min(diff, 360 - diff), 25) << seed;
    }
    // The seed is blue, so a red error colour cannot come from its hue.
    const QColor error = ColorScheme::fromSeed(hex("#2563EB"), Brightness::light).error;
    EXPECT_GT(error.red(), 2 * std::max(error.green(), error.blue())); // red whatever the seed
}

TEST(AppTheme, StatusPaletteFollowsTheBrightness)
{
    const QColor p = hex("#2563EB");
    // Empty braces give empty optionals, as std::nullopt does. The theme is a temporary, so the
    // status palette is kept as a copy.
    const auto light = AppTheme::light({}, {}, {}, AppPageTransition::slide, p).statusPalette();
    const auto dark = AppTheme::dark({}, {}, {}, AppPageTransition::slide, p).statusPalette();
    EXPECT_EQ(light.infoAccent, hex("#2563EB"));
    EXPECT_EQ(light.warningContainer, hex("#FEF4E2"));
    EXPECT_EQ(light.dangerAccent, hex("#DC2626"));
    EXPECT_EQ(dark.successContainer, hex("#14351F"));
    EXPECT_EQ(dark.onInfoContainer, hex("#93C5FD"));
    EXPECT_EQ(dark.dangerAccent, hex("#F87171"));
}

TEST(AppTheme, PaletteAndStyleSheetCarryTheRoles)
{
    const QColor primary = hex("#F95700");
    const AppTheme dark = AppTheme::dark(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide, primary);
    // The Qt roles take over theme roles: Window is the page background, WindowText the body text,
    // Base the input fill, Text the strong text and PlaceholderText the secondary text.
    const QPalette pal = dark.palette();
    EXPECT_EQ(pal.color(QPalette::Active, QPalette::Window), hex("#0B1120"));
    EXPECT_EQ(pal.color(QPalette::Active, QPalette::WindowText), hex("#CBD5E1"));
    EXPECT_EQ(pal.color(QPalette::Active, QPalette::Base), hex("#1E293B"));
    EXPECT_EQ(pal.color(QPalette::Active, QPalette::Text), hex("#F8FAFC"));
    EXPECT_EQ(pal.color(QPalette::Active, QPalette::PlaceholderText), hex("#94A3B8"));
    EXPECT_EQ(pal.color(QPalette::Active, QPalette::Highlight), primary);
    EXPECT_EQ(pal.color(QPalette::Active, QPalette::HighlightedText), QColor(Qt::white));
    // 0.38 * 255 = 96.9, rounded to 97.
    EXPECT_EQ(pal.color(QPalette::Disabled, QPalette::Text).alpha(), 97); // 38 %

    // The checks look for literal fragments, so spacing and upper-case hex digits in the generated
    // sheet count.
    const QString qss = dark.styleSheet();
    EXPECT_TRUE(qss.contains(QStringLiteral("QPushButton { background-color: #F95700; color: #FFFFFF;")));
    EXPECT_TRUE(qss.contains(QStringLiteral("border: 2px solid #F95700")));
    // 148, 163, 184 is the secondary text #94A3B8 in decimal, and 0.45 * 255 = 114.75 rounds to
    // 115.
    EXPECT_TRUE(qss.contains(QStringLiteral("rgba(148, 163, 184, 115)"))); // scroll thumb at 45 %
    EXPECT_TRUE(qss.contains(QStringLiteral("max-width: 680px")));
    // 138 of 255 is an opacity of about 54 %.
    EXPECT_EQ(AppTheme::barrierColor().alpha(), 138);
}

} // namespace
