/*
 * Drives the three-step store registration wizard with simulated clicks and key presses against a
 * scripted demo server, and checks what the user sees, what is sent and where navigation ends.
 * Each test calls open(), which puts the wizard over a plain sign-in label, so a navigator depth
 * of 1 means the wizard's place is empty again. The fill helpers type into one step and leave
 * moving on to pressPrimary(). Server replies need the event loop, so results that depend on them
 * are polled with eventually(). The wizard is held in a QPointer, and its turning null tells a
 * test that the wizard was destroyed.
 */
#include "support/Eventually.h"
#include "support/ApiTestFixture.h"
#include "support/JsonSamples.h"
#include "support/Screenshots.h"

#include "core/providers/AppProviders.h"
#include "core/services/TenantTimeService.h"
#include "core/storage/SessionCache.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/PlainLabel.h"
#include "features/auth/AuthProvider.h"
#include "features/auth/screens/RegisterScreen.h"
#include "features/auth/widgets/AuthPrimaryButton.h"
#include "features/auth/widgets/PickerSheet.h"
#include "features/auth/widgets/RegisterStoreProfileStep.h"
#include "features/auth/widgets/StoreTypeCard.h"
#include "test-server/DemoTenant.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using testserver::DemoTenant;
using testserver::ServerReply;

namespace {

// Full path, as needed to query the server's request log. posRoute() takes the shorter
// /auth/register for the same endpoint.
const QString kRegisterPath = QStringLiteral("/api/v1/pos/auth/register");
// Lies outside the /api/v1/pos prefix, so tests script it with route() and not posRoute().
const QString kMetaPath = QStringLiteral("/api/app/registration-meta");

// The page is the named screen (or, while that screen is not part of the build, its stand-in).
bool isPage(const QWidget* page, const char* className, const char* objectName)
{
    // A null page gives false, so a missing top page fails the expectation and does not crash.
    // className() includes namespaces and needs Q_OBJECT in the class itself, otherwise it names
    // the nearest base that has it.
    return page && (qstrcmp(page->metaObject()->className(), className) == 0 ||
                    page->objectName() == QLatin1String(objectName));
}

} // namespace

// Builds the sign-in stack on top of the API fixture and offers helpers that act on the wizard as
// a user would. Helpers look widgets up in `window`, so open() must run before any of them.
class RegisterScreenTest : public ApiTestFixture {
protected:
    void SetUp() override
    {
        // Must come first: the lines below dereference prefs, api and secure, which this class
        // does not create.
        ApiTestFixture::SetUp();
        // The time service is one instance for the whole process, so a zone set by one test would
        // reach the next. It is reset both here and in TearDown().
        TenantTimeService::instance().setTimezone(QString());
        cache = std::make_unique<SessionCache>(*prefs);
        repo = std::make_unique<AuthRepository>(*api);
        auth = std::make_unique<AuthProvider>(*api, *repo, *secure, *cache);
        // Given receives raw pointers; the fixture's unique_ptrs keep ownership, so these objects
        // must outlive `providers`.
        AppProviders::Given given;
        given.preferences = prefs.get();
        given.api = api.get();
        given.auth = auth.get();
        providers = std::make_unique<AppProviders>(given);
    }

    void TearDown() override
    {
        // The window goes first and takes the navigator and its pages with it. The static root is
        // then cleared so that it does not point at a dead navigator, and the short wait lets
        // deferred deletions run while auth, repo and cache still exist.
        window.reset();
        AppNavigator::setRoot(nullptr);
        QTest::qWait(20);
        TenantTimeService::instance().setTimezone(QString());
    }

    // The wizard pushed over a sign-in page, in a window of the given size. `routes` script the server
    // over the demo tenant before the wizard opens.
    void open(DemoTenant::Options options = {}, QSize size = QSize(1280, 800), std::function<void()> routes = {})
    {
        demo = std::make_unique<DemoTenant>(std::move(options));
        demo->install(server);
        // Runs after install(), so a test's routes are registered later than the tenant's, and
        // before the wizard exists, so that its first requests already meet them.
        if (routes)
            routes();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // Parented to the window, so the raw `navigator` pointer is valid only until
        // window.reset().
        navigator = new AppNavigator(window.get());
        layout->addWidget(navigator);
        AppNavigator::setRoot(navigator);
        auto* login = new PlainLabel(QStringLiteral("sign-in page"));
        login->setObjectName(QStringLiteral("signInPage"));
        navigator->push(login);
        // Not deleted by the tests: closing the page destroys it, which `screen` reports by
        // becoming null. With the sign-in label below, the depth is now 2.
        screen = new RegisterScreen;
        navigator->push(screen);
        window->resize(size);
        window->show();
        QTest::qWait(20);
    }

    // Waits for loading to end, in success or failure, so a caller that needs store types must
    // check for them separately. The null test on `screen` makes a wizard that closed meanwhile
    // count as not loaded, not as a crash.
    bool metadataLoaded()
    {
        return eventually([this] { return screen && !screen->storeProfile()->loadingStoreTypes(); });
    }

    // Searches the whole window recursively, including steps that are hidden, and gives null when
    // the name or type does not match. Most callers dereference the result at once, so a renamed
    // widget shows up as a crash.
    template <typename T = QWidget>
    T* child(const QString& name)
    {
        return window->findChild<T*>(name);
    }
    QLineEdit* input(const char* name) { return child<QLineEdit>(QString::fromLatin1(name)); }
    // The error label is named after its field: "nameField" leads to "nameFieldError". A hidden
    // label gives an empty string, and so does one on a step that is not showing, because
    // isVisibleTo() also takes the ancestors below the window into account.
    QString errorUnder(const char* field) { return child<QLabel>(QString::fromLatin1(field) + QStringLiteral("Error"))->isVisibleTo(window.get()) ? child<QLabel>(QString::fromLatin1(field) + QStringLiteral("Error"))->text() : QString(); }
    // Empty when no snack bar label exists, so a test can also assert that nothing was announced.
    QString snack()
    {
        auto* label = child<QLabel>(QStringLiteral("snackBarText"));
        return label ? label->text() : QString();
    }
    AuthPrimaryButton* primary() { return child<AuthPrimaryButton>(QStringLiteral("registerPrimary")); }
    // The short wait covers checks made inside the wizard. Anything that depends on a server reply
    // still has to be polled by the caller.
    void pressPrimary()
    {
        QTest::mouseClick(primary(), Qt::LeftButton);
        QTest::qWait(10);
    }

    // The outer blanks are deliberate: the registration test expects name, e-mail and phone to be
    // sent trimmed but the password " chai 1" to keep its leading blank. keyClicks() adds to
    // existing text, so this belongs on a fresh wizard.
    void fillAccount()
    {
        QTest::keyClicks(input("nameField"), QStringLiteral("  Asha Rao "));
        QTest::keyClicks(input("emailField"), QStringLiteral(" asha@chai.example "));
        QTest::keyClicks(input("passwordField"), QStringLiteral(" chai 1"));
        QTest::keyClicks(input("phoneField"), QStringLiteral(" +91 98450 12345 "));
    }
    // Waits first because Continue is refused while store types load. Only the name is typed: the
    // subdomain follows from it ("Chai Corner" gives "chai-corner") and the demo tenant's metadata
    // leaves a store type already selected. A failed ASSERT leaves this helper only, not the
    // calling test.
    void fillStoreProfile()
    {
        ASSERT_TRUE(metadataLoaded());
        QTest::keyClicks(input("storeNameField"), QStringLiteral("Chai Corner"));
    }
    // Opens a picker, searches and takes the row holding `value`.
    void choose(const char* picker, const QString& query, const QString& value)
    {
        // The button's name is built from the argument, so "Country" opens picker_Country.
        QTest::mouseClick(child<QPushButton>(QStringLiteral("picker_") + QString::fromLatin1(picker)), Qt::LeftButton);
        auto* sheet = child<PickerSheet>(QStringLiteral("pickerSheet"));
        ASSERT_TRUE(sheet);
        QTest::keyClicks(sheet->findChild<QLineEdit*>(QStringLiteral("pickerSearch")), query);
        auto* list = sheet->findChild<QListWidget*>(QStringLiteral("pickerList"));
        // Rows are matched by their stored value, not by the text shown: the query "india" narrows
        // the list, and the row holding "IN" is the one taken.
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->data(Qt::UserRole).toString() == value) {
                // visualItemRect() is in viewport coordinates, so the click has to go to the
                // viewport and not to the list widget.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
                QTest::qWait(20);
                return;
            }
        }
        // Reached only when no row matched. FAIL() and ASSERT_TRUE() return from the function
        // without a value, so choose() has to stay void.
        FAIL() << "no row for " << value.toStdString();
    }
    void grab(const QString& name) { screenshots::save(window.get(), name); }

    // Members are destroyed in reverse order, so providers goes before auth, and auth before the
    // repo and cache it was built from. Keep that order when adding fields.
    std::unique_ptr<SessionCache> cache;
    std::unique_ptr<AuthRepository> repo;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<AppProviders> providers;
    std::unique_ptr<DemoTenant> demo;
    std::unique_ptr<QWidget> window;
    AppNavigator* navigator = nullptr;
    // A QPointer because the wizard may be deleted by its own actions; check it before use in
    // anything that is polled.
    QPointer<RegisterScreen> screen;
};

// Takes the first step from empty input to the least it accepts. step() counts from 0 while the
// label counts from 1, so step 0 reads "Step 1 of 3".
TEST_F(RegisterScreenTest, AccountStepRules)
{
    open();
    EXPECT_EQ(child<QLabel>(QStringLiteral("registerStepCount"))->text(), QStringLiteral("Step 1 of 3"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("registerStepTitle"))->text(), QStringLiteral("Account credentials"));
    EXPECT_EQ(primary()->text(), QStringLiteral("Continue"));
    EXPECT_FALSE(child(QStringLiteral("registerBack"))->isVisibleTo(window.get()));

    pressPrimary();
    EXPECT_EQ(screen->step(), 0);
    EXPECT_EQ(errorUnder("nameField"), QStringLiteral("Required"));
    EXPECT_EQ(errorUnder("emailField"), QStringLiteral("Required"));
    EXPECT_EQ(errorUnder("passwordField"), QStringLiteral("At least 6 characters"));
    // The phone number is optional, so leaving it empty raises no error.
    EXPECT_EQ(errorUnder("phoneField"), QString());

    QTest::keyClicks(input("nameField"), QStringLiteral("Asha"));
    // Two blanks must read as missing and not as a malformed address, which shows that the e-mail
    // is trimmed before it is judged.
    QTest::keyClicks(input("emailField"), QStringLiteral("  "));
    QTest::keyClicks(input("passwordField"), QStringLiteral("abc"));
    pressPrimary();
    EXPECT_EQ(errorUnder("nameField"), QString());
    EXPECT_EQ(errorUnder("emailField"), QStringLiteral("Required"));
    EXPECT_EQ(errorUnder("passwordField"), QStringLiteral("At least 6 characters"));

    // setText() replaces the blanks typed above, where keyClicks() would add to them.
    input("emailField")->setText(QStringLiteral("asha.example"));
    pressPrimary();
    EXPECT_EQ(errorUnder("emailField"), QStringLiteral("Enter a valid email"));

    // Only the "@" is tested, and blanks count in the password's length.
    input("emailField")->setText(QStringLiteral("name@"));
    // Five digits and a blank make exactly the minimum of 6 characters.
    input("passwordField")->setText(QStringLiteral("12345 "));
    pressPrimary();
    EXPECT_EQ(screen->step(), 1);
    EXPECT_EQ(child<QLabel>(QStringLiteral("registerStepCount"))->text(), QStringLiteral("Step 2 of 3"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("registerStepTitle"))->text(), QStringLiteral("Store profile"));

    // Back keeps what was typed.
    QTest::mouseClick(child<QPushButton>(QStringLiteral("registerBack")), Qt::LeftButton);
    EXPECT_EQ(screen->step(), 0);
    EXPECT_EQ(input("emailField")->text(), QStringLiteral("name@"));

    // The eye shows and hides the password.
    EXPECT_EQ(input("passwordField")->echoMode(), QLineEdit::Password);
    QTest::mouseClick(child<QPushButton>(QStringLiteral("passwordVisibility")), Qt::LeftButton);
    EXPECT_EQ(input("passwordField")->echoMode(), QLineEdit::Normal);
}

// Meets the refusals in their order: field rules, then store types still loading, then no type
// selected.
TEST_F(RegisterScreenTest, StoreProfileStepRulesAndStoreTypeSnacks)
{
    open({}, QSize(1280, 800), [this] {
        // The 600 ms delay keeps the metadata loading during the first two presses on this step.
        // The reply offers one type and leaves it unselected, so the last refusal can be reached
        // too.
        server.route("GET", kMetaPath,
                     ServerReply::json(parsed(R"({"registration_modes": [{"key": "retail", "title": "Retail"}],
                                                  "default_mode": ""})"))
                         .after(600));
    });
    fillAccount();
    pressPrimary();
    ASSERT_EQ(screen->step(), 1);

    pressPrimary();
    EXPECT_EQ(errorUnder("storeNameField"), QStringLiteral("Required"));
    EXPECT_EQ(errorUnder("subdomainField"), QStringLiteral("Required"));
    EXPECT_EQ(snack(), QString()); // the field rules come first

    // Typing the name also fills the subdomain, so one entry clears both field errors.
    QTest::keyClicks(input("storeNameField"), QStringLiteral("Chai Corner"));
    pressPrimary();
    EXPECT_EQ(snack(), QStringLiteral("Store types are still loading \u2014 try again in a moment."));
    EXPECT_EQ(screen->step(), 1);

    ASSERT_TRUE(metadataLoaded());
    pressPrimary();
    EXPECT_EQ(snack(), QStringLiteral("Select a store type before continuing."));
    EXPECT_EQ(screen->step(), 1);

    // Cards are named after the key in the metadata, here "retail".
    QTest::mouseClick(child<StoreTypeCard>(QStringLiteral("storeType_retail")), Qt::LeftButton);
    pressPrimary();
    EXPECT_EQ(screen->step(), 2);
    EXPECT_EQ(primary()->text(), QStringLiteral("Create store"));
}

TEST_F(RegisterScreenTest, StoreTypesUnavailableBlockTheStep)
{
    open({}, QSize(1280, 800), [this] {
        // Both sources of registration settings answer 503, so store types can come from neither.
        server.route("GET", kMetaPath, ServerReply::json(parsed(R"({"message": "Down"})"), 503));
        server.posRoute("GET", "/auth/registration-config", ServerReply::json(parsed(R"({"message": "Down"})"), 503));
    });
    fillAccount();
    pressPrimary();
    // True here because loading ended in failure. The store name is then typed so that the field
    // rules pass and the press reaches the store type check.
    ASSERT_TRUE(metadataLoaded());
    QTest::keyClicks(input("storeNameField"), QStringLiteral("Chai Corner"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("storeTypesError"))->text(), RegistrationMetadata::unavailableMessage);
    pressPrimary();
    EXPECT_EQ(snack(), RegistrationMetadata::unavailableMessage);
    EXPECT_EQ(screen->step(), 1);
}

TEST_F(RegisterScreenTest, LocaleStepNeedsACountryAndKeepsItsOtherChoices)
{
    open();
    fillAccount();
    pressPrimary();
    fillStoreProfile();
    pressPrimary();
    ASSERT_EQ(screen->step(), 2);
    EXPECT_EQ(child<QLabel>(QStringLiteral("registerStepTitle"))->text(), QStringLiteral("Localization & currency"));

    pressPrimary();
    EXPECT_EQ(child<QLabel>(QStringLiteral("pickerError"))->text(), QStringLiteral("Select a country"));
    // Gives a wrongly sent request time to reach the server's log before the log is checked for
    // being empty.
    QTest::qWait(50);
    EXPECT_TRUE(server.requestsTo(kRegisterPath).empty());

    choose("Country", QStringLiteral("india"), QStringLiteral("IN"));
    // Picking India sets only the country: currency stays USD and the time zone stays UTC until
    // they are chosen themselves.
    EXPECT_EQ(screen->country(), QStringLiteral("IN"));
    EXPECT_EQ(screen->currency(), QStringLiteral("USD"));
    EXPECT_EQ(screen->timezone(), QStringLiteral("UTC"));
    EXPECT_TRUE(screen->timezones().contains(QStringLiteral("Asia/Kolkata")));
}

TEST_F(RegisterScreenTest, CompleteRegistrationEndsSignedIn)
{
    open();
    fillAccount();
    pressPrimary();
    fillStoreProfile();
    // Waits until the derived subdomain has been reported as available before moving on.
    ASSERT_TRUE(eventually([&] { return screen->storeProfile()->subdomainCheck().available() == true; }));
    pressPrimary();
    choose("Country", QStringLiteral("india"), QStringLiteral("IN"));
    choose("Currency", QStringLiteral("inr"), QStringLiteral("INR"));
    choose("Timezone", QStringLiteral("kolkata"), QStringLiteral("Asia/Kolkata"));
    pressPrimary();

    // Success replaces the whole stack: the sign-in label is gone as well, and one page remains.
    ASSERT_TRUE(eventually([&] { return navigator->depth() == 1 && !screen; }));
    EXPECT_EQ(auth->status(), AuthStatus::authenticated);
    EXPECT_EQ(auth->company()->name, QStringLiteral("Chai Corner"));
    EXPECT_TRUE(isPage(navigator->top(), "AuthGate", "authGate"));
    const auto sent = server.requestsTo(kRegisterPath);
    // An ASSERT, because the next check indexes sent[0].
    ASSERT_EQ(sent.size(), 1u);
    // Compares the whole body as text, so the order of the keys and the absence of extra ones are
    // checked too. Blanks around name, e-mail and phone are gone, while the password is unchanged.
    EXPECT_EQ(json::write(sent[0].jsonBody()),
              R"({"store_name":"Chai Corner","name":"Asha Rao","email":"asha@chai.example","password":" chai 1",)"
              R"("phone":"+91 98450 12345","currency":"INR","country":"IN","timezone":"Asia/Kolkata",)"
              R"("pos_mode":"retail","subdomain":"chai-corner"})");

    // The new owner signs in again with the password chosen here.
    run(auth->logout());
    // The password is given with its leading blank, so this fails if registration and sign-in
    // treat blanks differently.
    EXPECT_TRUE(run(auth->login(QString(), QStringLiteral("asha@chai.example"), QStringLiteral(" chai 1"))));
}

TEST_F(RegisterScreenTest, RegistrationWaitingForTheEmailCodeOpensTheCodePage)
{
    DemoTenant::Options options;
    // Set before open(), which hands the options to the demo tenant when it is built.
    options.registrationRequiresEmailCode = true;
    open(options);
    fillAccount();
    pressPrimary();
    fillStoreProfile();
    pressPrimary();
    choose("Country", QStringLiteral("india"), QStringLiteral("IN"));
    pressPrimary();

    ASSERT_TRUE(eventually([&] { return !screen; }));
    EXPECT_EQ(navigator->depth(), 2); // the code page took the wizard's place
    EXPECT_TRUE(isPage(navigator->top(), "VerifyOtpScreen", "verifyOtpScreen"));
    // The account waits for its code, so nobody is signed in yet.
    EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);
    EXPECT_TRUE(demo->pendingEmailCode());
}

TEST_F(RegisterScreenTest, RefusalShowsTheServersWordsAndKeepsEverything)
{
    open();
    // Can be scripted after open() because the request is sent only from the last step. The 400 ms
    // delay leaves time to examine the wizard while it is busy.
    server.posRoute("POST", "/auth/register",
                    ServerReply::json(parsed(R"({"success": false, "message": "The email has already been taken."})"),
                                      422)
                        .after(400));
    fillAccount();
    pressPrimary();
    fillStoreProfile();
    pressPrimary();
    choose("Country", QStringLiteral("india"), QStringLiteral("IN"));
    pressPrimary();

    // While the request runs the buttons rest and a second tap sends nothing.
    EXPECT_TRUE(primary()->isLoading());
    EXPECT_FALSE(primary()->isEnabled());
    EXPECT_FALSE(child(QStringLiteral("registerBack"))->isEnabled());
    EXPECT_FALSE(child(QStringLiteral("registerBackToLogin"))->isEnabled());
    QTest::mouseClick(primary(), Qt::LeftButton);

    ASSERT_TRUE(eventually([&] { return snack() == QStringLiteral("The email has already been taken."); }));
    // Counted after the reply, so a request caused by the second tap would have shown up.
    EXPECT_EQ(server.requestsTo(kRegisterPath).size(), 1u);
    EXPECT_EQ(screen->step(), 2);
    EXPECT_FALSE(primary()->isLoading());
    EXPECT_TRUE(primary()->isEnabled());
    EXPECT_EQ(screen->country(), QStringLiteral("IN"));
    // Step two is hidden now, but its fields stay in the window and can still be read.
    EXPECT_EQ(input("storeNameField")->text(), QStringLiteral("Chai Corner"));
    EXPECT_EQ(navigator->depth(), 2);
}

TEST_F(RegisterScreenTest, BackToLoginAndTheInfoCardCloseTheWizard)
{
    open();
    QTest::mouseClick(child<QPushButton>(QStringLiteral("registerBackToLogin")), Qt::LeftButton);
    EXPECT_TRUE(eventually([&] { return !screen; }));
    EXPECT_EQ(navigator->depth(), 1);

    // The sign-in label is still on the navigator, so a second wizard can go over it without
    // another open(). `screen` must follow the new one for the wait below to mean anything.
    screen = new RegisterScreen;
    navigator->push(screen);
    QTest::mouseClick(child(QStringLiteral("registerSignInCard")), Qt::LeftButton);
    EXPECT_TRUE(eventually([&] { return !screen; }));
    EXPECT_EQ(navigator->top()->objectName(), QStringLiteral("signInPage"));
}

// Renders the three steps at both window sizes, to be looked at.
TEST_F(RegisterScreenTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    // Each size gives a file tag such as "1280x800", which keeps the two sets of pictures apart.
    for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
        const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        open({}, size);
        grab(QStringLiteral("register_step1_") + tag);
        fillAccount();
        pressPrimary();
        fillStoreProfile();
        ASSERT_TRUE(eventually([&] { return screen->storeProfile()->subdomainCheck().available() == true; }));
        QTest::qWait(250);
        grab(QStringLiteral("register_step2_") + tag);
        // Scrolls all areas in the window to their end, so the second picture of step two shows
        // what lies below the fold.
        for (QScrollArea* scroll : window->findChildren<QScrollArea*>())
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QTest::qWait(50);
        grab(QStringLiteral("register_step2_end_") + tag);
        pressPrimary();
        choose("Country", QStringLiteral("india"), QStringLiteral("IN"));
        QTest::qWait(250);
        grab(QStringLiteral("register_step3_") + tag);
        QTest::mouseClick(child<QPushButton>(QStringLiteral("picker_Currency")), Qt::LeftButton);
        QTest::qWait(50);
        grab(QStringLiteral("register_picker_") + tag);
        // Drops this round's window before open() builds the next; auth and the server carry over
        // between sizes.
        window.reset();
    }
}
