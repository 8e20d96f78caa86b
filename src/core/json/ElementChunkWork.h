#pragma once
// A long list's elements made into something else (records, rows) a chunk at a time on threads of their own
// while the list still arrives, and put together in the list's order as soon as each chunk and every one
// before it are made. The thread that reads the list hands each element over and goes on; a chunk goes to
// the work as soon as it is full, and its elements, with the memory they were built in, go once it is made.
// So a catalog of 300k products never stands decoded whole beside what is made of it, and once its last
// element is in, only the last chunk is left to make and join. At most a few chunks wait to be made or
// joined: past that the reading waits for the work (and the answer's text waits in the network's buffers)
// rather than pile the list up in memory.

#include "core/json/Json.h"

#include <QThread>
#include <boost/json/monotonic_resource.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace json {

// The memory a chunk's elements are built in: a monotonic arena over a buffer that goes back to the pool it
// came from once the chunk's last element is gone, for the next chunk. A list of 300k products decodes into
// about a gigabyte of short-lived trees; taken fresh from the system for every chunk, that is as many pages
// to fault in as it has bytes.
class ChunkArenas {
public:
    static constexpr std::size_t kBufferBytes = std::size_t(4) << 20;

    // An arena; an element larger than what is left of its buffer spills into memory of its own.
    static boost::json::storage_ptr arenaFrom(const std::shared_ptr<ChunkArenas>& pool)
    {
        return boost::json::make_shared_resource<Arena>(pool, pool->take());
    }

private:
    struct Buffer {
        std::unique_ptr<unsigned char[]> bytes;
    };
    class Arena : public boost::json::memory_resource {
    public:
        Arena(std::shared_ptr<ChunkArenas> pool, Buffer buffer)
            : m_pool(std::move(pool))
            , m_buffer(std::move(buffer))
            , m_arena(m_buffer.bytes.get(), kBufferBytes)
        {
        }
        ~Arena() override
        {
            m_arena.release();
            m_pool->giveBack(std::move(m_buffer));
        }

    private:
        void* do_allocate(std::size_t bytes, std::size_t align) override { return m_arena.allocate(bytes, align); }
        void do_deallocate(void*, std::size_t, std::size_t) override {}
        bool do_is_equal(const boost::json::memory_resource& other) const noexcept override { return this == &other; }

        std::shared_ptr<ChunkArenas> m_pool;
        Buffer m_buffer;
        boost::json::monotonic_resource m_arena;
    };

    Buffer take()
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_free.empty()) {
                Buffer buffer = std::move(m_free.back());
                m_free.pop_back();
                return buffer;
            }
        }
        return Buffer{std::make_unique_for_overwrite<unsigned char[]>(kBufferBytes)};
    }
    void giveBack(Buffer buffer)
    {
        const std::lock_guard lock(m_mutex);
        if (m_keep)
            m_free.push_back(std::move(buffer));
    }

public:
    // The buffers kept for the next chunks go, and so does each one given back from now on.
    void keepNone()
    {
        std::vector<Buffer> free;
        const std::lock_guard lock(m_mutex);
        m_keep = false;
        free.swap(m_free);
    }

private:
    std::mutex m_mutex;
    std::vector<Buffer> m_free;
    bool m_keep = true;
};

template <typename Made>
class ElementChunkWork {
public:
    // Called on one of the work's threads, several chunks at once.
    using Make = std::function<Made(const std::vector<Value>& chunk)>;
    // Puts a chunk's outcome after those before it: called in the list's order, one call at a time, on any of
    // the work's threads. What it throws fails the list (finish() throws it) and joins nothing more.
    using Join = std::function<void(Made& joined, Made&& next)>;

    // `empty` is what the joining starts from. `threads` 0: one fewer than the cores the process may use (the
    // reading has one), at least one and at most four.
    ElementChunkWork(Make make, Join join, Made empty, std::size_t chunkSize = 2048, std::size_t threads = 0)
        : m_make(std::move(make))
        , m_join(std::move(join))
        , m_empty(std::move(empty))
        , m_joined(m_empty)
        , m_chunkSize(std::max<std::size_t>(chunkSize, 1))
        , m_threadCount(threads ? threads
                                : std::clamp<std::size_t>(std::size_t(std::max(1, QThread::idealThreadCount())), 2, 5) - 1)
        , m_maxWaiting(2 * m_threadCount)
    {
    }
    ElementChunkWork(const ElementChunkWork&) = delete;
    ElementChunkWork& operator=(const ElementChunkWork&) = delete;

    // Chunks not yet begun are dropped; the ones being made or joined are waited for.
    ~ElementChunkWork()
    {
        abandon();
        for (std::thread& thread : m_threads)
            thread.join();
    }

    // ---- on the reading thread, one call at a time ----

    // The memory the next element is to be built in: its chunk's. Once the work is abandoned, the heap's:
    // the element is let go as it is added, and no chunk holds what comes.
    boost::json::storage_ptr storage()
    {
        if (m_givenUp.load(std::memory_order_relaxed)) {
            m_filling = {};
            return {};
        }
        startChunk();
        return *m_filling.arena;
    }
    // Takes the element, built in storage(); a full chunk goes to the work. Waits while too many wait.
    void add(Value&& element)
    {
        if (m_givenUp.load(std::memory_order_relaxed)) {
            const Value gone = std::move(element);
            m_filling = {};
            ++m_size;
            return;
        }
        startChunk();
        m_filling.values.push_back(std::move(element));
        ++m_size;
        if (m_filling.values.size() >= m_chunkSize)
            handOver();
    }
    // The list begins again: what came of its elements until now is dropped.
    void clear()
    {
        {
            const std::lock_guard joining(m_joinMutex);
            const std::lock_guard lock(m_mutex);
            ++m_generation;
            m_waiting.clear();
            m_made.clear();
            m_handedOver = 0;
            m_nextToJoin = 0;
            m_failure = nullptr;
            m_joined = m_empty;
        }
        m_room.notify_all();
        m_filling = {};
        m_size = 0;
    }
    std::size_t size() const { return m_size; }

    // ---- once the list has ended ----

    // On any thread, once nothing is added any more: makes the last chunk, helps with the chunks still
    // waiting, waits for the others and gives what they made joined in the list's order. The first failure
    // in that order is thrown.
    Made finish()
    {
        if (!m_filling.values.empty())
            handOver();
        std::unique_lock lock(m_mutex);
        while (!m_waiting.empty() && !m_abandoned && !m_failure) {
            Chunk chunk = std::move(m_waiting.front());
            m_waiting.pop_front();
            lock.unlock();
            makeChunk(std::move(chunk));
            lock.lock();
        }
        m_room.wait(lock, [this] { return m_abandoned || m_failure || m_nextToJoin == m_handedOver; });
        if (m_failure)
            std::rethrow_exception(m_failure);
        if (m_abandoned)
            throw std::logic_error("The work on the list was abandoned.");
        lock.unlock();
        const std::lock_guard joining(m_joinMutex);
        Made joined = std::move(m_joined);
        m_joined = m_empty;
        return joined;
    }

    // Nobody will ask for the outcome: nothing more is made, what is added is let go at once, and what was
    // made and joined until now is let go here (a join under way is waited for). A reading may go on long
    // after its caller stopped waiting for it, and what a catalog's products were made into by then must not
    // stay with it.
    void abandon()
    {
        std::deque<Chunk> waiting;
        std::vector<Outcome> made;
        Made joined = m_empty;
        m_givenUp = true;
        {
            const std::lock_guard joining(m_joinMutex);
            const std::lock_guard lock(m_mutex);
            m_abandoned = true;
            waiting.swap(m_waiting);
            made.swap(m_made);
            std::swap(joined, m_joined);
        }
        m_arenas->keepNone();
        m_wake.notify_all();
        m_room.notify_all();
        // Let go here, outside the locks.
    }

private:
    struct Chunk {
        // None until the chunk's first element: a storage_ptr cannot say it is empty (get() gives the default
        // resource then), so an empty one would pass for an arena and the chunk be built on the heap.
        std::optional<boost::json::storage_ptr> arena;
        std::vector<Value> values;
        std::size_t index = 0;
        unsigned long long generation = 0;
    };
    struct Outcome {
        std::optional<Made> made;
        std::exception_ptr failure;
    };

    void startChunk()
    {
        if (m_filling.arena)
            return;
        // The elements live in the chunk's arena; reserved, so that the vector never moves them.
        m_filling.arena = ChunkArenas::arenaFrom(m_arenas);
        m_filling.values.reserve(m_chunkSize);
    }

    void handOver()
    {
        Chunk chunk = std::move(m_filling);
        m_filling = {};
        std::unique_lock lock(m_mutex);
        if (m_threads.empty()) {
            m_threads.reserve(m_threadCount);
            for (std::size_t i = 0; i < m_threadCount; ++i)
                m_threads.emplace_back([this] { work(); });
        }
        // Chunks made but not yet joined wait too (the joining may lag behind the making): they count. Once a
        // chunk failed, nothing more is joined: the reading goes on to the list's end without waiting for room
        // that never comes, and what it adds is let go.
        m_room.wait(lock, [this] {
            return m_abandoned || m_failure
                || (m_waiting.size() < m_maxWaiting && m_handedOver - m_nextToJoin < 2 * m_maxWaiting);
        });
        if (m_abandoned || m_failure)
            return; // the chunk goes here, outside the lock
        chunk.index = m_handedOver++;
        chunk.generation = m_generation;
        m_made.resize(m_handedOver);
        m_waiting.push_back(std::move(chunk));
        lock.unlock();
        m_wake.notify_one();
    }

    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_abandoned || !m_waiting.empty(); });
            if (m_abandoned)
                return;
            Chunk chunk = std::move(m_waiting.front());
            m_waiting.pop_front();
            m_room.notify_all();
            lock.unlock();
            makeChunk(std::move(chunk));
            lock.lock();
        }
    }

    // Makes the chunk outside the lock and lets go of its elements; then, unless the list began again
    // meanwhile, keeps the outcome and joins every outcome that is now next in order, unless another thread
    // is at that already.
    void makeChunk(Chunk chunk)
    {
        const std::size_t index = chunk.index;
        const unsigned long long generation = chunk.generation;
        Outcome outcome;
        try {
            outcome.made.emplace(m_make(chunk.values));
        } catch (...) {
            outcome.failure = std::current_exception();
        }
        chunk = {};
        std::unique_lock lock(m_mutex);
        if (generation != m_generation || m_abandoned)
            return; // the outcome goes outside the lock
        m_made[index] = std::move(outcome);
        if (m_joining)
            return;
        m_joining = true;
        while (!m_abandoned && !m_failure && m_nextToJoin < m_made.size()
               && (m_made[m_nextToJoin].made || m_made[m_nextToJoin].failure)) {
            Outcome next = std::move(m_made[m_nextToJoin]);
            m_made[m_nextToJoin] = {};
            const unsigned long long current = m_generation;
            lock.unlock();
            {
                const std::lock_guard joining(m_joinMutex);
                // A clear() or an abandon() waits for the join mutex to change these.
                if (current == m_generation && next.made && !m_abandoned) {
                    // Thrown on one of the work's threads, it would end the program: a chunk that cannot be
                    // joined fails the list, as one that cannot be made does.
                    try {
                        m_join(m_joined, std::move(*next.made));
                    } catch (...) {
                        next.failure = std::current_exception();
                    }
                }
            }
            lock.lock();
            if (current != m_generation)
                continue; // begun again: the next to join is the new list's first
            if (next.failure)
                m_failure = next.failure;
            ++m_nextToJoin;
            m_room.notify_all();
        }
        m_joining = false;
    }

    const Make m_make;
    const Join m_join;
    const Made m_empty;
    Made m_joined; // under m_joinMutex
    const std::size_t m_chunkSize;
    const std::size_t m_threadCount;
    const std::size_t m_maxWaiting;

    const std::shared_ptr<ChunkArenas> m_arenas = std::make_shared<ChunkArenas>();
    Chunk m_filling; // the reading thread's
    std::size_t m_size = 0;

    std::mutex m_joinMutex; // taken before m_mutex where both are held
    std::mutex m_mutex;
    std::condition_variable m_wake; // a chunk waits, or the work is abandoned
    std::condition_variable m_room; // a chunk was taken or joined
    std::deque<Chunk> m_waiting;
    std::vector<Outcome> m_made; // by chunk, until joined
    std::size_t m_handedOver = 0; // chunks of this generation
    std::size_t m_nextToJoin = 0;
    std::exception_ptr m_failure; // the first in the list's order
    bool m_joining = false;
    unsigned long long m_generation = 0;
    bool m_abandoned = false; // set under both mutexes: read under either
    std::atomic<bool> m_givenUp{false}; // the same, for the reading thread to look at without a lock
    std::vector<std::thread> m_threads;
};

} // namespace json
