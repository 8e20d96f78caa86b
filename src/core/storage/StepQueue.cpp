#include "core/storage/StepQueue.h"

#include <QCoreApplication>
#include <QMetaObject>

StepQueue::~StepQueue()
{
    // A step that still holds its turn may end after the queue's owner: it must resume nobody then.
    m_state->closed = true;
    m_state->waiting.clear();
    m_state->given.clear();
}

bool StepQueue::Waiting::await_ready()
{
    if (m_state->held)
        return false;
    m_state->held = true;
    return true;
}

void StepQueue::Waiting::await_suspend(std::coroutine_handle<> step) { m_state->waiting.push_back(step); }

StepQueue::Turn::~Turn()
{
    State& s = *m_state;
    if (s.closed)
        return;
    if (s.waiting.empty()) {
        s.held = false;
        return;
    }
    // The turn passes straight to the next step, so no step started meanwhile can go before it.
    s.given.push_back(s.waiting.front());
    s.waiting.pop_front();
    // A step ending inside another's resumption leaves the next one to the loop below: a long queue of
    // steps that never suspend does not grow the stack.
    if (s.resuming)
        return;
    s.resuming = true;
    // The next step goes on from the event loop, not from inside the step that ends: that step's caller
    // finishes what it does right after the step first (an offline change queues itself once its cache
    // change is in, and a replace waiting behind must see it queued).
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [state = m_state] {
            State& s = *state;
            while (!s.given.empty() && !s.closed) {
                const std::coroutine_handle<> next = s.given.front();
                s.given.pop_front();
                next.resume();
            }
            s.resuming = false;
        },
        Qt::QueuedConnection);
}
