#include "core/utils/BlockingWait.h"
#include "core/utils/OffThread.h"

#include <QThread>
#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

TEST(OffThreadTest, TheWorkRunsBesideTheLoopAndItsResultOrFailureComesBackOnTheAwaitingThread)
{
    QThread* loop = QThread::currentThread();
    auto waiter = [loop]() -> QCoro::Task<std::pair<bool, bool>> {
        QThread* worker = nullptr;
        auto numbers = co_await OffThread::run([&worker] {
            worker = QThread::currentThread();
            // Move-only results come back without a copy.
            auto owned = std::make_unique<std::vector<int>>(1000);
            std::iota(owned->begin(), owned->end(), 1);
            return owned;
        });
        EXPECT_EQ(std::accumulate(numbers->begin(), numbers->end(), 0), 500500);
        co_return std::pair{worker != loop, QThread::currentThread() == loop};
    };
    const auto [besideTheLoop, backOnTheLoop] = blockingWait(waiter());
    EXPECT_TRUE(besideTheLoop);
    EXPECT_TRUE(backOnTheLoop);

    auto failing = []() -> QCoro::Task<std::string> {
        try {
            co_await OffThread::run([]() -> int { throw std::runtime_error("the file was damaged"); });
        } catch (const std::runtime_error& e) {
            co_return e.what();
        }
        co_return "no failure";
    };
    EXPECT_EQ(blockingWait(failing()), "the file was damaged");

    std::atomic<int> ran = 0;
    blockingWait(OffThread::run([&ran] { ++ran; }));
    EXPECT_EQ(ran, 1);
}

TEST(OffThreadTest, EveryItemIsVisitedOnceAndAPiecesFailureReachesTheCaller)
{
    for (const std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(100'003)}) {
        SCOPED_TRACE(count);
        std::vector<int> visits(count, 0);
        OffThread::forEachChunk(count, 16, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                ++visits[i];
        });
        EXPECT_EQ(std::count(visits.begin(), visits.end(), 1), std::ptrdiff_t(count));
    }
    EXPECT_THROW(OffThread::forEachChunk(100'000, 16,
                                         [](std::size_t, std::size_t) { throw std::runtime_error("a damaged row"); }),
                 std::runtime_error);
}

#ifdef __linux__
// A process held to fewer cores than the machine has cuts its work for the cores it may use: cut for all of
// them, its pieces would crowd out the window's thread.
TEST(OffThreadTest, WorkIsCutForTheCoresTheProcessMayUse)
{
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int first = 0;
    while (!CPU_ISSET(first, &allowed))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const std::size_t pieces = OffThread::piecesFor(1'000'000, 1);
    const std::size_t cores = OffThread::cores();
    sched_setaffinity(0, sizeof allowed, &allowed);
    EXPECT_EQ(cores, 1u);
    EXPECT_EQ(pieces, 1u);
}
#endif
