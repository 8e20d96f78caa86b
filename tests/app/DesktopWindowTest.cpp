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
const QRect kDesktop(0, 0, 1920, 1040);

class DesktopWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        prefs = std::make_unique<AppPreferences>(dir.filePath(QStringLiteral("prefs.ini")));
        window = std::make_unique<QWidget>();
        // A desktop of the usual size; the test platform's own screen is smaller than the minimum window.
        DesktopWindow::setAvailableAreaOverride(kDesktop);
    }

    void TearDown() override { DesktopWindow::setAvailableAreaOverride(std::nullopt); }

    void initialize() { blockingWait(DesktopWindow::initialize(*window, *prefs)); }

    QRect centredFirstSize() const
    {
        QRect expected(QPoint(0, 0), QSize(1280, 800));
        expected.moveCenter(kDesktop.center());
        return expected;
    }

    std::optional<QString> storedBounds() { return prefs->readText(kBoundsKey); }

    // A save the opening left pending (the platform may or may not report the first placement) is let run
    // out and land, and the test starts from a clean slate.
    void settleTheOpening(ManualTickers& clock)
    {
        QCoreApplication::processEvents();
        if (clock.anyActive()) {
            clock.advance(WindowBoundsSaver::settleMs);
            ASSERT_TRUE(QTest::qWaitFor([&] { return storedBounds().has_value(); }, 5000));
        }
        if (storedBounds())
            ASSERT_TRUE(prefs->remove(kBoundsKey));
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

TEST_F(DesktopWindowTest, BoundsSavedOnALargerScreenComeBackOntoThisOne)
{
    // Saved on a 2560 x 1440 desktop; this one is 1366 x 768 (less its panel).
    DesktopWindow::setAvailableAreaOverride(QRect(0, 0, 1366, 740));
    ASSERT_TRUE(prefs->writeText(kBoundsKey, QStringLiteral("1200,500,1600,1000")));
    initialize();
    EXPECT_EQ(window->pos(), QPoint(0, 0));
    EXPECT_EQ(window->size(), QSize(1366, 740));

    struct Case {
        QRect saved;
        QRect available;
        QRect expected;
    };
    const Case cases[] = {
        {{10, 20, 1280, 800}, {0, 0, 1920, 1040}, {10, 20, 1280, 800}},     // fits: as saved
        {{900, 500, 1280, 800}, {0, 0, 1920, 1040}, {640, 240, 1280, 800}}, // pushed back inside
        {{-300, -50, 1280, 800}, {0, 0, 1920, 1040}, {0, 0, 1280, 800}},    // off the top left
        {{100, 100, 1280, 800}, {0, 30, 1280, 770}, {0, 30, 1280, 770}},    // shrunk to the area
        {{100, 100, 1280, 800}, {0, 0, 800, 600}, {0, 0, 1024, 720}},       // never below the minimum
        {{2000, 100, 1280, 800}, {1920, 0, 1600, 900}, {2000, 100, 1280, 800}}, // a second screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2 %3x%4").arg(c.saved.x()).arg(c.saved.y()).arg(c.saved.width())
                         .arg(c.saved.height()).toStdString());
        EXPECT_EQ(DesktopWindow::fitOnScreen(c.saved, c.available), c.expected);
    }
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
        // A tenth of a second between the steps of the drag.
        clock.advance(100);
        QCoreApplication::processEvents();
        size += QSize(10, 5);
        resizeAndWaitForTheEvent(size);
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
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            clock.advance(WindowBoundsSaver::settleMs);
            return storedBounds().has_value();
        },
        5000));
    EXPECT_EQ(*storedBounds(), QStringLiteral("40.0,30.0,1280.0,800.0"));
}

} // namespace
