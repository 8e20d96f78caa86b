/*
 * Drives a navigation tile the way a user would, finding its parts by object name and clicking
 * them, then asks it whether it is open. The inputs helper builds the keys, title and children
 * that a tile is made from, and settle lets a toggle finish before visibility and height are read.
 * Swapping in new inputs on a living tile is covered too.
 */
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SplitNavigationTile.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The children are created without a parent and no pointer to them is kept here, so they belong to
// whoever receives the inputs.
SplitNavigationTileInputs inputs(int children, bool initiallyExpanded)
{
    SplitNavigationTileInputs in;
    in.rowKey = QStringLiteral("navRow_sales");
    in.expandKey = QStringLiteral("navExpand_sales");
    in.title = QStringLiteral("Sales");
    in.initiallyExpanded = initiallyExpanded;
    for (int i = 0; i < children; ++i)
        in.children.append(new PlainLabel(QStringLiteral("Child %1").arg(i)));
    return in;
}

// The 80 ms on top of the animation length are slack for late timers. qWait keeps the event loop
// running meanwhile, without which the animation could not advance.
void settle() { QTest::qWait(SplitNavigationTile::animationMs + 80); }

TEST(SplitNavigationTileTest, WithoutChildrenThereIsNoExpandButtonAndATapChangesNothing)
{
    // Marked as initially open on purpose: without children the mark must have no effect.
    SplitNavigationTile tile(inputs(0, true));
    tile.resize(280, 100);
    tile.show();
    EXPECT_EQ(tile.findChild<QToolButton*>(QStringLiteral("navExpand_sales")), nullptr);
    EXPECT_EQ(tile.childArea(), nullptr);
    EXPECT_FALSE(tile.isExpanded());
    QWidget* row = tile.findChild<QWidget*>(QStringLiteral("navRow_sales"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    settle();
    EXPECT_FALSE(tile.isExpanded());
}

TEST(SplitNavigationTileTest, TheButtonAndTheRowToggleTheSubmenuWithMatchingTooltips)
{
    SplitNavigationTile tile(inputs(2, false));
    tile.resize(280, 200);
    tile.show();
    QToolButton* expand = tile.findChild<QToolButton*>(QStringLiteral("navExpand_sales"));
    ASSERT_NE(expand, nullptr);
    EXPECT_FALSE(tile.isExpanded());
    // The area is used without a null check, so a tile with children must have one even while it
    // is closed.
    EXPECT_FALSE(tile.childArea()->isVisible());
    EXPECT_EQ(expand->toolTip(), QStringLiteral("Expand submenu"));

    QTest::mouseClick(expand, Qt::LeftButton);
    settle();
    EXPECT_TRUE(tile.isExpanded());
    EXPECT_TRUE(tile.childArea()->isVisible());
    // Visibility alone would also hold for an area stuck at zero height.
    EXPECT_GT(tile.childArea()->height(), 0);
    EXPECT_EQ(expand->toolTip(), QStringLiteral("Collapse submenu"));

    // The row closes what the button opened, so both act on the same open state.
    QTest::mouseClick(tile.findChild<QWidget*>(QStringLiteral("navRow_sales")), Qt::LeftButton);
    settle();
    EXPECT_FALSE(tile.isExpanded());
    EXPECT_FALSE(tile.childArea()->isVisible());
}

TEST(SplitNavigationTileTest, TheOpenStateFollowsNewInputs)
{
    // Starts open only when marked and with children.
    SplitNavigationTile tile(inputs(1, true));
    EXPECT_TRUE(tile.isExpanded());

    // Losing its children while open closes it.
    tile.setInputs(inputs(0, false));
    EXPECT_FALSE(tile.isExpanded());

    // Marked again with children (the current page moved into the branch): it opens.
    tile.setInputs(inputs(2, false));
    EXPECT_FALSE(tile.isExpanded());
    tile.setInputs(inputs(2, true));
    EXPECT_TRUE(tile.isExpanded());
}

} // namespace
