/*
 * Checks the desktop frame, which stacks a page, a one-pixel divider and the sync status bar, and
 * the swapping of its page.
 */
#include "core/widgets/DesktopChrome.h"

#include "core/services/sync/widgets/SyncStatusBar.h"
#include "core/widgets/PlainLabel.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

TEST(DesktopChromeTest, ThePageFillsTheSpaceAboveADividerAndTheSyncBar)
{
    auto* page = new PlainLabel(QStringLiteral("Page"));
    DesktopChrome chrome(page);
    chrome.resize(1280, 800);
    chrome.show();
    QTest::qWait(10);

    QWidget* divider = chrome.findChild<QWidget*>(QStringLiteral("desktopChromeDivider"));
    ASSERT_NE(divider, nullptr);
    ASSERT_NE(chrome.statusBar(), nullptr);
    EXPECT_EQ(chrome.content(), page);
    EXPECT_EQ(divider->height(), 1);
    EXPECT_EQ(page->geometry().top(), 0);
    EXPECT_EQ(page->width(), 1280);
    // QRect::bottom() is top + height - 1, so a neighbour without a gap starts at bottom() + 1. By
    // the same rule the last row of the 800-pixel frame is 799.
    EXPECT_EQ(divider->geometry().top(), page->geometry().bottom() + 1);
    EXPECT_EQ(chrome.statusBar()->geometry().top(), divider->geometry().bottom() + 1);
    EXPECT_EQ(chrome.statusBar()->geometry().bottom(), 799);
    chrome.grab().save(QStringLiteral("/tmp/chrome-desktop-chrome.png"));
}

TEST(DesktopChromeTest, WithoutAPageTheFrameHoldsAnEmptyBoxAndContentCanBeReplaced)
{
    DesktopChrome chrome;
    ASSERT_NE(chrome.content(), nullptr);
    EXPECT_EQ(chrome.content()->objectName(), QStringLiteral("desktopChromeEmpty"));

    // A QPointer turns null when its object is deleted, so the test can see the old box go without
    // touching freed memory.
    QPointer<QWidget> empty = chrome.content();
    auto* page = new PlainLabel(QStringLiteral("Next"));
    chrome.setContent(page);
    EXPECT_EQ(chrome.content(), page);
    // deleteLater() only posts an event, and no event loop runs here, so deferred deletions are
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(empty.isNull());
}
