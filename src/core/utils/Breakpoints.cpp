/*
 * Sorts a width into one of three size classes, and both the wide check and the grid column count
 * build on that one classification, so they switch at the same pixel.
 */
#include "core/utils/Breakpoints.h"

QString toString(ScreenSize size)
{
    switch (size) {
    case ScreenSize::mobile: return QStringLiteral("ScreenSize.mobile");
    case ScreenSize::tablet: return QStringLiteral("ScreenSize.tablet");
    case ScreenSize::desktop: return QStringLiteral("ScreenSize.desktop");
    }
    return {};
}

ScreenSize screenSizeOf(double windowWidth)
{
    // Tested from the larger threshold down; NaN fails both comparisons and falls through to
    // mobile.
    if (windowWidth >= 1024)
        return ScreenSize::desktop;
    if (windowWidth >= 600)
        return ScreenSize::tablet;
    return ScreenSize::mobile;
}

bool isWide(double windowWidth) { return screenSizeOf(windowWidth) != ScreenSize::mobile; }

int gridColumnsFor(double width, int desktop)
{
    switch (screenSizeOf(width)) {
    case ScreenSize::desktop: return desktop;
    case ScreenSize::tablet: return 3;
    case ScreenSize::mobile: break;
    }
    return 2;
}
