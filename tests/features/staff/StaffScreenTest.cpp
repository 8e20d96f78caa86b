/*
 * Drives the staff screens through their widgets against the test server and checks both what is
 * displayed and what is sent. Actions start from a click or a menu entry, run asynchronously and
 * end in a signal, so the tests wait on signal spies before they look at requests, labels or the
 * snack message. Widgets are found by object name, which makes those names, many of them ending in
 * a member id or a module slug, part of what the tests rely on. The long owner test is one
 * continuous story: later steps work on the members and roles left by earlier ones.
 */
#include "support/AdminScreenFixture.h"

#include "features/staff/StaffRepository.h"
#include "features/staff/screens/ChangeRoleDialog.h"
#include "features/staff/screens/CommissionDialog.h"
#include "features/staff/screens/InviteUserSheet.h"
#include "features/staff/screens/PermissionsScreen.h"
#include "features/staff/screens/StaffScreen.h"
#include "core/widgets/ConfirmDialog.h"
#include "core/widgets/PageTitleBar.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace {

using testserver::ServerReply;

class StaffScreenTest : public AdminScreenFixture {
protected:
    // Pushes the screen over a blank page and returns once its first load is over, so callers can
    // read the listing at once. The wait uses EXPECT because the ASSERT macros work only in
    // functions that return void.
    StaffScreen* openStaff()
    {
        show(new QWidget);
        auto* screen = new StaffScreen;
        nav->push(screen);
        EXPECT_TRUE(eventually([&] { return !screen->isLoading(); }));
        return screen;
    }

    // Gives the texts of a row's menu in order. A row without a menu button also gives an empty
    // list, so an empty result does not tell whether the button is there.
    static QStringList entries(StaffScreen* screen, const QString& id)
    {
        QStringList out;
        if (auto* button = screen->findChild<QToolButton*>(QStringLiteral("staffMenu_") + id)) {
            for (QAction* a : button->menu()->actions())
                out << a->text();
        }
        return out;
    }

    // Picks a row menu entry the way a click on it does.
    static void pick(StaffScreen* screen, const QString& id, const QString& text)
    {
        // A fatal failure here leaves only this helper, not the test that called it; the test goes
        // on and fails at its next check.
        auto* button = screen->findChild<QToolButton*>(QStringLiteral("staffMenu_") + id);
        ASSERT_NE(button, nullptr) << id.toStdString();
        for (QAction* a : button->menu()->actions()) {
            if (a->text() == text) {
                a->trigger();
                return;
            }
        }
        FAIL() << "no entry " << text.toStdString();
    }

    static QString subtitle(StaffScreen* screen, const QString& id)
    {
        auto* card = screen->findChild<QWidget*>(QStringLiteral("staffCard_") + id);
        // A missing card gives an empty string, so the comparison fails instead of a null pointer
        // being followed.
        return card ? card->findChild<QLabel*>(QStringLiteral("staffSubtitle"))->text() : QString();
    }
};

TEST_F(StaffScreenTest, OwnerInvitesChangesRoleSetsViewOnlyAndSuspends)
{
    signInAsOwner();
    StaffScreen* screen = openStaff();
    ASSERT_EQ(screen->listing()->users.size(), 5u);
    EXPECT_EQ(subtitle(screen, QStringLiteral("4")),
              QStringLiteral("sara.okafor@demo-mart.example \u00B7 Cashier \u00B7 Invited"));
    EXPECT_EQ(subtitle(screen, QStringLiteral("5")),
              QStringLiteral("tom.reyes@demo-mart.example \u00B7 Accountant \u00B7 Suspended"));
    // The owner's own row offers nothing; an invited member can be sent a new invitation.
    EXPECT_TRUE(entries(screen, QStringLiteral("1")).isEmpty());
    EXPECT_EQ(entries(screen, QStringLiteral("4")),
              (QStringList{"Resend invite", "Permissions", "Change role", "Reactivate", "Edit commission", "Remove"}));

    // Invite a cashier: the code and the link are shown and copied.
    QSignalSpy settled(screen, &StaffScreen::actionSettled);
    // A change that goes through is awaited with loadSettled, because the list is read again after
    // it. One that is cancelled, refused or changes nothing is awaited with actionSettled.
    QSignalSpy loaded(screen, &StaffScreen::loadSettled);
    click(screen->findChild<QToolButton*>(QStringLiteral("inviteButton")));
    auto* sheet = openSheet<InviteUserSheet>();
    ASSERT_NE(sheet, nullptr);
    // The sheet starts with the cashier role chosen, and the test leaves it so; the body below
    // must carry it.
    EXPECT_EQ(child<QComboBox>(sheet, QStringLiteral("inviteRole"))->currentData().toString(), QStringLiteral("cashier"));
    // Checks first: nothing is sent without a name and an "@".
    const auto invites = [&] { return server.requestsTo(QStringLiteral("/api/v1/pos/users/invite")).size(); };
    click(child<QPushButton>(sheet, QStringLiteral("inviteSubmit")));
    EXPECT_EQ(child<QLabel>(sheet, QStringLiteral("inviteNameError"))->text(), QStringLiteral("Required"));
    EXPECT_EQ(child<QLabel>(sheet, QStringLiteral("inviteEmailError"))->text(), QStringLiteral("Enter a valid email"));
    EXPECT_EQ(invites(), 0u);
    // The spaces around the name are deliberate: they must be gone in the body that is sent.
    QTest::keyClicks(child<QLineEdit>(sheet, QStringLiteral("inviteName")), QStringLiteral(" Nia Brooks "));
    QTest::keyClicks(child<QLineEdit>(sheet, QStringLiteral("inviteEmail")), QStringLiteral("nia@demo-mart.example"));
    // A commission typo is refused, not sent as 0.
    child<QLineEdit>(sheet, QStringLiteral("inviteCommission"))->setText(QStringLiteral("abc"));
    click(child<QPushButton>(sheet, QStringLiteral("inviteSubmit")));
    EXPECT_EQ(child<QLabel>(sheet, QStringLiteral("inviteCommissionError"))->text(), QStringLiteral("Commission rate must be a number."));
    EXPECT_EQ(invites(), 0u);
    child<QLineEdit>(sheet, QStringLiteral("inviteCommission"))->setText(QStringLiteral("0"));
    // The sheet has its own signal because it stays open after sending to show the code and the
    // link; the list load is awaited when "Done" is clicked.
    QSignalSpy sent(sheet, &InviteUserSheet::submitSettled);
    ASSERT_TRUE(after(sent, [&] { click(child<QPushButton>(sheet, QStringLiteral("inviteSubmit"))); }));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/users/invite")).back().body,
              R"({"name":"Nia Brooks","email":"nia@demo-mart.example","role":"cashier","commission_rate":0.0,"commission_type":"percentage","send_via_email":true})");
    EXPECT_EQ(child<QLabel>(sheet, QStringLiteral("inviteSuccessTitle"))->text(), QStringLiteral("Nia Brooks invited"));
    EXPECT_EQ(child<QLabel>(sheet, QStringLiteral("inviteEmailStatus"))->text(), QStringLiteral("Invitation email sent."));
    const QString code = sheet->result()->invitationCode;
    EXPECT_EQ(code.size(), 8);
    EXPECT_EQ(child<QLabel>(sheet, QStringLiteral("inviteCode"))->text(), code);
    click(child<QToolButton>(sheet, QStringLiteral("inviteCodeCopy")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), code);
    EXPECT_EQ(snackText(), QStringLiteral("Copied."));
    click(child<QToolButton>(sheet, QStringLiteral("inviteLinkCopy")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), sheet->result()->invitationLink);
    // The code is the last part of the link, so checking the ending ties the two copies to the
    // same invitation.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(code));
    ASSERT_TRUE(after(loaded, [&] { click(child<QPushButton>(sheet, QStringLiteral("inviteDone"))); }));
    // Five members at the start and the one just invited make 6.
    EXPECT_EQ(screen->listing()->users.size(), 6u);

    // Change a cashier's role.
    pick(screen, QStringLiteral("3"), QStringLiteral("Change role"));
    auto* roleDialog = openSheet<ChangeRoleDialog>();
    ASSERT_NE(roleDialog, nullptr);
    // The current role sends nothing.
    ASSERT_TRUE(after(settled, [&] { click(child<QPushButton>(roleDialog, QStringLiteral("roleOption_cashier"))); }));
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/pos/users/3/role")).empty());
    pick(screen, QStringLiteral("3"), QStringLiteral("Change role"));
    // The menu entry opens another dialog, so the pointer has to be fetched again before it is
    // used.
    roleDialog = openSheet<ChangeRoleDialog>();
    ASSERT_NE(roleDialog, nullptr);
    ASSERT_TRUE(after(loaded, [&] { click(child<QPushButton>(roleDialog, QStringLiteral("roleOption_manager"))); }));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/users/3/role")).back().body, R"({"role":"manager"})");
    // The subtitle shows the role's label, not the slug "manager" that was sent, and has no status
    // part as the invited and suspended rows do.
    EXPECT_EQ(subtitle(screen, QStringLiteral("3")), QStringLiteral("leo.chen@demo-mart.example \u00B7 Store Manager"));

    // Commission: an unreadable rate is refused with a message and sends nothing; a number is sent with the type.
    pick(screen, QStringLiteral("3"), QStringLiteral("Edit commission"));
    auto* commission = openSheet<CommissionDialog>();
    ASSERT_NE(commission, nullptr);
    // The dialog opens with the member's stored values, the rate written with two decimals.
    EXPECT_EQ(child<QLineEdit>(commission, QStringLiteral("commissionRate"))->text(), QStringLiteral("1.00"));
    EXPECT_EQ(child<QComboBox>(commission, QStringLiteral("commissionType"))->currentText(), QStringLiteral("Fixed"));
    child<QLineEdit>(commission, QStringLiteral("commissionRate"))->setText(QStringLiteral("abc"));
    // The type is picked before the refused save and not touched again. The dialog keeps it, so
    // the second save sends "profit_percentage" with the corrected rate.
    child<QComboBox>(commission, QStringLiteral("commissionType"))->setCurrentIndex(2);
    click(child<QPushButton>(commission, QStringLiteral("commissionSave")));
    EXPECT_EQ(child<QLabel>(commission, QStringLiteral("commissionRateError"))->text(),
              QStringLiteral("Commission rate must be a number."));
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/pos/users/3/commission")).empty());
    child<QLineEdit>(commission, QStringLiteral("commissionRate"))->setText(QStringLiteral("2.5"));
    ASSERT_TRUE(after(loaded, [&] { click(child<QPushButton>(commission, QStringLiteral("commissionSave"))); }));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/users/3/commission")).back().body,
              R"({"commission_rate":2.5,"commission_type":"profit_percentage"})");

    // "View only" in the member's grid, saved in one request.
    pick(screen, QStringLiteral("3"), QStringLiteral("Permissions"));
    // Permissions open as a page on the navigator, not as a sheet, so the screen is taken from the
    // top of the stack.
    auto* grid = qobject_cast<PermissionsScreen*>(nav->top());
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(eventually([&] { return !grid->isLoading(); }));
    EXPECT_EQ(grid->findChild<PageTitleBar*>()->title(), QStringLiteral("Permissions \u00B7 Leo Chen"));
    EXPECT_EQ(child<QLabel>(grid, QStringLiteral("moduleSubtitle_sales"))->text(), QStringLiteral("2/3 enabled"));
    click(child<QPushButton>(grid, QStringLiteral("presetViewOnly")));
    // The count drops from 2/3 to 1/3 at once, before anything is saved: the preset changes only
    // the grid on the screen.
    EXPECT_EQ(child<QLabel>(grid, QStringLiteral("moduleSubtitle_sales"))->text(), QStringLiteral("1/3 enabled"));
    // A switch follows the grid and changes it.
    click(child<QToolButton>(grid, QStringLiteral("moduleExpand_stock")));
    auto* stockEdit = child<QCheckBox>(grid, QStringLiteral("actionSwitch_stock_edit"));
    // "View only" has left view on and edit off in stock, so the switch starts unchecked and one
    // click brings the count to 2/2.
    EXPECT_FALSE(stockEdit->isChecked());
    click(stockEdit);
    EXPECT_EQ(child<QLabel>(grid, QStringLiteral("moduleSubtitle_stock"))->text(), QStringLiteral("2/2 enabled"));
    // The second click turns edit off again, so the grid that is saved is exactly the preset.
    click(stockEdit);
    QSignalSpy saved(grid, &PermissionsScreen::saveSettled);
    ASSERT_TRUE(after(saved, [&] { click(child<QPushButton>(grid, QStringLiteral("permissionsSave"))); }));
    EXPECT_EQ(snackText(), QStringLiteral("Permissions saved."));
    const QByteArray sentGrid = server.requestsTo(QStringLiteral("/api/v1/pos/users/3/permissions")).back().body;
    // The whole grid goes out in one body, with an explicit false for each action that is off. The
    // raw strings are joined by the compiler into one text, so their order is the module order.
    EXPECT_EQ(sentGrid, R"({"grid":{"sales":{"view":true,"create":false,"delete":false},"stock":{"view":true,"edit":false},)"
                        R"("customers":{"view":true,"create":false,"edit":false,"delete":false},"reports":{"view":true,"export":false},)"
                        R"("staff":{"view":true,"manage":false,"permissions":false},"stores":{"view":true,"manage":false},)"
                        R"("settings":{"view":true,"edit":false}}})");
    // The staff screen stayed on the stack below, so its pointer is still valid for the steps that
    // follow.
    nav->pop();

    // Suspend without asking; the entry then reads "Reactivate".
    ASSERT_TRUE(after(loaded, [&] { pick(screen, QStringLiteral("2"), QStringLiteral("Suspend")); }));
    EXPECT_TRUE(subtitle(screen, QStringLiteral("2")).endsWith(QStringLiteral("Suspended")));
    EXPECT_TRUE(entries(screen, QStringLiteral("2")).contains(QStringLiteral("Reactivate")));

    // Removal asks first; "Cancel" sends nothing.
    pick(screen, QStringLiteral("4"), QStringLiteral("Remove"));
    auto* confirm = openSheet<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(child<QLabel>(confirm, QStringLiteral("confirmDialogTitle"))->text(), QStringLiteral("Remove Sara Okafor?"));
    // Cancelling settles the action too, which gives the test a definite moment at which to check
    // that no request was made.
    ASSERT_TRUE(after(settled, [&] { click(child<QPushButton>(confirm, QStringLiteral("confirmDialogCancel"))); }));
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/pos/users/4")).empty());
    pick(screen, QStringLiteral("4"), QStringLiteral("Remove"));
    confirm = openSheet<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(after(loaded, [&] { click(child<QPushButton>(confirm, QStringLiteral("confirmDialogConfirm"))); }));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/users/4")).back().method, QByteArray("DELETE"));
    // A widget that is merely hidden would still be found by name, so the card has to be really
    // gone from the screen.
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("staffCard_4")), nullptr);
}

TEST_F(StaffScreenTest, ARefusedChangeIsReportedAndTheListStays)
{
    signInAsOwner();
    StaffScreen* screen = openStaff();
    // The route is replaced after the first load and before the action, so only the resending is
    // refused.
    server.posRoute("POST", QStringLiteral("/users/{id}/resend-invite"),
                    ServerReply::json(json::Object{{"success", false}, {"message", "Mail server is down."}}, 422));
    QSignalSpy settled(screen, &StaffScreen::actionSettled);
    // The count is taken after the first load; an equal count at the end proves that the refusal
    // did not trigger another one.
    const auto lists = server.requestsTo(QStringLiteral("/api/v1/pos/users")).size();
    // No load follows a refused action, so waiting for loadSettled here would time out.
    ASSERT_TRUE(after(settled, [&] { pick(screen, QStringLiteral("4"), QStringLiteral("Resend invite")); }));
    EXPECT_EQ(snackText(), QStringLiteral("Mail server is down."));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/users")).size(), lists);
}

TEST_F(StaffScreenTest, ACashierIsOfferedNoStaffOrPermissionAction)
{
    signInAsCashier();
    StaffScreen* screen = openStaff();
    ASSERT_EQ(screen->listing()->users.size(), 5u);
    // The cashier may read the list, so the screen does load. These two buttons exist but are
    // hidden, while the row menu buttons checked next are not created at all.
    EXPECT_FALSE(screen->findChild<QToolButton*>(QStringLiteral("inviteButton"))->isVisible());
    EXPECT_FALSE(screen->findChild<QToolButton*>(QStringLiteral("manageRolesButton"))->isVisible());
    EXPECT_TRUE(screen->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^staffMenu_"))).isEmpty());
    // Even when asked directly, nothing is sent.
    screen->runAction(QStringLiteral("status"), QStringLiteral("2"));
    screen->invite();
    // Nothing signals that something did not happen, so the event loop runs for 50 ms to let a
    // stray request or sheet show up before the checks.
    QTest::qWait(50);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/pos/users/2/toggle-status")).empty());
    EXPECT_EQ(openSheet<InviteUserSheet>(), nullptr);
}

TEST_F(StaffScreenTest, APrivilegedMemberShowsOnlyTheAdministratorText)
{
    signInAsOwner();
    show(new QWidget);
    auto repo = std::make_shared<StaffRepository>(*api);
    // The owner's own row has no menu, as the first test shows, so the page for member "1" is
    // built and pushed directly.
    auto* grid = new PermissionsScreen(repo, QStringLiteral("1"));
    nav->push(grid);
    ASSERT_TRUE(eventually([&] { return !grid->isLoading(); }));
    EXPECT_EQ(child<QLabel>(grid, QStringLiteral("permissionsMessage"))->text(), PermissionsScreen::privilegedText);
    // The save button is present but hidden, whereas the preset buttons must not exist: the
    // message takes the place of the grid's controls.
    EXPECT_FALSE(child<QPushButton>(grid, QStringLiteral("permissionsSave"))->isVisible());
    EXPECT_EQ(grid->findChild<QPushButton*>(QStringLiteral("presetFull")), nullptr);
}

} // namespace
