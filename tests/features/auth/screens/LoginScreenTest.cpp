/*
 * Exercises the login page from typed input to the request on the wire and the screen that
 * follows, using the test server, a navigator and a recording browser launcher from the shared
 * fixture. Most tests open the page, wait until its sign-in configuration has settled, act on
 * widgets found by object name and poll until the result appears. Server answers that shape the
 * page must be set before it is opened, because the configuration decides which providers and demo
 * stores are shown. The rest covers reading that configuration, asking for it again after a
 * failure, and the links to other pages.
 */
#include "support/AuthScreenFixture.h"
#include "support/JsonSamples.h"

#include "features/auth/screens/AuthGate.h"
#include "features/auth/screens/ForgotPasswordScreen.h"
#include "features/auth/screens/LoginScreen.h"
#include "features/auth/screens/VerifyOtpScreen.h"
#include "features/auth/widgets/AuthPrimaryButton.h"
#include "features/auth/widgets/AuthSocialButton.h"
#include "features/landing/screens/LandingScreen.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

using testserver::DemoTenant;
using testserver::RecordedRequest;
using testserver::ServerReply;

namespace {

// This is the full path, as requestsTo expects it; posRoute takes only the part after /api/v1/pos.
const QString kLoginPath = QStringLiteral("/api/v1/pos/auth/login");

} // namespace

class LoginScreenTest : public AuthScreenFixture {
protected:
    // Returns the page once its configuration has settled, so tests see the final set of buttons.
    // The spy is attached before the page is shown, and its count is looked at first: a signal
    // that already came would leave wait() running into its limit.
    LoginScreen* open()
    {
        auto* screen = new LoginScreen;
        QSignalSpy settled(screen, &LoginScreen::authConfigSettled);
        show(screen);
        EXPECT_TRUE(settled.count() > 0 || settled.wait(5000));
        return screen;
    }

    // Searches all descendants by object name and gives null when none has both the name and the
    // type. The QWidget default is enough for clicks and visibility; name the type where its own
    // methods are needed.
    template <typename T = QWidget>
    T* child(const QWidget* screen, const char* name) const
    {
        return screen->findChild<T*>(QString::fromLatin1(name));
    }

    // Replaces the field's content through key events, so the page reacts as it does to a user.
    // Without the clear, text from an earlier case would stay in front.
    void typeInto(QWidget* screen, const char* field, const QString& text)
    {
        auto* edit = child<QLineEdit>(screen, field);
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    // Has to run before open(), since the page takes its providers from the answer it gets while
    // opening.
    void enableSocialLogin()
    {
        server.posRoute("GET", QStringLiteral("/auth/auth-config"),
                        ServerReply::json(parsedObject(R"({"social_login": {"google": true, "facebook": true}})")));
    }
};

TEST_F(LoginScreenTest, EmptyFieldsShowRequiredAndSendNothing)
{
    auto* screen = open();
    // Starts the record afresh, so that whatever opening the page sent plays no part.
    server.clearRequests();

    struct Case {
        const char* login;
        const char* password;
        bool loginRequired;
        bool passwordRequired;
    };
    // All cases share one page, so errors must also go away again: the first shows both, the
    // second only the login's. Three spaces count as no login, while "secret" satisfies the
    // password.
    for (const Case c : {Case{"", "", true, true}, Case{"   ", "secret", true, false}, Case{"owner", "", false, true}}) {
        SCOPED_TRACE(std::string(c.login) + "/" + c.password);
        typeInto(screen, "loginField", QString::fromLatin1(c.login));
        typeInto(screen, "passwordField", QString::fromLatin1(c.password));
        QTest::mouseClick(child(screen, "signInButton"), Qt::LeftButton);
        // Leaves time for a wrongly sent login to arrive; otherwise the empty request list at the
        // end would prove little.
        QTest::qWait(50);
        auto* loginError = child<QLabel>(screen, "loginFieldError");
        auto* passwordError = child<QLabel>(screen, "passwordFieldError");
        EXPECT_EQ(loginError->isVisibleTo(screen), c.loginRequired);
        EXPECT_EQ(passwordError->isVisibleTo(screen), c.passwordRequired);
        if (c.loginRequired)
            EXPECT_EQ(loginError->text(), QStringLiteral("Required"));
        if (c.passwordRequired)
            EXPECT_EQ(passwordError->text(), QStringLiteral("Required"));
    }
    EXPECT_TRUE(server.requestsTo(kLoginPath).empty());
}

TEST_F(LoginScreenTest, DemoStoreSignsInAndReachesTheHomeScreen)
{
    auto* screen = open();
    const auto chips = screen->findChildren<QPushButton*>(QStringLiteral("demoChip"));
    ASSERT_EQ(chips.size(), 1);
    EXPECT_EQ(chips[0]->text(), QStringLiteral("Demo Mart (owner)"));

    // The states below are read straight after the click, before the event loop gets to handle the
    // server's answer.
    QTest::mouseClick(chips[0], Qt::LeftButton);
    // The sign-in runs: the button spins and what starts another sign-in is disabled, the rest is not.
    EXPECT_TRUE(child<AuthPrimaryButton>(screen, "signInButton")->isLoading());
    EXPECT_FALSE(chips[0]->isEnabled());
    EXPECT_FALSE(child<QPushButton>(screen, "createOneLink")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(screen, "forgotPasswordLink")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(screen, "backToHomeLink")->isEnabled());

    // From here on the login page may be gone, so the checks that follow use only the session and
    // the server's record.
    ASSERT_TRUE(eventually([&] { return reachedHome(); }));
    EXPECT_EQ(auth->status(), AuthStatus::authenticated);

    // The whole body is compared as text, so an extra field such as account_id would fail the test
    // too.
    const auto sent = server.requestsTo(kLoginPath);
    ASSERT_EQ(sent.size(), 1u);
    // No store account ID was opened: none is sent.
    EXPECT_EQ(json::write(sent[0].jsonBody()), R"({"email":"owner@demo.merka","password":"demo1234"})");
}

// As the application starts: the sign-in page inside the session gate. The gate turns to the home shell on the
// sign-in itself; replacing it by a fresh gate would build the whole shell a second time for nothing.
TEST_F(LoginScreenTest, SigningInWithinTheGateKeepsTheGateAndItsHomeShell)
{
    // Restoring first settles that there is no session, and the gate then holds a LoginScreen as
    // its content.
    run(auth->restoreSession());
    auto* gate = new AuthGate;
    show(gate);
    auto* screen = qobject_cast<LoginScreen*>(gate->content());
    ASSERT_TRUE(screen);
    QSignalSpy settled(screen, &LoginScreen::authConfigSettled);
    ASSERT_TRUE(settled.count() > 0 || settled.wait(5000));
    // A QPointer turns null when its object is destroyed, so a replaced gate shows up as a failed
    // comparison instead of a dangling pointer.
    const QPointer<AuthGate> first(gate);

    QTest::mouseClick(screen->findChildren<QPushButton*>(QStringLiteral("demoChip")).value(0), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return reachedHome(); }));
    const QPointer<QWidget> home = first ? first->content() : nullptr;
    // Reaching home is not the end of it: a late replacement of the gate or its shell would happen
    // in this pause, and the checks after it would notice.
    QTest::qWait(100);
    EXPECT_TRUE(reachedHome());
    EXPECT_EQ(nav->top(), first.data());
    // Both pointers must still be alive and the content must be the same object, not just another
    // home shell of the same kind.
    EXPECT_TRUE(home && first && first->content() == home.data());
}

TEST_F(LoginScreenTest, RefusedSignInShowsTheServersMessageAndKeepsTheFields)
{
    auto* screen = open();
    typeInto(screen, "loginField", QStringLiteral("  owner@demo.merka "));
    typeInto(screen, "passwordField", QStringLiteral(" wrong "));
    // Return in the password field submits the form, so no click on the button is needed.
    QTest::keyClick(child(screen, "passwordField"), Qt::Key_Return);

    ASSERT_TRUE(eventually([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), QStringLiteral("These credentials do not match our records."));
    // The refusal must not clear or trim what was typed, so the spaces around the word are still
    // there.
    EXPECT_EQ(child<QLineEdit>(screen, "passwordField")->text(), QStringLiteral(" wrong "));
    EXPECT_EQ(nav->top(), screen);
    // The login is sent trimmed, the password exactly as typed.
    const auto sent = server.requestsTo(kLoginPath);
    ASSERT_EQ(sent.size(), 1u);
    const json::Object body = sent[0].jsonBody().as_object();
    EXPECT_EQ(json::readString(body, "email"), QStringLiteral("owner@demo.merka"));
    EXPECT_EQ(json::readString(body, "password"), QStringLiteral(" wrong "));
}

TEST_F(LoginScreenTest, StoreAccountIdIsOfferedByTheCardAndSentTrimmed)
{
    auto* screen = open();
    // Card and field take turns: the field is hidden until the card is clicked, and the card then
    // disappears.
    auto* card = child(screen, "accountIdCard");
    EXPECT_FALSE(child(screen, "accountIdField")->isVisibleTo(screen));
    QTest::mouseClick(card, Qt::LeftButton);
    EXPECT_TRUE(child(screen, "accountIdField")->isVisibleTo(screen));
    EXPECT_FALSE(card->isVisibleTo(screen));

    typeInto(screen, "accountIdField", QStringLiteral(" acme-1 "));
    typeInto(screen, "loginField", QStringLiteral("owner@demo.merka"));
    typeInto(screen, "passwordField", QStringLiteral("demo1234"));
    QTest::mouseClick(child(screen, "signInButton"), Qt::LeftButton);
    // Waits for the request before reading element 0, which does not exist until the server has
    // recorded it.
    ASSERT_TRUE(eventually([&] { return !server.requestsTo(kLoginPath).empty(); }));
    EXPECT_EQ(json::readString(server.requestsTo(kLoginPath)[0].jsonBody().as_object(), "account_id"),
              QStringLiteral("acme-1"));
    // Lets the sign-in run to its end, so the fixture is not torn down in the middle of it.
    ASSERT_TRUE(eventually([&] { return reachedHome(); }));
}

// Takes over the helpers of LoginScreenTest but not its tests, because TEST_F binds each test to
// the fixture it names. Only the tenant's options differ: the owner's sign-in now waits for an
// emailed code.
class LoginWithCodeTest : public LoginScreenTest {
protected:
    DemoTenant::Options demoOptions() override
    {
        DemoTenant::Options o;
        o.ownerRequiresEmailCode = true;
        return o;
    }
};

TEST_F(LoginWithCodeTest, ASignInThatWaitsForACodeOpensTheCodeScreen)
{
    auto* screen = open();
    typeInto(screen, "loginField", QStringLiteral("owner@demo.merka"));
    typeInto(screen, "passwordField", QStringLiteral("demo1234"));
    QTest::mouseClick(child(screen, "signInButton"), Qt::LeftButton);
    // The cast gives null for a page of any other class, so this polls until the code screen is on
    // top.
    ASSERT_TRUE(eventually([&] { return qobject_cast<VerifyOtpScreen*>(nav->top()) != nullptr; }));
    EXPECT_EQ(qobject_cast<VerifyOtpScreen*>(nav->top())->email(), QStringLiteral("owner@demo.merka"));
    // The code screen lies over the login page instead of replacing it, and a pending code is not
    // reported as an error.
    EXPECT_EQ(nav->depth(), 2);
    EXPECT_TRUE(snackText().isEmpty());
}

TEST_F(LoginScreenTest, PendingCodeWithoutAnAddressUsesTheTrimmedLogin)
{
    // The answer carries a status but no address, so the code screen has to take its address from
    // the login field: "  cashier7 " becomes "cashier7".
    server.posRoute("POST", QStringLiteral("/auth/login"),
                    ServerReply::json(parsedObject(R"({"status": "requires_verification"})")));
    auto* screen = open();
    typeInto(screen, "loginField", QStringLiteral("  cashier7 "));
    typeInto(screen, "passwordField", QStringLiteral("x"));
    QTest::mouseClick(child(screen, "signInButton"), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return qobject_cast<VerifyOtpScreen*>(nav->top()) != nullptr; }));
    EXPECT_EQ(qobject_cast<VerifyOtpScreen*>(nav->top())->email(), QStringLiteral("cashier7"));
}

TEST_F(LoginScreenTest, AuthConfigurationDecidesProvidersAndDemoStores)
{
    struct Case {
        const char* answer;
        bool google;
        bool facebook;
        int demos;
    };
    // When social_login is present, a provider is on only for a JSON true: a missing entry, the
    // text "true" and the number 1 all mean off. When it is absent, both are on. Demo stores need
    // demo_mode to be true and a list of accounts. Of the four entries in the last case only the
    // one with the numeric password counts.
    const Case cases[] = {
        {R"({"social_login": {"google": true}})", true, false, 0},
        {R"({"social_login": {}})", false, false, 0},
        {R"({"social_login": {"google": "true", "facebook": 1}})", false, false, 0},
        {R"({"demo_mode": true})", true, true, 0},
        {R"({"demo_mode": false, "demo_accounts": [{"label": "A", "email": "a@x", "password": "p"}]})", true, true, 0},
        {R"({"demo_mode": true, "demo_accounts": {"label": "A"}})", true, true, 0},
        {R"({"demo_mode": true, "demo_accounts": [{"label": "A", "email": "a@x", "password": ""},
            {"email": "b@x", "password": 5}, "c", {"label": "D", "email": "d@x"}]})",
         true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const LoginScreen::AuthConfig config = LoginScreen::readAuthConfig(parsedObject(c.answer));
        EXPECT_EQ(config.googleEnabled, c.google);
        EXPECT_EQ(config.facebookEnabled, c.facebook);
        EXPECT_EQ(config.demoAccounts.size(), c.demos);
    }
    // Reads that surviving entry by itself: a missing label does not rule it out, and the number 5
    // is turned into text.
    const auto config = LoginScreen::readAuthConfig(parsedObject(
        R"({"demo_mode": true, "demo_accounts": [{"email": "b@x", "password": 5}]})"));
    ASSERT_EQ(config.demoAccounts.size(), 1);
    EXPECT_EQ(config.demoAccounts[0].label, QString());
    EXPECT_EQ(config.demoAccounts[0].password, QStringLiteral("5"));
}

TEST_F(LoginScreenTest, ProvidersAndDividerFollowTheConfigurationOnScreen)
{
    // The demo tenant turns both providers off.
    auto* screen = open();
    EXPECT_FALSE(child(screen, "googleButton")->isVisibleTo(screen));
    EXPECT_FALSE(child(screen, "facebookButton")->isVisibleTo(screen));
    EXPECT_FALSE(child(screen, "authOrDivider")->isVisibleTo(screen));

    // Unreachable configuration: both stay on, no demo store.
    server.posRoute("GET", QStringLiteral("/auth/auth-config"), ServerReply::dropped());
    // The route is changed first and a second page created after it, because the first has already
    // taken its answer.
    auto* second = new LoginScreen;
    QSignalSpy settled(second, &LoginScreen::authConfigSettled);
    nav->push(second);
    // A dropped connection brings no answer at all, so the limit is well above the 5000 used for
    // normal replies.
    ASSERT_TRUE(settled.wait(20000));
    EXPECT_TRUE(child(second, "googleButton")->isVisibleTo(second));
    EXPECT_TRUE(child(second, "facebookButton")->isVisibleTo(second));
    EXPECT_TRUE(child(second, "authOrDivider")->isVisibleTo(second));
    EXPECT_FALSE(child(second, "demoSection")->isVisibleTo(second));
}

TEST_F(LoginScreenTest, AServerThatWasNotUpIsAskedAgainUntilItAnswers)
{
    const QString configPath = QStringLiteral("/api/v1/pos/auth/auth-config");
    server.posRoute("GET", QStringLiteral("/auth/auth-config"),
                    ServerReply::json(parsedObject(R"({"message": "Service Unavailable"})"), 503));
    auto* screen = new LoginScreen;
    // Set before the page is shown, so that the short bounds already hold for the first repeat;
    // with them the repeats fit into a test.
    screen->setBounds({100, 400});
    QSignalSpy settled(screen, &LoginScreen::authConfigSettled);
    show(screen);
    // The signal also comes after a 503: it marks the first outcome, not a success. The page is
    // then usable with the defaults, so the Google button is visible.
    ASSERT_TRUE(settled.count() > 0 || settled.wait(5000));
    EXPECT_TRUE(child(screen, "googleButton")->isVisibleTo(screen));
    EXPECT_FALSE(child(screen, "demoSection")->isVisibleTo(screen));
    // Asked again, later and later, while the server is still down.
    ASSERT_TRUE(eventually([&] { return server.requestsTo(configPath).size() >= 3; }));

    // Up at last: the page shows what the server offers, and stops asking.
    server.posRoute("GET", QStringLiteral("/auth/auth-config"),
                    ServerReply::json(parsedObject(R"({"social_login": {}, "demo_mode": true,
                        "demo_accounts": [{"label": "Demo Mart", "email": "a@x", "password": "p"}]})")));
    // The demo section appearing proves that a later answer was applied to the page already on
    // screen. The providers, on by default until now, are switched off by the same answer.
    ASSERT_TRUE(eventually([&] { return child(screen, "demoSection")->isVisibleTo(screen); }));
    EXPECT_FALSE(child(screen, "googleButton")->isVisibleTo(screen));
    EXPECT_FALSE(child(screen, "facebookButton")->isVisibleTo(screen));
    // The count is taken after success and must not grow. The wait of 900 is more than twice the
    // upper bound of 400, leaving room for a repeat to show itself.
    const size_t asked = server.requestsTo(configPath).size();
    QTest::qWait(900);
    EXPECT_EQ(server.requestsTo(configPath).size(), asked);
}

TEST_F(LoginScreenTest, ARefusedConfigurationIsNotAskedAgain)
{
    const QString configPath = QStringLiteral("/api/v1/pos/auth/auth-config");
    server.posRoute("GET", QStringLiteral("/auth/auth-config"), ServerReply::json(parsedObject(R"({})"), 404));
    auto* screen = new LoginScreen;
    screen->setBounds({100, 400});
    QSignalSpy settled(screen, &LoginScreen::authConfigSettled);
    show(screen);
    ASSERT_TRUE(settled.count() > 0 || settled.wait(5000));
    QTest::qWait(500);
    // A 404 is an answer, unlike the 503 in the test above, so one request is all there is and the
    // defaults stay.
    EXPECT_EQ(server.requestsTo(configPath).size(), 1u);
    EXPECT_TRUE(child(screen, "googleButton")->isVisibleTo(screen));
}

TEST_F(LoginScreenTest, SocialSignInOpensOnlyWebAddresses)
{
    enableSocialLogin();
    auto* screen = open();
    auto* google = child<AuthSocialButton>(screen, "googleButton");
    ASSERT_TRUE(google->isEnabled());

    struct Case {
        const char* answer;
        bool opens;
        const char* snack;
    };
    const QString fallback = server.baseUrl() + QStringLiteral("/auth/google/redirect?mobile=1");
    // Opening is expected for the https address and for the blank one, which leads to the
    // fallback; other schemes are turned down with a message. The script case uses the delimiter j
    // because its text contains a bracket followed by a quote, which would end a plain raw string
    // early.
    const Case cases[] = {
        {R"({"url": "https://accounts.example/o/oauth2?state=1"})", true, ""},
        {R"({"url": ""})", true, ""},
        {R"({"url": "file:///etc/passwd"})", false, "Could not open browser for google sign-in."},
        {R"j({"url": "javascript:alert(1)"})j", false, "Could not open browser for google sign-in."},
        {R"({"url": "merka-pos://callback"})", false, "Could not open browser for google sign-in."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Both records are emptied for each case, so the counts below belong to this click alone.
        launcher.opened.clear();
        server.clearRequests();
        server.posRoute("GET", QStringLiteral("/auth/google/redirect"), ServerReply::json(parsedObject(c.answer)));
        QTest::mouseClick(google, Qt::LeftButton);
        EXPECT_FALSE(google->isEnabled()); // busy while it starts
        // The button being enabled again marks the end of the attempt, whether or not an address
        // was opened, so the results can be read after it.
        ASSERT_TRUE(eventually([&] { return google->isEnabled(); }));
        ASSERT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/auth/google/redirect")).size(), 1u);
        EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/auth/google/redirect"))[0].queryValue(QStringLiteral("mobile")),
                  QStringLiteral("1"));
        EXPECT_EQ(launcher.opened.size(), c.opens ? 1 : 0);
        // Two quotes side by side occur only in the blank-address answer, so just that case is
        // compared with the fallback.
        if (c.opens && QString::fromUtf8(c.answer).contains(QLatin1String("\"\"")))
            EXPECT_EQ(launcher.opened.value(0).toString(), fallback);
        // A case without a message ends at once with the null character, and the snack is then
        // left unchecked.
        if (*c.snack)
            EXPECT_EQ(snackText(), QString::fromUtf8(c.snack));
    }

    // The server's refusal, and a browser that does not start.
    server.posRoute("GET", QStringLiteral("/auth/google/redirect"),
                    ServerReply::json(parsedObject(R"({"message": "Google sign-in is disabled."})"), 403));
    QTest::mouseClick(google, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return google->isEnabled(); }));
    EXPECT_EQ(snackText(), QStringLiteral("Google sign-in is disabled."));

    // The address is a valid https one this time, so the launcher's failure is the only reason for
    // the message.
    launcher.opens = false;
    server.posRoute("GET", QStringLiteral("/auth/facebook/redirect"),
                    ServerReply::json(parsedObject(R"({"url": "https://www.facebook.example/dialog"})")));
    QTest::mouseClick(child(screen, "facebookButton"), Qt::LeftButton);
    // Polls for the exact text, because the Google refusal from the step before may still be the
    // snack on display.
    ASSERT_TRUE(eventually([&] { return snackText() == QStringLiteral("Could not open browser for facebook sign-in."); }));
}

TEST_F(LoginScreenTest, LinksLeadToResetLandingAndServerAddress)
{
    auto* screen = open();
    QTest::mouseClick(child(screen, "forgotPasswordLink"), Qt::LeftButton);
    ASSERT_TRUE(qobject_cast<ForgotPasswordScreen*>(nav->top()));
    nav->pop();

    QTest::mouseClick(child(screen, "authServerAddressButton"), Qt::LeftButton);
    // The settings page is recognised by its object name and polled for, while the reset page
    // above is expected directly after the click.
    ASSERT_TRUE(eventually([&] { return nav->top()->objectName() == QStringLiteral("serverSettingsScreen"); }));
    nav->pop();
    ASSERT_TRUE(eventually([&] { return nav->top() == screen; }));

    QTest::mouseClick(child(screen, "backToHomeLink"), Qt::LeftButton);
    EXPECT_TRUE(qobject_cast<LandingScreen*>(nav->top()));
    // Depth 1 shows that the landing page replaced the login page and was not stacked on it, so
    // the screen pointer is not used after this click.
    EXPECT_EQ(nav->depth(), 1);
}

TEST_F(LoginScreenTest, PasswordEyeTogglesTheHiddenText)
{
    auto* screen = open();
    auto* password = child<QLineEdit>(screen, "passwordField");
    // The eye is a QAction, not a widget, so it is triggered and not clicked.
    auto* toggle = screen->findChild<QAction*>(QStringLiteral("passwordVisibilityToggle"));
    ASSERT_TRUE(toggle);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    toggle->trigger();
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    // The second trigger proves it is a toggle: the text must be hidden again.
    toggle->trigger();
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
}
