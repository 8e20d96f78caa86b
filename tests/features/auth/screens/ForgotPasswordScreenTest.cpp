/*
 * Drives the password reset screen through its own widgets against the test server: type an
 * address, press the button, wait for requestSettled, then look at the message box and the
 * recorded requests. The screen sits on a blank page that stands for the sign-in page, so going
 * back can be seen as a change in depth. Tests change the server's answer between submissions on
 * the same screen, which also shows that an earlier outcome is replaced by the next.
 */
#include "support/AuthScreenFixture.h"

#include "features/auth/screens/ForgotPasswordScreen.h"
#include "features/auth/widgets/AuthPrimaryButton.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using testserver::ServerReply;

namespace {

const QString kResetPath = QStringLiteral("/api/tenant/password/email");

} // namespace

class ForgotPasswordScreenTest : public AuthScreenFixture {
protected:
    ForgotPasswordScreen* open()
    {
        show(new QWidget); // the sign-in page below
        auto* screen = new ForgotPasswordScreen;
        nav->push(screen);
        return screen;
    }

    // Success and refusal share this one label; its isError property tells them apart.
    QLabel* messageBox(QWidget* screen) { return screen->findChild<QLabel*>(QStringLiteral("resetMessage")); }

    // Clears the field before typing, since key clicks add to what is there. The spy is made
    // before the click so that the signal cannot be missed. A failed ASSERT_TRUE leaves only this
    // helper, and the calling test goes on.
    void submit(ForgotPasswordScreen* screen, const QString& email)
    {
        auto* field = screen->findChild<QLineEdit*>(QStringLiteral("emailField"));
        field->clear();
        QTest::keyClicks(field, email);
        QSignalSpy settled(screen, &ForgotPasswordScreen::requestSettled);
        QTest::mouseClick(screen->findChild<QWidget*>(QStringLiteral("sendResetLinkButton")), Qt::LeftButton);
        ASSERT_TRUE(settled.wait(5000));
    }
};

TEST_F(ForgotPasswordScreenTest, BlankEmailShowsRequiredAndSendsNothing)
{
    auto* screen = open();
    auto* field = screen->findChild<QLineEdit*>(QStringLiteral("emailField"));
    QTest::keyClicks(field, QStringLiteral("   "));
    QTest::keyClick(field, Qt::Key_Return);
    // Gives a request sent by mistake time to reach the server before the list is checked for
    // being empty.
    QTest::qWait(50);
    auto* error = screen->findChild<QLabel*>(QStringLiteral("emailFieldError"));
    // isVisibleTo asks whether the label would show if the screen did, so the result does not
    // depend on the window's own state.
    EXPECT_TRUE(error->isVisibleTo(screen));
    EXPECT_EQ(error->text(), QStringLiteral("Required"));
    EXPECT_TRUE(server.requestsTo(kResetPath).empty());
    EXPECT_FALSE(messageBox(screen)->isVisibleTo(screen));
}

TEST_F(ForgotPasswordScreenTest, SendsTheTrimmedAddressAndShowsTheOutcome)
{
    auto* screen = open();
    submit(screen, QStringLiteral("  owner@demo.merka "));
    const auto sent = server.requestsTo(kResetPath);
    ASSERT_EQ(sent.size(), 1u);
    // Comparing the whole body proves the spaces were cut and that no other field went along.
    EXPECT_EQ(json::write(sent[0].jsonBody()), R"({"email":"owner@demo.merka"})");
    EXPECT_EQ(messageBox(screen)->text(), QStringLiteral("If an account exists for that email, a reset link has been sent."));
    EXPECT_FALSE(messageBox(screen)->property("isError").toBool());
    EXPECT_FALSE(screen->isSending());

    // An answer without a message: the built-in confirmation.
    server.route("POST", kResetPath, ServerReply::json(json::Object{{"success", true}}));
    submit(screen, QStringLiteral("a@b.example"));
    EXPECT_EQ(messageBox(screen)->text(), QString::fromUtf8(ForgotPasswordScreen::sentFallbackMessage));

    // A refusal: the server's message in the red box; the field keeps its text.
    server.route("POST", kResetPath,
                 ServerReply::json(json::Object{{"message", "Too many reset attempts. Please wait."}}, 429));
    submit(screen, QStringLiteral("a@b.example"));
    EXPECT_EQ(messageBox(screen)->text(), QStringLiteral("Too many reset attempts. Please wait."));
    EXPECT_TRUE(messageBox(screen)->property("isError").toBool());
    // The helper emptied the field before this submission, so the text found here was typed for
    // the refused request and survived it.
    EXPECT_EQ(screen->findChild<QLineEdit*>(QStringLiteral("emailField"))->text(), QStringLiteral("a@b.example"));
}

TEST_F(ForgotPasswordScreenTest, WhileSendingTheButtonSpinsAndBackToLoginReturns)
{
    auto* screen = open();
    auto* field = screen->findChild<QLineEdit*>(QStringLiteral("emailField"));
    auto* button = screen->findChild<AuthPrimaryButton*>(QStringLiteral("sendResetLinkButton"));
    QTest::keyClicks(field, QStringLiteral("a@b.example"));
    QSignalSpy settled(screen, &ForgotPasswordScreen::requestSettled);
    QTest::mouseClick(button, Qt::LeftButton);
    // Checked directly after the click, with no wait between, while the answer is still to be
    // handled. The field stays enabled during that time.
    EXPECT_TRUE(button->isLoading());
    EXPECT_TRUE(field->isEnabled());
    ASSERT_TRUE(settled.wait(5000));
    EXPECT_FALSE(button->isLoading());

    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("backToLoginButton")), Qt::LeftButton);
    // Depth 1 means the reset screen was popped, not that another page was pushed over it.
    EXPECT_EQ(nav->depth(), 1);
}
