#include "core/utils/BlockingWait.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/SnackBar.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {
QWidget* page(const QString& name)
{
    auto* w = new QLabel(name);
    w->setObjectName(name);
    return w;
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

TEST(AppNavigatorTest, OfFindsTheHoldingNavigatorElseTheRoot)
{
    AppNavigator rootNavigator;
    AppNavigator::setRoot(&rootNavigator);
    AppNavigator inner;
    auto* holder = page("holder");
    inner.push(holder);
    auto* child = new QLabel(holder);
    EXPECT_EQ(AppNavigator::of(child), &inner);
    EXPECT_EQ(AppNavigator::of(&inner), &rootNavigator); // a navigator is not its own holder
    QLabel loose;
    EXPECT_EQ(AppNavigator::of(&loose), &rootNavigator);
    AppNavigator::setRoot(nullptr);
}

TEST(SnackBarTest, ShowsOneMessageAtTheFootOfTheWindowAndHidesIt)
{
    QWidget window;
    window.resize(1280, 800);
    auto* inside = new QLabel(&window);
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
