#pragma once
// Bounds a wait: a slow store or a silent peer must not hold the caller forever.

#include "core/utils/BoundedSignalWait.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace async_bound {

class Signal : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void done();
};

template <typename T>
struct State {
    Signal signal;
    bool finished = false;
    std::optional<T> value;
    std::exception_ptr error;
};

template <typename T>
QCoro::Task<void> runInto(QCoro::Task<T> task, std::shared_ptr<State<T>> state)
{
    try {
        state->value = co_await std::move(task);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->finished = true;
    Q_EMIT state->signal.done();
}

} // namespace async_bound

// Waits for the task at most `limit`. Gives its result, or none when the limit passed first (the task goes
// on in the background and its late result is dropped). An exception of the task reaches the caller.
template <typename T>
QCoro::Task<std::optional<T>> awaitWithin(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    auto state = std::make_shared<async_bound::State<T>>();
    auto runner = async_bound::runInto<T>(std::move(task), state);
    if (!state->finished)
        co_await signalWithin(&state->signal, &async_bound::Signal::done, limit);
    if (!state->finished)
        co_return std::nullopt;
    if (state->error)
        std::rethrow_exception(state->error);
    co_return std::move(state->value);
}
