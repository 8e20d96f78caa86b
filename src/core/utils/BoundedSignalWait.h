#pragma once
// Waits for one signal of an object, at most a given time.
//
// QCoro's own bounded signal wait (0.8) is not used for this: it resumes on its time-out while the signal's
// delivery may already be posted, and that delivery then runs inside the ended wait (it stops a timer that
// is gone: a crash, seen when the credential service answered just as its time was up). Here the signal
// and the timer only note, at once, which came first; the waiting coroutine is resumed by an event posted
// to the wait itself, so nothing of a wait outlives it.

#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <optional>

class BoundedSignalWait : public QObject {
    Q_OBJECT
public:
    explicit BoundedSignalWait(std::chrono::milliseconds limit);
    ~BoundedSignalWait() override;

    // `arrived`: the signal came (else the time was up, or the sender went). Only the first call counts.
    void settle(bool arrived);
    void watch(QMetaObject::Connection signal, QMetaObject::Connection senderGone);

    struct Awaiter {
        BoundedSignalWait* wait;
        bool await_ready() const noexcept { return wait->outcome_.has_value(); }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { wait->waiting_ = waiting; }
        bool await_resume() const noexcept { return wait->outcome_.value_or(false); }
    };
    Awaiter operator co_await() noexcept { return Awaiter{this}; }

private:
    void resumeWaiting();

    QTimer timer_;
    QMetaObject::Connection signal_;
    QMetaObject::Connection senderGone_;
    std::optional<bool> outcome_;
    std::coroutine_handle<> waiting_;
};

// True when `signal` of `sender` came within `limit`; false when the time was up first or the sender went.
// A signal that comes later is ignored.
template <typename Sender, typename Signal>
QCoro::Task<bool> signalWithin(Sender* sender, Signal signal, std::chrono::milliseconds limit)
{
    BoundedSignalWait wait(limit);
    if (!sender) {
        wait.settle(false);
    } else {
        BoundedSignalWait* w = &wait;
        wait.watch(QObject::connect(sender, signal, w, [w] { w->settle(true); }, Qt::DirectConnection),
                   QObject::connect(sender, &QObject::destroyed, w, [w] { w->settle(false); },
                                    Qt::DirectConnection));
    }
    co_return co_await BoundedSignalWait::Awaiter{&wait};
}
