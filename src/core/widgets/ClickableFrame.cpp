#include "core/widgets/ClickableFrame.h"

#include <QMouseEvent>
#include <QPointer>

ClickableFrame::ClickableFrame(QWidget* parent) : QFrame(parent) { setCursor(Qt::PointingHandCursor); }

void ClickableFrame::mousePressEvent(QMouseEvent* event)
{
    // Taking the press makes the frame receive the release, also when a label inside it was pressed.
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QFrame::mousePressEvent(event);
}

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
