/*
 * Drives the change-password page as a user would: fill three fields, press the button, then look
 * at the error labels, the snack bar, the page stack and the recorded requests. Input that fails
 * the local checks must not reach the server. A refusal from the server leaves the page open,
 * whereas success closes it, so the stack depth tells the two apart.
 */
#include "support/AdminScreenFixture.h"

#include "features/settings/screens/ChangePasswordScreen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using testserver::ServerReply;

// The full path, because this endpoint lies outside the /api/v1/pos prefix used by the other
// settings calls.
const QString kPath = QStringLiteral("/api/tenant/profile/change-password");

class ChangePasswordScreenTest : public AdminScreenFixture {
protected:
    // Puts the page above an empty base page, giving a depth of 2; a depth of 1 later means that
    // the page closed itself.
    ChangePasswordScreen* open()
    {
        show(new QWidget);
        auto* page = new ChangePasswordScreen;
        nav->push(page);
        return page;
    }

    static void fill(ChangePasswordScreen* page, const QString& current, const QString& next, const QString& again)
    {
        child<QLineEdit>(page, QStringLiteral("currentPassword"))->setText(current);
        child<QLineEdit>(page, QStringLiteral("newPassword"))->setText(next);
        child<QLineEdit>(page, QStringLiteral("confirmPassword"))->setText(again);
    }

    // Finds the label by the field's name plus "Error", for instance "newPasswordError". A hidden
    // label reads as an empty text, so leftover text in it does not count. isVisibleTo asks about
    // visibility within the page, whether or not the window itself is on screen.
    static QString error(ChangePasswordScreen* page, const char* field)
    {
        auto* label = child<QLabel>(page, QString::fromLatin1(field) + QStringLiteral("Error"));
        return label && label->isVisibleTo(page) ? label->text() : QString();
    }
};

TEST_F(ChangePasswordScreenTest, ChecksTheFieldsAndSendsThemAsTyped)
{
    signInAsOwner();
    ChangePasswordScreen* page = open();
    auto* button = child<QPushButton>(page, QStringLiteral("updatePasswordButton"));
    // Every row breaks one rule and expects the other two labels to stay empty. "12345" is one
    // character short of six, and the last two rows show that case and a trailing blank both count
    // as a mismatch.
    const struct {
        const char* current;
        const char* next;
        const char* again;
        const char* currentError;
        const char* nextError;
        const char* againError;
    } refused[] = {
        {"", "secret1", "secret1", "Required", "", ""},
        {"x", "12345", "12345", "", "At least 6 characters", ""},
        {"x", "secret1", "Secret1", "", "", "Passwords do not match"},
        {"x", "secret1", "secret1 ", "", "", "Passwords do not match"},
    };
    // The same page serves all rows, so a row also proves that the error from the row before has
    // been cleared.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.next);
        fill(page, QString::fromLatin1(c.current), QString::fromLatin1(c.next), QString::fromLatin1(c.again));
        click(button);
        EXPECT_EQ(error(page, "currentPassword"), QString::fromLatin1(c.currentError));
        EXPECT_EQ(error(page, "newPassword"), QString::fromLatin1(c.nextError));
        EXPECT_EQ(error(page, "confirmPassword"), QString::fromLatin1(c.againError));
    }
    EXPECT_TRUE(server.requestsTo(kPath).empty());

    // The server's refusal: its message, the page stays with what was typed.
    fill(page, QStringLiteral("wrong"), QStringLiteral("secret1"), QStringLiteral("secret1"));
    click(button);
    // The page stays open after a refusal, so the end of the submission is what to wait for. The
    // successful save below waits for the stack instead.
    ASSERT_TRUE(eventually([&] { return !page->isSubmitting(); }));
    EXPECT_EQ(snackText(), QStringLiteral("The current password is incorrect."));
    EXPECT_EQ(nav->top(), page);
    EXPECT_EQ(child<QLineEdit>(page, QStringLiteral("currentPassword"))->text(), QStringLiteral("wrong"));

    // Blanks are part of a password: sent as typed.
    fill(page, demo->ownerPassword(), QStringLiteral(" secret1 "), QStringLiteral(" secret1 "));
    click(button);
    ASSERT_TRUE(eventually([&] { return nav->depth() == 1; }));
    // back() picks the newest request, since the refused attempt above was recorded on the same
    // path.
    EXPECT_EQ(server.requestsTo(kPath).back().body,
              R"({"current_password":"demo1234","new_password":" secret1 ","new_password_confirmation":" secret1 "})");
    EXPECT_EQ(snackText(), QStringLiteral("Password updated successfully."));
    // The tenant has stored the new password with its blanks, so nothing trimmed it on the way.
    EXPECT_EQ(demo->ownerPassword(), QStringLiteral(" secret1 "));
}

TEST_F(ChangePasswordScreenTest, AnAnswerWithoutMessageReadsPasswordChanged)
{
    signInAsOwner();
    // Replaces the answer for this path with one that has no message, which brings out the page's
    // own wording.
    server.route("POST", kPath, ServerReply::json(json::Object{{"success", true}}));
    ChangePasswordScreen* page = open();
    // A single blank is enough as the current password: the required check looks for an empty
    // field and does not trim.
    fill(page, QStringLiteral(" "), QStringLiteral("secret1"), QStringLiteral("secret1"));
    click(child<QPushButton>(page, QStringLiteral("updatePasswordButton")));
    ASSERT_TRUE(eventually([&] { return nav->depth() == 1; }));
    EXPECT_EQ(snackText(), QStringLiteral("Password changed."));
}

} // namespace
