#include "app/DesktopWindow.h"
#include "app/WindowBoundsSaver.h"
#include "core/storage/AppPreferences.h"
#include "core/utils/BlockingWait.h"
#include "support/ManualTickers.h"

#include <QResizeEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kBoundsKey = QString::fromLatin1(AppPreferences::windowBoundsKey);

class DesktopWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        prefs = std::make_unique<AppPreferences>(dir.filePath(QStringLiteral("prefs.ini")));
        window = std::make_unique<QWidget>();
    }

    void initialize() { blockingWait(DesktopWindow::initialize(*window, *prefs)); }

    QRect centredFirstSize() const
    {
        QRect expected(QPoint(0, 0), QSize(1280, 800));
        expected.moveCenter(window->screen()->availableGeometry().center());
        return expected;
    }

    std::optional<QString> storedBounds() { return prefs->readText(kBoundsKey); }

    // Where the window system moves or sizes the opened window after the saver watches it, the opening
    // stores its bounds once it settles: let it, and start from a clean slate after that.
    void settleTheOpening(ManualTickers& clock)
    {
        QCoreApplication::processEvents();
        clock.advance(WindowBoundsSaver::settleMs);
        QCoreApplication::processEvents();
        prefs->remove(kBoundsKey);
    }

    // Lets gestures settle until the stored bounds pass `wanted`. The window's own events may reach it after
    // any chosen moment, so the clock moves on at every look.
    template <typename Wanted>
    bool settlesTo(ManualTickers& clock, Wanted wanted)
    {
        return QTest::qWaitFor(
            [&] {
                clock.advance(WindowBoundsSaver::settleMs);
                const std::optional<QString> stored = storedBounds();
                return stored && wanted(*stored);
            },
            5000);
    }

    // Resizes the window and waits until the resize has reached it: on a loaded machine that can take
    // longer than any pause a test would choose.
    void resizeAndWaitForTheEvent(const QSize& size)
    {
        ResizeWatch watch(*window, size);
        window->resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return watch.seen; }, 5000)) << "no resize to " << size.width();
    }

    struct ResizeWatch : QObject {
        ResizeWatch(QWidget& window, QSize size) : size(size) { window.installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Resize && static_cast<QResizeEvent*>(event)->size() == size)
                seen = true;
            return false;
        }
        QSize size;
        bool seen = false;
    };

    QTemporaryDir dir;
    std::unique_ptr<AppPreferences> prefs;
    std::unique_ptr<QWidget> window;
};

TEST_F(DesktopWindowTest, FirstStartOpensCentredAtTheFirstSizeAndNeverSmallerThanTheMinimum)
{
    initialize();

    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Merka-POS"));
    EXPECT_EQ(window->size(), QSize(1280, 800));
    EXPECT_EQ(window->pos(), centredFirstSize().topLeft());
    EXPECT_EQ(window->minimumSize(), QSize(1024, 720));

    window->resize(600, 400);
    EXPECT_EQ(window->size(), QSize(1024, 720));
}

TEST_F(DesktopWindowTest, StoredBoundsAreRestoredExactly)
{
    ASSERT_TRUE(prefs->writeText(kBoundsKey, QStringLiteral("10,20,1280,800")));
    initialize();

    EXPECT_EQ(window->pos(), QPoint(10, 20));
    EXPECT_EQ(window->size(), QSize(1280, 800));
}

TEST_F(DesktopWindowTest, StoredBoundsThatAreTooSmallCountAsNone)
{
    for (const char* stored : {"10,20,399,800", "10,20,1280,299"}) {
        SCOPED_TRACE(stored);
        window = std::make_unique<QWidget>();
        ASSERT_TRUE(prefs->writeText(kBoundsKey, QString::fromLatin1(stored)));
        initialize();

        EXPECT_EQ(window->size(), QSize(1280, 800));
        EXPECT_EQ(window->pos(), centredFirstSize().topLeft());
    }
}

TEST_F(DesktopWindowTest, ABrokenPreferencesStoreStillGivesAShownWindow)
{
    prefs->setFailing(true);
    initialize();

    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(1280, 800));
    EXPECT_EQ(window->minimumSize(), QSize(1024, 720));
}

TEST_F(DesktopWindowTest, ResizesStoreTheBoundsOnceTheGestureSettles)
{
    ManualTickers clock;
    initialize();
    settleTheOpening(clock);

    QSize size(1100, 760);
    for (int i = 0; i < 10; ++i) {
        size += QSize(10, 5);
        resizeAndWaitForTheEvent(size);
        clock.advance(100);
        QCoreApplication::processEvents();
        ASSERT_FALSE(storedBounds().has_value()) << "stored during the gesture, after resize " << i + 1;
    }

    // Nothing until the settle time has passed since the last event...
    clock.advance(WindowBoundsSaver::settleMs - 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(storedBounds().has_value());
    // ...then one save of the final bounds.
    clock.advance(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedBounds().has_value(); }, 5000));
    const QPoint pos = window->pos();
    EXPECT_EQ(*storedBounds(), QStringLiteral("%1.0,%2.0,1200.0,810.0").arg(pos.x()).arg(pos.y()));

    // Reopening gives the stored window back.
    auto reopened = std::make_unique<QWidget>();
    blockingWait(DesktopWindow::initialize(*reopened, *prefs));
    EXPECT_EQ(reopened->pos(), pos);
    EXPECT_EQ(reopened->size(), QSize(1200, 810));
}

TEST_F(DesktopWindowTest, AMoveIsStoredToo)
{
    ManualTickers clock;
    initialize();
    settleTheOpening(clock);

    window->move(40, 30);
    EXPECT_TRUE(settlesTo(clock, [](const QString& stored) { return stored == QStringLiteral("40.0,30.0,1280.0,800.0"); }))
        << storedBounds().value_or(QStringLiteral("nothing")).toStdString();
}

} // namespace
