#include "core/utils/AsyncBound.h"
#include "core/utils/BlockingWait.h"
#include "core/utils/BoundedSignalWait.h"
#include "support/Eventually.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

QCoro::Task<int> valueAfter(int ms, int value)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
    co_return value;
}

} // namespace

TEST(BoundedSignalWaitTest, TellsWhetherTheSignalCameWithinTheLimit)
{
    struct Case {
        const char* name;
        int emitAfterMs;  // -1: never; -2: the sender goes after 20 ms
        bool arrived;
        int atMostMs;
    };
    const Case cases[] = {
        {"in time", 20, true, 150},
        {"never", -1, false, 1000},
        {"sender gone", -2, false, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sender = std::make_unique<async_bound::Signal>();
        async_bound::Signal* raw = sender.get();
        if (c.emitAfterMs >= 0)
            QTimer::singleShot(c.emitAfterMs, raw, [raw] { Q_EMIT raw->done(); });
        else if (c.emitAfterMs == -2)
            QTimer::singleShot(20, raw, [&sender] { sender.reset(); });
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(blockingWait(signalWithin(raw, &async_bound::Signal::done, 300ms)), c.arrived);
        EXPECT_LT(clock.elapsed(), c.atMostMs);
    }
}

TEST(BoundedSignalWaitTest, ASignalInTheSamePassAsTheTimeOutReachesNothingOfTheEndedWait)
{
    // The signal and the time-out fall due together: the wait ends once, and what comes after it (a late
    // signal, the queued delivery) touches nothing of it. Under the sanitizer this was a use after free.
    for (int round = 0; round < 5; ++round) {
        async_bound::Signal sender;
        QTimer::singleShot(40, &sender, [&sender] { Q_EMIT sender.done(); });
        QTimer::singleShot(41, &sender, [&sender] { Q_EMIT sender.done(); });
        int ends = 0;
        auto wait = [](async_bound::Signal* s, int* ends) -> QCoro::Task<void> {
            co_await signalWithin(s, &async_bound::Signal::done, 40ms);
            ++*ends;
        }(&sender, &ends);
        QTest::qWait(120);
        // A loaded machine may turn the event loop late, past the time the signals and the limit fall due.
        ASSERT_TRUE(eventually([&] { return ends > 0; }));
        EXPECT_EQ(ends, 1);
    }

    // A task that ends just as its limit is up, the same for awaitWithin.
    for (int round = 0; round < 5; ++round) {
        const std::optional<int> value = blockingWait(awaitWithin(valueAfter(40, 7), 40ms));
        if (value)
            EXPECT_EQ(*value, 7);
        QTest::qWait(30);
    }
}
