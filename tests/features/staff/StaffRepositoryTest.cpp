/*
 * Checks what the staff repository sends and what it makes of the answers, using the API client
 * and test server from the shared fixture. Each call is run to its end before the server's last
 * recorded request is read, so the two always belong together. A catch-all route answers by
 * default, and a test that needs another answer registers a narrower route over it.
 */
#include "support/ApiTestFixture.h"
#include "support/JsonSamples.h"

#include "features/staff/StaffRepository.h"

namespace {

using testserver::RecordedRequest;
using testserver::ServerReply;

class StaffRepositoryTest : public ApiTestFixture {
protected:
    void SetUp() override
    {
        ApiTestFixture::SetUp();
        // Any method on any path under /users gets the same successful answer with a member, so a
        // test can look at the request without setting up a route for each operation.
        server.posRoute("*", QStringLiteral("/users*"), [](RecordedRequest&) {
            return ServerReply::json(json::Object{{"success", true}, {"user", json::Object{{"id", 9}, {"name", "Ben"}}}});
        });
    }
};

TEST_F(StaffRepositoryTest, SendsEachOperationToItsPathWithItsBody)
{
    StaffRepository repo(*api);
    // The rate is passed as the integer 0 but must arrive as 0.0, because the body is compared
    // byte for byte.
    run(repo.inviteUser(QStringLiteral("Ben"), QStringLiteral("ben@x.example"), QString(), QStringLiteral("cashier"),
                        0, QStringLiteral("percentage"), false));
    EXPECT_EQ(server.lastRequest()->path, QStringLiteral("/api/v1/pos/users/invite"));
    // No "phone" key for an empty phone; the keys in their order.
    EXPECT_EQ(server.lastRequest()->body,
              R"({"name":"Ben","email":"ben@x.example","role":"cashier","commission_rate":0.0,"commission_type":"percentage","send_via_email":false})");
    run(repo.inviteUser(QStringLiteral("Ben"), QStringLiteral("b@x"), QStringLiteral("+15550100"),
                        QStringLiteral("manager"), 7.5, QStringLiteral("fixed"), true));
    EXPECT_EQ(server.lastRequest()->body,
              R"({"name":"Ben","email":"b@x","phone":"+15550100","role":"manager","commission_rate":7.5,"commission_type":"fixed","send_via_email":true})");

    // The space and the question mark have to be escaped in the URL; left raw, "?c/role" would be
    // taken as the query and the path would end at "a b".
    const QString id = QStringLiteral("a b?c");
    const struct {
        QByteArray method;
        const char* path;
        QByteArray body;
        // The call is kept as a closure and made inside the loop, so that the last request is the
        // one of the case being checked.
        std::function<void()> call;
    } cases[] = {
        {"PUT", "/api/v1/pos/users/a b?c/role", R"({"role":"manager"})",
         [&] { run(repo.updateRole(id, QStringLiteral("manager"))); }},
        {"PUT", "/api/v1/pos/users/a b?c/commission", R"({"commission_rate":2.5,"commission_type":"profit"})",
         [&] { run(repo.updateCommission(id, QStringLiteral("profit"), 2.5)); }},
        {"POST", "/api/v1/pos/users/a b?c/toggle-status", "", [&] { run(repo.toggleStatus(id)); }},
        {"POST", "/api/v1/pos/users/a b?c/resend-invite", "", [&] { run(repo.resendInvite(id)); }},
        {"DELETE", "/api/v1/pos/users/a b?c", "", [&] { run(repo.deleteUser(id)); }},
        {"PUT", "/api/v1/pos/users/a b?c/permissions", R"({"grid":{"sales":{"view":true}}})",
         [&] { run(repo.savePermissions(id, parsed(R"({"sales":{"view":true}})").as_object())); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        c.call();
        const RecordedRequest* r = server.lastRequest();
        EXPECT_EQ(r->method, c.method);
        // The id arrives as one segment: nothing of it became a query.
        EXPECT_EQ(r->path, QString::fromLatin1(c.path));
        EXPECT_TRUE(r->rawQuery.isEmpty());
        // The two toggling and resending posts and the delete expect an empty body, not an empty
        // JSON object.
        EXPECT_EQ(r->body, c.body);
    }
}

TEST_F(StaffRepositoryTest, ChangesGiveTheUpdatedMemberOrNone)
{
    StaffRepository repo(*api);
    // The route from SetUp answers with a member, which the repository hands back.
    const auto member = run(repo.toggleStatus(QStringLiteral("9")));
    ASSERT_TRUE(member);
    EXPECT_EQ(member->name, QStringLiteral("Ben"));
    // From here this route answers instead of the catch-all. Success without a "user" key gives an
    // empty result, not an error.
    server.posRoute("POST", QStringLiteral("/users/{id}/toggle-status"),
                    ServerReply::json(json::Object{{"success", true}}));
    EXPECT_FALSE(run(repo.toggleStatus(QStringLiteral("9"))));
    server.posRoute("POST", QStringLiteral("/users/{id}/toggle-status"),
                    ServerReply::json(json::Object{{"success", false}, {"message", "Not allowed."}}, 403));
    // A 403 surfaces as an exception that carries the server's own message, which a screen can
    // show as it is.
    const ApiException e = runFailing(repo.toggleStatus(QStringLiteral("9")));
    EXPECT_EQ(e.message, QStringLiteral("Not allowed."));
}

} // namespace
