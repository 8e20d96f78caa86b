/*
 * Records a customer payment while the server answers 503, then brings the till online, syncs once
 * more by hand and checks that the payment arrived a single time. The checks follow it from the
 * outbox and the cached balance to the demo server's own record.
 */
#include "support/SyncEngineFixture.h"

#include <gtest/gtest.h>

namespace {

using testserver::RecordedRequest;
using testserver::ServerReply;

class CustomerPaymentSyncTest : public SyncEngineFixture {};

// A payment the server fails with 503 waits in the outbox under its own id, shows in the cached balance
// (never below zero), and reaches the server exactly once however often the till syncs.
TEST_F(CustomerPaymentSyncTest, APaymentTheServerFailedIsQueuedOnceAndSyncsOnce)
{
    startEngine();
    waitIdle();
    const QString bucket = api->cacheBucket(QStringLiteral("customers"));
    // The cached balance of 20 is smaller than the payment of 30, so the floor at zero shows: 20 -
    // 30 gives 0, not -10.
    run(db->replaceCacheBucket(bucket, json::parse(std::string_view(R"([{"id": "2", "name": "Grace", "balance_due": 20.0}])"))
                                           .as_array()));
    server.posRoute("POST", QStringLiteral("/customers/{id}/payment"),
                    ServerReply::json(json::Object{{"success", false}, {"message", "Maintenance"}}, 503));

    run(customers->recordPayment(QStringLiteral("2"), 30, QStringLiteral("cash"), QString(), QString()));
    const std::vector<OutboxMutation> queued = run(db->pendingMutations());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(json::readString(queued[0].payload, "external_id"), queued[0].externalId);
    EXPECT_EQ(json::readDouble(run(db->readCacheBucket(bucket)).toArray().at(0).as_object(), "balance_due"), 0.0);

    // Points into the demo server's own data, so the same pointer shows the balance before and
    // after the sync.
    const json::Object* grace = nullptr;
    for (const json::Value& v : demo.customers()) {
        if (json::textForm(v.as_object().at("id")) == u"2")
            grace = &v.as_object();
    }
    ASSERT_TRUE(grace);
    const double before = json::readDouble(*grace, "balance_due");
    connectivity.goOnline();
    waitIdle();
    // A second sync after the one started by going online, which must find nothing left to send.
    run(engine->syncNow());
    waitIdle();
    EXPECT_EQ(run(db->pendingMutationCount()), 0);
    EXPECT_DOUBLE_EQ(json::readDouble(*grace, "balance_due"), before - 30);
    int pushed = 0;
    // The push may travel by either path, so both are searched and the matches added up.
    for (const char* path : {"/sync-push", "/sync-batch"}) {
        for (const RecordedRequest& r : requestsTo(QString::fromLatin1(path)))
            pushed += int(json::write(r.jsonBody()).find("\"customer_payments\"") != std::string::npos);
    }
    EXPECT_EQ(pushed, 1);
}

} // namespace
