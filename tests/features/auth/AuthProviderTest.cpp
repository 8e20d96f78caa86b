/*
 * Exercises the sign-in state machine: restoring a stored token, signing in by password, e-mail
 * code or registration, ending a session, and keeping it in step with the server. The provider
 * runs on a real repository, session cache and API client against a local test server, so a test
 * prepares the stored token, the cached session and the server's answers, then runs one operation
 * to its end. It then checks the places a session leaves traces: the provider, the ids on the API
 * client, the tenant's time zone, the credential store and the stored cache. Two recorders
 * complete the picture, the list of hydrations and the count of changed signals. The rule behind
 * many cases is that a refusal by the server ends a session, while silence or a broken answer lets
 * a cached one go on offline.
 */
#include "support/Eventually.h"
#include "support/ApiTestFixture.h"
#include "support/JsonSamples.h"

#include "core/services/TenantTimeService.h"
#include "core/storage/SessionCache.h"
#include "features/auth/AuthProvider.h"
#include "test-server/DemoTenant.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using testserver::DemoTenant;
using testserver::MerkaTestServer;
using testserver::RecordedRequest;
using testserver::ServerReply;

namespace {

// Full path, as the request log stores it. posRoute takes the same endpoint in its short form,
// "/auth/session".
const QString kSessionPath = QStringLiteral("/api/v1/pos/auth/session");

} // namespace

// Builds a fresh provider for each test on top of the API fixture and records what it announces
// and hydrates. Tests steer it through the stored token, the cached session and the server's
// routes.
class AuthProviderTest : public ApiTestFixture {
protected:
    // The order matters: the base creates the client and stores that the objects here are built
    // on, the demo routes are in place before any request, and the spy comes last so that it
    // counts just what the test causes. The time zone is reset because its service is shared by
    // the whole process.
    void SetUp() override
    {
        ApiTestFixture::SetUp();
        TenantTimeService::instance().setTimezone(QString());
        useDemo(DemoTenant::Options{});
        cache = std::make_unique<SessionCache>(*prefs);
        repo = std::make_unique<AuthRepository>(*api);
        auth = std::make_unique<AuthProvider>(*api, *repo, *secure, *cache);
        auth->setBootstrapHydrate([this](bool force) { return recordHydration(force); });
        changes = std::make_unique<QSignalSpy>(auth.get(), &AuthProvider::changed);
    }

    void TearDown() override { TenantTimeService::instance().setTimezone(QString()); }

    // Routes of a later install win, so a test can switch to a demo tenant of its own.
    void useDemo(DemoTenant::Options options)
    {
        // Earlier tenants are kept alive instead of being replaced, as their routes stay installed
        // on the server. The demo pointer follows the newest one, so the helpers use its
        // credentials.
        demos.push_back(std::make_unique<DemoTenant>(std::move(options)));
        demo = demos.back().get();
        demo->install(server);
    }

    // Takes the place of the bootstrap load. It notes the force flag, queues a zero timer that can
    // fire no sooner than the next turn of the event loop, and then may fail. The timer is queued
    // before the throw, so the turn is noted in both cases. The exception travels through the task
    // to whoever awaits it.
    QCoro::Task<void> recordHydration(bool force)
    {
        hydrations.push_back(force);
        QTimer::singleShot(0, auth.get(), [this] { turnAfterHydration = true; });
        if (hydrationFails)
            throw std::runtime_error("bootstrap unavailable");
        co_return;
    }

    // Writes a session that cannot be mistaken for the demo tenant's: other names, and
    // Asia/Kolkata where the server says America/New_York. It stores no token, which a test sets
    // separately.
    void cacheSession(const QString& companyId, const QString& companyName)
    {
        CompanyModel company;
        company.id = companyId;
        company.name = companyName;
        company.timezone = QStringLiteral("Asia/Kolkata");
        UserModel user;
        user.id = QStringLiteral("1");
        user.name = QStringLiteral("Cached Owner");
        run(cache->save(company, user));
    }

    // What the next start would find (a fresh cache reads the stored text).
    std::optional<CachedSession> storedSession() { return run(SessionCache(*prefs).load()); }
    // Looks into the credential store itself, not at the provider's copy in memory, since the two
    // can be cleared at different moments.
    bool hasStoredToken() const { return credentials->entries.contains(SecureStorageService::tokenKey); }
    QString tenantZone() const { return QString::fromLatin1(TenantTimeService::instance().timeZone().id()); }

    // Drops requests while the server keeps listening, so goOnline can undo it. server.stop(),
    // used elsewhere, is for tests that do not come back online.
    void goOffline()
    {
        server.setFaultInjector([](const RecordedRequest&, MerkaTestServer::FaultPoint) {
            return std::optional(ServerReply::Kind::Drop);
        });
    }
    void goOnline() { server.setFaultInjector(nullptr); }

    // Uses the current demo tenant's credentials. False does not have to mean an error: a sign-in
    // that still needs an e-mail code returns false as well.
    bool signInAsOwner()
    {
        return run(auth->login(QString(), demo->ownerLogin(), demo->ownerPassword()));
    }

    // Members are destroyed in reverse order, so the spy and the provider go before the repository
    // and cache the provider was built on, and the demo tenants go last. Keep that order when
    // adding members.
    std::vector<std::unique_ptr<DemoTenant>> demos;
    DemoTenant* demo = nullptr;
    std::unique_ptr<SessionCache> cache;
    std::unique_ptr<AuthRepository> repo;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<QSignalSpy> changes;
    // One entry per hydration, holding its force flag: false for a restore at start, true after a
    // sign-in, a reload or a confirmed return from offline.
    std::vector<bool> hydrations;
    bool hydrationFails = false;
    // Set by the first turn of the event loop after a hydration.
    bool turnAfterHydration = false;
};

// ---- restore -------------------------------------------------------------------------------------------

TEST_F(AuthProviderTest, RestoreWithAGoodTokenConfirmsTheSessionAndAppliesIt)
{
    const QString token = demo->issueToken();
    setToken(token);
    hydrationFails = true; // ignored

    run(auth->restoreSession());

    EXPECT_EQ(auth->status(), AuthStatus::authenticated);
    EXPECT_FALSE(auth->isOfflineSession());
    EXPECT_EQ(auth->token(), token);
    EXPECT_EQ(auth->company()->name, QStringLiteral("Demo Mart"));
    EXPECT_EQ(auth->user()->name, QStringLiteral("Demo Owner"));
    // The ids on the API client are checked apart from the provider's company and user, since the
    // client holds its own copies.
    EXPECT_EQ(api->companyId, QStringLiteral("1"));
    EXPECT_EQ(api->userId, QStringLiteral("1"));
    EXPECT_EQ(tenantZone(), QStringLiteral("America/New_York"));
    EXPECT_EQ(hydrations, std::vector<bool>{false});
    // A restore is announced once, when it has settled, with no separate signal for the steps
    // between.
    EXPECT_EQ(changes->count(), 1);
    ASSERT_TRUE(storedSession());
    EXPECT_EQ(storedSession()->company.name, QStringLiteral("Demo Mart"));
    EXPECT_EQ(server.requestsTo(kSessionPath).at(0).header("Authorization"), "Bearer " + token.toUtf8());
}

TEST_F(AuthProviderTest, RestoreAnswered401WipesTokenAndCachedSession)
{
    // The demo server did not issue this token, so it answers 401. That is a clear refusal, and
    // the cached session must not rescue it.
    setToken(QStringLiteral("revoked-token"));
    cacheSession(QStringLiteral("1"), QStringLiteral("Cached Mart"));

    run(auth->restoreSession());

    EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);
    EXPECT_FALSE(auth->token());
    EXPECT_FALSE(auth->company());
    EXPECT_FALSE(hasStoredToken());
    // Checked twice on purpose: a fresh cache reads the stored text, while the provider's own
    // cache object could still hold the session in memory.
    EXPECT_FALSE(storedSession());
    EXPECT_FALSE(run(cache->load()));
    EXPECT_TRUE(hydrations.empty());
    EXPECT_EQ(changes->count(), 1);
}

// Ways in which the check ends without a verdict on the token. The values index the name table in
// unconfirmedName, so both must keep the same order.
enum class Unconfirmed { serverDown, sessionTooSlow, serverError, answerWithoutCompany };

// Runs its tests once for each Unconfirmed value. A test calls makeUnconfirmed after the token is
// stored and before the restore.
class RestoreUnconfirmedTest : public AuthProviderTest, public ::testing::WithParamInterface<Unconfirmed> {
protected:
    // The server cannot confirm the token either way.
    void makeUnconfirmed()
    {
        switch (GetParam()) {
        case Unconfirmed::serverDown:
            server.stop();
            break;
        case Unconfirmed::sessionTooSlow:
            // The check gives up after 200 ms while the answer takes 700 ms, so a perfectly good
            // company arrives about 500 ms too late to count.
            auth->setBounds({.tokenReadMs = 4000, .sessionCheckMs = 200});
            server.posRoute("GET", "/auth/session",
                            ServerReply::json(parsed(R"({"data":{"company":{"id":1}}})")).after(700));
            break;
        case Unconfirmed::serverError:
            // A 503 says nothing about the token, unlike a 401, so it must not end the session.
            server.posRoute("GET", "/auth/session", ServerReply::json(parsed(R"({"message":"Down"})"), 503));
            break;
        case Unconfirmed::answerWithoutCompany:
            // The request succeeds and has a user, but without a company the answer does not count
            // as a confirmation.
            server.posRoute("GET", "/auth/session", ServerReply::json(parsed(R"({"data":{"user":{"id":1}}})")));
            break;
        }
    }
    // The wait of 800 ms outlasts the 700 ms delay of the slow answer and has to come before the
    // base class takes things down.
    void TearDown() override
    {
        // Let a late answer land before the client goes away.
        if (GetParam() == Unconfirmed::sessionTooSlow)
            QTest::qWait(800);
        AuthProviderTest::TearDown();
    }
};

TEST_P(RestoreUnconfirmedTest, ContinuesOfflineFromTheCachedSession)
{
    setToken(demo->issueToken());
    // Company 7 differs from the demo's company 1, so finding "7" on the API client proves that
    // the cache was applied.
    cacheSession(QStringLiteral("7"), QStringLiteral("Cached Mart"));
    makeUnconfirmed();

    run(auth->restoreSession());

    EXPECT_EQ(auth->status(), AuthStatus::authenticated);
    EXPECT_TRUE(auth->isOfflineSession());
    EXPECT_EQ(auth->company()->name, QStringLiteral("Cached Mart"));
    EXPECT_EQ(auth->user()->name, QStringLiteral("Cached Owner"));
    EXPECT_EQ(api->companyId, QStringLiteral("7"));
    EXPECT_EQ(tenantZone(), QStringLiteral("Asia/Kolkata"));
    // The token was not refused, so it stays stored and can be confirmed once the server answers
    // again.
    EXPECT_TRUE(hasStoredToken());
    EXPECT_EQ(hydrations, std::vector<bool>{false});
    EXPECT_EQ(changes->count(), 1);
}

TEST_P(RestoreUnconfirmedTest, WithoutAUsableCacheIsSignedOut)
{
    setToken(demo->issueToken());
    makeUnconfirmed();

    // First round: a good token but nothing cached, so there is no session to continue with.
    run(auth->restoreSession());
    EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);

    // A cached session without a company id is no session either.
    cacheSession(QString(), QStringLiteral("Nameless"));
    run(auth->restoreSession());
    EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);
    EXPECT_FALSE(auth->company());
    // Signed out here does not mean wiped: the token stays for a later attempt, in contrast to the
    // 401 case.
    EXPECT_TRUE(hasStoredToken());
    EXPECT_TRUE(hydrations.empty());
}

// gtest puts this name into the test's name, so it must be unique and free of spaces and
// punctuation. For example, serverError has value 2 and gives "ServerError".
std::string unconfirmedName(const ::testing::TestParamInfo<Unconfirmed>& info)
{
    static const char* const names[] = {"ServerDown", "SessionTooSlow", "ServerError", "AnswerWithoutCompany"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Unconfirmed, RestoreUnconfirmedTest,
                         ::testing::Values(Unconfirmed::serverDown, Unconfirmed::sessionTooSlow,
                                           Unconfirmed::serverError, Unconfirmed::answerWithoutCompany),
                         unconfirmedName);

TEST_F(AuthProviderTest, RestoreWithoutAUsableTokenAsksNothing)
{
    // A cached session is present throughout, to show that it is worth nothing without a token.
    cacheSession(QStringLiteral("1"), QStringLiteral("Cached Mart"));

    run(auth->restoreSession()); // nothing stored
    EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);

    setToken(QString());
    run(auth->restoreSession());
    EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);

    // A token read slower than its bound counts as no token.
    setToken(demo->issueToken());
    // The read takes 500 ms against a bound of 100 ms, so the restore goes on without the token
    // although one is stored.
    credentials->readDelayMs = 500;
    auth->setBounds({.tokenReadMs = 100, .sessionCheckMs = 6000});
    run(auth->restoreSession());
    EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);
    EXPECT_FALSE(auth->token());

    EXPECT_TRUE(server.requestsTo(kSessionPath).empty());
    // Three restores give three signals, even though the status ends the same each time. Listeners
    // can rely on hearing that a restore has settled.
    EXPECT_EQ(changes->count(), 3);
    QTest::qWait(500); // the slow read ends before the store goes away
}

TEST_F(AuthProviderTest, RestoreThatFailsUnexpectedlySettlesSignedOut)
{
    setToken(demo->issueToken());
    cacheSession(QStringLiteral("1"), QStringLiteral("Cached Mart"));
    // The address cannot be used at all, which is a different failure from an unreachable server.
    // The restore therefore ends signed out and does not fall back on the cached session.
    run(prefs->saveBaseUrl(QStringLiteral("not an address")));

    run(auth->restoreSession());
    EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);
    EXPECT_EQ(changes->count(), 1);
}

// ---- sign-in -------------------------------------------------------------------------------------------

TEST_F(AuthProviderTest, SignInStoresTheTokenConfirmsAndCachesTheSession)
{
    hydrationFails = true; // logged, never fatal
    ASSERT_TRUE(signInAsOwner());

    EXPECT_EQ(auth->status(), AuthStatus::authenticated);
    EXPECT_FALSE(auth->error());
    ASSERT_TRUE(auth->token());
    // The stored token and the one in memory must agree, otherwise the next start would restore
    // another session than this one.
    EXPECT_EQ(credentials->entries.value(SecureStorageService::tokenKey), *auth->token());
    EXPECT_EQ(auth->company()->name, QStringLiteral("Demo Mart"));
    EXPECT_EQ(tenantZone(), QStringLiteral("America/New_York"));
    // The session is asked once more, with the new token.
    const auto checks = server.requestsTo(kSessionPath);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].header("Authorization"), "Bearer " + auth->token()->toUtf8());
    // A sign-in forces the hydration, where a restore passes false.
    EXPECT_EQ(hydrations, std::vector<bool>{true});
    // Read through a fresh cache, so this shows what the next start would find.
    ASSERT_TRUE(storedSession());
    EXPECT_EQ(storedSession()->user->name, QStringLiteral("Demo Owner"));
    EXPECT_EQ(changes->count(), 2); // authenticating, authenticated
}

// Requests of a forgotten session are refused together and ask once: a confirmation asked for while one runs
// completes with that one's outcome, the session ended.
TEST_F(AuthProviderTest, AConfirmationAskedWhileOneRunsEndsWithItsOutcome)
{
    ASSERT_TRUE(signInAsOwner());
    demo->forgetSessions();
    server.clearRequests();
    // A QCoro task starts running when it is created, so the first confirmation is already under
    // way when the second is asked for. The task is kept and awaited below, after the second has
    // finished.
    QCoro::Task<void> first = auth->confirmSession();
    run(auth->confirmSession());
    EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);
    run(std::move(first));
    // Two confirmations and one request: the second joined the first instead of asking again.
    EXPECT_EQ(server.requestsTo(kSessionPath).size(), 1u);
}

TEST_F(AuthProviderTest, WrongPasswordShowsTheServersMessage)
{
    EXPECT_FALSE(run(auth->login(QString(), demo->ownerLogin(), QStringLiteral("guess"))));
    EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);
    // The text comes from the server's answer and is passed on unchanged.
    EXPECT_EQ(auth->error(), QStringLiteral("These credentials do not match our records."));
    EXPECT_FALSE(auth->pendingVerification());
    EXPECT_FALSE(hasStoredToken());

    // The next attempt starts without the old error.
    ASSERT_TRUE(signInAsOwner());
    EXPECT_FALSE(auth->error());
}

TEST_F(AuthProviderTest, EveryEmailCodeFormLeavesAPendingVerificationWithoutError)
{
    // Three shapes of the same demand: a flag inside data, a status with arguments, and a
    // navigation to the code page with the address in the user object.
    const char* answers[] = {
        R"({"success":true,"data":{"requires_otp":true,"email":"owner@demo.merka","expires_in":300}})",
        R"({"status":"requires_verification","arguments":{"email":"owner@demo.merka"}})",
        R"({"action":"navigate","route":"/auth/verify-otp?next=home","user":{"id":1,"email":"owner@demo.merka"}})",
    };
    for (const char* answer : answers) {
        // A later route replaces the earlier one for the same path, so each round gets its own
        // answer.
        server.posRoute("POST", "/auth/login", ServerReply::json(parsed(answer)));
        EXPECT_FALSE(run(auth->login(QString(), QStringLiteral("typed@demo.merka"), QStringLiteral("pw")))) << answer;
        EXPECT_EQ(auth->status(), AuthStatus::unauthenticated) << answer;
        EXPECT_FALSE(auth->error()) << answer;
        ASSERT_TRUE(auth->pendingVerification()) << answer;
        EXPECT_EQ(auth->pendingVerification()->email, QStringLiteral("owner@demo.merka")) << answer;
    }
    EXPECT_FALSE(hasStoredToken());
    EXPECT_TRUE(hydrations.empty());
}

TEST_F(AuthProviderTest, EmailCodeSignInCompletesWithTheCodeFromTheMail)
{
    DemoTenant::Options options;
    options.ownerRequiresEmailCode = true;
    useDemo(options);

    // False with a pending verification means that the sign-in is waiting for the code, not that
    // it failed.
    EXPECT_FALSE(signInAsOwner());
    ASSERT_TRUE(auth->pendingVerification());
    EXPECT_EQ(auth->pendingVerification()->email, demo->ownerLogin());
    EXPECT_EQ(auth->pendingVerification()->expiresIn, 600);
    const auto first = demo->pendingEmailCode();
    ASSERT_TRUE(first);

    EXPECT_FALSE(run(auth->verifyOtp(demo->ownerLogin(), QStringLiteral("000000x"))));
    EXPECT_EQ(auth->error(), QStringLiteral("The verification code is invalid or has expired."));
    EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);
    // A wrong code sets an error but keeps the verification pending, so the user can try again
    // without a new sign-in.
    EXPECT_TRUE(auth->pendingVerification());

    run(auth->resendOtp(demo->ownerLogin()));
    const auto second = demo->pendingEmailCode();
    ASSERT_TRUE(second);
    // Unlike login and verifyOtp, which return false and set error(), a refused resend throws to
    // its caller.
    EXPECT_EQ(runFailing(auth->resendOtp(QStringLiteral("someone@else.test"))).message,
              QStringLiteral("No verification is pending for this e-mail address."));

    EXPECT_TRUE(run(auth->verifyOtp(demo->ownerLogin(), *second)));
    EXPECT_EQ(auth->status(), AuthStatus::authenticated);
    EXPECT_FALSE(auth->error());
    EXPECT_TRUE(hasStoredToken());
    // The wrong code caused no hydration; the single entry belongs to the completed sign-in.
    EXPECT_EQ(hydrations, std::vector<bool>{true});

    // A code works once.
    EXPECT_FALSE(run(auth->verifyOtp(demo->ownerLogin(), *second)));
}

TEST_F(AuthProviderTest, RegistrationOutcomes)
{
    // registerStore has three outcomes: an empty result with error() set, a result that waits for
    // verification, and a result with the user signed in. The three answers below produce them in
    // that order.
    AuthRepository::Registration form;
    form.email = QStringLiteral("new@shop.test");
    form.name = QStringLiteral("New Owner");
    form.password = QStringLiteral("pw");
    form.storeName = QStringLiteral("New Shop");

    // A token without a user is not enough to sign in, so the answer counts as invalid and the
    // status stays signed out.
    server.posRoute("POST", "/auth/register", ServerReply::json(parsed(R"({"data":{"token":"reg-token"}})")));
    EXPECT_FALSE(run(auth->registerStore(form)));
    EXPECT_EQ(auth->error(), AuthRepository::invalidResponseMessage);
    EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);

    server.posRoute("POST", "/auth/register", ServerReply::json(parsed(R"({"requires_otp":true})")));
    const auto waiting = run(auth->registerStore(form));
    ASSERT_TRUE(waiting);
    EXPECT_TRUE(waiting->requiresVerification);
    // The answer names no address, so the one from the form is used. The wait is reported in the
    // result, and pendingVerification stays empty, unlike after a login.
    EXPECT_EQ(waiting->email, form.email);
    EXPECT_FALSE(auth->pendingVerification());
    EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);

    // A user without a company signs in with the stand-in company (the session check refuses the token).
    server.posRoute("POST", "/auth/register",
                    ServerReply::json(parsed(R"({"data":{"token":"reg-token","user":{"id":42,"name":"New Owner"}}})")));
    const auto done = run(auth->registerStore(form));
    ASSERT_TRUE(done);
    EXPECT_EQ(auth->status(), AuthStatus::authenticated);
    EXPECT_EQ(auth->company()->name, QStringLiteral("My Store"));
    EXPECT_EQ(api->companyId, QStringLiteral("0"));
    EXPECT_EQ(auth->user()->id, QStringLiteral("42"));
    // The token is kept although the session check refused it: straight after a registration, that
    // refusal does not end the session.
    EXPECT_EQ(credentials->entries.value(SecureStorageService::tokenKey), QStringLiteral("reg-token"));
}

TEST_F(AuthProviderTest, UnexpectedFailuresNameTheirKind)
{
    run(prefs->saveBaseUrl(QStringLiteral("not an address")));

    EXPECT_FALSE(signInAsOwner());
    ASSERT_TRUE(auth->error());
    // The message consists of the action, the error's kind in brackets and its text. The code
    // check further down uses the same "Sign-in failed" wording as the login, while a registration
    // has its own.
    EXPECT_TRUE(auth->error()->startsWith(QStringLiteral("Sign-in failed (InvalidServerAddressError): Invalid server address")))
        << auth->error()->toStdString();

    AuthRepository::Registration form;
    EXPECT_FALSE(run(auth->registerStore(form)));
    EXPECT_TRUE(auth->error()->startsWith(QStringLiteral("Registration failed (InvalidServerAddressError): ")));
    EXPECT_FALSE(run(auth->verifyOtp(QStringLiteral("a@b.c"), QStringLiteral("1"))));
    EXPECT_TRUE(auth->error()->startsWith(QStringLiteral("Sign-in failed (InvalidServerAddressError): ")));
    EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);
}

// ---- ending the session --------------------------------------------------------------------------------

TEST_F(AuthProviderTest, DownloadAnswered401EndsTheSession)
{
    ASSERT_TRUE(signInAsOwner());
    // A chosen store is set so that the test can see it being cleared along with the session.
    api->storeId = 2;
    server.posRoute("GET", "/reports/data", ServerReply::json(parsed(R"({"message":"Expired"})"), 401));
    server.posRoute("GET", "/invoice.pdf", ServerReply::json(parsed(R"({"message":"Expired"})"), 401));

    // A JSON request answered 401 is an ordinary failure.
    EXPECT_EQ(runFailing(api->get(QStringLiteral("/reports/data"))).statusCode, 401);
    EXPECT_EQ(auth->status(), AuthStatus::authenticated);

    changes->clear();
    // The same 401 that leaves the session alone on a JSON request ends it on a byte download. A
    // change to the client's error handling has to keep the two paths apart.
    EXPECT_EQ(runFailing(api->getBytes(QStringLiteral("/invoice.pdf"))).statusCode, 401);
    EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);
    EXPECT_EQ(changes->count(), 1);
    EXPECT_FALSE(auth->token());
    EXPECT_FALSE(auth->user());
    EXPECT_FALSE(auth->company());
    EXPECT_FALSE(api->storeId);
    EXPECT_FALSE(api->companyId);
    EXPECT_FALSE(api->userId);
    EXPECT_EQ(tenantZone(), QStringLiteral("UTC"));
    // The state in memory is gone by the time the request fails, but the stored token is removed a
    // little later, hence the wait.
    EXPECT_TRUE(eventually([&] { return !hasStoredToken(); }));
    EXPECT_FALSE(storedSession());

    // Once signed out, another 401 changes nothing.
    changes->clear();
    runFailing(api->getBytes(QStringLiteral("/invoice.pdf")));
    EXPECT_EQ(changes->count(), 0);
}

TEST_F(AuthProviderTest, SignOutClearsEverythingLocallyEvenOffline)
{
    ASSERT_TRUE(signInAsOwner());
    api->storeId = 2;
    // With the server stopped, signing out has to finish on local work alone.
    server.stop();
    server.clearRequests();

    run(auth->logout());

    EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);
    EXPECT_FALSE(auth->token());
    EXPECT_FALSE(auth->user());
    EXPECT_FALSE(auth->company());
    EXPECT_FALSE(auth->isOfflineSession());
    EXPECT_FALSE(api->storeId);
    EXPECT_FALSE(api->companyId);
    EXPECT_FALSE(api->userId);
    EXPECT_FALSE(hasStoredToken());
    EXPECT_FALSE(storedSession());
    EXPECT_EQ(tenantZone(), QStringLiteral("UTC"));
    EXPECT_TRUE(server.requests().empty());
}

// ---- keeping the session in step -----------------------------------------------------------------------

TEST_F(AuthProviderTest, ReloadFollowsTheCompanyAndForgetsTheStoreOfAnother)
{
    ASSERT_TRUE(signInAsOwner());
    api->storeId = 2;

    run(auth->reloadSession()); // same company: the store stays
    EXPECT_EQ(api->storeId, 2);
    // The first entry is from the sign-in and the second from the reload, which forces its
    // hydration too.
    EXPECT_EQ(hydrations, (std::vector<bool>{true, true}));

    // Edits the demo tenant in place, so the next session answer describes another company, now
    // with an empty time zone.
    demo->company()["id"] = 2;
    demo->company()["timezone"] = "";
    demo->company()["name"] = "Second Mart";
    changes->clear();
    run(auth->reloadSession());
    // Store 2 belonged to the former company, so it must not be sent along with requests for the
    // new one.
    EXPECT_FALSE(api->storeId);
    EXPECT_EQ(api->companyId, QStringLiteral("2"));
    // An empty zone falls back to UTC and does not keep America/New_York from the company before.
    EXPECT_EQ(tenantZone(), QStringLiteral("UTC"));
    EXPECT_EQ(storedSession()->company.name, QStringLiteral("Second Mart"));
    EXPECT_EQ(changes->count(), 1);

    // A failed reload leaves everything and stays quiet.
    api->storeId = 5;
    // The failure is a 500, not a 401, so company, store and status have to survive it without a
    // signal.
    server.posRoute("GET", "/auth/session", ServerReply::json(parsed(R"({"message":"Down"})"), 500));
    changes->clear();
    run(auth->reloadSession());
    EXPECT_EQ(changes->count(), 0);
    EXPECT_EQ(api->storeId, 5);
    EXPECT_EQ(auth->company()->name, QStringLiteral("Second Mart"));
}

TEST_F(AuthProviderTest, UpdateCompanyAppliesAndCachesTheChange)
{
    // With nobody signed in there is no company to change, so the call does nothing and announces
    // nothing.
    auth->updateCompany([](const CompanyModel& c) { return c; });
    EXPECT_EQ(changes->count(), 0); // nothing signed in

    ASSERT_TRUE(signInAsOwner());
    changes->clear();
    // The callback gets the current company and returns its replacement; it does not edit the
    // company in place.
    auth->updateCompany([](const CompanyModel& c) {
        CompanyModel::ImageChanges change;
        change.logoUrl = QStringLiteral("https://cdn.test/logo.png");
        return c.copyWith(change);
    });
    EXPECT_EQ(changes->count(), 1);
    EXPECT_EQ(auth->company()->logoUrl, QStringLiteral("https://cdn.test/logo.png"));
    // The provider changes at once, but the cache is written in the background, so the stored text
    // is polled. Sign-in has already stored a session, which is why the result can be dereferenced
    // here.
    EXPECT_TRUE(eventually([&] { return storedSession()->company.logoUrl == QStringLiteral("https://cdn.test/logo.png"); }));
}

TEST_F(AuthProviderTest, ReturningConnectionConfirmsAnOfflineSession)
{
    setToken(demo->issueToken());
    cacheSession(QStringLiteral("1"), QStringLiteral("Cached Mart"));
    goOffline();
    run(auth->restoreSession());
    ASSERT_TRUE(auth->isOfflineSession());
    goOnline();
    server.clearRequests();
    // Cleared so that the wait below sees just the signal caused by the returning connection.
    changes->clear();

    // "none" alone means that there is still no network. The short wait gives a mistaken request
    // time to show up in the log.
    auth->onConnectivityChanged({QStringLiteral("none")});
    QTest::qWait(50);
    EXPECT_TRUE(server.requestsTo(kSessionPath).empty());

    // One entry other than "none" is enough to count as connected, even with "none" in the same
    // list.
    auth->onConnectivityChanged({QStringLiteral("none"), QStringLiteral("wifi")});
    ASSERT_TRUE(changes->wait(5000));
    EXPECT_FALSE(auth->isOfflineSession());
    EXPECT_EQ(auth->status(), AuthStatus::authenticated);
    EXPECT_EQ(auth->company()->name, QStringLiteral("Demo Mart"));
    EXPECT_EQ(tenantZone(), QStringLiteral("America/New_York"));
    EXPECT_EQ(storedSession()->company.name, QStringLiteral("Demo Mart"));
    // False comes from the offline restore. True comes from the confirmation, which reloads what
    // the offline start could not fetch.
    EXPECT_EQ(hydrations, (std::vector<bool>{false, true}));

    // The same event again is no news; a confirmed session is not asked again either.
    auth->onConnectivityChanged({QStringLiteral("none"), QStringLiteral("wifi")});
    auth->onConnectivityChanged({QStringLiteral("ethernet")});
    QTest::qWait(100);
    // The count still covers the one confirmation from the first "wifi" event; neither of the two
    // later events added a request.
    EXPECT_EQ(server.requestsTo(kSessionPath).size(), 1u);
}

TEST_F(AuthProviderTest, OfflineSessionRefusedByTheServerEnds)
{
    setToken(QStringLiteral("revoked-token"));
    cacheSession(QStringLiteral("1"), QStringLiteral("Cached Mart"));
    // The token is already worthless, but with requests dropped the server cannot say so, and the
    // restore continues from the cache.
    goOffline();
    run(auth->restoreSession());
    ASSERT_TRUE(auth->isOfflineSession());

    // Still no connection: the offline session stays.
    run(auth->refreshSessionIfOffline());
    EXPECT_TRUE(auth->isOfflineSession());
    EXPECT_EQ(auth->status(), AuthStatus::authenticated);

    goOnline();
    // The connection now lets the refusal through, and the offline session ends just like one that
    // was refused at the start.
    run(auth->refreshSessionIfOffline());
    EXPECT_EQ(auth->status(), AuthStatus::unauthenticated);
    EXPECT_FALSE(auth->isOfflineSession());
    EXPECT_FALSE(auth->company());
    EXPECT_FALSE(auth->token());
    EXPECT_FALSE(api->companyId);
    EXPECT_FALSE(hasStoredToken());
    EXPECT_FALSE(storedSession());
}

// The hydration may apply a new look, which restyles every widget, and announcing the session builds the
// home shell: the event loop gets a turn between the two, whether the session is signed in or restored.
TEST_F(AuthProviderTest, TheSessionIsAnnouncedATurnAfterItsHydration)
{
    std::vector<bool> turnPassedWhenAnnounced;
    // Notes at each signal whether a turn of the event loop has passed since the hydration. The
    // "authenticating" signal is filtered out, as it comes before any hydration.
    QObject::connect(auth.get(), &AuthProvider::changed, auth.get(), [&] {
        if (auth->status() == AuthStatus::authenticated)
            turnPassedWhenAnnounced.push_back(turnAfterHydration);
    });
    ASSERT_TRUE(signInAsOwner());
    // Reset between the two, otherwise the turn after the sign-in would also satisfy the check for
    // the restore.
    turnAfterHydration = false;
    run(auth->restoreSession());
    ASSERT_EQ(auth->status(), AuthStatus::authenticated);
    EXPECT_EQ(turnPassedWhenAnnounced, (std::vector<bool>{true, true}));
    EXPECT_EQ(hydrations, (std::vector<bool>{true, false}));
}
