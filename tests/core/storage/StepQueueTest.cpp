#include "core/storage/StepQueue.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <gtest/gtest.h>

#include <coroutine>
#include <optional>
#include <string>
#include <vector>

namespace {

// Where a step suspended until the test lets it go on.
struct StepPause {
    std::coroutine_handle<> step;
};

// The awaiter is copied by the task's machinery: it keeps where to leave the handle.
struct StepPauseAwaiter {
    StepPause* pause;
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> h) const { pause->step = h; }
    void await_resume() const {}
};

QCoro::Task<> queuedStep(StepQueue& queue, std::vector<std::string>& log, std::string name, StepPause* pause)
{
    auto waiting = queue.wait();
    co_await waiting;
    const StepQueue::Turn turn(queue);
    log.push_back(name + " begins");
    if (pause) {
        const StepPauseAwaiter paused{pause};
        co_await paused;
    }
    log.push_back(name + " ends");
}

// A step and what its caller does right after it, without suspending in between.
QCoro::Task<> callerOfStep(StepQueue& queue, std::vector<std::string>& log, std::string name, StepPause* pause)
{
    auto step = queuedStep(queue, log, name, pause);
    co_await step;
    log.push_back(name + "'s caller goes on");
}

// Runs what the event loop holds: a step is resumed from there when the one before it ends.
void runPostedSteps() { QCoreApplication::processEvents(); }

} // namespace

TEST(StepQueueOrder, StepsRunOneAtATimeInTheOrderTheyAskedEvenWhenOneSuspends)
{
    StepQueue queue;
    std::vector<std::string> log;
    StepPause firstPause;
    StepPause thirdPause;
    QCoro::Task<> first = callerOfStep(queue, log, "a", &firstPause);
    QCoro::Task<> second = queuedStep(queue, log, "b", nullptr);
    QCoro::Task<> third = queuedStep(queue, log, "c", &thirdPause);
    EXPECT_EQ(log, (std::vector<std::string>{"a begins"}));
    EXPECT_TRUE(queue.held());

    // The caller of the step that ends goes on before the next step begins.
    firstPause.step.resume();
    EXPECT_EQ(log, (std::vector<std::string>{"a begins", "a ends", "a's caller goes on"}));
    runPostedSteps(); // "b" runs through, "c" begins and suspends
    QCoro::Task<> fourth = queuedStep(queue, log, "d", nullptr); // started after: waits behind "c"
    EXPECT_EQ(log, (std::vector<std::string>{"a begins", "a ends", "a's caller goes on", "b begins", "b ends",
                                             "c begins"}));
    thirdPause.step.resume();
    runPostedSteps();
    EXPECT_EQ(log, (std::vector<std::string>{"a begins", "a ends", "a's caller goes on", "b begins", "b ends",
                                             "c begins", "c ends", "d begins", "d ends"}));
    EXPECT_FALSE(queue.held());

    // Free again: a step goes at once.
    QCoro::Task<> fifth = queuedStep(queue, log, "e", nullptr);
    EXPECT_EQ(log.back(), "e ends");
}

TEST(StepQueueOrder, ALongQueueOfStepsThatNeverSuspendRunsWithoutGrowingTheStack)
{
    StepQueue queue;
    std::vector<std::string> log;
    StepPause pause;
    QCoro::Task<> holder = queuedStep(queue, log, "holder", &pause);
    constexpr int kSteps = 50000;
    std::vector<QCoro::Task<>> steps;
    steps.reserve(kSteps);
    for (int i = 0; i < kSteps; ++i)
        steps.push_back(queuedStep(queue, log, std::to_string(i), nullptr));
    pause.step.resume();
    runPostedSteps();
    ASSERT_EQ(log.size(), std::size_t(2 + 2 * kSteps));
    EXPECT_EQ(log[2], "0 begins");
    EXPECT_EQ(log.back(), std::to_string(kSteps - 1) + " ends");
    EXPECT_FALSE(queue.held());
}

TEST(StepQueueOrder, StepsStillWaitingWhenTheQueueGoesAreNotResumed)
{
    std::vector<std::string> log;
    StepPause pause;
    std::optional<QCoro::Task<>> holder;
    std::optional<QCoro::Task<>> waiting;
    {
        StepQueue queue;
        holder.emplace(queuedStep(queue, log, "holder", &pause));
        waiting.emplace(queuedStep(queue, log, "waiting", nullptr));
    }
    pause.step.resume(); // the holder ends after its queue went
    runPostedSteps();
    EXPECT_EQ(log, (std::vector<std::string>{"holder begins", "holder ends"}));
}
