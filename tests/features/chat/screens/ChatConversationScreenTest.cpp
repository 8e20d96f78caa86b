/*
 * Operates the whole conversation screen through its widgets and checks the result in three
 * places: what is shown, what the provider holds and what the server received. The fixture
 * supplies a demo server and fakes for file dialogs, camera, browser and save dialog, whose
 * answers are set before the click that needs them. Tests call open() first and then find widgets
 * by object name. Clicks start work that ends later, so results are awaited with eventually(),
 * while a check that nothing happened uses a fixed wait. Polls come when a test moves the clock.
 */
#include "ChatScreenFixture.h"

#include "core/widgets/ImageTestLoader.h"
#include "features/chat/ChatAttachment.h"
#include "features/chat/widgets/ChatAnnouncementCard.h"
#include "features/chat/widgets/ChatAttachmentChoiceSheet.h"
#include "features/chat/widgets/ChatBubbleDelegate.h"
#include "features/chat/widgets/ChatEmojiDrawer.h"
#include "features/chat/widgets/ChatImageStore.h"
#include "features/chat/widgets/ChatImageViewerDialog.h"
#include "features/chat/widgets/ChatIncomingBanner.h"
#include "features/chat/widgets/ChatZoomableImage.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>

using testserver::RecordedRequest;
using testserver::ServerReply;

namespace {

// The local QFile closes when the function returns, which flushes the bytes before the screen
// reads the file. The path is valid only as long as the caller's temporary directory.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
}

// Sets the length without writing content, a cheap way to get a file of an exact size for the
// limit test.
QString sizedFile(const QTemporaryDir& dir, const QString& name, qint64 size)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.resize(size);
    return file.fileName();
}

const QString kThumbsUp = QString::fromUtf8("👍");
const QString kHeart = QString::fromUtf8("❤️");

} // namespace

class ChatConversationScreenTest : public ChatScreenFixture {
protected:
    // Attaches through the real sheet: the choice, then the file the dialog gives.
    void attach(const char* choice, std::optional<QString> path)
    {
        // The answer has to be queued before the row is clicked, because that click is what asks
        // for a file. The camera test passes an empty answer, as no file dialog opens there.
        files.answers.push_back(std::move(path));
        click(find("chatAttachButton"));
        QWidget* row = nullptr;
        // The sheet appears some time after the click, so the lookup is repeated until it gives a
        // row; the assignment inside the condition keeps the row that was found.
        ASSERT_TRUE(eventually([&] { return (row = shown((QByteArray("chatAttach_") + choice).constData())) != nullptr; }));
        click(row);
        QTest::qWait(30);
    }
    QString snack() const { return snackText(); }
    bool previewShown() const { return find("chatAttachmentPreview")->isVisible(); }
    // The reference points into the provider's list, so the tests call this again for each check
    // instead of keeping it over a load.
    const ChatMessageModel& lastMessage() const
    {
        return find<ChatConversationScreen>("chatConversationScreen")->provider()->messages()->at(lastRow());
    }
};

TEST_F(ChatConversationScreenTest, ASessionSendsTextAndAPictureReactsDismissesTheAnnouncementAndItStaysDismissed)
{
    ChatConversationScreen* screen = open();
    auto* card = find<ChatAnnouncementCard>("chatAnnouncementCard");
    ASSERT_TRUE(card->isVisible());
    EXPECT_EQ(find<QLabel>("chatAnnouncementTitle")->text(), QStringLiteral("New: Kitchen Display System"));
    // The number of demo messages is not fixed here; later checks count from this value, one more
    // for the text and two more for the picture.
    const int seeded = list()->model()->rowCount();
    ASSERT_GT(seeded, 0);

    // A text.
    QTest::keyClicks(field(), QStringLiteral("Printer is fixed, thanks!"));
    click(find("chatSendButton"));
    ASSERT_TRUE(eventually([&] { return list()->model()->rowCount() == seeded + 1; }));
    EXPECT_EQ(lastMessage().message, QStringLiteral("Printer is fixed, thanks!"));
    EXPECT_TRUE(lastMessage().isOwn(QStringLiteral("1")));
    EXPECT_TRUE(field()->text().isEmpty());

    // A picture from the files.
    QTemporaryDir dir;
    attach("gallery", writeFile(dir, QStringLiteral("shelf.png"), pngBytes(64, 48, Qt::darkGreen)));
    ASSERT_TRUE(previewShown());
    EXPECT_EQ(find<QLabel>("chatAttachmentName")->text(), QStringLiteral("shelf.png"));
    // Shows that the gallery choice limits the file dialog to picture types; the next test checks
    // the same for documents.
    EXPECT_EQ(files.asked.last(), ChatAttachment::galleryExtensions());
    click(find("chatSendButton"));
    ASSERT_TRUE(eventually([&] { return list()->model()->rowCount() == seeded + 2; }));
    EXPECT_FALSE(previewShown());
    EXPECT_EQ(lastMessage().attachmentKind(), ChatMessageModel::AttachmentKind::image);
    // Two posts in sending order: index 0 is the plain text and index 1 the picture, which travels
    // as a multipart form.
    const auto sent = server.requestsTo(QStringLiteral("/api/v1/pos/chat/messages"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].multipartField("attachment")->fileName, QStringLiteral("shelf.png"));

    // A reaction from the picker of the first bubble (a long press), then a tap on its chip takes it back.
    const QString firstId = screen->provider()->messages()->at(0).id;
    longPressFirstBubble();
    QWidget* heart = nullptr;
    // The picker names its buttons by position, and position 1 in the reaction list is the heart.
    ASSERT_TRUE(eventually([&] { return (heart = shown("chatReaction_1")) != nullptr; }));
    click(heart);
    // A valid rectangle is the sign that the chip is drawn, and the same call turning invalid
    // later shows that it has been removed.
    ASSERT_TRUE(eventually([&] { return list()->chipRect(0, kHeart).isValid(); }));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/chat/messages/") + firstId + QStringLiteral("/reactions"))
                  .at(0)
                  .jsonBody()
                  .at("emoji")
                  .as_string(),
              "❤️");
    // The click goes to a position inside the list, so row 0 has to be scrolled into view before
    // its chip can be hit.
    list()->scrollToTop();
    QTest::qWait(10);
    clickOnList(list()->chipRect(0, kHeart));
    ASSERT_TRUE(eventually([&] { return !list()->chipRect(0, kHeart).isValid(); }));

    // The announcement, closed.
    click(find("chatAnnouncementClose"));
    // Checked without waiting: the card goes with the click, and the request to the server is
    // awaited only afterwards.
    EXPECT_FALSE(card->isVisible());
    ASSERT_TRUE(eventually([&] { return posts(QStringLiteral("/chat/promotions/3/dismiss")) == 1; }));

    // Closed and opened again: the announcement stays away, and the server was told once.
    nav->pop();
    QTest::qWait(20);
    open();
    EXPECT_FALSE(find<ChatAnnouncementCard>("chatAnnouncementCard")->isVisible());
    // One more poll makes sure that a later load does not bring the card back either, not just the
    // load made on opening.
    clock.advance(ChatConversationProvider::pollPeriodMs);
    QTest::qWait(100);
    EXPECT_FALSE(find<ChatAnnouncementCard>("chatAnnouncementCard")->isVisible());
    EXPECT_EQ(posts(QStringLiteral("/chat/promotions/3/dismiss")), 1u);
}

TEST_F(ChatConversationScreenTest, TenMegabytesGoOutAsTheAttachmentPartAndOneByteMoreIsRefused)
{
    open();
    QTemporaryDir dir;
    // Exactly the limit is still accepted; the second file below is one byte over it.
    attach("document", sizedFile(dir, QStringLiteral("scan.pdf"), ChatAttachment::maxBytes));
    ASSERT_TRUE(previewShown());
    EXPECT_EQ(find<QLabel>("chatAttachmentSize")->text(), QStringLiteral("10.0 MB"));
    EXPECT_EQ(files.asked.last(), ChatAttachment::documentExtensions());
    click(find("chatSendButton"));
    // The server records the request before the screen has handled the answer, so both conditions
    // are needed before going on.
    ASSERT_TRUE(eventually([&] { return posts(QStringLiteral("/chat/messages")) == 1 && !previewShown(); }));
    const RecordedRequest sent = server.requestsTo(QStringLiteral("/api/v1/pos/chat/messages")).at(0);
    EXPECT_EQ(sent.multipartField("attachment")->content.size(), ChatAttachment::maxBytes);
    EXPECT_EQ(sent.multipartField("message")->content, QByteArray());

    // The refusal comes when the file is picked, with no preview and no request.
    attach("document", sizedFile(dir, QStringLiteral("huge.pdf"), ChatAttachment::maxBytes + 1));
    EXPECT_EQ(snack(), QStringLiteral("File is larger than 10MB limit."));
    EXPECT_FALSE(previewShown());
    // With neither text nor attachment the button has nothing to send, so the count stays at 1.
    // This also proves that the refused file was not kept.
    click(find("chatSendButton"));
    QTest::qWait(50);
    EXPECT_EQ(posts(QStringLiteral("/chat/messages")), 1u);
}

TEST_F(ChatConversationScreenTest, WithoutACameraTheChoiceSaysSoAndATakenPhotoBecomesAPictureAttachment)
{
    open();
    click(find("chatAttachButton"));
    QWidget* row = nullptr;
    ASSERT_TRUE(eventually([&] { return (row = shown("chatAttach_camera")) != nullptr; }));
    // The camera row is still shown, but disabled and with a description that says why; the click
    // on it must not reach the camera.
    EXPECT_FALSE(row->isEnabled());
    EXPECT_EQ(row->accessibleDescription(), ChatAttachmentChoiceSheet::noCameraText());
    click(row);
    // Closes the sheet, so that attach() below opens a new one after the camera has become
    // available.
    QTest::keyClick(row->window(), Qt::Key_Escape);
    ASSERT_TRUE(eventually([&] { return shown("chatAttachmentChoices") == nullptr; }));
    EXPECT_EQ(camera.captures, 0);

    camera.available = true;
    camera.photo = QImage(2600, 400, QImage::Format_RGB32);
    // A QImage created by size has undefined pixels, so it is filled to give the photo a known
    // content.
    camera.photo->fill(Qt::darkBlue);
    attach("camera", std::nullopt);
    // The photo may take longer to become an attachment than the short wait in attach(), so the
    // preview is awaited.
    ASSERT_TRUE(eventually([&] { return previewShown(); }));
    EXPECT_EQ(camera.captures, 1);
    EXPECT_TRUE(find<QLabel>("chatAttachmentName")->text().startsWith(QStringLiteral("photo_")));
    const ChatConversationScreen* screen = find<ChatConversationScreen>("chatConversationScreen");
    EXPECT_TRUE(screen->provider()->attachment()->isImage());
    // No dialog title was recorded, so the photo arrived without the file dialog being opened.
    EXPECT_TRUE(files.titles.isEmpty());
}

TEST_F(ChatConversationScreenTest, AFailedSendKeepsTheTextAndTheAttachmentAndTheRetrySendsThemOnce)
{
    open();
    int calls = 0;
    server.posRoute("POST", QStringLiteral("/chat/messages"), [&calls](RecordedRequest& request) {
        // The first post fails and later ones succeed, which makes the counter both the switch and
        // the proof that the retry went out once.
        if (++calls == 1)
            return ServerReply::json(json::Object{{"success", false}, {"message", "Server Error"}}, 500);
        // Reading the multipart field relies on the attachment being sent along, since text alone
        // goes as JSON. Returning the received text lets the last check see that the retry carried
        // the original words.
        json::Object stored{{"id", 501}, {"sender_id", 1}, {"message", json::str(QString::fromUtf8(request.multipartField("message")->content))},
                            {"attachment_url", "https://files.example/menu.txt"}, {"attachment_type", "document"}};
        return ServerReply::json(json::Object{{"success", true}, {"message", stored}});
    });
    QTemporaryDir dir;
    attach("document", writeFile(dir, QStringLiteral("menu.txt"), "Soup of the day"));
    QTest::keyClicks(field(), QStringLiteral("Today's menu"));
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return snack().startsWith(QStringLiteral("Failed to send message: ")); }));
    EXPECT_EQ(field()->text(), QStringLiteral("Today's menu"));
    EXPECT_TRUE(previewShown());
    // The field has to be editable again after the failure, or the user could not change the text
    // before retrying.
    EXPECT_FALSE(field()->isReadOnly());

    // Counted after the failed attempt, so the single new row comes from the retry.
    const int before = list()->model()->rowCount();
    click(find("chatSendButton"));
    ASSERT_TRUE(eventually([&] { return list()->model()->rowCount() == before + 1; }));
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_FALSE(previewShown());
    EXPECT_EQ(lastMessage().message, QStringLiteral("Today's menu"));
}

TEST_F(ChatConversationScreenTest, LocalFilesAndOtherSchemesOpenNothingAndForeignPicturesGoWithoutTheToken)
{
    ImageTestLoader images;
    // A second server at an address of its own plays the foreign host; its request log shows what
    // is sent outside the chat's own server.
    testserver::MerkaTestServer elsewhere;
    ASSERT_NE(elsewhere.start(), 0);
    elsewhere.route("GET", QStringLiteral("/pic.png"), ServerReply::bytes(pngBytes(40, 30, Qt::red), "image/png"));
    const QString picture = elsewhere.baseUrl() + QStringLiteral("/pic.png");
    // One local file, one address with a custom scheme that looks like a PDF, and one ordinary web
    // picture. Only the last may be fetched.
    const json::Array messages{
        json::Object{{"id", 1}, {"sender_id", 7}, {"attachment_url", "file:///C:/Windows/notepad.exe"},
                     {"attachment_type", "document"}, {"attachment_name", "notepad.exe"}},
        json::Object{{"id", 2}, {"sender_id", 7}, {"attachment_url", "myapp://open/invoice.pdf"}, {"attachment_type", "pdf"}},
        json::Object{{"id", 3}, {"sender_id", 7}, {"attachment_url", json::str(picture)}, {"attachment_type", "image"}},
    };
    // Replaces the demo answer before open(), because the first load already needs these messages
    // and the announcement with its two bad addresses.
    server.posRoute("GET", QStringLiteral("/chat/conversations/1/messages"),
                    ServerReply::json(json::Object{{"success", true},
                                                   {"messages", messages},
                                                   {"active_promotion", json::Object{{"id", 9},
                                                                                     {"pdf_url", "file:///etc/passwd"},
                                                                                     {"cta_url", "myapp://upgrade"}}}}));
    // Gives the save dialog an answer in case it is asked, so the empty title list below shows
    // that it never opened.
    saves.answer = QDir::temp().filePath(QStringLiteral("never.exe"));
    open();

    clickAttachment(0);
    clickAttachment(1);
    QPushButton* openButton = nullptr;
    ASSERT_TRUE(eventually([&] { return (openButton = shown<QPushButton>("chatPdfOpen")) != nullptr; }));
    click(openButton);
    // The PDF choices are brought up a second time to try the other button, as opening and
    // downloading are separate paths.
    clickAttachment(1);
    QPushButton* download = nullptr;
    ASSERT_TRUE(eventually([&] { return (download = shown<QPushButton>("chatPdfDownload")) != nullptr; }));
    click(download);
    click(find("chatAnnouncementPdf"));
    click(find("chatAnnouncementCta"));
    QTest::qWait(50);
    EXPECT_TRUE(launcher.opened.isEmpty());
    EXPECT_TRUE(saves.titles.isEmpty());

    ASSERT_TRUE(eventually([&] { return !elsewhere.requestsTo(QStringLiteral("/pic.png")).empty(); }));
    // The access token goes only to the chat's own server: the foreign picture request lacks the
    // header, while the messages request below carries it.
    EXPECT_FALSE(elsewhere.requestsTo(QStringLiteral("/pic.png")).at(0).hasHeader("Authorization"));
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/pos/chat/conversations/1/messages")).at(0).hasHeader("Authorization"));
}

TEST_F(ChatConversationScreenTest, APdfOpensInTheBrowserOrIsSavedWhereTheUserPicksAndOtherFilesAreSaved)
{
    open();
    // Refers to the list owned by the open screen, so it is not used after that screen is popped
    // further down.
    const ChatMessageListModel& rows = *find<ChatConversationScreen>("chatConversationScreen")->provider()->messages();
    int pdfRow = -1;
    for (int row = 0; row < rows.rowCount(); ++row)
        if (rows.at(row).attachmentKind() == ChatMessageModel::AttachmentKind::pdf)
            pdfRow = row;
    ASSERT_GE(pdfRow, 0);
    clickAttachment(pdfRow);
    QPushButton* openButton = nullptr;
    ASSERT_TRUE(eventually([&] { return (openButton = shown<QPushButton>("chatPdfOpen")) != nullptr; }));
    click(openButton);
    ASSERT_TRUE(eventually([&] { return launcher.opened.size() == 1; }));
    // The browser gets the address exactly as the message holds it.
    EXPECT_EQ(launcher.opened[0].toString(), *rows.at(pdfRow).attachmentUrl);

    QTemporaryDir dir;
    saves.answer = dir.filePath(QStringLiteral("guide.pdf"));
    clickAttachment(pdfRow);
    QPushButton* download = nullptr;
    ASSERT_TRUE(eventually([&] { return (download = shown<QPushButton>("chatPdfDownload")) != nullptr; }));
    click(download);
    ASSERT_TRUE(eventually([&] { return QFile::exists(*saves.answer); }));
    // The proposed file name comes from the attachment, while the file is written to the path that
    // the dialog returned.
    EXPECT_EQ(saves.suggested.last(), QStringLiteral("Printer-Setup-Guide.pdf"));
    QFile saved(*saves.answer);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("%PDF-"));
    // Still the one address from before: downloading does not open the browser as well.
    EXPECT_EQ(launcher.opened.size(), 1);

    // Any other file is saved, never handed to the system.
    nav->pop();
    open(2, QStringLiteral("Priya Sharma"));
    saves.answer = dir.filePath(QStringLiteral("count.txt"));
    clickAttachment(lastRow());
    ASSERT_TRUE(eventually([&] { return QFile::exists(*saves.answer); }));
    // The last message of this conversation carries a text file. It goes straight to the save
    // dialog, without the choices that a PDF offers.
    EXPECT_EQ(saves.suggested.last(), QStringLiteral("stock-count-march.txt"));
    EXPECT_EQ(launcher.opened.size(), 1);
}

TEST_F(ChatConversationScreenTest, ANewMessageFromSupportRingsOnceWithABannerAndClosingStopsThePolls)
{
    ChatConversationScreen* screen = open();
    const auto loads = [this] { return server.requestsTo(QStringLiteral("/api/v1/pos/chat/conversations/1/messages")).size(); };
    EXPECT_EQ(chimes, 0) << "the first load never alerts";

    QTest::keyClicks(field(), QStringLiteral("Is anyone there?"));
    QTest::keyClick(field(), Qt::Key_Return);
    // The field is emptied only by a successful send, so the message has been accepted before the
    // polls begin.
    ASSERT_TRUE(eventually([&] { return field()->text().isEmpty(); }));
    // The demo desk answers in the second load after a message.
    for (int poll = 0; poll < 2; ++poll) {
        // Taken afresh for each round, so the wait sees exactly one more request. The poll must
        // also have ended, because a tick during a running poll is ignored.
        const size_t before = loads();
        clock.advance(ChatConversationProvider::pollPeriodMs);
        ASSERT_TRUE(eventually([&] { return loads() == before + 1 && !screen->provider()->isPolling(); }));
    }
    // Two polls ran and the user's own message was among the new ones, yet only the answer from
    // support rings.
    EXPECT_EQ(chimes, 1);
    auto* banner = find<ChatIncomingBanner>("chatIncomingBanner");
    ASSERT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->text(),
              QStringLiteral("Help & Support Live Desk: Thanks for your message! A support agent will reply shortly."));

    // The third poll finds nothing new, so the same message must not ring again.
    clock.advance(ChatConversationProvider::pollPeriodMs);
    ASSERT_TRUE(eventually([&] { return !screen->provider()->isPolling(); }));
    EXPECT_EQ(chimes, 1);

    nav->pop();
    const size_t closedAt = loads();
    // Five periods without a single request show that closing the screen stopped the polling.
    clock.advance(5 * ChatConversationProvider::pollPeriodMs);
    QTest::qWait(50);
    EXPECT_EQ(loads(), closedAt);
}

TEST_F(ChatConversationScreenTest, TheComposerIgnoresBlankTextInsertsEmojiTakesSuggestionsAndPolishes)
{
    open();
    auto* polish = find("chatPolishButton");
    // Blank text counts as empty: the polish button stays hidden, and neither Return nor the send
    // button posts anything.
    QTest::keyClicks(field(), QStringLiteral("   "));
    EXPECT_FALSE(polish->isVisible());
    QTest::keyClick(field(), Qt::Key_Return);
    click(find("chatSendButton"));
    QTest::qWait(30);
    EXPECT_EQ(posts(QStringLiteral("/chat/messages")), 0u);

    // Emoji go in at the caret and over a selection; the drawer stays open until the field is clicked.
    field()->setText(QStringLiteral("Great job"));
    field()->setCursorPosition(5);
    click(find("chatEmojiButton"));
    auto* drawer = find<ChatEmojiDrawer>("chatEmojiDrawer");
    ASSERT_TRUE(drawer->isVisible());
    click(find("chatEmojiTab_smileys"));
    QListWidget* grid = drawer->grid();
    // Item rectangles are in viewport coordinates, so the click has to go to the viewport and not
    // to the list widget.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0)).center());
    EXPECT_EQ(field()->text(), QString::fromUtf8("Great😊 job"));
    // "Great" is 5 units long and the emoji 2, so the caret lands on 7.
    EXPECT_EQ(field()->cursorPosition(), 7);
    // Position 8 is just after the emoji and the space (5 + 2 + 1), and 3 units cover "job", which
    // the heart then replaces.
    field()->setSelection(8, 3);
    click(find("chatEmojiTab_quick"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(5)).center());
    EXPECT_EQ(field()->text(), QString::fromUtf8("Great😊 ") + kHeart);
    EXPECT_TRUE(drawer->isVisible());
    QTest::mouseClick(field(), Qt::LeftButton);
    EXPECT_FALSE(drawer->isVisible());

    // A ready reply replaces whatever was typed; nothing is sent.
    QPushButton* suggestion = find<QPushButton>("chatSuggestion_0");
    // The pointer is tested before it is used, so a missing suggestion fails here and does not
    // crash.
    ASSERT_TRUE(suggestion && suggestion->isVisible());
    click(suggestion);
    EXPECT_EQ(field()->text(), QStringLiteral("Thanks, that fixed it!"));
    EXPECT_EQ(posts(QStringLiteral("/chat/messages")), 0u);

    field()->setText(QStringLiteral("  i will call   you tomorrow "));
    ASSERT_TRUE(polish->isVisible());
    click(polish);
    ASSERT_TRUE(eventually([&] { return field()->text() == QStringLiteral("I will call you tomorrow."); }));
    // The new text is longer or shorter than the old one, so the caret is expected at its end,
    // ready for further typing.
    EXPECT_EQ(field()->cursorPosition(), field()->text().size());
    EXPECT_EQ(snack(), QString::fromUtf8("Polished with AI ✨"));
}

TEST_F(ChatConversationScreenTest, PicturesOpenInAViewerThatScalesBetweenHalfAndFourTimes)
{
    open();
    const ChatMessageListModel& rows = *find<ChatConversationScreen>("chatConversationScreen")->provider()->messages();
    // The position of the picture in the demo data is not fixed here, so it is looked up; with
    // several pictures the last one is used.
    int pictureRow = -1;
    for (int row = 0; row < rows.rowCount(); ++row)
        if (rows.at(row).attachmentKind() == ChatMessageModel::AttachmentKind::image)
            pictureRow = row;
    ASSERT_GE(pictureRow, 0);
    clickAttachment(pictureRow);

    ChatImageViewerDialog* viewer = nullptr;
    ASSERT_TRUE(eventually([&] { return (viewer = shown<ChatImageViewerDialog>("chatImageViewer")) != nullptr; }));
    EXPECT_EQ(viewer->findChild<QLabel*>(QStringLiteral("chatImageViewerTitle"))->text(), QStringLiteral("test-receipt.png"));
    ChatZoomableImage* picture = viewer->picture();
    // The rectangle stays empty until the picture has loaded, and zooming should start only after
    // that.
    ASSERT_TRUE(eventually([&] { return !picture->pictureRect().isEmpty(); }));
    const QPointF centre = picture->rect().center();
    // Far more steps than needed: even from 0.5, six steps of 1.5 give about 5.7, so the rest must
    // be held at the upper limit.
    for (int i = 0; i < 30; ++i)
        picture->zoomBy(1.5, centre);
    EXPECT_DOUBLE_EQ(picture->scale(), 4.0);
    // From 4.0 three halvings reach 0.5 (4, 2, 1, 0.5); the other 27 must not go below it.
    for (int i = 0; i < 30; ++i)
        picture->zoomBy(0.5, centre);
    EXPECT_DOUBLE_EQ(picture->scale(), 0.5);
    click(viewer->findChild<QToolButton*>(QStringLiteral("chatImageViewerClose")));
    ASSERT_TRUE(eventually([&] { return !shown<ChatImageViewerDialog>("chatImageViewer"); }));
}
