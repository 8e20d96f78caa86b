/*
 * Looks the theme up afresh on each call and stores nothing, so code that keeps colours from it
 * must call again after a theme change.
 */
#include "core/widgets/CurrentTheme.h"

#include "core/config/ThemeProvider.h"

AppTheme currentTheme()
{
    if (ThemeProvider* provider = ThemeProvider::current()) {
        return provider->prefersDark() ? provider->darkTheme(AppPageTransition::slide)
                                                         : provider->lightTheme(AppPageTransition::slide);
    }
    return AppTheme::light(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide,
                           ThemeProvider::defaultPrimaryColor());
}
