/*
 * Drives the landing page as a visitor would: reading its sections, resizing the window, switching
 * language and theme, sending the contact form, signing in and following download links. Most
 * tests begin with openLanding(), which returns once the provider's content comes from the server,
 * and then look widgets up by object name. Results are read from the widgets, the navigator's
 * depth, the server's request log and the launcher's list of opened addresses. A reply or mode for
 * the first load has to be set before the screen is created, since the screen loads by itself.
 */
#include "LandingScreenFixture.h"

#include "app/AppRoutes.h"
#include "core/config/ThemeProvider.h"
#include "core/widgets/AppRouter.h"
#include "core/widgets/inputs/PhoneNumberField.h"
#include "features/auth/screens/LoginScreen.h"
#include "features/home/screens/DashboardScreen.h"
#include "features/landing/LandingData.h"
#include "features/landing/widgets/InteractiveContactForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using testserver::DemoTenant;
using testserver::ServerReply;

namespace {

class LandingScreenTest : public LandingScreenFixture {};

// Gathers the text of every label below root, hidden ones included, so a test can look for a text
// without knowing which label holds it.
QStringList labelTexts(const QWidget* root)
{
    QStringList texts;
    for (const QLabel* label : root->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

TEST_F(LandingScreenTest, FillsFromTheServerAndLeavesOutEmptySections)
{
    LandingScreen* screen = openLanding();
    EXPECT_EQ(child<QLabel>(screen, QStringLiteral("heroTitle"))->text(), QStringLiteral("Run every counter from one screen"));
    EXPECT_EQ(child<QLabel>(screen, QStringLiteral("landingPlatformName"))->text(), QStringLiteral("Merka-POS"));
    EXPECT_TRUE(child(screen, QStringLiteral("planCard_1"))->property("featured").toBool());
    EXPECT_TRUE(labelTexts(screen).contains(QStringLiteral("$49.50")));
    EXPECT_TRUE(labelTexts(screen).contains(QStringLiteral("CRM & Leads")));
    EXPECT_TRUE(labelTexts(screen).contains(QStringLiteral("500 Invoices/mo")));
    EXPECT_TRUE(labelTexts(screen).contains(QStringLiteral("Unlimited Staff")));
    // The contact card of "contact_info" wins over "contact"; a null there keeps the other.
    EXPECT_TRUE(labelTexts(screen).contains(QStringLiteral("Monday - Saturday (09 am - 07 pm)")));

    // Wide window: text links; a section link scrolls to its section.
    auto* pricing = child<QPushButton>(screen, QStringLiteral("landingLink_pricing"));
    // The text links exist just in a wide window, so this stops the test before a null button is
    // pressed.
    ASSERT_TRUE(pricing);
    click(pricing);
    auto* bar = child<QScrollArea>(screen, QStringLiteral("landingScroll"))->verticalScrollBar();
    // Polled, because the scroll position need not have moved yet when the click returns.
    EXPECT_TRUE(eventually([bar] { return bar->value() > 0; }));

    // Content without plans, hardware or FAQs: those sections and their links do nothing.
    server.posRoute("GET", QStringLiteral("/public/landing"),
                    ServerReply::json(json::Object{{"hero", json::Object{{"title", "Only a hero"}}}}));
    // Refreshes the provider of the screen already open, so the page has to drop sections it was
    // showing. Widgets are looked up anew afterwards, because pointers taken before, such as
    // pricing, may no longer be valid.
    run(screen->provider()->refresh(*api));
    EXPECT_EQ(child<QLabel>(screen, QStringLiteral("heroTitle"))->text(), QStringLiteral("Only a hero"));
    EXPECT_FALSE(child(screen, QStringLiteral("landingPricing")));
    EXPECT_FALSE(child(screen, QStringLiteral("landingHardware")));
    // Solutions and contact do not depend on the reply: they stay although it holds nothing but a
    // hero.
    EXPECT_TRUE(child(screen, QStringLiteral("landingSolutions")));
    EXPECT_TRUE(child(screen, QStringLiteral("landingContact")));
    // No head-office address from the server: the build's own, or no card at all (never a placeholder text).
    EXPECT_EQ(child(screen, QStringLiteral("contactCard_0")) != nullptr, !LandingContact::defaultHeadOffice().isEmpty());
    EXPECT_FALSE(labelTexts(screen).contains(QStringLiteral("Head office address of the platform operator")));
    // The cards keep their numbers: contactCard_1 exists under that name whether or not card 0 was
    // left out.
    EXPECT_TRUE(child(screen, QStringLiteral("contactCard_1")));
    // scrollToSection() reports false for a section that is not on the page, and true for one that
    // is.
    EXPECT_FALSE(screen->scrollToSection(LandingScreen::Section::pricing));
    EXPECT_FALSE(screen->scrollToSection(LandingScreen::Section::faq));
    EXPECT_TRUE(screen->scrollToSection(LandingScreen::Section::contact));
}

TEST_F(LandingScreenTest, TheBarFollowsTheWidth)
{
    LandingScreen* screen = openLanding();
    struct Case {
        int width;
        bool links;
    };
    // 960 is the narrowest width with text links and 959 the widest with the menu button. The
    // narrow case comes last because the drawer steps after the loop need the menu button.
    for (const Case c : {Case{960, true}, Case{959, false}}) {
        SCOPED_TRACE(c.width);
        window->resize(c.width, 720);
        // Lets the resize reach the page and the bar be rebuilt before its widgets are looked up.
        QTest::qWait(20);
        // The links, the sign-in button and the menu button are tested for existence, not
        // visibility: the form of the bar not in use has no widgets at all.
        EXPECT_EQ(child(screen, QStringLiteral("landingLink_features")) != nullptr, c.links);
        EXPECT_EQ(child(screen, QStringLiteral("landingSignIn")) != nullptr, c.links);
        EXPECT_EQ(child(screen, QStringLiteral("landingMenu")) != nullptr, !c.links);
    }
    click(child(screen, QStringLiteral("landingMenu")));
    EXPECT_TRUE(screen->isDrawerOpen());
    // Choosing a section in the drawer must also close it.
    click(child(screen, QStringLiteral("landingDrawerLink_faqs")));
    EXPECT_FALSE(screen->isDrawerOpen());
}

TEST_F(LandingScreenTest, ArabicTurnsThePageRightToLeftAndTheThemeToggleSwitches)
{
    LandingScreen* screen = openLanding();
    EXPECT_EQ(screen->layoutDirection(), Qt::LeftToRight);
    chooseLanguage(screen, "ar");
    // chooseLanguage() returns when the locale holder has "ar"; the page may turn a little later,
    // so its direction is polled.
    ASSERT_TRUE(eventually([screen] { return screen->layoutDirection() == Qt::RightToLeft; }));
    EXPECT_EQ(child<QPushButton>(screen, QStringLiteral("landingLink_pricing"))->text(), QStringLiteral("التسعير"));
    // The choice is also written to the preferences, not just held in memory.
    EXPECT_EQ(prefs->readText(QString::fromLatin1(AppPreferences::localeKey)), QStringLiteral("ar"));

    // Urdu, chosen elsewhere: right to left, and the dropdown shows English.
    const AppLocale urdu(QStringLiteral("ur"));
    // Goes straight to the locale holder, past the dropdown, as a change made on another page
    // would. run() waits for the task to end, so the direction can be checked without polling.
    run(locale->setLocale(urdu));
    EXPECT_EQ(screen->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(child<QComboBox>(screen, QStringLiteral("landingLanguage"))->currentData().toString(), QStringLiteral("en"));

    auto* toggle = child<QToolButton>(screen, QStringLiteral("landingThemeToggle"));
    // The tooltip names the mode a press leads to, not the current one: in light mode it offers
    // dark.
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Switch to Dark Mode"));
    click(toggle);
    EXPECT_EQ(theme->themeMode(), ThemeMode::dark);
    EXPECT_TRUE(screen->tokens().isDark);
    // Looked up again because the theme change may have rebuilt the bar, which would leave the old
    // pointer dangling.
    toggle = child<QToolButton>(screen, QStringLiteral("landingThemeToggle"));
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Switch to Light Mode"));
    click(toggle);
    EXPECT_EQ(theme->themeMode(), ThemeMode::light);
}

TEST_F(LandingScreenTest, ContactFormChecksSendsAnInternationalPhoneAndShowsRefusals)
{
    LandingScreen* screen = openLanding();
    auto* form = child<InteractiveContactForm>(screen, QStringLiteral("contactForm"));
    ASSERT_TRUE(form);
    // Forgets the requests made while the page loaded, so the checks below see what the form
    // sends.
    server.clearRequests();

    click(child(form, QStringLiteral("contactSend")));
    EXPECT_EQ(child<QLabel>(form, QStringLiteral("contactNameError"))->text(), QStringLiteral("Please enter your name"));
    EXPECT_EQ(child<QLabel>(form, QStringLiteral("contactEmailError"))->text(), QStringLiteral("Please enter your email"));
    EXPECT_EQ(child<QLabel>(form, QStringLiteral("contactMessageError"))->text(),
              QStringLiteral("Please enter your message"));

    QTest::keyClicks(child<QLineEdit>(form, QStringLiteral("contactName")), QStringLiteral("Asha Verma"));
    // Has an @ but no dot in the domain, which the form refuses by itself. Typing ".invalid" after
    // it later makes an address that passes this check and reaches the server.
    QTest::keyClicks(child<QLineEdit>(form, QStringLiteral("contactEmail")), QStringLiteral("asha@shop"));
    // Seven characters as typed but three without the outer spaces, so the minimum of 5 is
    // measured on the trimmed text.
    QTest::keyClicks(child<QPlainTextEdit>(form, QStringLiteral("contactMessage")), QStringLiteral("  Hi!  "));
    click(child(form, QStringLiteral("contactSend")));
    // isVisibleTo(form) asks whether the label is hidden within the form, whatever the state of
    // the window around it.
    EXPECT_FALSE(child<QLabel>(form, QStringLiteral("contactNameError"))->isVisibleTo(form));
    EXPECT_EQ(child<QLabel>(form, QStringLiteral("contactEmailError"))->text(),
              QStringLiteral("Please enter a valid email address"));
    EXPECT_EQ(child<QLabel>(form, QStringLiteral("contactMessageError"))->text(),
              QStringLiteral("Message must be at least 5 characters long"));
    // Neither press may have sent anything, since at least one field was refused each time.
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/pos/public/contact-us")).empty());

    // A refusal keeps everything typed and shows the server's message.
    QTest::keyClicks(child<QLineEdit>(form, QStringLiteral("contactEmail")), QStringLiteral(".invalid"));
    // Typed after the text already there, so the field now holds "  Hi!  We run two shops.".
    QTest::keyClicks(child<QPlainTextEdit>(form, QStringLiteral("contactMessage")), QStringLiteral("We run two shops."));
    auto* phone = child<PhoneNumberField>(form, QStringLiteral("contactPhone"));
    ASSERT_TRUE(phone);
    EXPECT_EQ(phone->dialCode(), QStringLiteral("+91"));
    QTest::keyClicks(phone->lineEdit(), QStringLiteral("098765 43210"));
    click(child(form, QStringLiteral("contactSend")));
    // Sending starts within the press itself, so the second press is sure to fall into it.
    EXPECT_TRUE(form->isSubmitting());
    click(child(form, QStringLiteral("contactSend"))); // a second press while sending sends nothing
    ASSERT_TRUE(eventually([form] { return !form->isSubmitting(); }));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/public/contact-us")).size(), 1u);
    EXPECT_EQ(snackText(), QStringLiteral("The email address could not be verified."));
    EXPECT_FALSE(form->isSubmitted());
    EXPECT_EQ(child<QLineEdit>(form, QStringLiteral("contactName"))->text(), QStringLiteral("Asha Verma"));

    // Accepted: the phone goes out in international form, the confirmation replaces the form.
    child<QLineEdit>(form, QStringLiteral("contactEmail"))->setText(QStringLiteral("asha@shop.in"));
    click(child(form, QStringLiteral("contactSend")));
    ASSERT_TRUE(eventually([form] { return form->isSubmitted(); }));
    // The demo tenant keeps accepted inquiries; the refused one is not among them, so the accepted
    // one is at index 0.
    ASSERT_EQ(demo->inquiries().size(), 1u);
    const json::Object& sent = demo->inquiries()[0].as_object();
    // From "098765 43210" the space and the leading 0 are dropped and the dial code +91 is put in
    // front, giving +919876543210.
    EXPECT_EQ(json::readString(sent, "phone"), QStringLiteral("+919876543210"));
    // Trimming takes the outer spaces and keeps the two in the middle.
    EXPECT_EQ(json::readString(sent, "message"), QStringLiteral("Hi!  We run two shops."));
    // Optional fields the visitor left alone are missing from the body instead of being sent
    // empty.
    EXPECT_FALSE(sent.contains("store_type"));
    EXPECT_FALSE(sent.contains("subject"));
    EXPECT_EQ(snackText(), QStringLiteral("Thank you for reaching out! Our team will contact you shortly."));
    click(child(form, QStringLiteral("contactSendAnother")));
    EXPECT_FALSE(form->isSubmitted());
    // The confirmation gives way to a fresh form; what was typed is kept after a refusal but not
    // after success.
    EXPECT_TRUE(child<QLineEdit>(form, QStringLiteral("contactName"))->text().isEmpty());
}

TEST_F(LandingScreenTest, SignInLeadsToTheSignInPageOrHome)
{
    LandingScreen* screen = openLanding();
    click(child(screen, QStringLiteral("landingSignIn")));
    ASSERT_TRUE(qobject_cast<LoginScreen*>(nav->top()));
    // The sign-in page lies on top of the landing page, so popping it returns to the same screen
    // object.
    EXPECT_EQ(nav->depth(), 2);
    nav->pop();
    ASSERT_EQ(nav->top(), screen);

    // Signing in while the landing page shows hands it over to the home shell.
    ASSERT_TRUE(run(auth->login(QString(), demo->ownerLogin(), demo->ownerPassword())));
    // Nothing here navigates: the landing page has to notice the sign-in itself.
    EXPECT_TRUE(eventually([this] { return qobject_cast<DashboardScreen*>(nav->top()) != nullptr; }));
    // Depth 1 means the home shell took the landing page's place, so there is no way back to it.
    EXPECT_EQ(nav->depth(), 1);
}

TEST_F(LandingScreenTest, ADisabledLandingGoesToSignInAndASignedInUserGoesHome)
{
    demo->setLandingMode(DemoTenant::LandingMode::disabled);
    // Created without openLanding(), which would wait for server content that a disabled landing
    // page is not expected to show.
    show(new LandingScreen);
    EXPECT_TRUE(eventually([this] { return qobject_cast<LoginScreen*>(nav->top()) != nullptr; }));
    // The sign-in page replaces the disabled landing page instead of covering it.
    EXPECT_EQ(nav->depth(), 1);

    AppRoutes::define();
    // All three names lead to the landing page: a leading slash and capital letters make no
    // difference.
    for (const char* name : {"landing", "home", "/Home"}) {
        // The page is never given to the navigator, so the unique_ptr has to delete it.
        std::unique_ptr<QWidget> page(AppRouter::onGenerateRoute(RouteSettings{QString::fromLatin1(name), {}}));
        EXPECT_TRUE(qobject_cast<LandingScreen*>(page.get())) << name;
    }
    // Signed in, the route "home" ends on the home shell.
    nav->resetTo(new QWidget);
    // Signs in over a blank page. With no landing page open to react, the home shell can be
    // reached just through the route below.
    ASSERT_TRUE(run(auth->login(QString(), demo->ownerLogin(), demo->ownerPassword())));
    AppRouter::push(nav, QStringLiteral("home"));
    EXPECT_TRUE(eventually([this] { return qobject_cast<DashboardScreen*>(nav->top()) != nullptr; }));
    // The blank page and the home shell: the landing page pushed by the route was replaced.
    EXPECT_EQ(nav->depth(), 2);
    // Takes back define(), so that the routes do not carry over into later tests.
    AppRouter::clear();
}

TEST_F(LandingScreenTest, OnlyWebAddressesLeaveTheLandingPage)
{
    // Both downloads are switched on, so the address alone makes the difference between the two
    // buttons.
    json::Object landing{{"downloads", json::Object{{"playstore_enabled", true},
                                                    {"playstore_url", "ms-settings:display"},
                                                    {"windows_enabled", true},
                                                    {"windows_url", "https://downloads.example/setup.exe"}}}};
    server.posRoute("GET", QStringLiteral("/public/landing"), ServerReply::json(landing));
    LandingScreen* screen = openLanding();
    click(child(screen, QStringLiteral("downloadAndroid")));
    click(child(screen, QStringLiteral("downloadWindows")));
    // Two presses and one opening: the "ms-settings:" address never reaches the launcher.
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(launcher.opened[0], QUrl(QStringLiteral("https://downloads.example/setup.exe")));
    // Calls the function directly with addresses that are not web addresses; the count must stay
    // at 1.
    for (const char* address : {"file:///etc/passwd", "", "javascript:alert(1)", "not an address"})
        LandingScreen::launchExternalUrl(QString::fromLatin1(address));
    EXPECT_EQ(launcher.opened.size(), 1);
}

} // namespace
