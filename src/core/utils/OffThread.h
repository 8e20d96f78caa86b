#pragma once
// Work that would hold the window still (decoding a large catalog, building its records) runs beside the
// event loop: the coroutine that waits for it resumes on its own thread's event loop, as after any other
// await, with the work's result or its exception.
//
// The work must not touch what the event loop's thread changes meanwhile: hand it copies (implicitly
// shared texts are fine) and take its result in after the await.
//
// The window's thread keeps a core of its own: work beside it is cut for one fewer than the cores the process
// may use. (Its threads keep the window's priority: given a lower one, a thread that held the allocator's lock
// or the process's memory map when another program took its core held the window still behind it, and on a
// busy machine the work took several times as long.)

#include "core/utils/QueuedResume.h"

#include <QCoroTask>
#include <QThread>

#include <algorithm>
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

class OffThread {
public:
    // Runs `work` on a thread of its own; the awaiting coroutine resumes on the thread it awaited on.
    template <typename Work>
    static QCoro::Task<std::invoke_result_t<Work&>> run(Work work)
    {
        using Result = std::invoke_result_t<Work&>;
        // The coroutine is made once per result type, not per caller's lambda; the work may own what it
        // captures (a move-only capture included).
        auto owned = std::make_shared<Work>(std::move(work));
        auto state = std::make_shared<State<Result>>();
        state->work = [owned]() -> Result { return (*owned)(); };
        return runWork<Result>(std::move(state));
    }

    // Calls `chunk(begin, end)` over [0, count) cut into at most workers() pieces (none smaller than
    // `smallest`), the first on the calling thread, and returns once all are done; the first piece's
    // exception, or else the first other one, is thrown then. Meant for the inside of run(): it blocks the
    // calling thread until every piece is done.
    template <typename Chunk>
    static void forEachChunk(std::size_t count, std::size_t smallest, Chunk&& chunk)
    {
        const std::size_t pieces = piecesFor(count, smallest);
        if (pieces <= 1) {
            if (count > 0)
                chunk(std::size_t(0), count);
            return;
        }
        std::vector<std::exception_ptr> failures(pieces);
        std::vector<std::thread> helpers;
        helpers.reserve(pieces - 1);
        const auto bounds = [count, pieces](std::size_t piece) { return count * piece / pieces; };
        for (std::size_t piece = 1; piece < pieces; ++piece) {
            helpers.emplace_back([&, piece] {
                try {
                    chunk(bounds(piece), bounds(piece + 1));
                } catch (...) {
                    failures[piece] = std::current_exception();
                }
            });
        }
        try {
            chunk(std::size_t(0), bounds(1));
        } catch (...) {
            failures[0] = std::current_exception();
        }
        for (std::thread& helper : helpers)
            helper.join();
        for (const std::exception_ptr& failure : failures) {
            if (failure)
                std::rethrow_exception(failure);
        }
    }

    // The cores this process may run on. A process held to two cores (taskset, a container, a shop's small PC)
    // that cut its work for all the machine's cores would crowd out its own window's thread.
    static std::size_t cores() { return std::size_t(std::max(1, QThread::idealThreadCount())); }
    // The most threads one piece of work beside the event loop runs on at once: a core is left to the window's
    // thread (but for a single core, which they share).
    static std::size_t workers() { return std::max<std::size_t>(1, cores() - 1); }

    // How many pieces forEachChunk cuts `count` items into.
    static std::size_t piecesFor(std::size_t count, std::size_t smallest)
    {
        return std::max<std::size_t>(1, std::min(workers(), count / std::max<std::size_t>(smallest, 1)));
    }

private:
    template <typename Result>
    struct State {
        struct Nothing {};
        using Stored = std::conditional_t<std::is_void_v<Result>, Nothing, Result>;

        std::function<Result()> work;
        std::optional<Stored> result;
        std::exception_ptr failure;
    };

    // The state is shared with the thread, so nothing it touches depends on the waiting coroutine's frame.
    template <typename Result>
    struct Awaiter {
        std::shared_ptr<State<Result>> state;

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting)
        {
            std::thread([state = state, resume = QueuedResume(waiting)] {
                try {
                    if constexpr (std::is_void_v<Result>) {
                        state->work();
                        state->result.emplace();
                    } else {
                        state->result.emplace(state->work());
                    }
                } catch (...) {
                    state->failure = std::current_exception();
                }
                resume();
            }).detach();
        }
        Result await_resume()
        {
            if (state->failure)
                std::rethrow_exception(state->failure);
            if constexpr (!std::is_void_v<Result>)
                return std::move(*state->result);
        }
    };

    template <typename Result>
    static QCoro::Task<Result> runWork(std::shared_ptr<State<Result>> state)
    {
        // A named awaiter: GCC 12 destroys a temporary made inside a co_await expression a second time.
        Awaiter<Result> awaiter{std::move(state)};
        co_return co_await awaiter;
    }
};
