#pragma once
// The light and dark themes of the application, built from the theme holder's colours: a colour scheme
// seeded by the primary colour, the fixed surface and text palettes, the canvas and drawer colours where
// they suit the brightness, and the component rules, given to widgets as a QPalette and a style sheet.
//
// Widgets opt into the component rules the palette cannot express by a dynamic property "role":
// "appBar" (with "scrolledUnder" true while content scrolls under it), "drawer", "card", "divider",
// "heading", "snackBar", "sheet", "dragHandle"; push buttons by "variant": "outlined" or "text"
// (raised and filled buttons need nothing), and "choice" true for one of several checkable options (set on
// every checkable push button without a look of its own by DesktopInputRules).
//
// Apply both halves at the application level (QApplication::setPalette and setStyleSheet): the palette
// serves native painting, the style sheet the shapes and every text colour.

#include "core/config/AppPageTransition.h"
#include "core/config/Brightness.h"
#include "core/config/ColorScheme.h"
#include "core/config/PageTransitionSpec.h"
#include "core/config/StatusPalette.h"

#include <QColor>
#include <QPalette>
#include <QString>

#include <optional>

class AppTheme {
public:
    static AppTheme light(std::optional<QColor> accent, std::optional<QColor> canvas,
                          std::optional<QColor> drawerBg, AppPageTransition transition, const QColor& primary);
    static AppTheme dark(std::optional<QColor> accent, std::optional<QColor> canvas,
                         std::optional<QColor> drawerBg, AppPageTransition transition, const QColor& primary);

    // WCAG relative luminance of the colour's sRGB channels (alpha ignored).
    static double relativeLuminance(const QColor& colour);
    // Light when (L + 0.05)^2 > 0.15, else dark.
    static Brightness estimateBrightness(const QColor& colour);
    // White on a dark colour, black on a light one.
    static QColor readableOn(const QColor& colour);
    // The WCAG contrast ratio of two colours (1 to 21).
    static double contrastRatio(const QColor& a, const QColor& b);
    // Text meant in `ink` (the brand colour) on `background`: the ink itself where it reads (4.5:1), else the
    // ink taken toward readableOn(background) just far enough to read, so a near-white brand on a white bar
    // or a mid blue on a dark one still shows its hue.
    static QColor inkOn(const QColor& ink, const QColor& background);

    // The secondary colour when no accent is set, in both themes.
    static QColor defaultSecondary() { return QColor(QRgb(0xFF16A34A)); }
    // Behind sheets and dialogs.
    static QColor barrierColor() { return QColor(0, 0, 0, 138); }
    static constexpr int sheetMaxWidth = 680;

    Brightness brightness() const { return brightness_; }
    // A theme made for one statement (currentTheme().colorScheme()) hands back a copy: a reference into it
    // would outlive it, and the colours read through it later would be garbage (painted black).
    const ColorScheme& colorScheme() const& { return scheme_; }
    ColorScheme colorScheme() && { return scheme_; }
    StatusPalette statusPalette() const { return StatusPalette::of(brightness_); }
    AppPageTransition transition() const { return transition_; }
    PageTransitionSpec pageTransition() const { return PageTransitionSpec::of(transition_); }

    // Surface of cards, menus, dialogs, sheets and the app bar.
    QColor surface() const { return scheme_.surface; }
    // App bar foreground, headings, selected list text, menu text.
    QColor strongText() const { return scheme_.onSurface; }
    QColor bodyText() const { return bodyText_; }
    // Labels, hints, list icons.
    QColor secondaryText() const { return scheme_.onSurfaceVariant; }
    QColor border() const { return scheme_.outlineVariant; }
    QColor inputFill() const { return inputFill_; }
    // The canvas colour when it suits this brightness, else the palette's page background.
    QColor pageBackground() const { return pageBackground_; }
    // The drawer colour when it suits this brightness, else the palette's drawer background.
    QColor drawerBackground() const { return drawerBackground_; }
    QColor snackBarBackground() const;
    QColor snackBarText() const;
    QColor snackBarAction() const;

    QPalette palette() const;
    QString styleSheet() const;

private:
    static AppTheme build(Brightness brightness, std::optional<QColor> accent, std::optional<QColor> canvas,
                          std::optional<QColor> drawerBg, AppPageTransition transition, const QColor& primary);

    Brightness brightness_ = Brightness::light;
    ColorScheme scheme_;
    QColor bodyText_;
    QColor inputFill_;
    QColor pageBackground_;
    QColor drawerBackground_;
    AppPageTransition transition_ = AppPageTransition::slide;
};
