#include "core/json/ElementChunkWork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Chunks = std::vector<std::vector<std::int64_t>>;
using Work = json::ElementChunkWork<Chunks>;

// The numbers of a chunk, as what it is made into.
Chunks numbers(const std::vector<json::Value>& chunk)
{
    std::vector<std::int64_t> out;
    for (const json::Value& v : chunk)
        out.push_back(v.as_int64());
    return {out};
}

void joinChunks(Chunks& joined, Chunks&& next) { joined.insert(joined.end(), next.begin(), next.end()); }

void addNumbers(Work& work, std::int64_t from, std::int64_t to)
{
    for (std::int64_t n = from; n < to; ++n)
        work.add(json::Value(n, work.storage()));
}

// Waits up to a few seconds for `done`.
template <typename Done>
bool eventually(Done done)
{
    for (int i = 0; i < 500 && !done(); ++i)
        std::this_thread::sleep_for(10ms);
    return done();
}

} // namespace

TEST(ElementChunkWork, ChunksAreMadeAndJoinedWhileTheListStillArrives)
{
    std::atomic<int> joins{0};
    Work work(
        numbers,
        [&joins](Chunks& joined, Chunks&& next) {
            joinChunks(joined, std::move(next));
            ++joins;
        },
        {}, 4, 3);
    addNumbers(work, 0, 10);
    // Two full chunks, made and joined in order before anyone asks for the outcome; the last, short one waits
    // for the list's end.
    EXPECT_TRUE(eventually([&] { return joins == 2; }));
    EXPECT_EQ(joins, 2);
    EXPECT_EQ(work.size(), 10u);
    EXPECT_EQ(work.finish(), (Chunks{{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9}}));
}

TEST(ElementChunkWork, AListThatBeginsAgainDropsWhatCameOfTheEarlierOne)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    Work work(
        [released](const std::vector<json::Value>& chunk) {
            if (chunk.front().as_int64() == 0)
                released.wait(); // the earlier list's first chunk ends only after the list began again
            return numbers(chunk);
        },
        joinChunks, {}, 2, 1);
    addNumbers(work, 0, 5);
    work.clear();
    release.set_value();
    addNumbers(work, 100, 103);
    EXPECT_EQ(work.size(), 3u);
    EXPECT_EQ(work.finish(), (Chunks{{100, 101}, {102}}));
}

TEST(ElementChunkWork, TheFirstFailureInTheListsOrderIsThrown)
{
    // Chunks 1 and 2 fail; 2 ends first.
    Work work(
        [](const std::vector<json::Value>& chunk) -> Chunks {
            const std::int64_t first = chunk.front().as_int64();
            if (first == 2)
                std::this_thread::sleep_for(50ms);
            if (first >= 2)
                throw std::runtime_error("chunk from " + std::to_string(first));
            return numbers(chunk);
        },
        joinChunks, {}, 2, 3);
    addNumbers(work, 0, 6);
    try {
        work.finish();
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "chunk from 2");
    }
}

// A chunk that cannot be made, or cannot be put after those before it, fails the list: on the work's thread it
// would end the program. Nothing more is joined after it, so the reading goes on to the list's end rather
// than wait for room that never comes, and finish() gives the failure.
TEST(ElementChunkWork, AChunkThatCannotBeMadeOrJoinedFailsTheListAndTheReadingGoesOn)
{
    for (const bool inJoin : {false, true}) {
        SCOPED_TRACE(inJoin ? "the join throws" : "the making throws");
        std::atomic<bool> failed{false};
        Work work(
            [inJoin, &failed](const std::vector<json::Value>& chunk) {
                if (!inJoin && chunk.front().as_int64() == 0) {
                    failed = true;
                    throw std::runtime_error("chunk from 0");
                }
                return numbers(chunk);
            },
            [inJoin, &failed](Chunks& joined, Chunks&& next) {
                if (inJoin && joined.empty()) {
                    failed = true;
                    throw std::runtime_error("chunk from 0");
                }
                joinChunks(joined, std::move(next));
            },
            {}, 2, 1); // one thread: at most two chunks wait beside the one it makes
        std::atomic<bool> read{false};
        std::thread reading([&] {
            addNumbers(work, 0, 2); // the first chunk, made and joined on the work's thread
            while (!failed)
                std::this_thread::sleep_for(1ms);
            addNumbers(work, 2, 80);
            read = true;
        });
        const bool readToTheEnd = eventually([&] { return read.load(); });
        if (!readToTheEnd)
            work.abandon(); // lets the reading go
        reading.join();
        EXPECT_TRUE(readToTheEnd) << "the reading waited for the failed work";
        try {
            work.finish();
            ADD_FAILURE() << "no failure";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "chunk from 0");
        }
    }
}

// A chunk's elements are built in an arena of its own, not node by node on the heap: made on one thread and
// let go on another, heap nodes cost a catalog of 300k products seconds in the allocator's locks.
TEST(ElementChunkWork, EachChunksElementsAreBuiltInAnArenaOfItsOwn)
{
    const boost::json::memory_resource* heap = boost::json::storage_ptr().get();
    // By first element: finish() makes a waiting chunk on its own thread while the work's thread makes another.
    std::mutex seenMutex;
    std::map<std::int64_t, const boost::json::memory_resource*> seen;
    Work work(
        [&](const std::vector<json::Value>& chunk) {
            const std::lock_guard lock(seenMutex);
            for (const json::Value& v : chunk)
                seen[v.as_int64()] = v.storage().get();
            return numbers(chunk);
        },
        joinChunks, {}, 3, 1);
    addNumbers(work, 0, 6);
    work.finish();
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_NE(seen[0], heap);
    EXPECT_EQ(seen[0], seen[2]);
    EXPECT_NE(seen[3], heap);
    EXPECT_EQ(seen[3], seen[5]);
}

// The list's elements are let go a chunk at a time once made; a reading faster than the work must wait for
// it rather than hold the rest of the list meanwhile.
TEST(ElementChunkWork, TheReadingWaitsWhileTooManyChunksWait)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    Work work(
        [released](const std::vector<json::Value>& chunk) {
            released.wait();
            return numbers(chunk);
        },
        joinChunks, {}, 10, 1); // one thread: at most two chunks wait beside the one it makes
    std::atomic<std::int64_t> added{0};
    std::thread reading([&] {
        for (std::int64_t n = 0; n < 100; ++n) {
            work.add(json::Value(n, work.storage()));
            added = n + 1;
        }
    });
    EXPECT_TRUE(eventually([&] { return added >= 39; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(added, 39); // one being made, two waiting, the fourth full: its last element waits to be handed over
    release.set_value();
    reading.join();
    const Chunks chunks = work.finish();
    ASSERT_EQ(chunks.size(), 10u);
    EXPECT_EQ(chunks.back().back(), 99);
}

// A reading its caller stopped waiting for goes on (the request is not stopped), and keeps the work alive with
// it: abandoning the work lets go at once of what was made and joined until then, not when the reading ends.
TEST(ElementChunkWork, AbandonedWorkLetsGoOfWhatItMadeAndJoined)
{
    using Held = std::vector<std::shared_ptr<int>>;
    std::mutex mutex;
    std::vector<std::weak_ptr<int>> made; // every element's outcome, made or joined
    std::atomic<int> chunksMade{0};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> joins{0};
    {
        json::ElementChunkWork<Held> work(
            [&](const std::vector<json::Value>& chunk) {
                if (chunk.front().as_int64() == 4)
                    released.wait(); // the third chunk is made last: those after it wait to be joined
                Held out;
                for (const json::Value& v : chunk) {
                    out.push_back(std::make_shared<int>(int(v.as_int64())));
                    const std::lock_guard lock(mutex);
                    made.push_back(out.back());
                }
                ++chunksMade;
                return out;
            },
            [&joins](Held& joined, Held&& next) {
                joined.insert(joined.end(), next.begin(), next.end());
                ++joins;
            },
            {}, 2, 3);
        for (std::int64_t n = 0; n < 10; ++n)
            work.add(json::Value(n, work.storage()));
        // Two chunks joined, two made and waiting behind the third.
        ASSERT_TRUE(eventually([&] { return joins == 2 && chunksMade == 4; }));
        work.abandon();
        {
            const std::lock_guard lock(mutex);
            ASSERT_EQ(made.size(), 8u);
            for (const std::weak_ptr<int>& element : made)
                EXPECT_TRUE(element.expired()) << "element " << *element.lock();
        }
        // What is still made, or added, after it is let go too.
        release.set_value();
        for (std::int64_t n = 10; n < 14; ++n)
            work.add(json::Value(n, work.storage()));
        EXPECT_TRUE(eventually([&] {
            const std::lock_guard lock(mutex);
            return std::all_of(made.begin(), made.end(), [](const auto& e) { return e.expired(); });
        }));
        EXPECT_THROW(work.finish(), std::logic_error);
    }
}
