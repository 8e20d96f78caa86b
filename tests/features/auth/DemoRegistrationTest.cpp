/*
 * Runs store registration through AuthProvider against a demo tenant that plays the backend. A
 * test fills in a form, submits it and checks the outcome from several sides: the returned result,
 * the provider's status and error, and the company the demo has on record. The flows carry on
 * through sign-out and sign-in, because a new account has to work with its own password later. A
 * test body calls start() first, since it builds the objects used by everything after it, and the
 * demo's options can only be passed there.
 */
#include "support/ApiTestFixture.h"

#include "core/services/TenantTimeService.h"
#include "core/storage/SessionCache.h"
#include "features/auth/AuthProvider.h"
#include "test-server/DemoTenant.h"

using testserver::DemoTenant;

namespace {

// A complete form that the demo accepts as it stands. Tests change single fields of a copy, so a
// refusal can be put down to the changed field.
AuthRepository::Registration shopForm()
{
    AuthRepository::Registration form;
    form.country = QStringLiteral("IN");
    form.currency = QStringLiteral("INR");
    form.email = QStringLiteral("asha@chai.example");
    form.name = QStringLiteral("Asha Rao");
    form.password = QStringLiteral("chai-time 1");
    form.businessMode = QStringLiteral("restaurant");
    form.storeName = QStringLiteral("Chai Corner");
    form.subdomain = QStringLiteral("chai-corner");
    form.timezone = QStringLiteral("Asia/Kolkata");
    return form;
}

} // namespace

// "/auth/register" of the demo server creates a tenant of its own, whose owner then signs in with the
// password chosen at registration.
class DemoRegistrationTest : public ApiTestFixture {
protected:
    void SetUp() override
    {
        ApiTestFixture::SetUp();
        // The time zone lives in a singleton and a successful registration sets it, so it is
        // cleared before and after each test; otherwise one test's zone would still be in force in
        // the next.
        TenantTimeService::instance().setTimezone(QString());
    }
    void TearDown() override { TenantTimeService::instance().setTimezone(QString()); }

    // Builds from the bottom up: the demo's routes come first, then the cache and repository that
    // AuthProvider is given by reference. The members are declared in the same order, so auth is
    // destroyed before the objects it was built on.
    void start(DemoTenant::Options options = {})
    {
        demo = std::make_unique<DemoTenant>(std::move(options));
        demo->install(server);
        cache = std::make_unique<SessionCache>(*prefs);
        repo = std::make_unique<AuthRepository>(*api);
        auth = std::make_unique<AuthProvider>(*api, *repo, *secure, *cache);
    }

    std::unique_ptr<DemoTenant> demo;
    std::unique_ptr<SessionCache> cache;
    std::unique_ptr<AuthRepository> repo;
    std::unique_ptr<AuthProvider> auth;
};

TEST_F(DemoRegistrationTest, RegisteredOwnerIsSignedInAndCanSignInAgain)
{
    start();
    const auto result = run(auth->registerStore(shopForm()));

    ASSERT_TRUE(result);
    EXPECT_FALSE(result->requiresVerification);
    EXPECT_EQ(auth->status(), AuthStatus::authenticated);
    EXPECT_EQ(auth->company()->name, QStringLiteral("Chai Corner"));
    EXPECT_EQ(auth->company()->currency, QStringLiteral("INR"));
    EXPECT_EQ(auth->user()->name, QStringLiteral("Asha Rao"));
    EXPECT_EQ(QString::fromLatin1(TenantTimeService::instance().timeZone().id()), QStringLiteral("Asia/Kolkata"));
    // Looked up in another letter case than the form used, so the demo must match email addresses
    // without regard to case.
    const auto company = demo->registeredCompany(QStringLiteral("ASHA@chai.example"));
    ASSERT_TRUE(company);
    EXPECT_EQ(json::readString(*company, "subdomain"), QStringLiteral("chai-corner"));
    EXPECT_EQ(json::readString(*company, "business_mode"), QStringLiteral("restaurant"));

    run(auth->logout());
    EXPECT_FALSE(run(auth->login(QString(), QStringLiteral("asha@chai.example"), QStringLiteral("wrong-pass"))));
    EXPECT_EQ(auth->error(), QStringLiteral("These credentials do not match our records."));
    ASSERT_TRUE(run(auth->login(QString(), QStringLiteral("asha@chai.example"), QStringLiteral("chai-time 1"))));
    EXPECT_EQ(auth->company()->name, QStringLiteral("Chai Corner"));

    // The seeded owner still signs in to the seeded company.
    run(auth->logout());
    ASSERT_TRUE(run(auth->login(QString(), demo->ownerLogin(), demo->ownerPassword())));
    EXPECT_EQ(auth->company()->name, QStringLiteral("Demo Mart"));
}

TEST_F(DemoRegistrationTest, TakenAddressesAndRefusals)
{
    start();
    ASSERT_TRUE(run(auth->registerStore(shopForm())));
    run(auth->logout());

    EXPECT_EQ(json::readString(run(auth->checkSubdomain(QStringLiteral("chai-corner"))), "suggestion"),
              QStringLiteral("chai-corner-2"));
    EXPECT_TRUE(json::readBool(run(auth->checkSubdomain(QStringLiteral("tea-house"))), "available"));

    // One refusal: an edit to the valid form and the exact message that must come back.
    struct Case {
        std::function<void(AuthRepository::Registration&)> change;
        const char* error;
    };
    // By now the form's own email and subdomain are both taken, so a row must replace whatever
    // would be refused before its own fault. The first row frees the subdomain and leaves the
    // email to fail, while the third does the reverse. The last two clear the subdomain for the
    // same reason, and "12345" is one character short of the minimum of six.
    const Case cases[] = {
        {[](auto& f) { f.subdomain = QStringLiteral("tea-house"); }, "The email has already been taken."},
        {[](auto& f) { f.email = DemoTenant::Options{}.ownerLogin; }, "The email has already been taken."},
        {[](auto& f) { f.email = QStringLiteral("b@x.example"); }, "The subdomain has already been taken."},
        {[](auto& f) { f.email = QStringLiteral("b@x.example"); f.subdomain = QStringLiteral("tea house"); },
         "The subdomain format is invalid."},
        {[](auto& f) { f.email = QStringLiteral("b@x.example"); f.subdomain.clear(); f.businessMode.clear(); },
         "The store type field is required."},
        {[](auto& f) { f.email = QStringLiteral("b@x.example"); f.subdomain.clear(); f.password = QStringLiteral("12345"); },
         "The password must be at least 6 characters."},
    };
    for (const Case& c : cases) {
        AuthRepository::Registration form = shopForm();
        c.change(form);
        EXPECT_FALSE(run(auth->registerStore(form))) << c.error;
        EXPECT_EQ(auth->error(), QString::fromUtf8(c.error));
        // A refused registration must leave nobody signed in, which also gives the next case the
        // same starting point.
        EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);
    }

    // Without a chosen address the store is named after the business, clear of the taken one.
    AuthRepository::Registration form = shopForm();
    // The first registration took the form's own email, so a fresh one is needed to get as far as
    // choosing the address.
    form.email = QStringLiteral("c@x.example");
    form.subdomain.clear();
    ASSERT_TRUE(run(auth->registerStore(form)));
    EXPECT_EQ(json::readString(*demo->registeredCompany(form.email), "subdomain"), QStringLiteral("chai-corner-2"));
}

TEST_F(DemoRegistrationTest, RegistrationWaitingForTheEmailCode)
{
    DemoTenant::Options options;
    options.registrationRequiresEmailCode = true;
    start(options);

    const auto result = run(auth->registerStore(shopForm()));

    // The result is present although no session exists: it says the registration was accepted, and
    // requiresVerification tells the caller that a code is still due. pendingVerification() stays
    // unset here and is only filled by the sign-in attempt below.
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->requiresVerification);
    EXPECT_EQ(result->email, QStringLiteral("asha@chai.example"));
    EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);
    EXPECT_FALSE(auth->pendingVerification());
    ASSERT_TRUE(demo->pendingEmailCode());

    // Until the code is confirmed, signing in asks for a code again.
    EXPECT_FALSE(run(auth->login(QString(), QStringLiteral("asha@chai.example"), QStringLiteral("chai-time 1"))));
    ASSERT_TRUE(auth->pendingVerification());
    // Being asked for the code is not reported as an error, so a caller has to look at
    // pendingVerification() to tell this outcome from a wrong password.
    EXPECT_FALSE(auth->error());

    // The code is read from the demo only now, after the sign-in attempt, so the one in force at
    // this moment is used.
    ASSERT_TRUE(run(auth->verifyOtp(QStringLiteral("asha@chai.example"), *demo->pendingEmailCode())));
    EXPECT_EQ(auth->status(), AuthStatus::authenticated);
    EXPECT_EQ(auth->company()->name, QStringLiteral("Chai Corner"));

    run(auth->logout());
    ASSERT_TRUE(run(auth->login(QString(), QStringLiteral("asha@chai.example"), QStringLiteral("chai-time 1"))));
    EXPECT_EQ(auth->company()->name, QStringLiteral("Chai Corner"));
}
