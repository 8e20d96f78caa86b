#include "core/utils/BlockingWait.h"
#include "core/utils/Detached.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/PageTransitionOverlay.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "support/Eventually.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {
QWidget* page(const QString& name)
{
    auto* w = new PlainLabel(name);
    w->setObjectName(name);
    return w;
}

// A page that paints itself in one colour and counts its paints.
class PaintCountingPage : public QWidget {
public:
    explicit PaintCountingPage(QColor colour) : colour_(colour) {}
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), colour_);
    }

private:
    QColor colour_;
};

// A page that, like a screen leaving its larger parts for after its first showing, is filled by a block of
// that colour only in the turn after it was made.
QWidget* pageBuiltLater(QColor colour)
{
    auto* page = new QWidget;
    QMetaObject::invokeMethod(
        page,
        [page, colour] {
            auto* column = new QVBoxLayout(page);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(new PaintCountingPage(colour));
        },
        Qt::QueuedConnection);
    return page;
}

QCoro::Task<void> keepResult(AppNavigator* navigator, QWidget* page, QVariant* result, int* ended)
{
    *result = co_await navigator->pushForResult(page);
    ++*ended;
}
} // namespace

TEST(AppNavigatorTest, StackOperationsShowTheTopPageAndNeverCloseTheLast)
{
    AppNavigator navigator;
    navigator.push(page("a"));
    navigator.push(page("b"));
    EXPECT_EQ(navigator.top()->objectName(), "b");
    EXPECT_EQ(navigator.currentWidget(), navigator.top());

    QPointer<QWidget> b = navigator.top();
    navigator.pop();
    EXPECT_EQ(navigator.top()->objectName(), "a");
    EXPECT_EQ(navigator.currentWidget()->objectName(), "a");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull());

    navigator.pop(); // the last page stays
    EXPECT_EQ(navigator.depth(), 1);

    navigator.push(page("c"));
    navigator.replace(page("d"));
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_EQ(navigator.top()->objectName(), "d");

    navigator.resetTo(page("e"));
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.currentWidget()->objectName(), "e");
}

TEST(AppNavigatorTest, PushForResultCompletesWithWhatThePageClosesWith)
{
    AppNavigator navigator;
    navigator.push(page("home"));
    auto* form = page("form");
    QTimer::singleShot(0, form, [form] { AppNavigator::of(form)->pop(QStringLiteral("saved")); });
    EXPECT_EQ(blockingWait(navigator.pushForResult(form)).toString(), "saved");

    auto* other = page("other");
    QTimer::singleShot(0, &navigator, [&navigator] { navigator.pop(); });
    EXPECT_FALSE(blockingWait(navigator.pushForResult(other)).isValid());
}

// A page and the one above it leaving in one go (a details page closed with its form): each wait ends once,
// with its own page's result, and no wait hears of a page after it has ended.
TEST(AppNavigatorTest, PagesLeavingTogetherEndEachWaitOnceWithItsOwnResult)
{
    AppNavigator navigator;
    navigator.push(page("home"));
    QVariant detailsResult;
    QVariant formResult;
    int ended = 0;
    QWidget* details = page("details");
    QWidget* form = page("form");
    auto detailsWait = keepResult(&navigator, details, &detailsResult, &ended);
    auto formWait = keepResult(&navigator, form, &formResult, &ended);
    navigator.pop(QStringLiteral("saved"));
    navigator.pop(QStringLiteral("closed"));
    navigator.push(page("next"));
    navigator.pop();
    ASSERT_TRUE(eventually([&] { return ended == 2; }));
    QTest::qWait(20);
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(formResult.toString(), "saved");
    EXPECT_EQ(detailsResult.toString(), "closed");
}

TEST(AppNavigatorTest, OfFindsTheHoldingNavigatorElseTheRoot)
{
    AppNavigator rootNavigator;
    AppNavigator::setRoot(&rootNavigator);
    AppNavigator inner;
    auto* holder = page("holder");
    inner.push(holder);
    auto* child = new PlainLabel(holder);
    EXPECT_EQ(AppNavigator::of(child), &inner);
    EXPECT_EQ(AppNavigator::of(&inner), &rootNavigator); // a navigator is not its own holder
    PlainLabel loose;
    EXPECT_EQ(AppNavigator::of(&loose), &rootNavigator);
    AppNavigator::setRoot(nullptr);
}

TEST(SnackBarTest, ShowsOneMessageAtTheFootOfTheWindowAndHidesIt)
{
    QWidget window;
    window.resize(1280, 800);
    auto* inside = new PlainLabel(&window);
    window.show();

    showSnackBar(inside, QStringLiteral("First"));
    showSnackBar(inside, QStringLiteral("Saved"), QColor(0x15803D), 50);
    const auto bars = window.findChildren<SnackBar*>();
    ASSERT_EQ(bars.size(), 1);
    EXPECT_EQ(window.findChild<QLabel*>("snackBarText")->text(), "Saved");
    EXPECT_TRUE(bars.front()->isVisible());
    EXPECT_GT(bars.front()->geometry().top(), 600);
    EXPECT_LE(bars.front()->geometry().bottom(), 800);

    EXPECT_TRUE(QTest::qWaitFor([&] { return !bars.front()->isVisible(); }, 2000));
}

TEST(AppNavigatorTest, ATransitionPlaysForItsLengthOnPushAndPopAndEndsOnTheNewPage)
{
    struct Case {
        AppPageTransition transition;
        int durationMs;
    };
    const Case cases[] = {{AppPageTransition::slide, 320},
                          {AppPageTransition::fade, PageTransitionSpec::defaultDurationMs},
                          {AppPageTransition::scale, PageTransitionSpec::defaultDurationMs}};
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.transition).toStdString());
        AppNavigator navigator;
        navigator.resize(400, 300);
        navigator.push(page("home"));
        navigator.show();
        navigator.setTransition(c.transition);
        QSignalSpy finished(&navigator, &AppNavigator::transitionFinished);

        for (const bool back : {false, true}) {
            QElapsedTimer clock;
            clock.start();
            if (back)
                navigator.pop();
            else
                navigator.push(page("detail"));
            const char* expected = back ? "home" : "detail";
            // The stack has changed already; only the picture is still moving.
            EXPECT_EQ(navigator.currentWidget()->objectName(), expected);
            EXPECT_TRUE(navigator.isTransitionRunning());
            ASSERT_TRUE(finished.wait(5000));
            // Qt's animation clock may count from its previous tick, so the change can end a frame or two
            // (many more on a loaded machine) before our clock says; it still plays, never at once.
            EXPECT_GE(clock.elapsed(), c.durationMs / 2);
            EXPECT_FALSE(navigator.isTransitionRunning());
            EXPECT_TRUE(navigator.currentWidget()->isVisible());
            EXPECT_EQ(navigator.currentWidget()->objectName(), expected);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(navigator.findChild<QWidget*>(QStringLiteral("pageTransitionOverlay")), nullptr);
    }
}

TEST(AppNavigatorTest, NoneAndAHiddenNavigatorSwitchAtOnce)
{
    AppNavigator navigator;
    navigator.resize(400, 300);
    navigator.push(page("home"));
    QSignalSpy finished(&navigator, &AppNavigator::transitionFinished);

    navigator.setTransition(AppPageTransition::fade);
    navigator.push(page("hidden")); // nothing to show yet
    EXPECT_FALSE(navigator.isTransitionRunning());

    navigator.show();
    navigator.setTransition(AppPageTransition::none);
    navigator.push(page("instant"));
    EXPECT_FALSE(navigator.isTransitionRunning());
    EXPECT_TRUE(navigator.currentWidget()->isVisible());
    EXPECT_EQ(navigator.findChild<QWidget*>(QStringLiteral("pageTransitionOverlay")), nullptr);
    navigator.pop();
    EXPECT_EQ(navigator.currentWidget()->objectName(), "hidden");
    EXPECT_TRUE(navigator.currentWidget()->isVisible());
    EXPECT_EQ(finished.count(), 0);
}

TEST(AppNavigatorTest, AChangeDuringATransitionEndsTheFirstAtOnce)
{
    AppNavigator navigator;
    navigator.resize(400, 300);
    navigator.push(page("home"));
    navigator.show();
    navigator.setTransition(AppPageTransition::slide);
    QSignalSpy finished(&navigator, &AppNavigator::transitionFinished);
    navigator.push(page("one"));
    navigator.push(page("two"));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(navigator.isTransitionRunning());
    EXPECT_EQ(navigator.currentWidget()->objectName(), "two");
    ASSERT_TRUE(finished.wait(5000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(navigator.findChildren<QWidget*>(QStringLiteral("pageTransitionOverlay")).isEmpty());
}

// The picture of the page leaving is what the window already shows of it (the page is not painted again);
// the picture of the page coming is taken once it built what it left for the turn after it was made.
TEST(AppNavigatorTest, TransitionPicturesAreTheWindowsPixelsAndThePageAsBuiltAfterItsFirstTurn)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 40, 0, 0); // the page's pixels do not start at the window's corner
    column->addWidget(new PlainLabel(QStringLiteral("above the pages")));
    auto* navigator = new AppNavigator;
    column->addWidget(navigator, 1);
    window.resize(400, 340);
    auto* home = new PaintCountingPage(QColor(0, 128, 128));
    navigator->push(home);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return home->paints > 0; }));
    QApplication::processEvents();
    const QImage shown = home->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int paints = home->paints;

    navigator->setTransition(AppPageTransition::slide);
    navigator->push(pageBuiltLater(QColor(200, 0, 200)));
    auto* overlay = navigator->findChild<PageTransitionOverlay*>();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(navigator->isTransitionRunning());
    // Until it has the pictures the overlay leaves the window's pixels as they are, even when painted.
    window.repaint();
    QPointer<PageTransitionOverlay> playing(overlay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !playing || !playing->upper().isNull(); }, 2000));
    ASSERT_TRUE(playing);
    EXPECT_EQ(home->paints, paints);
    EXPECT_EQ(playing->lower().convertToFormat(QImage::Format_RGB32), shown);
    const QImage coming = playing->upper();
    EXPECT_EQ(coming.size(), navigator->size());
    EXPECT_EQ(coming.pixelColor(coming.rect().center()), QColor(200, 0, 200));
    QSignalSpy finished(navigator, &AppNavigator::transitionFinished);
    ASSERT_TRUE(finished.wait(5000));

    // Right after a change the window has not shown the new page yet: its picture is painted for it.
    auto* page = new PaintCountingPage(Qt::yellow);
    navigator->push(page);
    const int before = page->paints;
    navigator->pop();
    EXPECT_GT(page->paints, before);
    ASSERT_TRUE(finished.wait(5000));

    // A change after one that ended takes its pictures afresh, from the window's pixels again.
    for (const QColor& colour : {QColor(0, 0, 200), QColor(200, 120, 0)}) {
        SCOPED_TRACE(colour.name().toStdString());
        QWidget* leaving = navigator->currentWidget();
        window.update();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return !leaving->grab().toImage().isNull() && navigator->findChild<PageTransitionOverlay*>() == nullptr;
        }));
        QApplication::processEvents();
        const QImage left = leaving->grab().toImage().convertToFormat(QImage::Format_RGB32);
        navigator->push(pageBuiltLater(colour));
        QPointer<PageTransitionOverlay> next(navigator->findChild<PageTransitionOverlay*>());
        ASSERT_TRUE(next);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !next || !next->upper().isNull(); }, 2000));
        ASSERT_TRUE(next);
        EXPECT_EQ(next->lower().convertToFormat(QImage::Format_RGB32), left);
        EXPECT_EQ(next->upper().pixelColor(next->upper().rect().center()), colour);
        ASSERT_TRUE(finished.wait(5000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Going back takes the page's own back control (which may hand back the page's result), a page held inside
// the top page first, and a page without one is closed; the first page stays. Esc, Alt+Left, Backspace
// and the mouse's back button reach it from anywhere in the window; a field keeps its own Backspace.
TEST(AppNavigatorTest, GoingBackUsesThePagesBackControlAndAnswersTheBackKeys)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* navigator = new AppNavigator(&window);
    column->addWidget(navigator);
    window.resize(600, 400);
    window.show();
    navigator->push(page("home"));
    EXPECT_FALSE(navigator->goBack());

    // A page whose back control closes it with its own result.
    auto* form = new QWidget;
    auto* back = new QToolButton(form);
    AppNavigator::markBackControl(back);
    auto* field = new QLineEdit(form);
    field->move(0, 40);
    QObject::connect(back, &QToolButton::clicked, navigator, [navigator] { navigator->pop(QStringLiteral("kept")); });
    QVariant result;
    int ended = 0;
    startDetached(keepResult(navigator, form, &result, &ended), "test.keep");
    EXPECT_EQ(AppNavigator::backControlOf(form), back);
    field->setText(QStringLiteral("ab"));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Backspace); // the field's own
    EXPECT_EQ(field->text(), QStringLiteral("a"));
    EXPECT_EQ(navigator->depth(), 2);
    QTest::keyClick(field, Qt::Key_Escape);
    ASSERT_TRUE(eventually([&] { return ended == 1; }));
    EXPECT_EQ(result.toString(), QStringLiteral("kept"));
    EXPECT_EQ(navigator->depth(), 1);

    // Pages without a back control close; each way back closes one.
    for (int way = 0; way < 3; ++way)
        navigator->push(page(QStringLiteral("p%1").arg(way)));
    QTest::keyClick(&window, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(navigator->depth(), 3);
    QTest::keyClick(&window, Qt::Key_Backspace);
    EXPECT_EQ(navigator->depth(), 2);
    QTest::mouseClick(navigator->top(), Qt::BackButton);
    EXPECT_EQ(navigator->depth(), 1);
    QTest::keyClick(&window, Qt::Key_Escape); // the first page stays
    EXPECT_EQ(navigator->depth(), 1);

    // A page that holds a page stack of its own steps back inside it first.
    auto* outer = new QWidget;
    auto* inner = new AppNavigator(outer);
    inner->resize(300, 200);
    inner->push(page("inner home"));
    inner->push(page("inner detail"));
    navigator->push(outer);
    EXPECT_TRUE(navigator->goBack());
    EXPECT_EQ(inner->depth(), 1);
    EXPECT_EQ(navigator->depth(), 2);
    EXPECT_TRUE(navigator->goBack());
    EXPECT_EQ(navigator->depth(), 1);
}
