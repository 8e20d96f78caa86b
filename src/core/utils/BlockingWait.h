#pragma once
// Runs a task to its end in a nested event loop and gives its result, rethrowing its exception.
// QCoro's own waitFor (0.8) never returns when the task throws, so tests, benchmarks and tools use this.

#include <QCoroTask>
#include <QEventLoop>

#include <exception>
#include <optional>
#include <type_traits>

namespace blocking_wait_detail {

template <typename T>
QCoro::Task<void> drive(QCoro::Task<T> task, QEventLoop& loop, bool& done, std::optional<T>& value,
                        std::exception_ptr& error)
{
    try {
        value.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

inline QCoro::Task<void> driveVoid(QCoro::Task<void> task, QEventLoop& loop, bool& done, std::exception_ptr& error)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

} // namespace blocking_wait_detail

template <typename T>
T blockingWait(QCoro::Task<T>&& task)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        auto driver = blocking_wait_detail::driveVoid(std::move(task), loop, done, error);
        if (!done)
            loop.exec();
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> value;
        auto driver = blocking_wait_detail::drive<T>(std::move(task), loop, done, value, error);
        if (!done)
            loop.exec();
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
}
