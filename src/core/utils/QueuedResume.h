#pragma once
// Resumes a coroutine on the event loop of the thread it waits on, from whichever thread the work it waits for
// ends on: made on the waiting thread (in await_suspend), called once from any thread.

#include <QMetaObject>
#include <QObject>

#include <coroutine>

class QueuedResume {
public:
    // `home` lives on the waiting thread, so the resumption is posted to that thread's event loop; it deletes
    // itself there.
    explicit QueuedResume(std::coroutine_handle<> waiting) : waiting_(waiting), home_(new QObject) {}

    void operator()() const
    {
        QMetaObject::invokeMethod(
            home_,
            [waiting = waiting_, home = home_] {
                delete home;
                waiting.resume();
            },
            Qt::QueuedConnection);
    }

private:
    std::coroutine_handle<> waiting_;
    QObject* home_;
};
