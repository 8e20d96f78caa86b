/*
 * Checks two layout wrappers on both sides of a window width of 1024 pixels: below it the child
 * fills the wrapper, from it on the child is padded and capped, or held to a maximum width. A
 * small helper shows each wrapper in a real window and runs the event loop briefly so that the
 * layout takes effect before geometry is read.
 */
#include "core/widgets/DesktopBoundedField.h"
#include "core/widgets/DesktopContentArea.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window of the given width holding the element across its whole width.
template <typename Element>
struct Window {
    explicit Window(int width, Element* element)
    {
        auto* column = new QVBoxLayout(&window);
        // Default margins would shrink the element and shift every expected rectangle.
        column->setContentsMargins(0, 0, 0, 0);
        // The layout reparents the element to the window, which deletes it when the helper goes
        // out of scope.
        column->addWidget(element);
        window.resize(width, 720);
        window.show();
        QTest::qWait(5);
    }
    QWidget window;
};

TEST(DesktopContentAreaTest, FromTenTwentyFourPixelsTheBodyIsCentredPaddedAndLimited)
{
    struct Case {
        int windowWidth;
        bool bounded;
        QRect body;
    };
    // At 1600 the area is capped at 1400 and centred, leaving (1600 - 1400) / 2 = 100 at each
    // side; 32 of padding then gives x = 132 and a width of 1336. At 1024 only the padding shows.
    const Case cases[] = {
        {1023, false, QRect(0, 0, 1023, 720)},
        {1024, true, QRect(32, 0, 1024 - 64, 720)},
        {1600, true, QRect(100 + 32, 0, 1400 - 64, 720)},
    };
    for (const Case& c : cases) {
        auto* body = new QWidget;
        auto* area = new DesktopContentArea(body, 1400, 32);
        Window<DesktopContentArea> w(c.windowWidth, area);
        EXPECT_EQ(area->bounded(), c.bounded) << c.windowWidth;
        EXPECT_EQ(body->geometry(), c.body) << c.windowWidth;
    }
}

TEST(DesktopContentAreaTest, TheLimitFollowsTheWindowWhenItIsResized)
{
    auto* body = new QWidget;
    auto* area = new DesktopContentArea(body);
    Window<DesktopContentArea> w(1200, area);
    EXPECT_EQ(body->x(), 32);
    // Going below 1024 must drop the padding on a widget that is already shown.
    w.window.resize(1000, 720);
    QTest::qWait(5);
    EXPECT_EQ(body->geometry(), QRect(0, 0, 1000, 720));
}

TEST(DesktopBoundedFieldTest, FromTenTwentyFourPixelsTheFieldIsAtMostFourTwentyWideAtTheLeft)
{
    for (int width : {1023, 1024}) {
        auto* field = new QLineEdit;
        auto* bounded = new DesktopBoundedField(field, 420);
        Window<DesktopBoundedField> w(width, bounded);
        if (width == 1024) {
            EXPECT_TRUE(bounded->bounded());
            EXPECT_EQ(field->width(), 420);
            EXPECT_EQ(field->x(), 0);
            EXPECT_EQ(field->geometry().center().y(), bounded->rect().center().y());
        } else {
            EXPECT_FALSE(bounded->bounded());
            EXPECT_EQ(field->width(), bounded->width());
        }
    }
}

} // namespace
