/*
 * Drives the conversation screen through a scripted conversation of seven messages, checks where
 * the bubbles lie, and writes pictures of the window when a screenshot directory is set. The
 * canned server answer must be in place before a screen is opened, because opening starts the
 * load. A theme is applied, then a new screen is opened, worked and popped, so the rounds share
 * the window, palette and style sheet but not a screen. Teardown resets the application-wide state
 * for the tests that follow.
 */
#include "ChatScreenFixture.h"

#include "core/config/AppTheme.h"
#include "features/chat/ChatAttachment.h"
#include "features/chat/widgets/ChatBubbleLayout.h"
#include "features/chat/widgets/ChatEmojiDrawer.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QPainter>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

using testserver::ServerReply;

namespace {

// Returns a diagonal gradient as a PNG data address, so the picture travels inside the JSON answer
// and needs no request or file of its own.
QString pictureAddress(const QColor& from, const QColor& to)
{
    QImage image(320, 200, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Runs from 0 at the top left to just under 1 at the bottom right: the last pixel
            // gives (319 + 199) / 520, about 0.996, so the mixed channels stay within the 0 to 1
            // that fromRgbF takes.
            const double t = double(x + y) / (image.width() + image.height());
            image.setPixelColor(x, y, QColor::fromRgbF(from.redF() * (1 - t) + to.redF() * t,
                                                        from.greenF() * (1 - t) + to.greenF() * t,
                                                        from.blueF() * (1 - t) + to.blueF() * t));
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to derive it from.
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// Counts back in 64-bit seconds, as addSecs takes them: 55 minutes become -3300. The time is UTC
// and its text ends in Z, so it does not depend on the zone of the machine.
QString minutesAgo(int minutes)
{
    return QDateTime::currentDateTimeUtc().addSecs(-60LL * minutes).toString(Qt::ISODate);
}

} // namespace

class ChatScreenRenderTest : public ChatScreenFixture {
protected:
    // Sets the theme in two places that have to agree, the holder and the application's palette
    // and style sheet; changing one alone would mix dark and light parts in one picture.
    void applyTheme(bool dark)
    {
        const QColor primary(QRgb(0xFF7CC518));
        const AppTheme t = dark ? AppTheme::dark(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide, primary)
                                : AppTheme::light(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide, primary);
        // The shared sheets and title bar read the theme holder; the chat reads the applied palette.
        ThemeProvider::setCurrent(theme.get());
        theme->setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
        qApp->setPalette(t.palette());
        qApp->setStyleSheet(t.styleSheet());
    }

    // Clears the holder before the base teardown, since it was given a raw pointer to an object
    // the fixture owns. qApp outlives a single test, so a palette or style sheet left on it would
    // colour the next one.
    void TearDown() override
    {
        ThemeProvider::setCurrent(nullptr);
        qApp->setStyleSheet(QString());
        qApp->setPalette(QPalette());
        ChatScreenFixture::TearDown();
    }

    // Every kind of bubble in one conversation.
    void scriptConversation()
    {
        // The order of the array decides the row numbers, so moving or adding a message also
        // changes the rows the tests click and the count of seven they expect.
        const json::Object support{{"name", "Aisha (Merka Support)"}};
        const json::Object priya{{"name", "Priya Sharma"}};
        const json::Array messages{
            json::Object{{"id", 1}, {"sender_id", 900}, {"sender_type", "super_admin"}, {"sender", support},
                         {"message", "Hi! Welcome to the Merka-POS help desk. How can we help your store today?"},
                         {"created_at", json::str(minutesAgo(60))},
                         {"reactions", json::Array{json::Object{{"emoji", "👍"}, {"count", 2}}, json::Object{{"emoji", "🙏"}}}}},
            json::Object{{"id", 2}, {"sender_id", 1}, {"message", "The receipt printer stopped printing our logo this morning."},
                         {"created_at", json::str(minutesAgo(55))}},
            json::Object{{"id", 3}, {"sender_id", 1}, {"message", "Here is the test print."},
                         {"attachment_url", json::str(pictureAddress(QColor(16, 185, 129), QColor(37, 99, 235)))},
                         {"attachment_type", "image"}, {"attachment_name", "test-print.png"},
                         {"created_at", json::str(minutesAgo(54))},
                         {"reactions", json::Array{json::Object{{"emoji", "❤️"}, {"count", 1}}}}},
            json::Object{{"id", 4}, {"sender_id", 900}, {"sender_type", "super_admin"}, {"sender", support},
                         {"message", "This guide walks through the logo settings step by step."},
                         {"attachment_url", "https://files.example/Printer-Setup-Guide.pdf"},
                         {"attachment_type", "pdf"}, {"attachment_name", "Printer-Setup-Guide.pdf"},
                         {"created_at", json::str(minutesAgo(50))}},
            json::Object{{"id", 5}, {"sender_id", 7}, {"sender", priya},
                         {"message", "Done. Here is today's stock count."},
                         {"attachment_url", "https://files.example/stock-count-march.xlsx"},
                         {"attachment_type", "document"}, {"attachment_name", "stock-count-march.xlsx"},
                         {"created_at", json::str(minutesAgo(40))}},
            json::Object{{"id", 6}, {"sender_id", 7}, {"sender", priya},
                         {"attachment_url", "data:image/png;base64,bm90IGEgcGljdHVyZQ=="}, {"attachment_type", "image"},
                         {"created_at", json::str(minutesAgo(35))}},
            json::Object{{"id", 7}, {"sender_id", 1}, {"message", "Thanks, that fixed it! 🎉"},
                         {"reactions", json::Array{json::Object{{"emoji", "🔥"}, {"count", 3}}, json::Object{{"emoji", "👏"}, {"count", 1}}}}},
        };
        const json::Object promotion{
            {"id", 3},
            {"title", "New: Kitchen Display System"},
            {"message", "Send orders straight to a screen in the kitchen, with prep timers and bump bars. Free for 30 days."},
            {"banner_image_url", json::str(pictureAddress(QColor(245, 158, 11), QColor(234, 88, 12)))},
            {"pdf_url", "https://files.example/kds.pdf"},
            {"cta_url", "https://merka-pos.example/kds"},
            {"cta_label", "Try it free"},
        };
        // One registration serves each screen the test opens later. The answer is built once, so
        // those screens get the same timestamps, and the promotion and suggestions come with the
        // messages in a single reply.
        server.posRoute("GET", QStringLiteral("/chat/conversations/1/messages"),
                        ServerReply::json(json::Object{{"success", true},
                                                       {"messages", messages},
                                                       {"active_promotion", promotion},
                                                       {"ai_suggestions", json::Array{"Thanks, that fixed it!", "Could you call me back?", "I'll try that now."}}}));
    }

    // Saves the window with the dialogs over it, only when pictures were asked for.
    void shoot(const QString& name)
    {
        // Returns before the wait, so a plain run is not slowed down and still makes its other
        // checks.
        if (screenshots::directory().isEmpty())
            return;
        // The pictures arrive.
        QTest::qWait(150);
        QApplication::processEvents();
        const QDir out(screenshots::directory());
        QDir().mkpath(out.path());
        const QString file = out.filePath(name + QStringLiteral(".png"));
        // Sheets, dialogs and the viewer are windows of their own over the window: drawn on top of it.
        QImage shot = window->grab().toImage();
        QPainter painter(&shot);
        // findChildren follows object parents, so it also reaches dialogs that are separate
        // windows. Subtracting the two global origins gives the place in the picture: a dialog at
        // (300, 250) over a window at (100, 50) is drawn at (200, 200).
        for (QDialog* dialog : window->findChildren<QDialog*>())
            if (dialog->isVisible())
                painter.drawPixmap(dialog->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0)), dialog->grab());
        painter.end();
        EXPECT_TRUE(shot.save(file)) << file.toStdString();
    }
};

// Runs four rounds, two themes by two sizes. The geometry is checked whether or not pictures are
// written.
TEST_F(ChatScreenRenderTest, EveryBubbleKindReactionsAndTheAnnouncementAtBothSizesInBothThemes)
{
    scriptConversation();
    QTemporaryDir dir;
    struct Size {
        int w;
        int h;
    };
    for (const bool dark : {false, true}) {
        applyTheme(dark);
        for (const Size size : {Size{1280, 800}, Size{1024, 720}}) {
            // Resized before the screen is opened, so the bubbles are laid out and measured at the
            // final width.
            window->resize(size.w, size.h);
            ChatConversationScreen* screen = open();
            // Stops the test when the rows are missing; the loop below would pass over an empty
            // list without checking anything.
            ASSERT_EQ(list()->model()->rowCount(), 7);
            EXPECT_TRUE(find("chatAnnouncementCard")->isVisible());
            const QString tag = QStringLiteral("%1x%2-%3").arg(size.w).arg(size.h).arg(dark ? "dark" : "light");
            shoot(QStringLiteral("conversation-") + tag);

            // Bubbles are at most three quarters of the list wide; own ones rest on its right edge, the others
            // on its left.
            const QRect viewport = list()->viewport()->rect();
            for (int row = 0; row < list()->model()->rowCount(); ++row) {
                const QRect bubble = list()->bubbleRect(row);
                // The integer division rounds down, so a viewport of 1001 pixels gives 750; the
                // extra pixel leaves room for rounding.
                EXPECT_LE(bubble.width(), viewport.width() * 3 / 4 + 1) << row;
                // QRect::right() is left + width - 1, hence the added one: a bubble starting at
                // 400 and 300 wide has a right() of 699 and ends at 700.
                if (screen->provider()->messages()->isOwn(row))
                    EXPECT_EQ(bubble.right() + 1, viewport.width() - ChatBubbleLayout::sideMargin) << row;
                else
                    EXPECT_EQ(bubble.left(), ChatBubbleLayout::sideMargin) << row;
            }

            // The composer at work: a chosen file, the emoji drawer, a typed text.
            QFile report(dir.filePath(QStringLiteral("quarterly-report.pdf")));
            // Opening for writing empties the file of the round before, so its size stays 1536
            // bytes. It is closed before fromDocument() gets the path, so the bytes are written
            // out by then.
            ASSERT_TRUE(report.open(QIODevice::WriteOnly));
            report.write(QByteArray(1536, 'x'));
            report.close();
            // Handed straight to the provider, so the scripted file dialog takes no part here.
            screen->provider()->setAttachment(ChatAttachment::fromDocument(report.fileName()));
            field()->setText(QStringLiteral("Sending the report now"));
            click(find("chatEmojiButton"));
            shoot(QStringLiteral("composer-") + tag);
            // find() returns the first widget of a name, so a screen still around from this round
            // could be measured in place of the next one. The wait lets the event loop finish with
            // it.
            nav->pop();
            QTest::qWait(20);
        }
    }
}

// Opens one overlay at a time and waits until Escape has closed it, because shoot() paints each
// visible dialog and a leftover would show up in the next picture.
TEST_F(ChatScreenRenderTest, TheSheetsAndTheViewerInBothThemes)
{
    MERKA_SCREENSHOTS_ONLY();
    scriptConversation();
    for (const bool dark : {false, true}) {
        applyTheme(dark);
        const QString tag = dark ? QStringLiteral("dark") : QStringLiteral("light");
        open();
        click(find("chatAttachButton"));
        // Also guards the lines below: shown() gives null until the sheet is visible, and keyClick
        // needs a widget.
        ASSERT_TRUE(eventually([&] { return shown("chatAttachmentChoices") != nullptr; }));
        shoot(QStringLiteral("attach-sheet-") + tag);
        QTest::keyClick(shown("chatAttachmentChoices"), Qt::Key_Escape);
        ASSERT_TRUE(eventually([&] { return shown("chatAttachmentChoices") == nullptr; }));

        // Rows count from zero: row 3 is the message with id 4, the PDF, and row 2 further down is
        // id 3, the picture.
        clickAttachment(3);
        ASSERT_TRUE(eventually([&] { return shown("chatPdfSheet") != nullptr; }));
        shoot(QStringLiteral("pdf-sheet-") + tag);
        QTest::keyClick(shown("chatPdfSheet"), Qt::Key_Escape);
        ASSERT_TRUE(eventually([&] { return shown("chatPdfSheet") == nullptr; }));

        clickAttachment(2);
        ASSERT_TRUE(eventually([&] { return shown("chatImageViewer") != nullptr; }));
        shoot(QStringLiteral("viewer-") + tag);
        QTest::keyClick(shown("chatImageViewer"), Qt::Key_Escape);
        ASSERT_TRUE(eventually([&] { return shown("chatImageViewer") == nullptr; }));

        // Scrolls to the top by itself, which matters after the attachment clicks moved the list.
        // The picker is looked for after the button is released, so it has to stay open past the
        // press.
        longPressFirstBubble();
        ASSERT_TRUE(eventually([&] { return shown("chatReactionPicker") != nullptr; }));
        shoot(QStringLiteral("reactions-") + tag);
        QTest::keyClick(shown("chatReactionPicker"), Qt::Key_Escape);
        ASSERT_TRUE(eventually([&] { return shown("chatReactionPicker") == nullptr; }));
        nav->pop();
        QTest::qWait(20);
    }
}
