#include "core/utils/BoundedSignalWait.h"

#include <utility>

BoundedSignalWait::BoundedSignalWait(std::chrono::milliseconds limit)
{
    timer_.setSingleShot(true);
    timer_.callOnTimeout(this, [this] { settle(false); });
    timer_.start(limit);
}

BoundedSignalWait::~BoundedSignalWait()
{
    QObject::disconnect(signal_);
    QObject::disconnect(senderGone_);
}

void BoundedSignalWait::watch(QMetaObject::Connection signal, QMetaObject::Connection senderGone)
{
    signal_ = std::move(signal);
    senderGone_ = std::move(senderGone);
}

void BoundedSignalWait::settle(bool arrived)
{
    if (outcome_)
        return;
    outcome_ = arrived;
    timer_.stop();
    QObject::disconnect(signal_);
    QObject::disconnect(senderGone_);
    // Not resumed here: the sender is still inside its signal and may be deleted by what the waiting
    // coroutine does next. An event posted to this wait is dropped with it.
    QMetaObject::invokeMethod(this, [this] { resumeWaiting(); }, Qt::QueuedConnection);
}

void BoundedSignalWait::resumeWaiting()
{
    if (const std::coroutine_handle<> waiting = std::exchange(waiting_, {}))
        waiting.resume();
}
