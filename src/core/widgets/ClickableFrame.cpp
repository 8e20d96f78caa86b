#include "core/widgets/ClickableFrame.h"

#include <QMouseEvent>
#include <QPointer>

ClickableFrame::ClickableFrame(QWidget* parent) : QFrame(parent) { setCursor(Qt::PointingHandCursor); }

void ClickableFrame::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    // The callback may open a page that replaces this one.
    QPointer<ClickableFrame> self(this);
    if (onClick)
        onClick();
    if (self)
        Q_EMIT clicked();
}
