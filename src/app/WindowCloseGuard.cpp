#include "app/WindowCloseGuard.h"

#include "core/services/sync/OfflineWriteable.h"
#include "core/services/sync/SyncEngine.h"
#include "core/utils/Detached.h"
#include "features/auth/AuthProvider.h"

#include <QCloseEvent>
#include <QCoroTimer>
#include <QDebug>
#include <QWidget>

#include <chrono>
#include <exception>

WindowCloseGuard::WindowCloseGuard(AuthProvider& auth, SyncEngine& sync, QObject* parent)
    : QObject(parent), auth_(auth), sync_(sync)
{
}

QCoro::Task<void> WindowCloseGuard::install(QWidget& window)
{
    if (window_)
        window_->removeEventFilter(this);
    window_ = &window;
    window.installEventFilter(this);
    preventClose_ = true;
    co_return;
}

bool WindowCloseGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_ || event->type() != QEvent::Close || !preventClose_ || releasing_)
        return QObject::eventFilter(watched, event);
    // The close waits for the decision, which may need to sign out first. The decision runs once this close
    // event is over: a window refuses to close from inside its own close event.
    event->ignore();
    if (!decisionQueued_ && !deciding_) {
        decisionQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                decisionQueued_ = false;
                startDetached(onWindowClose(), "WindowCloseGuard.onWindowClose");
            },
            Qt::QueuedConnection);
    }
    return true;
}

QCoro::Task<void> WindowCloseGuard::onWindowClose()
{
    if (!preventClose_ || deciding_)
        co_return;
    QPointer<WindowCloseGuard> self(this);
    deciding_ = true;
    // A change still on its way to the outbox gets there first, and counts as unsynced below.
    while (OfflineWriteable::changesInFlight() > 0) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        if (!self)
            co_return;
    }
    if (sync_.isOnline() && sync_.unsyncedCount() == 0) {
        try {
            co_await auth_.logout();
        } catch (const std::exception& e) {
            qDebug().noquote() << "WindowCloseGuard: failed to clear session on close:" << e.what();
        } catch (...) {
            qDebug().noquote() << "WindowCloseGuard: failed to clear session on close: unknown error";
        }
    }
    if (!self)
        co_return;
    deciding_ = false;
    if (QPointer<QWidget> window = window_) {
        releasing_ = true;
        window->close();
        if (self)
            releasing_ = false;
    }
}
