/*
 * Drives AuthRepository against a test HTTP server and checks both directions: the exact bodies
 * and queries it sends, and the result or ApiException it makes of a given answer. A test
 * registers a reply for a method and path, then finishes the repository call with run, or with
 * runFailing where an ApiException is expected, and afterwards inspects the outcome and the
 * recorded requests. The reply has to be in place before the call, and it keeps answering until
 * the same path is registered again, which several tests rely on.
 */
#include "support/ApiTestFixture.h"
#include "support/JsonSamples.h"

#include "features/auth/AuthRepository.h"

using testserver::ServerReply;

class AuthRepositoryTest : public ApiTestFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the repository is built from the inherited api
        // pointer, dereferenced on the next line.
        ApiTestFixture::SetUp();
        repo = std::make_unique<AuthRepository>(*api);
    }

    RegisterResult loginAnswering(const char* answer, int status = 200)
    {
        server.posRoute("POST", "/auth/login", ServerReply::json(parsed(answer), status));
        return run(repo->login(QString(), QStringLiteral("typed@shop.test"), std::nullopt, QStringLiteral("pw")));
    }

    std::unique_ptr<AuthRepository> repo;
};

TEST_F(AuthRepositoryTest, LoginBodyKeepsItsKeyOrderAndLeavesOutEmptyOptionalKeys)
{
    server.posRoute("POST", "/auth/login",
                    ServerReply::json(parsed(R"({"data":{"token":"t","user":{"id":1},"company":{"id":2}}})")));

    // The push token here is an empty string rather than nullopt, so this also shows that a
    // present but empty value leaves its key out.
    run(repo->login(QString(), QStringLiteral("a@b.c"), QString(), QStringLiteral("secret")));
    EXPECT_EQ(server.lastRequest()->body, R"({"email":"a@b.c","password":"secret"})");

    run(repo->login(QStringLiteral("acc-9"), QStringLiteral("a@b.c"), QStringLiteral("push-1"),
                    QStringLiteral("secret")));
    // Bodies are compared as raw text, so key order counts: the account id is the first argument
    // but is written after the password.
    EXPECT_EQ(server.lastRequest()->body,
              R"({"email":"a@b.c","password":"secret","account_id":"acc-9","fcm_token":"push-1"})");
}

TEST_F(AuthRepositoryTest, EachVerificationMarkerAsksForAnEmailCode)
{
    struct Case {
        const char* name;
        const char* answer;
        QString email;
        int expiresIn;
        bool hasUser;
        bool hasCompany;
    };
    // Between them the rows show where the e-mail comes from: a top-level one beats arguments,
    // arguments or the user may supply it, and the typed address is the last resort. The lifetime
    // is 600 unless expires_in is a JSON number, so 300 is kept but "300" gives 600. A user
    // without an id, or a company whose id is null, counts as absent and raises no error.
    const Case cases[] = {
        {"requires_otp inside data", R"({"data":{"requires_otp":true,"email":"code@shop.test","expires_in":300}})",
         "code@shop.test", 300, false, false},
        {"status, e-mail inside arguments",
         R"({"status":"requires_verification","arguments":{"email":"args@shop.test"}})", "args@shop.test", 600,
         false, false},
        {"status, nothing: the typed e-mail", R"({"status":"requires_verification"})", "typed@shop.test", 600,
         false, false},
        {"navigate to the code route, the user's e-mail",
         R"({"action":"navigate","route":"/auth/verify-otp","user":{"id":5,"email":"user@shop.test"},"company":{"id":null}})",
         "user@shop.test", 600, true, false},
        {"expires_in as text is not a whole number",
         R"({"requires_otp":true,"expires_in":"300","user":{"name":"No id"},"company":{"id":3}})", "typed@shop.test",
         600, false, true},
        {"top-level e-mail wins over arguments",
         R"({"requires_otp":true,"email":"top@shop.test","arguments":{"email":"args@shop.test"}})", "top@shop.test",
         600, false, false},
    };
    for (const auto& c : cases) {
        const RegisterResult r = loginAnswering(c.answer);
        EXPECT_TRUE(r.requiresVerification) << c.name;
        EXPECT_EQ(r.email, c.email) << c.name;
        EXPECT_EQ(r.expiresIn, c.expiresIn) << c.name;
        EXPECT_EQ(r.user.has_value(), c.hasUser) << c.name;
        EXPECT_EQ(r.company.has_value(), c.hasCompany) << c.name;
        EXPECT_FALSE(r.token) << c.name;
    }

    // Near misses are read as completed sign-ins (and fail here for want of a token).
    for (const char* answer : {R"({"requires_otp":"true"})", R"({"action":"navigate","route":"/home"})",
                               R"({"action":"open","route":"/verify-otp"})"}) {
        // The first answer has the flag as text, the second navigates to another route, and the
        // third names a verify-otp route under the action "open".
        server.posRoute("POST", "/auth/login", ServerReply::json(parsed(answer)));
        const ApiException e =
            runFailing(repo->login(QString(), QStringLiteral("a@b.c"), std::nullopt, QStringLiteral("pw")));
        EXPECT_EQ(e.message, AuthRepository::missingTokenMessage) << answer;
    }
}

TEST_F(AuthRepositoryTest, CompletedSignInNeedsTokenAndUserAndFallsBackToADefaultCompany)
{
    // The answer has no company, so the checks below pin each default field. The numeric id 7
    // comes back as the text "7".
    const RegisterResult r = loginAnswering(R"({"data":{"token":"tok","user":{"id":7,"name":"Ann"}}})");
    EXPECT_FALSE(r.requiresVerification);
    EXPECT_EQ(r.token, QStringLiteral("tok"));
    EXPECT_EQ(r.user->id, QStringLiteral("7"));
    EXPECT_EQ(r.company->id, QStringLiteral("0"));
    EXPECT_EQ(r.company->name, QStringLiteral("My Store"));
    EXPECT_EQ(r.company->slug, QStringLiteral("my-store"));
    EXPECT_EQ(r.company->currency, QStringLiteral("USD"));
    EXPECT_EQ(r.company->currencySymbol, QStringLiteral("$"));
    EXPECT_EQ(r.expiresIn, 600);
    // Conversion succeeds because the default company fills the third value it needs.
    EXPECT_EQ(r.toLoginResult().token, QStringLiteral("tok"));

    struct Failure {
        const char* answer;
        QString message;
    };
    // An empty token counts as missing, and a user that is an array is as invalid as no user at
    // all. The last three answers have no "data" wrapper, so fields are also read from the top
    // level.
    const Failure failures[] = {
        {R"({"data":{"user":{"id":1}}})", AuthRepository::missingTokenMessage},
        {R"({"token":"","user":{"id":1}})", AuthRepository::missingTokenMessage},
        {R"({"token":"tok"})", AuthRepository::invalidResponseMessage},
        {R"({"token":"tok","user":[1]})", AuthRepository::invalidResponseMessage},
    };
    for (const auto& f : failures) {
        server.posRoute("POST", "/auth/login", ServerReply::json(parsed(f.answer)));
        const ApiException e =
            runFailing(repo->login(QString(), QStringLiteral("a@b.c"), std::nullopt, QStringLiteral("pw")));
        EXPECT_EQ(e.message, f.message) << f.answer;
        // These replies arrive with HTTP 200 and are rejected by the repository itself, so the
        // exception has no status, unlike the 401 refusal below.
        EXPECT_FALSE(e.statusCode) << f.answer;
    }

    // A server refusal reaches the caller unchanged.
    server.posRoute("POST", "/auth/login",
                    ServerReply::json(parsed(R"({"success":false,"message":"Wrong password"})"), 401));
    const ApiException refused =
        runFailing(repo->login(QString(), QStringLiteral("a@b.c"), std::nullopt, QStringLiteral("pw")));
    EXPECT_EQ(refused.message, QStringLiteral("Wrong password"));
    EXPECT_EQ(refused.statusCode, 401);
}

TEST_F(AuthRepositoryTest, ToLoginResultNeedsAllThree)
{
    // Only the company stays unset, yet the message expected is the one for a missing token: it
    // covers any of the three being absent.
    RegisterResult r;
    r.token = QStringLiteral("t");
    r.user = UserModel{};
    try {
        (void)r.toLoginResult();
        // Reached only if nothing was thrown; without it the test would pass silently in that
        // case.
        ADD_FAILURE() << "expected an ApiException";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.message, AuthRepository::missingTokenMessage);
    }
}

TEST_F(AuthRepositoryTest, SessionReadsCompanyAndOptionalUser)
{
    server.posRoute("GET", "/auth/session",
                    ServerReply::json(parsed(R"({"data":{"user":{"id":3},"company":{"id":9,"name":"Shop"}}})")));
    auto s = run(repo->session());
    EXPECT_EQ(s.company.id, QStringLiteral("9"));
    // ASSERT ends the test here if the user is absent, before the next line dereferences it.
    ASSERT_TRUE(s.user);
    EXPECT_EQ(s.user->id, QStringLiteral("3"));

    // A user of the wrong type is read as no user, and the session still succeeds.
    server.posRoute("GET", "/auth/session", ServerReply::json(parsed(R"({"user":"x","company":{"id":9}})")));
    EXPECT_FALSE(run(repo->session()).user);

    // Unlike login, a session has no default company: leaving it out is an error even with a valid
    // user.
    server.posRoute("GET", "/auth/session", ServerReply::json(parsed(R"({"data":{"user":{"id":3}}})")));
    const ApiException e = runFailing(repo->session());
    EXPECT_EQ(e.message, AuthRepository::invalidResponseMessage);
    EXPECT_FALSE(e.statusCode);
}

TEST_F(AuthRepositoryTest, RegistrationBodyOrderAndOutcome)
{
    server.posRoute("POST", "/auth/register", ServerReply::json(parsed(R"({"requires_otp":true})")));
    // Fields are filled in a different order from the expected body, which shows that the
    // repository fixes the key order. The braced form further down relies on email, name, password
    // and storeName being declared in that order, as designated initializers require.
    AuthRepository::Registration full;
    full.country = QStringLiteral("IN");
    full.currency = QStringLiteral("INR");
    full.email = QStringLiteral("new@shop.test");
    full.name = QStringLiteral("Ravi");
    full.password = QStringLiteral("pw");
    full.phone = QStringLiteral("+91");
    full.businessMode = QStringLiteral("retail");
    full.storeName = QStringLiteral("Ravi Stores");
    full.subdomain = QStringLiteral("ravi");
    full.timezone = QStringLiteral("Asia/Kolkata");
    const RegisterResult r = run(repo->registerStore(full));
    EXPECT_TRUE(r.requiresVerification);
    // The reply holds no e-mail, so this is the address from the registration.
    EXPECT_EQ(r.email, QStringLiteral("new@shop.test"));
    EXPECT_EQ(server.lastRequest()->body,
              R"({"store_name":"Ravi Stores","name":"Ravi","email":"new@shop.test","password":"pw","phone":"+91",)"
              R"("currency":"INR","country":"IN","timezone":"Asia/Kolkata","pos_mode":"retail","subdomain":"ravi"})");

    // A braced form straight into the call, and the optional keys left out; "pos_mode" always goes.
    run(repo->registerStore({.email = QStringLiteral("e@x"), .name = QStringLiteral("N"),
                             .password = QStringLiteral("p"), .storeName = QStringLiteral("S")}));
    // The requires_otp reply registered at the top still answers this second call, so it completes
    // without a token.
    EXPECT_EQ(server.lastRequest()->body, R"({"store_name":"S","name":"N","email":"e@x","password":"p","pos_mode":""})");
}

TEST_F(AuthRepositoryTest, VerifyAndResendSendTheirBodies)
{
    server.posRoute("POST", "/auth/verify-otp",
                    ServerReply::json(parsed(R"({"success":true,"data":{"token":"v","user":{"id":1}}})")));
    server.posRoute("POST", "/auth/resend-otp", ServerReply::json(parsed(R"({"success":true})")));

    const LoginResult r = run(repo->verifyOtp(QStringLiteral("a@b.c"), QStringLiteral("123456")));
    EXPECT_EQ(r.token, QStringLiteral("v"));
    // The verify answer has no company either, and gets the same default as a login.
    EXPECT_EQ(r.company.name, QStringLiteral("My Store"));
    EXPECT_EQ(server.lastRequest()->body, R"({"email":"a@b.c","otp":"123456"})");

    run(repo->resendOtp(QStringLiteral("a@b.c")));
    EXPECT_EQ(server.lastRequest()->body, R"({"email":"a@b.c"})");
}

TEST_F(AuthRepositoryTest, SubdomainCheckFallsBackToThePublicCheckOnAnyFailure)
{
    server.posRoute("GET", "/auth/check-subdomain", ServerReply::json(parsed(R"({"available":true})")));
    EXPECT_EQ(json::write(run(repo->checkSubdomain(QStringLiteral("my shop")))), R"({"available":true})");
    // The space must go out as %20, not as a plus sign.
    EXPECT_EQ(server.lastRequest()->rawQuery, "subdomain=my%20shop");
    // A successful first check must not touch the public path at all.
    EXPECT_TRUE(server.requestsTo("/api/v1/public/check-subdomain").empty());

    server.route("GET", "/api/v1/public/check-subdomain",
                 ServerReply::json(parsed(R"({"available":false,"suggestion":"ravi2"})")));
    // Three kinds of failure: an HTTP error status, a 200 whose body says success is false, and a
    // dropped connection.
    for (const ServerReply& first : {ServerReply::json(parsed(R"({"message":"Not here"})"), 404),
                                     ServerReply::json(parsed(R"({"success":false})")), ServerReply::dropped()}) {
        // Forgets earlier requests but keeps the routes. Without it the second round would count
        // two public requests instead of one.
        server.clearRequests();
        server.posRoute("GET", "/auth/check-subdomain", first);
        EXPECT_EQ(json::write(run(repo->checkSubdomain(QStringLiteral("ravi")))),
                  R"({"available":false,"suggestion":"ravi2"})");
        const auto fallback = server.requestsTo("/api/v1/public/check-subdomain");
        ASSERT_EQ(fallback.size(), 1u);
        EXPECT_EQ(fallback[0].rawQuery, "subdomain=ravi");
    }

    // The first path still drops the connection from the last round, so both checks fail now, and
    // the caller gets the error of the public one.
    server.route("GET", "/api/v1/public/check-subdomain", ServerReply::json(parsed(R"({"message":"Gone"})"), 410));
    EXPECT_EQ(runFailing(repo->checkSubdomain(QStringLiteral("ravi"))).message, QStringLiteral("Gone"));
}
