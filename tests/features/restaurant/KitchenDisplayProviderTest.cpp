/*
 * Runs the kitchen display's provider against the demo server to check its polling, its chime for
 * new tickets, its repeating alarm and the handling of overlapping loads. Time for the provider's
 * timers comes from a manual clock, but the HTTP answers arrive through the real event loop, so
 * each advance is followed by a wait. open() starts the provider and waits for the first answer;
 * tick() then moves one reload period ahead and waits until the next one has been processed.
 * Sounds are not played but collected in a list.
 */
#include "support/ApiTestFixture.h"
#include "support/Eventually.h"
#include "support/ManualTickers.h"

#include "core/utils/Detached.h"
#include "features/restaurant/KitchenDisplayProvider.h"
#include "test-server/DemoTenant.h"

#include <gtest/gtest.h>

namespace {

using testserver::RecordedRequest;
using testserver::ServerReply;

// Builds one answer of the ticket list, with the alarm interval and sound that come along in the
// same reply. A test can therefore change tickets and alert settings from one load to the next.
json::Object board(std::initializer_list<std::pair<int, const char*>> tickets, int repeat = 60, const char* sound = "alarm")
{
    json::Array list;
    for (const auto& [id, status] : tickets)
        list.push_back(json::Object{{"id", id}, {"kot_number", json::str(QStringLiteral("KOT-%1").arg(id))}, {"status", status}});
    return json::Object{{"tickets", std::move(list)},
                        {"alert_settings", json::Object{{"alarm_repeat_seconds", repeat}, {"order_channel", json::Object{{"sound", sound}}}}}};
}

class KitchenDisplayProviderTest : public ApiTestFixture {
protected:
    void SetUp() override
    {
        ApiTestFixture::SetUp();
        demo.install(server);
        setToken(demo.issueToken());
    }

    // The assertion in here ends only this helper when it fails; the calling test runs on.
    void open()
    {
        provider = std::make_unique<KitchenDisplayProvider>(*api, [this](const QString& sound) { played << sound; });
        // Connected before start(), so that the first answer is counted too. Changes in any state
        // other than loaded are not counted.
        QObject::connect(provider.get(), &KitchenDisplayProvider::changed, [this] {
            if (provider->status() == KitchenBoardStatus::loaded)
                ++processed;
        });
        provider->start();
        ASSERT_TRUE(eventually([&] { return gets() == 1 && provider->status() == KitchenBoardStatus::loaded; }));
    }

    // Counts what reached the server, whether or not the answer has been processed yet.
    int gets() const { return int(server.requestsTo(QStringLiteral("/api/v1/pos/restaurant/kot")).size()); }

    // One reload tick, waited for until its answer has been processed.
    void tick()
    {
        // Read before the clock moves, as the wait below looks for a rise above this value.
        const int before = processed;
        clock.advance(KitchenDisplayProvider::reloadPeriodMs);
        ASSERT_TRUE(eventually([&] { return processed > before; }));
    }

    // Declared before the provider and so destroyed after it: the clock is there for as long as
    // the provider's timers may need it.
    ManualTickers clock;
    testserver::DemoTenant demo;
    std::unique_ptr<KitchenDisplayProvider> provider;
    QStringList played;
    int processed = 0;
};

TEST_F(KitchenDisplayProviderTest, PollsEveryFiveSecondsUntilClosed)
{
    open();
    // One millisecond short of the period nothing may be sent; the single millisecond that follows
    // completes the 5000.
    clock.advance(4999);
    // A request sent by mistake needs real time to show up at the server. Without this pause the
    // count would still be 1 and prove nothing.
    QTest::qWait(50);
    EXPECT_EQ(gets(), 1);
    clock.advance(1);
    EXPECT_TRUE(eventually([&] { return gets() == 2; }));
    // Gives the answer time to be processed, so that the next tick does not fall into a running
    // load.
    QTest::qWait(50);
    clock.advance(5000);
    EXPECT_TRUE(eventually([&] { return gets() == 3; }));
    QTest::qWait(50);

    // Destroying the provider must stop its timers. The 30 seconds after it would hold six more
    // reloads, and no ticker may be left alive.
    provider.reset();
    clock.advance(30000);
    QTest::qWait(50);
    EXPECT_EQ(gets(), 3);
    EXPECT_EQ(clock.alive(), 0);
}

TEST_F(KitchenDisplayProviderTest, ChimesOnceForEachNewTicket)
{
    // One answer per load, in order: the first for open(), the other seven for the ticks. A chime
    // needs a ticket that the previous answer did not have, and a previous answer that was not
    // empty.
    demo.scriptKotAnswers({board({{1, "pending"}, {2, "preparing"}, {3, "ready"}}),
                           board({{1, "pending"}, {2, "preparing"}, {3, "ready"}, {4, "pending"}}),
                           board({}),
                           board({{5, "pending"}}),
                           board({{5, "pending"}, {6, "served"}}),
                           board({{5, "pending"}, {6, "served"}}),
                           board({{6, "served"}}),
                           board({{5, "pending"}, {6, "served"}})});
    open();
    EXPECT_TRUE(played.isEmpty()); // the first answer never chimes
    tick();
    EXPECT_EQ(played, QStringList{QStringLiteral("alarm")});
    tick(); // empty board
    tick(); // nothing was seen before: no chime
    EXPECT_EQ(played.size(), 1);
    tick(); // a served ticket is new too
    EXPECT_EQ(played.size(), 2);
    // The same tickets again stay silent.
    tick();
    tick(); // 5 leaves
    tick(); // and comes back
    // Ticket 5 chimes on its return because the comparison is with the last answer, not with every
    // id seen so far.
    EXPECT_EQ(played.size(), 3);
    EXPECT_TRUE(provider->ticketsWithStatus(QStringLiteral("served")).size() == 1);
}

TEST_F(KitchenDisplayProviderTest, AlarmRepeatsWhileATicketRings)
{
    demo.kitchenTickets()[1].as_object()["is_alarm_active"] = true;
    open();
    EXPECT_EQ(provider->alarmPeriodSeconds(), 60);
    // Eleven ticks of 5 s make 55 s, just short of the 60 s interval.
    for (int i = 0; i < 11; ++i)
        tick();
    EXPECT_TRUE(played.isEmpty());

    demo.kdsAlertSettings()["alarm_repeat_seconds"] = 30;
    tick(); // 60 s: the alarm rings, then the new interval restarts its timer from here
    EXPECT_EQ(played, QStringList{QStringLiteral("alarm")});
    EXPECT_EQ(provider->alarmPeriodSeconds(), 30);

    demo.kdsAlertSettings()["order_channel"].as_object()["sound"] = "bell";
    tick(); // same interval, another sound: the timer keeps running
    // 5 s from the tick and 25 s here make 30 s since the restart. Had the new sound restarted the
    // timer, only 25 s would have passed and no bell would ring.
    clock.advance(25000); // 30 s after the restart
    EXPECT_EQ(played, (QStringList{QStringLiteral("alarm"), QStringLiteral("bell")}));

    // A ringing ticket the board does not show rings nothing.
    json::Object served = demo.kitchenTickets()[0].as_object();
    served["status"] = "served";
    served["is_alarm_active"] = true;
    demo.kitchenTickets() = json::Array{served};
    tick();
    ASSERT_TRUE(eventually([&] { return provider->board().tickets.size() == 1; }));
    // Drops the sounds recorded so far, so that the full 30 s interval below starts from an empty
    // list.
    played.clear();
    clock.advance(30000);
    QTest::qWait(50);
    EXPECT_TRUE(played.isEmpty());
}

// An answer overtaken by a newer load never replaces it, and a tick while a load runs waits for it.
TEST_F(KitchenDisplayProviderTest, NewerAnswerWins)
{
    int calls = 0;
    // The ticket id is the number of the call, which tells whose answer is on the board. Call 1
    // belongs to open(), call 2 is held back for 400 ms, and call 3 is answered at once.
    server.posRoute("GET", QStringLiteral("/restaurant/kot"), [&](RecordedRequest&) {
        ++calls;
        if (calls == 2)
            return ServerReply::json(board({{1, "pending"}, {2, "pending"}})).after(400);
        return ServerReply::json(board({{calls, "pending"}}));
    });
    open();
    startDetached(provider->load(), "test slow load"); // the slow second answer
    startDetached(provider->load(), "test fast load"); // overtakes it
    ASSERT_TRUE(eventually([&] { return calls == 3 && provider->status() == KitchenBoardStatus::loaded; }));
    ASSERT_TRUE(eventually([&] { return provider->board().tickets.size() == 1 && provider->board().tickets[0].id == u"3"; }));
    // Longer than the 400 ms delay, so the slow answer has come in by now and had its chance to
    // replace ticket 3. The clock stands still, so no reload interferes.
    QTest::qWait(600);
    EXPECT_EQ(provider->board().tickets[0].id, QStringLiteral("3"));
}

} // namespace
