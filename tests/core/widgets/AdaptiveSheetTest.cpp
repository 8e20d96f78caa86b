/*
 * Drives adaptive sheets with real widgets: a window at least 600 pixels wide gets a centred
 * dialog, a narrower one a sheet along its foot. Tests that hold the host inspect its frame and
 * end it with finish. Tests that wait on showAdaptiveSheet arm a timer first, because the wait
 * returns only once something closes the sheet or removes its window. Size, closing, growth and
 * the picture painted behind are covered, mostly in both forms.
 */
#include "core/widgets/AdaptiveDialog.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/BottomSheet.h"
#include "core/widgets/FittingScrollArea.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/showAdaptiveSheet.h"

#include "core/utils/BlockingWait.h"
#include "support/Eventually.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A small form whose "Save" closes the sheet with the typed value.
QWidget* form(QWidget* frame)
{
    auto* content = new QWidget(frame);
    auto* column = new QVBoxLayout(content);
    column->addWidget(new PlainLabel(QStringLiteral("Discount"), content));
    auto* save = new QPushButton(QStringLiteral("Save"), content);
    save->setObjectName(QStringLiteral("formSave"));
    // The form keeps no pointer to its host: close finds it from the content widget and passes the
    // result on. With content as context, the connection ends when the form does.
    QObject::connect(save, &QPushButton::clicked, content,
                     [content] { AdaptiveSheetHost::close(content, QStringLiteral("10%")); });
    column->addWidget(save);
    content->setMinimumHeight(120);
    return content;
}

TEST(AdaptiveSheetTest, SixHundredPixelsOpensADialogAndFiveNinetyNineASheet)
{
    struct Case {
        int width;
        bool dialog;
    };
    for (const Case c : {Case{600, true}, Case{599, false}, Case{1280, true}}) {
        QWidget window;
        window.resize(c.width, 700);
        window.show();
        std::unique_ptr<AdaptiveSheetHost> host = openAdaptiveSheet(&window, form);
        ASSERT_NE(host->frame(), nullptr);
        // Both casts are checked, so the frame must be the one kind and not the other.
        EXPECT_EQ(qobject_cast<AdaptiveDialog*>(host->frame()) != nullptr, c.dialog) << c.width;
        EXPECT_EQ(qobject_cast<BottomSheet*>(host->frame()) != nullptr, !c.dialog) << c.width;
        EXPECT_TRUE(host->frame()->isVisible());
        EXPECT_TRUE(host->frame()->isModal());
        if (!c.dialog) {
            // Across the whole foot of the window, rounded at the top.
            const QRect sheet = host->frame()->geometry();
            EXPECT_EQ(sheet.width(), c.width);
            // QRect::bottom() is the last row inside the rectangle, hence height - 1. The frame's
            // geometry is in screen coordinates, so the window's point is mapped to them.
            EXPECT_EQ(sheet.bottom(), window.mapToGlobal(QPoint(0, window.height() - 1)).y());
            EXPECT_EQ(static_cast<BottomSheet*>(host->frame())->cornerRadius(), 16);
        }
        host->finish({});
    }
}

TEST(AdaptiveSheetTest, TheDialogBoxIsNinetyPercentOfTheWindowAtMostSevenHundredEighty)
{
    // The height is 90 % of the window's, up to a cap: 1000 gives 900, cut to 780, and 700 gives
    // 630. The optional arguments are the cap and the width, so the third call cuts 630 to 400.
    EXPECT_EQ(adaptiveDialogBox(1000), QSize(580, 780));
    EXPECT_EQ(adaptiveDialogBox(700), QSize(580, 630));
    EXPECT_EQ(adaptiveDialogBox(700, 400, 720), QSize(720, 400));

    QWidget window;
    window.resize(1000, 1000);
    window.show();
    std::unique_ptr<AdaptiveSheetHost> host = openAdaptiveSheet(&window, form);
    auto* dialog = qobject_cast<AdaptiveDialog*>(host->frame());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->boxSize(), QSize(580, 780));
    // The box height is only an upper limit for the panel, whereas its width is fixed.
    EXPECT_EQ(dialog->panel()->maximumHeight(), 780);
    EXPECT_EQ(dialog->panel()->width(), 580);
    // Centred over the window.
    EXPECT_EQ(dialog->panel()->geometry().center().x(), dialog->rect().center().x());
    host->finish({});
}

TEST(AdaptiveSheetTest, TheContentClosesItselfWithItsResult)
{
    for (int width : {1024, 500}) {
        QWidget window;
        window.resize(width, 720);
        window.show();
        // Armed before the wait, since the lines after it run only when the sheet has closed. The
        // click has to come from the event loop, and it looks through the top-level windows
        // because no host is at hand here.
        QTimer::singleShot(50, &window, [] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* save = top->findChild<QPushButton*>(QStringLiteral("formSave")); save && top->isVisible())
                    QTest::mouseClick(save, Qt::LeftButton);
            }
        });
        const QVariant result = blockingWait(showAdaptiveSheet(&window, form));
        EXPECT_EQ(result.toString(), QStringLiteral("10%")) << width;
    }
}

TEST(AdaptiveSheetTest, APressOutsideTheDialogDismissesItWithoutAResult)
{
    QWidget window;
    window.resize(1024, 720);
    window.show();
    // A QPointer turns null when its dialog is destroyed, which lets the end of the test check
    // that the frame was not left behind.
    QPointer<QDialog> frame;
    QTimer::singleShot(50, &window, [&frame] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<AdaptiveDialog*>(top); dialog && dialog->isVisible()) {
                frame = dialog;
                // The press inside comes first, to show that the panel does not dismiss. The 580
                // pixel panel is centred in 1024, leaving 222 on each side, so the later press at
                // (3, 3) falls on the dim.
                QTest::mouseClick(dialog->panel(), Qt::LeftButton, {}, QPoint(5, 5)); // inside: stays
                EXPECT_TRUE(dialog->isVisible());
                QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
            }
        }
    });
    const QVariant result = blockingWait(showAdaptiveSheet(&window, form, QColor(Qt::white)));
    EXPECT_FALSE(result.isValid());
    // A deleteLater may still be pending when the wait ends; delivering it now makes the null
    // check below reliable.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
}

TEST(AdaptiveSheetTest, AWindowThatGoesAwayEndsTheWaitWithoutAResult)
{
    // On the heap because the timer deletes it in the middle of the wait; a window on the stack
    // would be destroyed twice.
    auto* window = new QWidget;
    window->resize(800, 600);
    window->show();
    QTimer::singleShot(50, window, [window] { delete window; });
    const QVariant result = blockingWait(showAdaptiveSheet(window, form));
    EXPECT_FALSE(result.isValid());
}

// The panel is as tall as its content asks: a short form keeps its height, a list to pick from takes the
// whole box, and a form that grows (an error line shows) grows with it, in the dialog and in the sheet.
TEST(AdaptiveSheetTest, ThePanelFitsItsContentAndFollowsIt)
{
    for (const int width : {1024, 500}) {
        QWidget window;
        window.resize(width, 700);
        window.show();
        // Set by the builder below, which must therefore have run by the time openAdaptiveSheet
        // returns.
        PlainLabel* error = nullptr;
        std::unique_ptr<AdaptiveSheetHost> host = openAdaptiveSheet(&window, [&error](QWidget* frame) {
            auto* content = new QWidget(frame);
            auto* column = new QVBoxLayout(content);
            auto* body = new QWidget;
            auto* fields = new QVBoxLayout(body);
            for (int i = 0; i < 3; ++i)
                fields->addWidget(new QLineEdit(body));
            error = new PlainLabel(QStringLiteral("The server refused the rule: a rule with that name exists already."), body);
            error->setWordWrap(true);
            // Fixes how much the form grows: showing 120 pixels of label must add at least the 100
            // checked below.
            error->setMinimumHeight(120);
            // A hidden widget takes no room in its layout, so the first height is measured without
            // it.
            error->hide();
            fields->addWidget(error);
            auto* scroll = new FittingScrollArea(content);
            scroll->setWidget(body);
            column->addWidget(scroll);
            auto* save = new QPushButton(QStringLiteral("Save"), content);
            save->setObjectName(QStringLiteral("formSave"));
            column->addWidget(save);
            return content;
        });
        // The dialog's frame includes the dim around the panel, so the panel itself is measured; a
        // sheet's frame is the panel.
        QWidget* panel = width >= 600 ? static_cast<AdaptiveDialog*>(host->frame())->panel() : host->frame();
        QApplication::processEvents();
        const int before = panel->height();
        EXPECT_LT(before, 400) << width;
        error->show();
        // The new height arrives through later layout events, so it is polled for instead of read
        // at once.
        ASSERT_TRUE(eventually([&] { return panel->height() >= before + 100; })) << width;
        auto* save = panel->findChild<QPushButton*>(QStringLiteral("formSave"));
        // Save sits below the growing part, so it would be the first to be pushed out of a panel
        // that did not follow.
        EXPECT_TRUE(panel->rect().contains(QRect(save->mapTo(panel, QPoint(0, 0)), save->size()))) << width;
        host->finish({});

        // The assignment destroys the first host, which was finished just before.
        host = openAdaptiveSheet(&window, [](QWidget* frame) {
            auto* content = new QWidget(frame);
            auto* column = new QVBoxLayout(content);
            column->addWidget(new QListView(content));
            return content;
        });
        QApplication::processEvents();
        // In a window 700 high the dialog's box ends at 90 %, 630, while the sheet may take the
        // full height.
        if (auto* dialog = qobject_cast<AdaptiveDialog*>(host->frame()))
            EXPECT_EQ(dialog->panel()->height(), 630);
        else
            EXPECT_EQ(host->frame()->height(), 700);
        host->finish({});
    }
}

// The dialog is opaque and paints the window below it, dimmed, so that a desktop without a compositor shows
// the same as one with it; the sheet's rounded corners show the window below. What the window shows changes
// while the dialog or sheet is open (a page behind a cart sheet shows the cart's new total): the picture
// behind follows it.
TEST(AdaptiveSheetTest, TheDimIsTheWindowBelowAsItIsNowNeverBlack)
{
    for (const int width : {1024, 500}) {
        QWidget window;
        window.setStyleSheet(QStringLiteral("background: white;"));
        window.resize(width, 700);
        window.show();
        std::unique_ptr<AdaptiveSheetHost> host = openAdaptiveSheet(&window, form, QColor(Qt::white));
        QApplication::processEvents();
        EXPECT_FALSE(host->frame()->testAttribute(Qt::WA_TranslucentBackground));
        const QImage picture = host->frame()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // This pixel lies on the dim of the dialog, and in the sheet outside the curve of the 16
        // pixel corner. Under the dim, white keeps 46 % of 255, about 117.
        const QRgb corner = picture.pixel(1, 1);
        EXPECT_EQ(qAlpha(corner), 255) << width;
        // White under the barrier's 54 % black is a mid grey; a sheet's corner shows the white itself.
        EXPECT_NEAR(qGray(corner), width >= 600 ? 117 : 255, 12) << width;
        window.setStyleSheet(QStringLiteral("background: black;"));
        // Black stays black under the dim, so one limit serves both forms. The repaint comes
        // later, hence the polling.
        EXPECT_TRUE(eventually([&] {
            return qGray(host->frame()->grab().toImage().convertToFormat(QImage::Format_ARGB32).pixel(1, 1)) < 20;
        })) << width;
        host->finish({});
    }
}

TEST(AdaptiveSheetTest, ContentOutsideASheetHasNoHost)
{
    // A label outside any sheet finds no host, and close reports false instead of ending something
    // else.
    PlainLabel label;
    EXPECT_EQ(AdaptiveSheetHost::of(&label), nullptr);
    EXPECT_FALSE(AdaptiveSheetHost::close(&label, 1));
}

} // namespace
