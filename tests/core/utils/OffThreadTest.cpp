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
namespace {

// Runs `measure` with the calling thread held to the first `count` cores it may use (none when it may use
// fewer), then lets it have them all again.
template <typename Measure>
bool onCores(int count, Measure&& measure)
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < count)
        return false;
    cpu_set_t held;
    CPU_ZERO(&held);
    for (int cpu = 0, taken = 0; taken < count; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &held);
            ++taken;
        }
    }
    if (sched_setaffinity(0, sizeof held, &held) != 0)
        return false;
    measure();
    sched_setaffinity(0, sizeof allowed, &allowed);
    return true;
}

} // namespace

// Work is cut for the cores the process may use, not the machine's, and a core is left to the window's
// thread: cut for all of them, its pieces would crowd the window out.
TEST(OffThreadTest, WorkIsCutForOneFewerThanTheCoresTheProcessMayUse)
{
    struct Case {
        int cores;
        std::size_t pieces;
    };
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{4, 3}}) {
        SCOPED_TRACE(c.cores);
        std::size_t cores = 0;
        std::size_t pieces = 0;
        std::atomic<std::size_t> threads = 0;
        const bool held = onCores(c.cores, [&] {
            cores = OffThread::cores();
            pieces = OffThread::piecesFor(1'000'000, 1);
            OffThread::forEachChunk(1'000'000, 1, [&](std::size_t, std::size_t) { ++threads; });
        });
        if (!held)
            continue; // not so many cores here
        EXPECT_EQ(cores, std::size_t(c.cores));
        EXPECT_EQ(pieces, c.pieces);
        EXPECT_EQ(threads, c.pieces);
    }
}

#endif
