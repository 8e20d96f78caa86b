#pragma once
// The landing page's colour set for light and dark mode. The primary colour is the one the user or the
// tenant chose when there is one, else the landing content's brand colour.

#include "core/config/ThemeMode.h"
#include "features/landing/LandingData.h"

#include <QColor>
#include <QString>

class ThemeProvider;

struct LandingThemeTokens {
    bool isDark = false;
    QColor pageBackground;
    QColor sectionBackground;
    QColor surface;
    QColor border;
    QColor textPrimary;
    QColor textMuted;
    QColor primary;
    QColor accent;

    // `theme` may be null (the default mode, following the system, and no chosen colour).
    // `systemIsDark`: what the platform prefers while the mode follows the system.
    static LandingThemeTokens resolve(const LandingBranding& branding, const ThemeProvider* theme, bool systemIsDark);
    // The same from the parts of a theme holder.
    static LandingThemeTokens resolve(const LandingBranding& branding, ThemeMode mode, bool systemIsDark,
                                      bool hasBrandColor, const QColor& chosenPrimary);

    // An empty text gives the fallback; a text of 6 or 7 characters gets an opaque alpha in front; the first
    // "#" is dropped; the rest is read as hexadecimal AARRGGBB (a text that is not hexadecimal gives the
    // fallback). "#abc" therefore reads as the fully transparent 0x00000ABC.
    static QColor parseColorStatic(const QString& text, const QColor& fallback);
};
