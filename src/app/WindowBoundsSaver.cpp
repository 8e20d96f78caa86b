/*
 * Writes a window's bounds to the preferences once it has gone settleMs without a move or resize.
 * The event filter restarts the countdown, and its tick saves through a detached task.
 */
#include "app/WindowBoundsSaver.h"

#include "core/storage/AppPreferences.h"
#include "core/utils/Detached.h"
#include "core/utils/Ticker.h"

#include <QDebug>
#include <QEvent>
#include <QWidget>

#include <exception>

namespace {

QCoro::Task<void> persist(AppPreferences& preferences, QRectF bounds)
{
    // Caught here, so a failed write is only logged and the next gesture writes again.
    try {
        co_await preferences.saveWindowBounds(bounds);
    } catch (const std::exception& e) {
        qDebug().noquote() << "DesktopWindow: could not persist bounds:" << e.what();
    }
}

} // namespace

WindowBoundsSaver::WindowBoundsSaver(QWidget& window, AppPreferences& preferences)
    : QObject(&window), window_(window), preferences_(preferences), countdown_(Ticker::create())
{
    connect(countdown_.get(), &Ticker::tick, this, [this] {
        countdown_->stop(); // once per gesture
        save();
    });
    window.installEventFilter(this);
}

WindowBoundsSaver::~WindowBoundsSaver() = default;

QRectF WindowBoundsSaver::boundsOf(const QWidget& window)
{
    return QRectF(QPointF(window.pos()), QSizeF(window.size()));
}

bool WindowBoundsSaver::eventFilter(QObject* watched, QEvent* event)
{
    // Events at 0, 400 and 900 ms give one write, at about 1500 ms.
    if (watched == &window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        countdown_->start(settleMs); // restarts a pending one
    return QObject::eventFilter(watched, event);
}

void WindowBoundsSaver::save()
{
    // The bounds are copied now, so a move during the write does not alter them.
    startDetached(persist(preferences_, boundsOf(window_)), "DesktopWindow: could not persist bounds");
}
