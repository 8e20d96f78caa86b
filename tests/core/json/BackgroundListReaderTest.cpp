/*
 * Feeds JSON text piece by piece to json::BackgroundListReader, which calls its begin and element
 * functions away from the writing thread, and checks what comes out. The first two tests keep one
 * order: ask hasRoom(), wait for the ready call if there is none, write(), then finish(), wait
 * again, and take result() once ended() holds. A plain json::ListReader run over the same text
 * supplies the expected events and document. The other tests cover failures, which reach the
 * sender through write() or result(), and a reader destroyed in the middle of a list.
 */
#include "core/json/BackgroundListReader.h"
#include "core/json/Json.h"
#include "core/json/ListReader.h"

#include <boost/json/monotonic_resource.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// A one-time signal from the reader's callback to the waiting thread. The mutex guards `ready`,
// which goes from false to true and is not reset, so each wait makes a new latch.
struct ReadyLatch {
    std::mutex mutex;
    std::condition_variable changed;
    bool ready = false;
};

// Blocks until the reader calls back: it has room again, or (after finish) its reading ended.
void waitUntilReaderReady(json::BackgroundListReader& reader)
{
    // Shared with the callback: the waiting thread can return while the callback is still
    // unlocking the mutex, and a latch on this stack could then be gone under it.
    auto latch = std::make_shared<ReadyLatch>();
    reader.callWhenReady([latch] {
        std::lock_guard lock(latch->mutex);
        latch->ready = true;
        latch->changed.notify_one();
    });
    std::unique_lock lock(latch->mutex);
    // The flag is tested before sleeping, so a callback that already ran is not missed, and a
    // spurious wake-up waits again.
    latch->changed.wait(lock, [&] { return latch->ready; });
}

// A catalog-like answer: lists under "products" at the top and in "data", one given twice, elements of every
// kind, texts with escapes and characters beyond ASCII split across pieces.
std::string backgroundListSample()
{
    std::string products;
    for (int i = 0; i < 400; ++i) {
        if (i)
            products += ',';
        // Eight of the 400 elements are not objects: a text at 7, 107, 207 and 307, the number
        // 12.5 at 57, 157, 257 and 357.
        if (i % 50 == 7)
            products += i % 100 == 7 ? "\"not a product\"" : "12.5";
        else
            products += R"({"id":)" + std::to_string(i) + R"(,"name":"Çay \")" + std::to_string(i) +
                        R"(\" ☕","sale_price":)" + std::to_string(i * 0.25) + R"(,"variants":[{"name":"L","price":2}]})";
    }
    // The top list comes with one element, then again with 400 after the one in "data", so 1 + 400
    // + 400 = 801 elements are handed over.
    return R"({"success":true,"products":[{"id":"first"}],"data":{"products":[)" + products +
           R"(],"n":1},"products":[)" + products + R"(],"categories":[{"id":3,"name":"Tea"}]})";
}

} // namespace

TEST(BackgroundListReader, ReadsWhatTheListReaderReadsWhateverThePiecesAndTheRoom)
{
    const std::string text = backgroundListSample();
    std::vector<std::string> expected;
    json::ListReader reference(
        "products", [&expected](bool inData) { expected.push_back(inData ? "begin data" : "begin"); },
        [&expected](const json::Value& e, bool inData) { expected.push_back((inData ? "data " : "") + json::write(e)); });
    const std::string expectedDocument = json::write(reference.read(text));
    // Elements go to the element function, so both lists stand empty in the document, and the
    // repeated key appears once.
    ASSERT_EQ(expectedDocument, R"({"success":true,"products":[],"data":{"products":[],"n":1},"categories":[{"id":3,"name":"Tea"}]})");

    struct Case {
        std::size_t piece;
        std::size_t maxQueued;
        bool ownMemory; // each element built in memory of its own and kept after the reader is gone
    };
    // The first case sends the whole sample as one piece. 7 with 1 and 100 with 64 have pieces
    // larger than the queue limit.
    const Case cases[] = {{1 << 20, 8 << 20, false}, {7, 1, true}, {100, 64, false}, {4096, 10000, true}, {1, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.piece << " / " << c.maxQueued);
        std::vector<std::string> events;
        std::vector<json::Value> kept;
        const std::thread::id receiver = std::this_thread::get_id();
        // Set in the begin function on the reader's side and read here, hence atomic; once true it
        // stays true.
        std::atomic<bool> onReceiver = false;
        int waits = 0;
        std::string document;
        {
            json::BackgroundListReader reader(
                "products",
                [&](bool inData) {
                    onReceiver = onReceiver || std::this_thread::get_id() == receiver;
                    events.push_back(inData ? "begin data" : "begin");
                },
                [&](json::Value& e, bool inData) {
                    // Written out before the move below, which leaves `e` null.
                    events.push_back((inData ? "data " : "") + json::write(e));
                    if (c.ownMemory)
                        kept.push_back(std::move(e));
                },
                std::size_t(-1),
                c.ownMemory ? json::ListReader::Storage([] {
                    // The resource is reference-counted: a value moved into `kept` holds its own
                    // share of it.
                    return boost::json::make_shared_resource<boost::json::monotonic_resource>();
                })
                            : json::ListReader::Storage(),
                c.maxQueued);
            for (std::size_t at = 0; at < text.size(); at += c.piece) {
                if (!reader.hasRoom()) {
                    ++waits;
                    waitUntilReaderReady(reader);
                    ASSERT_TRUE(reader.hasRoom());
                }
                reader.write(std::string_view(text).substr(at, c.piece));
            }
            reader.finish();
            // finish() does not mean the parsing is done; the ready call after it does, and
            // result() is taken after that.
            waitUntilReaderReady(reader);
            ASSERT_TRUE(reader.ended());
            document = json::write(reader.result());
        }
        EXPECT_EQ(document, expectedDocument);
        // `events` has no lock, so it is compared here, once the reader and its callbacks are
        // gone.
        EXPECT_EQ(events, expected);
        EXPECT_FALSE(onReceiver);
        // Where two pieces exceed the limit, the sender must have waited at least once. The other
        // cases may run through without waiting.
        if (c.maxQueued < c.piece * 2)
            EXPECT_GT(waits, 0);
        if (c.ownMemory) {
            // Every element, the dropped first list's included, outlives the reader in its own memory.
            ASSERT_EQ(kept.size(), 801u);
            EXPECT_EQ(json::write(kept.back()), expected.back());
        }
    }
}

TEST(BackgroundListReader, AFailureEndsTheReadingAndReachesTheReceiver)
{
    struct Case {
        const char* name;
        std::string text;
        std::size_t budget;
        // True where taking a piece fails; false where the fault shows at finish(), as for text
        // that stops inside the list.
        bool failedOnAPiece;
        const char* kind; // "parse", "size" or "other"
    };
    // Becomes "0,1,...,1999,", about 8,900 bytes or 140 pieces of 64, far more than the 256 bytes
    // the reader may queue.
    std::string longList = R"({"products":[)";
    for (int i = 0; i < 2000; ++i)
        longList += std::to_string(i) + ",";
    const Case cases[] = {
        {"not JSON halfway", longList + "x" + longList, std::size_t(-1), true, "parse"},
        {"ended early", longList + "1", std::size_t(-1), false, "parse"},
        {"an element past the budget", R"({"products":[1,")" + std::string(5000, 'a') + R"("]})", 1024, true, "size"},
        {"its element function threw", longList + "1]}", std::size_t(-1), true, "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int seen = 0;
        json::BackgroundListReader reader(
            "products", {},
            [&seen, &c](json::Value&, bool) {
                // Throws on the 1500th element, the number 1499, well inside the list.
                if (++seen == 1500 && std::string_view(c.kind) == "other")
                    throw std::runtime_error("refused");
            },
            c.budget, {}, 256);
        bool writeThrew = false;
        for (std::size_t at = 0; at < c.text.size(); at += 64) {
            // The parsing runs apart from this loop, so which write() first reports a failure
            // varies, and a late one may not show here at all. That is why `writeThrew` is checked
            // just for the case where no piece fails.
            try {
                if (!reader.hasRoom())
                    waitUntilReaderReady(reader);
                reader.write(std::string_view(c.text).substr(at, 64));
            } catch (...) {
                writeThrew = true;
                break;
            }
        }
        reader.finish();
        waitUntilReaderReady(reader);
        ASSERT_TRUE(reader.ended());
        EXPECT_EQ(reader.failedOnAPiece(), c.failedOnAPiece);
        const std::string kind = c.kind;
        if (kind == "size")
            EXPECT_THROW(reader.result(), json::SizeError);
        else if (kind == "parse")
            EXPECT_THROW(reader.result(), json::ParseError);
        else
            EXPECT_THROW(reader.result(), std::runtime_error);
        // Once it failed, the receiver is told so by its next piece, and need not send the rest.
        if (c.failedOnAPiece)
            EXPECT_ANY_THROW(reader.write("1,"));
        else
            EXPECT_FALSE(writeThrew);
    }
}

TEST(BackgroundListReader, DestroyedMidReadItStopsAndCallsNothingMore)
{
    auto handed = std::make_shared<std::atomic<int>>(0);
    std::size_t atDestruction = 0;
    {
        json::BackgroundListReader reader(
            "products", {},
            [handed](json::Value&, bool) {
                handed->fetch_add(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            },
            std::size_t(-1));
        reader.write(R"({"products":[)");
        for (int i = 0; i < 200; ++i)
            reader.write(std::to_string(i) + ",");
        // Gives the reader at least five seconds to hand over its first element, so the
        // destruction falls inside the list.
        for (int spin = 0; spin < 5000 && handed->load() == 0; ++spin)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GT(handed->load(), 0);
        // The list is still open and finish() was not called, so the reading cannot have ended.
        EXPECT_FALSE(reader.ended());
    }
    atDestruction = std::size_t(handed->load());
    // Ten times the 5 ms an element takes: a reader still running would raise the count by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(std::size_t(handed->load()), atDestruction);
    // Fewer than 200 shows that destruction drops the waiting elements instead of working through
    // them.
    EXPECT_LT(atDestruction, 200u);
}
