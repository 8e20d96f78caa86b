/*
 * Works out the landing page's colours. The overload taking a theme holder unpacks it and passes
 * the parts to the second one, which picks the light or dark set and reads the brand colours from
 * their text form.
 */
#include "features/landing/LandingThemeTokens.h"

#include "core/config/ThemeProvider.h"

LandingThemeTokens LandingThemeTokens::resolve(const LandingBranding& branding, const ThemeProvider* theme,
                                               bool systemIsDark)
{
    if (!theme)
        return resolve(branding, ThemeMode::system, systemIsDark, false, QColor());
    return resolve(branding, theme->themeMode(), systemIsDark, theme->hasBrandColor(), theme->primaryColor());
}

LandingThemeTokens LandingThemeTokens::resolve(const LandingBranding& branding, ThemeMode mode, bool systemIsDark,
                                               bool hasBrandColor, const QColor& chosenPrimary)
{
    LandingThemeTokens t;
    t.isDark = mode == ThemeMode::dark || (mode == ThemeMode::system && systemIsDark);
    auto rgb = [](QRgb value) { return QColor(QRgb(0xFF000000u | value)); };
    t.pageBackground = rgb(t.isDark ? 0x0B1120 : 0xF8FAFC);
    t.sectionBackground = rgb(t.isDark ? 0x0F172A : 0xF1F5F9);
    t.surface = rgb(t.isDark ? 0x131D2D : 0xFFFFFF);
    t.border = rgb(t.isDark ? 0x1E293B : 0xE2E8F0);
    t.textPrimary = rgb(t.isDark ? 0xF8FAFC : 0x0F172A);
    t.textMuted = rgb(t.isDark ? 0x94A3B8 : 0x64748B);
    // A chosen colour is used as it is and the branding text is then not parsed. The accent has no
    // such override.
    t.primary = hasBrandColor ? chosenPrimary : parseColorStatic(branding.primaryColor, rgb(0x10B981));
    t.accent = parseColorStatic(branding.accentColor, rgb(0x38BDF8));
    return t;
}

QColor LandingThemeTokens::parseColorStatic(const QString& text, const QColor& fallback)
{
    if (text.isEmpty())
        return fallback;
    QString hex = text;
    // Both "38BDF8" and "#38BDF8" lack an alpha. The second becomes "ff#38BDF8" here, which is why
    // the "#" is looked for at any position below; removing it leaves "ff38BDF8".
    if (hex.size() == 6 || hex.size() == 7)
        hex.prepend(QStringLiteral("ff"));
    const qsizetype hash = hex.indexOf(u'#');
    if (hash >= 0)
        hex.remove(hash, 1);
    bool ok = false;
    const qulonglong value = hex.toULongLong(&ok, 16);
    if (!ok || hex.isEmpty())
        return fallback;
    // A longer number keeps its lowest 32 bits.
    return QColor::fromRgba(QRgb(value & 0xFFFFFFFFull));
}
