#pragma once
// Window-size classes and grid breakpoints, in logical pixels: below 600 mobile, below 1024 tablet,
// from 1024 desktop.

#include <QString>

enum class ScreenSize { mobile, tablet, desktop };

// "ScreenSize.mobile", "ScreenSize.tablet", "ScreenSize.desktop".
QString toString(ScreenSize size);

// The class of a window width; NaN counts as mobile.
ScreenSize screenSizeOf(double windowWidth);
// True from 600 pixels of window width.
bool isWide(double windowWidth);
// Columns of a grid for the width the grid has: 2 below 600, 3 below 1024, else `desktop`.
int gridColumnsFor(double width, int desktop = 5);
