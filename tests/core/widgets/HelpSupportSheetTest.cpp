/*
 * Checks the help sheet in steps: its link builders alone, the contacts it falls back to, and the
 * sheet inside a live window with a navigator. RecordingUrlLauncher collects the links that the
 * tiles open, so the tests compare addresses. Tests with a window make their navigator the root
 * and clear it at the end, because the root is set for the whole process while the navigator goes
 * away with the test's local window.
 */
#include "support/RecordingUrlLauncher.h"

#include "BuildSettings.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/HelpSupportSheet.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/chat/screens/InternalStaffChatListScreen.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(HelpSupportSheetTest, LinksKeepOnlyWhatEachSchemeNeeds)
{
    const QString phone = QStringLiteral("+1 (555) 010-2000");
    // The chat link takes digits only, 15550102000, while the tel link keeps the leading plus.
    // Spaces, brackets and hyphens are dropped from both.
    EXPECT_EQ(HelpSupportSheet::whatsAppUrl(phone).toString(QUrl::FullyEncoded),
              QString::fromUtf8(build::whatsappChatUrl) +
                  QStringLiteral("15550102000?text=Hello%2C%20I%20need%20assistance%20with%20Merka%20Sales%20CRM%20%26%20Inventory."));
    EXPECT_EQ(HelpSupportSheet::telUrl(phone).toString(QUrl::FullyEncoded), QStringLiteral("tel:+15550102000"));
    EXPECT_EQ(HelpSupportSheet::mailtoUrl(QStringLiteral("help@shop.example")).toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:help@shop.example?subject=Merka%20Sales%20CRM%20%26%20Inventory%20Support%20Inquiry"));
    // An address from the server cannot add parameters of its own to the message.
    const QUrl odd = HelpSupportSheet::mailtoUrl(QStringLiteral("a@b.example?attach=/etc/passwd&body=x"));
    // The query starts at the first unescaped question mark. Finding the subject alone in it shows
    // that attach and body stayed part of the address.
    EXPECT_EQ(odd.query(QUrl::FullyDecoded), QStringLiteral("subject=Merka Sales CRM & Inventory Support Inquiry"));
}

TEST(HelpSupportSheetTest, MissingContactsTakeTheBuildDefaults)
{
    HelpSupportSheet sheet(QString(), std::nullopt);
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("emailTileDetail"))->text(), QString::fromUtf8(build::supportEmail));
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("callTileDetail"))->text(), QString::fromUtf8(build::supportPhone));
    // An empty phone counts as missing, just as an absent one does above, while the given email is
    // kept.
    HelpSupportSheet emptyPhone(QStringLiteral("desk@shop.example"), QString());
    EXPECT_EQ(emptyPhone.phone(), QString::fromUtf8(build::supportPhone));
    EXPECT_EQ(emptyPhone.findChild<QLabel*>(QStringLiteral("emailTileDetail"))->text(), QStringLiteral("desk@shop.example"));
}

TEST(HelpSupportSheetTest, LinkTilesStayOpenAndLiveChatClosesTheSheetFirst)
{
    RecordingUrlLauncher launcher;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* nav = new AppNavigator(&window);
    layout->addWidget(nav);
    AppNavigator::setRoot(nav);
    // The chat page is counted on top of this first page, which is why the depth at the end is 2.
    nav->push(new QWidget);
    window.resize(1024, 720);
    window.show();

    auto* host = new QDialog(&window);
    auto* hostLayout = new QVBoxLayout(host);
    HelpSupportSheet* sheet = buildHelpSupportDrawerSheet(host, QStringLiteral("desk@shop.example"),
                                                          QStringLiteral("+44 20 7946 0000"));
    hostLayout->addWidget(sheet);
    // Unlike exec(), open() returns at once, so the test can go on to click inside the dialog.
    host->open();
    QTest::qWait(20);

    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("whatsAppTile")), Qt::LeftButton);
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("callTile")), Qt::LeftButton);
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("emailTile")), Qt::LeftButton);
    // Stops the test here if a link is missing, as the lines below index the list. The entries are
    // in click order: chat, call, email.
    ASSERT_EQ(launcher.opened.size(), 3);
    // Only the end is compared: the number without its plus and spaces, then the encoded greeting.
    EXPECT_TRUE(launcher.opened[0].toString(QUrl::FullyEncoded).endsWith(QStringLiteral("442079460000?text=Hello%2C%20I%20need%20assistance%20with%20Merka%20Sales%20CRM%20%26%20Inventory.")));
    EXPECT_EQ(launcher.opened[1].toString(), QStringLiteral("tel:+442079460000"));
    EXPECT_TRUE(launcher.opened[2].toString().startsWith(QStringLiteral("mailto:desk@shop.example?subject=")));
    EXPECT_TRUE(host->isVisible());

    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("liveChatTile")), Qt::LeftButton);
    // Checked straight after the click with no wait, so the sheet has to close its host and push
    // the chat page within the click itself.
    EXPECT_FALSE(host->isVisible());
    EXPECT_TRUE(qobject_cast<InternalStaffChatListScreen*>(nav->top()));
    EXPECT_EQ(nav->depth(), 2);
    AppNavigator::setRoot(nullptr);
}

// Opened as the shell opens it (a transparent adaptive sheet over the pages), every contact tile is as tall as
// what it holds: its title and detail lines keep their full height, however narrow or wide the window.
TEST(HelpSupportSheetTest, TilesKeepTheirContentsHeight)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* nav = new AppNavigator(&window);
    layout->addWidget(nav);
    AppNavigator::setRoot(nav);
    auto* page = new QWidget;
    nav->push(page);
    for (const QSize size : {QSize(1280, 800), QSize(1024, 720), QSize(480, 720)}) {
        window.resize(size);
        window.show();
        // The host has to stay alive until finish is called on it, so it is held for the whole
        // round.
        std::unique_ptr<AdaptiveSheetHost> host = openAdaptiveSheet(
            page, [](QWidget* frame) { return new HelpSupportSheet(QStringLiteral("desk@shop.example"), QStringLiteral("+15550100"), frame); },
            QColor(Qt::transparent));
        HelpSupportSheet* sheet = nullptr;
        // The sheet may appear only after some turns of the event loop; it is looked for up to 50
        // times, 10 ms apart.
        for (int i = 0; i < 50 && !sheet; ++i) {
            QTest::qWait(10);
            sheet = window.findChild<HelpSupportSheet*>();
        }
        ASSERT_NE(sheet, nullptr);
        QTest::qWait(30);
        for (const char* name : {"liveChatTile", "whatsAppTile", "callTile", "emailTile"}) {
            auto* tile = sheet->findChild<QPushButton*>(QString::fromLatin1(name));
            ASSERT_NE(tile, nullptr) << name;
            // A push button works out its size from its text and icon and ignores a layout placed
            // inside it, so a tile can end up shorter than its contents unless its height is taken
            // care of.
            EXPECT_GE(tile->height(), tile->layout()->minimumSize().height()) << name << " " << size.width();
            auto* detail = tile->findChild<QLabel*>(QString::fromLatin1(name) + QStringLiteral("Detail"));
            ASSERT_NE(detail, nullptr);
            // The label must be at least one line of its font high, and below it must also lie
            // wholly inside the tile; either one alone could hold while the text is cut off.
            EXPECT_GE(detail->height(), detail->fontMetrics().height()) << name << " " << size.width();
            EXPECT_TRUE(tile->rect().contains(detail->geometry())) << name << " " << size.width();
        }
        host->finish({});
        // Gives the closed sheet time to go away, since the next round searches the same window
        // for a sheet by type.
        QTest::qWait(10);
    }
    AppNavigator::setRoot(nullptr);
}
