/*
 * Drives the two server address pages through their real widgets: one opened on top of another
 * page, the other shown as the window's only page. Each test puts a page on the fixture's
 * navigator, waits until its load is over, edits and saves, then reads the outcome from the
 * preferences, the snack bar, the page stack or the requests a test server recorded. Two stored
 * values matter throughout: the address as the user gave it, which the field shows again, and the
 * base URL derived from it. The load has to end before typing starts, because loading fills the
 * field.
 */
#include "support/AdminScreenFixture.h"

#include "core/widgets/AppRouter.h"
#include "core/widgets/inputs/FormTextField.h"
#include "features/settings/ServerAddressEntry.h"
#include "features/settings/screens/ServerAddressScreen.h"
#include "features/settings/screens/ServerSettingsScreen.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class ServerSettingsScreenTest : public AdminScreenFixture {
protected:
    template <typename Page>
    Page* open(Page* page)
    {
        // A plain widget goes underneath first, so the page sits at depth 2 and a successful save
        // can close it down to depth 1.
        show(new QWidget);
        nav->push(page);
        EXPECT_TRUE(eventually([&] { return !page->isLoading(); }));
        return page;
    }

    static void type(ServerAddressPage* page, const QString& text)
    {
        QLineEdit* field = page->field()->input();
        // The loaded address is already in the field, so without the clear the typed keys would be
        // added to it.
        field->clear();
        QTest::keyClicks(field, text);
    }

    // The optional stays empty until an address has been saved, which is how the tests tell
    // "refused" from "stored".
    std::optional<QString> custom() { return prefs->readText(QString::fromLatin1(ServerAddressEntry::customServerUrlKey)); }
};

TEST_F(ServerSettingsScreenTest, TidiesNormalisesAndRefusesAddresses)
{
    auto* page = open(new ServerSettingsScreen(*prefs));
    EXPECT_EQ(page->field()->text(), server.baseUrl());
    auto* save = child<QPushButton>(page, QStringLiteral("saveServerButton"));

    // No scheme: the field's own message; nothing stored.
    type(page, QStringLiteral("h.test"));
    click(save);
    EXPECT_EQ(child<QLabel>(page, QStringLiteral("serverAddressFieldError"))->text(),
              QStringLiteral("Enter a full URL, e.g. ") + ServerAddressEntry::exampleAddress());
    // A full address the client does not talk to: the red notice; nothing stored.
    for (const char* refused : {"https://h.test/#x", "ftp://h.test", "https://user:pw@h.test"}) {
        SCOPED_TRACE(refused);
        type(page, QString::fromLatin1(refused));
        click(save);
        // No field error means the field's own rule let the address through; the refusal comes
        // from a later check in the save, which answers in the snack bar.
        EXPECT_FALSE(page->field()->errorText());
        EXPECT_EQ(snackText(), ServerAddressEntry::invalidAddressMessage);
    }
    EXPECT_FALSE(custom());
    EXPECT_EQ(run(prefs->readBaseUrl()), server.baseUrl());

    // Plain http is allowed with a warning.
    type(page, QStringLiteral("http://h.test"));
    EXPECT_TRUE(child<QLabel>(page, QStringLiteral("serverAddressHttpWarning"))->isVisible());
    type(page, QStringLiteral("https://h.test"));
    EXPECT_FALSE(child<QLabel>(page, QStringLiteral("serverAddressHttpWarning"))->isVisible());

    // "Reset to default" only fills the field.
    click(child<QPushButton>(page, QStringLiteral("resetServerButton")));
    EXPECT_EQ(page->field()->text(), AppPreferences::platformServerAddress());
    EXPECT_FALSE(custom());

    // One address gives two stored values. The custom key loses only the outer spaces and the
    // trailing slashes and keeps the case of the path; the base URL loses the whole API path as
    // well, although "API" is in capitals here.
    type(page, QStringLiteral("  https://h.test/API/v1/pos//  "));
    click(save);
    ASSERT_TRUE(eventually([&] { return nav->depth() == 1; }));
    EXPECT_EQ(custom(), QStringLiteral("https://h.test/API/v1/pos"));
    EXPECT_EQ(run(prefs->readBaseUrl()), QStringLiteral("https://h.test"));
}

// The page closes as saved once the address is on disk: a disk that refuses the file keeps it open, and says so.
TEST_F(ServerSettingsScreenTest, AnAddressTheDiskRefusesKeepsThePageOpen)
{
    // An ordinary file takes the place where the preferences path needs a folder, so the write
    // fails without any change to permissions.
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AppPreferences refused(dir.filePath(QStringLiteral("not-a-folder/prefs.ini")));
    auto* page = open(new ServerSettingsScreen(refused));
    type(page, QStringLiteral("https://h.test"));
    click(child<QPushButton>(page, QStringLiteral("saveServerButton")));
    EXPECT_TRUE(eventually([&] { return snackText() == QStringLiteral("The server address could not be saved."); }));
    // Depth 2 is the plain widget plus the page, so the page has not closed.
    EXPECT_EQ(nav->depth(), 2);
}

TEST_F(ServerSettingsScreenTest, AChangeOfServerEndsTheSessionBeforeAnyRequestReachesTheNewHost)
{
    signInAsOwner();
    ASSERT_EQ(auth->status(), AuthStatus::authenticated);
    testserver::MerkaTestServer other;
    ASSERT_NE(other.start(), 0);

    // Saving the same server keeps the session.
    auto* page = open(new ServerSettingsScreen(*prefs));
    // The text differs from the stored address but comes down to the same base URL, so it does not
    // count as a change of server.
    type(page, server.baseUrl() + QStringLiteral("/api/"));
    click(child<QPushButton>(page, QStringLiteral("saveServerButton")));
    ASSERT_TRUE(eventually([&] { return nav->depth() == 1; }));
    EXPECT_EQ(auth->status(), AuthStatus::authenticated);

    // The call hands back the pending result and not the page, so the page is taken from the top
    // of the navigator. The result is awaited only after the save, since nothing completes it
    // before the page closes.
    auto result = nav->pushForResult(new ServerSettingsScreen(*prefs));
    page = qobject_cast<ServerSettingsScreen*>(nav->top());
    ASSERT_TRUE(eventually([&] { return !page->isLoading(); }));
    type(page, other.baseUrl());
    click(child<QPushButton>(page, QStringLiteral("saveServerButton")));
    EXPECT_EQ(run(std::move(result)), QVariant(true));
    EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);
    EXPECT_FALSE(credentials->entries.contains(SecureStorageService::tokenKey));

    // The reply does not matter here, so an API error is swallowed; the test needs only the
    // request that the new host recorded.
    try {
        run(api->get(QStringLiteral("/health")));
    } catch (const ApiException&) {
    }
    // A count of one also shows that ending the session sent nothing to the new host.
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_FALSE(other.requests().front().hasHeader("Authorization"));
}

TEST_F(ServerSettingsScreenTest, FirstRunPageStartsFromTheLastTypedAddressAndGivesWayToSignIn)
{
    AppRouter::define(QStringLiteral("login"), [](const RouteSettings&) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("signInStub"));
        return page;
    });
    // With neither key stored: the default.
    prefs->remove(QString::fromLatin1(AppPreferences::baseUrlKey));
    // Pushed straight onto the navigator without a widget underneath, so there is no page to go
    // back to after the save.
    auto* first = new ServerAddressScreen(*prefs);
    nav->push(first);
    window->show();
    ASSERT_TRUE(eventually([&] { return !first->isLoading(); }));
    EXPECT_EQ(first->field()->text(), AppPreferences::platformServerAddress());
    // The stored address as written, then the last typed one over it.
    prefs->writeText(QString::fromLatin1(AppPreferences::baseUrlKey), QStringLiteral("https://a.test/api/"));
    // Replacing keeps the depth at 1, and a new page is needed each time because the stored
    // address is read while a page loads.
    auto* second = new ServerAddressScreen(*prefs);
    nav->replace(second);
    ASSERT_TRUE(eventually([&] { return !second->isLoading(); }));
    EXPECT_EQ(second->field()->text(), QStringLiteral("https://a.test/api/"));
    prefs->writeText(QString::fromLatin1(ServerAddressEntry::customServerUrlKey), QStringLiteral("https://b.test/api/v1"));
    auto* third = new ServerAddressScreen(*prefs);
    nav->replace(third);
    ASSERT_TRUE(eventually([&] { return !third->isLoading(); }));
    EXPECT_EQ(third->field()->text(), QStringLiteral("https://b.test/api/v1"));

    // The only page of the window: it gives way to the sign-in page.
    ASSERT_EQ(nav->depth(), 1);
    third->save();
    ASSERT_TRUE(eventually([&] { return nav->top()->objectName() == QStringLiteral("signInStub"); }));
    EXPECT_EQ(run(prefs->readBaseUrl()), QStringLiteral("https://b.test"));
    // The route table is static, so the stub would otherwise stay defined for the tests that
    // follow.
    AppRouter::clear();
}

} // namespace
