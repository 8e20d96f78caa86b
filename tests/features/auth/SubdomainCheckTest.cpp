/*
 * Checks the live test of a store address while it is being typed. The text is turned into a slug,
 * short slugs are refused on the spot, and the rest are sent to the server, whose answer becomes a
 * verdict and a message. Typing is faster than the network, so much of this concerns answers that
 * arrive late: a newer check, a clear or the destruction of the checker must make them count for
 * nothing. The waits in these tests are longer than the server delays they set, so a late answer
 * has had its chance to do harm.
 */
#include "support/Eventually.h"
#include "support/ApiTestFixture.h"
#include "support/JsonSamples.h"

#include "features/auth/AuthRepository.h"
#include "features/auth/SubdomainCheck.h"
#include "test-server/DemoTenant.h"

#include <QDeadlineTimer>
#include <QTest>

using testserver::DemoTenant;
using testserver::ServerReply;

namespace {

const QString kCheckPath = QStringLiteral("/api/v1/pos/auth/check-subdomain");

} // namespace

// Letters are lowered, each run of other characters becomes one hyphen, and hyphens at the ends
// are dropped. Only ASCII letters and digits survive: in "Café Luna" the é and the blank form one
// run and give "caf-luna", "straße" gives "stra-e", and a text of umlauts alone ends up empty.
TEST(SubdomainSlugTest, Rules)
{
    const std::pair<const char*, const char*> cases[] = {
        {"  Caf\u00e9 Luna & Co.  ", "caf-luna-co"},
        {"My Shop!", "my-shop"},
        {"my-shop", "my-shop"},
        {"--A--b--", "a-b"},
        {"Shop 24/7", "shop-24-7"},
        {"\u00c4\u00d6\u00dc", ""},
        {"   ", ""},
        {"ab", "ab"},
        {"tab\there", "tab-here"},
        {"stra\u00dfe", "stra-e"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(SubdomainCheck::slugify(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

class SubdomainCheckTest : public ApiTestFixture {
protected:
    void SetUp() override
    {
        ApiTestFixture::SetUp();
        repo = std::make_unique<AuthRepository>(*api);
        // The checker reaches the server only through this function. It is declared after the
        // repository and so destroyed before it, which keeps the captured repository alive for as
        // long as the checker exists.
        check = std::make_unique<SubdomainCheck>([this](QString slug) { return repo->checkSubdomain(slug); },
                                                 QStringLiteral("shops.example"));
    }
    // Runs the event loop until no check is under way; false means that the wait ran out.
    bool settled() { return eventually([this] { return !check->checking(); }); }

    std::unique_ptr<AuthRepository> repo;
    std::unique_ptr<SubdomainCheck> check;
};

TEST_F(SubdomainCheckTest, Verdicts)
{
    // A server answer with the verdict and message it must produce. Only a JSON true means
    // available, so "true" as text and the number 1 both count as taken.
    struct Case {
        const char* answer;
        std::optional<bool> available;
        std::optional<QString> message;
    };
    const Case cases[] = {
        {R"({"available": true})", true, QStringLiteral("https://my-shop.shops.example is available!")},
        {R"({"available": false, "suggestion": "my-shop-2"})", false, QStringLiteral("Subdomain taken. Try: my-shop-2")},
        {R"({"available": false, "suggestion": ""})", false, SubdomainCheck::notAvailableMessage},
        {R"({"available": "true"})", false, SubdomainCheck::notAvailableMessage},
        {R"({"available": 1})", false, SubdomainCheck::notAvailableMessage},
    };
    for (const Case& c : cases) {
        server.posRoute("GET", "/auth/check-subdomain", ServerReply::json(parsed(c.answer)));
        check->check(QStringLiteral(" My Shop "));
        // The checking state and its message are set within the call itself, before any answer can
        // arrive.
        EXPECT_TRUE(check->checking());
        EXPECT_EQ(check->message(), SubdomainCheck::checkingMessage);
        ASSERT_TRUE(settled()) << c.answer;
        EXPECT_EQ(check->available(), c.available) << c.answer;
        EXPECT_EQ(check->message(), c.message) << c.answer;
    }
    EXPECT_EQ(server.requestsTo(kCheckPath).back().queryValue(QStringLiteral("subdomain")), QStringLiteral("my-shop"));
}

TEST_F(SubdomainCheckTest, PreviousVerdictStaysWhileCheckingAndAFailureIsSilent)
{
    server.posRoute("GET", "/auth/check-subdomain", ServerReply::json(parsed(R"({"available": true})")));
    check->check(QStringLiteral("my-shop"));
    ASSERT_TRUE(settled());

    // Both addresses that can answer the question are made to fail, so no verdict can come from
    // either.
    server.posRoute("GET", "/auth/check-subdomain", ServerReply::json(parsed(R"({"message": "Down"})"), 500));
    server.route("GET", "/api/v1/public/check-subdomain", ServerReply::json(parsed(R"({"message": "Down"})"), 500));
    check->check(QStringLiteral("my-shop-x"));
    EXPECT_EQ(check->available(), true);
    EXPECT_EQ(check->message(), SubdomainCheck::checkingMessage);
    ASSERT_TRUE(settled());
    EXPECT_EQ(check->available(), std::nullopt);
    EXPECT_EQ(check->message(), std::nullopt);
}

TEST_F(SubdomainCheckTest, TooShortSendsNothing)
{
    // Only "a" is left of this text once it is a slug. The length is measured on the slug, not on
    // the five characters typed.
    check->check(QStringLiteral(" a!! "));
    EXPECT_EQ(check->available(), false);
    EXPECT_EQ(check->message(), SubdomainCheck::tooShortMessage);
    EXPECT_FALSE(check->checking());
    // Gives a request sent by mistake the time to reach the server before the log is examined.
    QTest::qWait(50);
    EXPECT_TRUE(server.requests().empty());
}

// The demo server answers each question after its own delay, so the answers cross on the way back.
TEST_F(SubdomainCheckTest, OnlyTheLatestAnswerCounts)
{
    DemoTenant::Options options;
    // Only the first question is held back, by 400 ms, so its answer comes in after that of the
    // second.
    options.subdomainCheckDelayMs = [](const QString& s) { return s == QStringLiteral("my-s") ? 400 : 0; };
    DemoTenant demo(options);
    demo.install(server);

    check->check(QStringLiteral("my-s"));
    check->check(QStringLiteral("demo")); // reserved: taken
    ASSERT_TRUE(settled());
    EXPECT_EQ(check->message(), QStringLiteral("Subdomain taken. Try: demo-2"));

    // The late answer for "my-s" arrives and changes nothing.
    ASSERT_TRUE(eventually([&] { return server.requestsTo(kCheckPath).size() == 2; }));
    QTest::qWait(600);
    EXPECT_EQ(check->available(), false);
    EXPECT_EQ(check->message(), QStringLiteral("Subdomain taken. Try: demo-2"));
    // Each check takes the next number, and the late answer belongs to number 1, which is no
    // longer the current one.
    EXPECT_EQ(check->sequence(), 2);
}

TEST_F(SubdomainCheckTest, ShorteningOrClearingTheTextVoidsTheAnswerOnItsWay)
{
    DemoTenant::Options options;
    options.subdomainCheckDelayMs = [](const QString&) { return 300; };
    DemoTenant demo(options);
    demo.install(server);

    check->check(QStringLiteral("abc"));
    // "ab" is too short to be sent, yet it must still void the question about "abc". Otherwise
    // that answer, due after 300 ms, would replace the message within the 500 ms wait.
    check->check(QStringLiteral("ab"));
    QTest::qWait(500);
    EXPECT_EQ(check->message(), SubdomainCheck::tooShortMessage);
    EXPECT_EQ(check->available(), false);

    check->check(QStringLiteral("abcd"));
    check->clear();
    QTest::qWait(500);
    EXPECT_EQ(check->message(), std::nullopt);
    EXPECT_EQ(check->available(), std::nullopt);
    EXPECT_FALSE(check->checking());
}

TEST_F(SubdomainCheckTest, ClosingTheOwnerDropsTheAnswer)
{
    server.posRoute("GET", "/auth/check-subdomain",
                    ServerReply::json(parsed(R"({"available": true})")).after(100));
    check->check(QStringLiteral("my-shop"));
    // Destroyed while the answer is still 100 ms away; the request itself has gone out and is
    // counted below.
    check.reset();
    QTest::qWait(300); // under the sanitizer, a touch of the destroyed check would fail here
    EXPECT_EQ(server.requestsTo(kCheckPath).size(), 1u);
}
