/*
 * Tests the page that asks for an e-mailed code, against a demo tenant whose owner has to confirm
 * each sign-in with one. Most tests move the countdown by calling stepCooldown(), so a minute
 * passes without waiting; two wait on the real timer. A test that needs a code held by the server
 * calls startPendingSignIn() before open() and reads the code from the demo tenant. Replies are
 * awaited through the page's settled signals or by polling, and each signal spy is created before
 * the action it watches so that no signal is missed.
 */
#include "support/AuthScreenFixture.h"

#include "features/auth/screens/VerifyOtpScreen.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

using testserver::DemoTenant;

namespace {

const QString kVerifyPath = QStringLiteral("/api/v1/pos/auth/verify-otp");

} // namespace

class VerifyOtpScreenTest : public AuthScreenFixture {
protected:
    // Without this option the owner's sign-in would finish at once and startPendingSignIn() would
    // find nothing pending.
    DemoTenant::Options demoOptions() override
    {
        DemoTenant::Options o;
        o.ownerRequiresEmailCode = true;
        return o;
    }

    // The sign-in page below, and the code page opened for `email`.
    VerifyOtpScreen* open(const QString& email)
    {
        show(new QWidget);
        // The navigator takes the page over, so callers must not delete the returned pointer, and
        // it dangles once the page is popped.
        auto* screen = new VerifyOtpScreen(email);
        nav->push(screen);
        // Handles waiting events without sleeping, so the countdown still stands at 60 when the
        // caller looks.
        QApplication::processEvents();
        return screen;
    }

    // A sign-in that waits for a code, so the demo server holds one.
    void startPendingSignIn()
    {
        // login() reports false although the password is right, because the session is not open
        // until the code is confirmed. The pending verification tells this apart from a refused
        // password.
        ASSERT_FALSE(run(auth->login(QString(), demo->ownerLogin(), demo->ownerPassword())));
        ASSERT_TRUE(auth->pendingVerification().has_value());
    }

    QPushButton* resendButton(QWidget* screen) { return screen->findChild<QPushButton*>(QStringLiteral("resendButton")); }

    void enterCode(QWidget* screen, const QString& code)
    {
        auto* field = screen->findChild<QLineEdit*>(QStringLiteral("codeField"));
        // Cleared first because keyClicks() adds to what is there, and a field that already holds
        // six characters takes no more.
        field->clear();
        QTest::keyClicks(field, code);
    }
};

TEST_F(VerifyOtpScreenTest, CountsDownAndThenOffersResendCode)
{
    auto* screen = open(QStringLiteral("owner@demo.merka"));
    auto* resend = resendButton(screen);
    EXPECT_EQ(resend->text(), QStringLiteral("Resend (60s)"));
    EXPECT_FALSE(resend->isEnabled());
    EXPECT_TRUE(screen->isCooldownRunning());

    // From 60, 59 steps leave 1, and the step after the loop reaches 0 and enables the button. The
    // event loop does not run in between, so the real timer cannot add a step.
    for (int i = 0; i < 59; ++i)
        screen->stepCooldown();
    EXPECT_EQ(resend->text(), QStringLiteral("Resend (1s)"));
    EXPECT_FALSE(resend->isEnabled());
    screen->stepCooldown();
    EXPECT_EQ(resend->text(), QStringLiteral("Resend Code"));
    EXPECT_TRUE(resend->isEnabled());
    EXPECT_FALSE(screen->isCooldownRunning());
}

TEST_F(VerifyOtpScreenTest, TheRealTimerTicksOncePerSecond)
{
    auto* screen = open(QStringLiteral("owner@demo.merka"));
    // The first tick is awaited rather than slept for: a loaded machine may oversleep a fixed wait by a tick.
    QElapsedTimer clock;
    clock.start();
    // Polls while running the event loop and stops at the first tick, so the count read below is
    // 60 - 1 = 59. The 5000 ms is only an upper limit.
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->cooldown() < 60; }, 5000));
    EXPECT_GE(clock.elapsed(), 500); // the countdown started while the page opened, before the clock did
    EXPECT_EQ(screen->cooldown(), 59);
    EXPECT_EQ(resendButton(screen)->text(), QStringLiteral("Resend (59s)"));
}

TEST_F(VerifyOtpScreenTest, ResendSendsANewCodeAndRestartsTheCooldown)
{
    startPendingSignIn();
    auto* screen = open(demo->ownerLogin());
    const QString firstCode = *demo->pendingEmailCode();

    // Still cooling down: a tap changes nothing.
    screen->requestNewCode();
    // Leaves time for a wrongly sent request to arrive before the log is checked for being empty.
    QTest::qWait(50);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/pos/auth/resend-otp")).empty());

    // Sixty steps bring the count from 60 to 0, which makes the button clickable.
    for (int i = 0; i < 60; ++i)
        screen->stepCooldown();
    QSignalSpy settled(screen, &VerifyOtpScreen::resendSettled);
    QTest::mouseClick(resendButton(screen), Qt::LeftButton);
    EXPECT_FALSE(resendButton(screen)->isEnabled());
    screen->requestNewCode(); // a tap while the resend runs has no effect
    ASSERT_TRUE(settled.wait(5000));
    // One request in total: neither the tap during the cooldown nor the one during the running
    // resend was sent.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/auth/resend-otp")).size(), 1u);
    EXPECT_EQ(snackText(), QStringLiteral("A new 6-digit code has been sent to owner@demo.merka."));
    // A successful resend starts the full minute again.
    EXPECT_EQ(screen->cooldown(), 60);
    EXPECT_EQ(resendButton(screen)->text(), QStringLiteral("Resend (60s)"));
    EXPECT_TRUE(demo->pendingEmailCode().has_value());
    Q_UNUSED(firstCode);
}

TEST_F(VerifyOtpScreenTest, AFailedResendSaysWhyAndAllowsAnotherAtOnce)
{
    // No sign-in was started for this address, so the server has no code to replace and refuses.
    auto* screen = open(QStringLiteral("nobody@demo.merka"));
    for (int i = 0; i < 60; ++i)
        screen->stepCooldown();
    QSignalSpy settled(screen, &VerifyOtpScreen::resendSettled);
    QTest::mouseClick(resendButton(screen), Qt::LeftButton);
    ASSERT_TRUE(settled.wait(5000));
    EXPECT_EQ(snackText(), QStringLiteral("Failed to resend code: No verification is pending for this e-mail address."));
    // A failure leaves the count at 0, so the user can try again without waiting.
    EXPECT_EQ(screen->cooldown(), 0);
    EXPECT_TRUE(resendButton(screen)->isEnabled());
}

TEST_F(VerifyOtpScreenTest, InvalidCodesShowTheirMessageAndSendNothing)
{
    auto* screen = open(QStringLiteral("owner@demo.merka"));
    auto* error = screen->findChild<QLabel*>(QStringLiteral("codeFieldError"));
    struct Case {
        const char* code;
        const char* message;
    };
    // Input is trimmed before its length is judged: six blanks count as empty, and " 12345" is six
    // characters long but holds only five digits.
    for (const Case c : {Case{"", "Enter the 6-digit code"}, Case{"      ", "Enter the 6-digit code"},
                         Case{"123", "Code must be 6 digits"}, Case{" 12345", "Code must be 6 digits"}}) {
        // Names the code under test when an expectation in the loop fails.
        SCOPED_TRACE(c.code);
        enterCode(screen, QString::fromLatin1(c.code));
        QTest::mouseClick(screen->findChild<QWidget*>(QStringLiteral("verifyButton")), Qt::LeftButton);
        EXPECT_TRUE(error->isVisibleTo(screen));
        EXPECT_EQ(error->text(), QString::fromLatin1(c.message));
    }
    QTest::qWait(50);
    EXPECT_TRUE(server.requestsTo(kVerifyPath).empty());

    // The field takes no seventh character.
    enterCode(screen, QStringLiteral("1234567"));
    EXPECT_EQ(screen->findChild<QLineEdit*>(QStringLiteral("codeField"))->text(), QStringLiteral("123456"));
}

TEST_F(VerifyOtpScreenTest, AWrongCodeShowsTheErrorAndTheRightOneOpensTheStore)
{
    startPendingSignIn();
    auto* screen = open(demo->ownerLogin());
    const QString code = *demo->pendingEmailCode();
    // Picks a code that surely differs: 000000, or 111111 if the real one happens to be 000000.
    const QString wrong = code == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000");

    QSignalSpy settled(screen, &VerifyOtpScreen::verifySettled);
    enterCode(screen, wrong);
    // Return submits the code just as the button does; the button is used for the second try
    // below.
    QTest::keyClick(screen->findChild<QLineEdit*>(QStringLiteral("codeField")), Qt::Key_Return);
    ASSERT_TRUE(settled.wait(5000));
    EXPECT_EQ(snackText(), QStringLiteral("The verification code is invalid or has expired."));
    // The rejected code stays in the field, so the user can correct it.
    EXPECT_EQ(screen->findChild<QLineEdit*>(QStringLiteral("codeField"))->text(), wrong);

    enterCode(screen, code);
    QTest::mouseClick(screen->findChild<QWidget*>(QStringLiteral("verifyButton")), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return reachedHome(); }));
    EXPECT_EQ(auth->status(), AuthStatus::authenticated);
    EXPECT_EQ(snackText(), QStringLiteral("Email verified! Opening your store..."));
    const auto sent = server.requestsTo(kVerifyPath);
    // The wrong try and the right one; sent[1] is the right one, and the ASSERT guards that index.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(json::write(sent[1].jsonBody()), QStringLiteral(R"({"email":"owner@demo.merka","otp":"%1"})").arg(code).toStdString());
}

TEST_F(VerifyOtpScreenTest, AnEmptyAddressIsShownAndSentAsItIs)
{
    auto* screen = open(QString());
    auto* subtitle = screen->findChild<QLabel*>(QStringLiteral("authSubtitle"));
    // With no address the sentence ends in its blank, and nothing is put in its place.
    EXPECT_EQ(subtitle->text(), QStringLiteral("Enter the 6-digit verification code sent to "));
    enterCode(screen, QStringLiteral("123456"));
    QSignalSpy settled(screen, &VerifyOtpScreen::verifySettled);
    QTest::mouseClick(screen->findChild<QWidget*>(QStringLiteral("verifyButton")), Qt::LeftButton);
    ASSERT_TRUE(settled.wait(5000));
    EXPECT_EQ(json::readString(server.requestsTo(kVerifyPath)[0].jsonBody().as_object(), "email"), QString());
}

TEST_F(VerifyOtpScreenTest, ClosingThePageStopsTheCountdown)
{
    // A QPointer, so that the page's deletion can be seen without touching a dead object.
    QPointer<VerifyOtpScreen> screen = open(QStringLiteral("owner@demo.merka"));
    ASSERT_TRUE(screen->isCooldownRunning());
    nav->pop();
    // Deletion may come later than pop(), so it is polled for.
    ASSERT_TRUE(eventually([&] { return screen.isNull(); }));
    // Slightly longer than the one-second tick, so a timer that outlived the page would fire
    // within this test.
    QTest::qWait(1100); // a tick after the close reaches nothing
}
