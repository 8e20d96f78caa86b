/*
 * Checks small shared widgets: the error view and its retry, the coming-soon page, the loading
 * indicator and a target that shrinks while pressed. AppLook dresses the application in the
 * current theme and undoes that when it leaves scope; being the first local of a test, it outlives
 * the widgets created after it. Input is simulated with mouse events, and animated values are
 * awaited, not read at once.
 */
#include "core/widgets/ComingSoonScreen.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/TappableScale.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The look of the running application, for pictures that are looked at.
struct AppLook {
    AppLook()
    {
        const AppTheme theme = currentTheme();
        QApplication::setPalette(theme.palette());
        qApp->setStyleSheet(theme.styleSheet());
    }
    // Runs even when a failed assertion returns early, so the theme does not carry over into later
    // tests.
    ~AppLook()
    {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
};

TEST(ErrorViewTest, ShowsTheMessageAndRetryRunsTheReload)
{
    AppLook look;
    int reloads = 0;
    ErrorView view(QStringLiteral("Could not load products."), [&reloads] { ++reloads; });
    view.resize(600, 400);
    view.show();
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("errorViewMessage"))->text(),
              QStringLiteral("Could not load products."));
    auto* retry = view.findChild<QPushButton*>(QStringLiteral("errorViewRetry"));
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), QStringLiteral("Retry"));
    // One click has to reach both the callback and the signal, once each; a doubled connection
    // would show as a count of 2.
    QSignalSpy spy(&view, &ErrorView::retryRequested);
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(spy.count(), 1);
    view.grab().save(QStringLiteral("/tmp/chrome-error-view.png"));
}

TEST(ComingSoonScreenTest, ShowsTheTitleInTheBarAndTheComingSoonLine)
{
    AppLook look;
    ComingSoonScreen page(QStringLiteral("Loyalty"), 0xe8f6);
    page.resize(1024, 720);
    page.show();
    EXPECT_EQ(page.titleBar()->title(), QStringLiteral("Loyalty"));
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("comingSoonText"))->text(), QStringLiteral("Loyalty is coming soon"));
    page.grab().save(QStringLiteral("/tmp/chrome-coming-soon.png"));

    LoadingIndicator loading;
    loading.resize(300, 200);
    loading.show();
    QTest::qWait(40);
    loading.grab().save(QStringLiteral("/tmp/chrome-loading.png"));
}

TEST(TappableScaleTest, PressingShrinksReleasingTapsOnce)
{
    int taps = 0;
    TappableScale target(new PlainLabel(QStringLiteral("New sale")), [&taps] { ++taps; });
    target.resize(160, 60);
    target.show();
    EXPECT_FALSE(target.isPressed());

    QTest::mousePress(&target, Qt::LeftButton, {}, QPoint(80, 30));
    EXPECT_TRUE(target.isPressed());
    // Awaited with a margin: a loaded machine may run the animation late, never to another end value.
    EXPECT_TRUE(QTest::qWaitFor([&target] { return target.currentScale() == 0.97; },
                                TappableScale::animationMs + 2000));
    EXPECT_DOUBLE_EQ(target.currentScale(), 0.97);

    QTest::mouseRelease(&target, Qt::LeftButton, {}, QPoint(80, 30));
    // The pressed state and the tap come with the release itself, while the scale takes the
    // animation's time to return.
    EXPECT_FALSE(target.isPressed());
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(QTest::qWaitFor([&target] { return target.currentScale() == 1.0; },
                                TappableScale::animationMs + 2000));
    EXPECT_DOUBLE_EQ(target.currentScale(), 1.0);
    // One change for the press and one for the release.
    EXPECT_EQ(target.pressChanges(), 2);

    // A press dragged off the target is cancelled without a tap.
    QTest::mousePress(&target, Qt::LeftButton, {}, QPoint(80, 30));
    QTest::mouseMove(&target, QPoint(400, 300));
    // Built by hand to look like a drag: no button changed, but the left one is held. Sending it
    // directly reaches the target although the point lies outside its 160 by 60 area.
    QMouseEvent move(QEvent::MouseMove, QPointF(400, 300), target.mapToGlobal(QPointF(400, 300)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
    EXPECT_FALSE(target.isPressed());
    QTest::mouseRelease(&target, Qt::LeftButton, {}, QPoint(400, 300));
    // Still the one tap from the first press.
    EXPECT_EQ(taps, 1);
}

} // namespace
