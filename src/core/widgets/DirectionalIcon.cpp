/*
 * Puts an icon on a label or button and mirrors it for right-to-left layouts. Attaching finds or
 * creates one helper object that is a child of the widget, stores the left-to-right artwork in it
 * and draws at once. The helper also filters the widget's events and draws again on each layout
 * direction change.
 */
#include "core/widgets/DirectionalIcon.h"

#include "core/widgets/MirroredIconEngine.h"
#include "core/widgets/ReadingOrder.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>

void DirectionalIcon::attach(QLabel* label, const QPixmap& pixmap)
{
    if (!label)
        return;
    DirectionalIcon* icon = on(label);
    icon->pixmap_ = pixmap;
    icon->apply();
}

void DirectionalIcon::attach(QAbstractButton* button, const QIcon& icon)
{
    if (!button)
        return;
    DirectionalIcon* directional = on(button);
    directional->icon_ = icon;
    directional->apply();
}

DirectionalIcon* DirectionalIcon::on(QWidget* widget)
{
    // The cast is dynamic_cast because the class has no Q_OBJECT macro, which qobject_cast needs.
    for (QObject* child : widget->children()) {
        if (auto* existing = dynamic_cast<DirectionalIcon*>(child))
            return existing;
    }
    return new DirectionalIcon(widget);
}

DirectionalIcon::DirectionalIcon(QWidget* widget) : QObject(widget), widget_(widget)
{
    widget->installEventFilter(this);
}

bool DirectionalIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget_ && event->type() == QEvent::LayoutDirectionChange)
        apply();
    return QObject::eventFilter(watched, event);
}

void DirectionalIcon::apply()
{
    // Each draw starts from the stored original, so repeated direction changes never mirror an
    // already mirrored image.
    const Qt::LayoutDirection direction = widget_->layoutDirection();
    if (auto* label = qobject_cast<QLabel*>(widget_))
        label->setPixmap(pointingAlong(pixmap_, direction));
    else if (auto* button = qobject_cast<QAbstractButton*>(widget_))
        button->setIcon(direction == Qt::RightToLeft ? QIcon(new MirroredIconEngine(icon_)) : icon_);
}
