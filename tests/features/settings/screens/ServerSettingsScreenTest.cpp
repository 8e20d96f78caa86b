#include "support/ApiTestFixture.h"

#include "core/widgets/AppNavigator.h"
#include "features/settings/screens/ServerSettingsScreen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class ServerSettingsScreenTest : public ApiTestFixture {};

TEST_F(ServerSettingsScreenTest, LoadsTheSavedAddressAndSavesAFullOneNormalised)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* nav = new AppNavigator(&window);
    layout->addWidget(nav);
    nav->push(new QWidget);
    auto* screen = new ServerSettingsScreen(*prefs);
    QSignalSpy loaded(screen, &ServerSettingsScreen::addressLoaded);
    auto result = nav->pushForResult(screen);
    // The stored address is read at once; give a slower store its turn.
    if (screen->findChild<QLineEdit*>(QStringLiteral("serverAddressField"))->text().isEmpty())
        ASSERT_TRUE(loaded.wait(5000));
    auto* field = screen->findChild<QLineEdit*>(QStringLiteral("serverAddressField"));
    EXPECT_EQ(field->text(), server.baseUrl());

    // Not a full address: refused with a hint, nothing stored.
    for (const char* bad : {"shop.example", "ftp://shop.example", "https://", "javascript:alert(1)"}) {
        SCOPED_TRACE(bad);
        field->setText(QString::fromLatin1(bad));
        QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("saveServerButton")), Qt::LeftButton);
        EXPECT_TRUE(screen->findChild<QLabel*>(QStringLiteral("serverAddressError"))->isVisibleTo(screen));
        EXPECT_EQ(run(prefs->readBaseUrl()), server.baseUrl());
    }

    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("useDefaultServerButton")), Qt::LeftButton);
    EXPECT_EQ(field->text(), AppPreferences::platformServerAddress());

    field->setText(QStringLiteral(" https://pos.shop.example/api/v1/pos/ "));
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("saveServerButton")), Qt::LeftButton);
    const QVariant closedWith = run(std::move(result));
    EXPECT_EQ(closedWith, QVariant(true));
    EXPECT_EQ(run(prefs->readBaseUrl()), QStringLiteral("https://pos.shop.example"));
    EXPECT_EQ(nav->depth(), 1);
}
