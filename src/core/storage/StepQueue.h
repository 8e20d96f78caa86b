#pragma once
// Steps of coroutines on one thread that must not overlap, run one at a time in the order they asked: a step
// that has to suspend in the middle (to wait for a write beside the event loop) holds the steps behind it
// until it ends, and they then go on in turn. A step that never suspends costs nothing: its turn comes at
// once when nobody holds one.
//
//     auto waiting = queue.wait();   // named: GCC 12 destroys a temporary of a co_await expression twice
//     co_await waiting;
//     const StepQueue::Turn turn(queue);
//     ... the step ...               // the turn passes on when `turn` goes
//
// The step after one that ends is resumed from the event loop, once the caller of the one that ended has gone
// on as far as it can without suspending; steps given their turn meanwhile follow it in order, one after
// another without nesting. Steps still waiting when the queue goes are never resumed.

#include <coroutine>
#include <deque>
#include <memory>

class StepQueue {
    struct State {
        bool held = false;
        bool closed = false;
        bool resuming = false;
        std::deque<std::coroutine_handle<>> waiting; // not yet given their turn
        std::deque<std::coroutine_handle<>> given;   // given their turn, to be resumed
    };

public:
    StepQueue() = default;
    ~StepQueue();
    StepQueue(const StepQueue&) = delete;
    StepQueue& operator=(const StepQueue&) = delete;

    class Waiting {
    public:
        explicit Waiting(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        bool await_ready();
        void await_suspend(std::coroutine_handle<> step);
        void await_resume() const {}

    private:
        std::shared_ptr<State> m_state;
    };

    // Held by a step from the end of its wait to its end; made right after the wait, on the same thread.
    class Turn {
    public:
        explicit Turn(const StepQueue& queue) : m_state(queue.m_state) {}
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        std::shared_ptr<State> m_state;
    };

    Waiting wait() { return Waiting(m_state); }
    // Whether a step holds its turn (or was given it and is about to go on).
    bool held() const { return m_state->held; }

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
