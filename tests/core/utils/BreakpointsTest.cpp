/*
 * Fixes the widths at which the layout changes, 600 and 1024, testing each limit and a value just
 * below it. A width that is not a number counts as the smallest class.
 */
#include "core/utils/Breakpoints.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Breakpoints, ClassesAndColumns)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(screenSizeOf(599.9), ScreenSize::mobile);
    EXPECT_EQ(screenSizeOf(600), ScreenSize::tablet);
    EXPECT_EQ(screenSizeOf(1023.9), ScreenSize::tablet);
    EXPECT_EQ(screenSizeOf(1024), ScreenSize::desktop);
    EXPECT_EQ(screenSizeOf(nan), ScreenSize::mobile);
    EXPECT_FALSE(isWide(599.9));
    EXPECT_TRUE(isWide(600));

    EXPECT_EQ(gridColumnsFor(nan), 2);
    EXPECT_EQ(gridColumnsFor(599), 2);
    EXPECT_EQ(gridColumnsFor(600), 3);
    EXPECT_EQ(gridColumnsFor(1024), 5);
    // The second argument gives 4 columns in place of 5 at 1024, but leaves the 3 columns at 800
    // alone.
    EXPECT_EQ(gridColumnsFor(1024, 4), 4);
    EXPECT_EQ(gridColumnsFor(800, 4), 3);

    EXPECT_EQ(toString(ScreenSize::tablet), "ScreenSize.tablet");
}
