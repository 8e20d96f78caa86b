/*
 * Adds up upward wheel travel at the top of a scroll area and emits refreshRequested() once it
 * reaches the threshold; F5 emits the same signal. Wheel events are only observed and still reach
 * the area.
 */
#include "core/widgets/PullToRefresh.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>

PullToRefresh::PullToRefresh(QAbstractScrollArea* area, QWidget* page) : QObject(area), area_(area)
{
    area->viewport()->installEventFilter(this);
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F5), page ? page : area);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, &PullToRefresh::refreshRequested);
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || !area_ || watched != area_->viewport())
        return QObject::eventFilter(watched, event);
    const auto* wheel = static_cast<QWheelEvent*>(event);
    if (!lastWheel_.isValid() || lastWheel_.elapsed() > gesturePauseMs) {
        pulled_ = 0;
        fired_ = false;
    }
    lastWheel_.start();
    // Touchpad pixels count triple, so 120 pixels reach the 360 that three wheel notches give.
    const int up = wheel->pixelDelta().isNull() ? wheel->angleDelta().y() : wheel->pixelDelta().y() * 3;
    const QScrollBar* bar = area_->verticalScrollBar();
    // Leaving the top or scrolling down restarts the sum, but fired_ stays set until a pause, so
    // one gesture asks once.
    if (up <= 0 || (bar && bar->value() > bar->minimum())) {
        pulled_ = 0;
        return QObject::eventFilter(watched, event);
    }
    pulled_ += up;
    if (!fired_ && pulled_ >= threshold) {
        fired_ = true;
        Q_EMIT refreshRequested();
    }
    return QObject::eventFilter(watched, event);
}
