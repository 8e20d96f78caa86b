#include "core/widgets/DirectionalIcon.h"

#include "core/widgets/ReadingOrder.h"

#include <QAbstractButton>
#include <QEvent>
#include <QIcon>
#include <QLabel>

void DirectionalIcon::attach(QLabel* label, const QPixmap& pixmap)
{
    if (label)
        new DirectionalIcon(label, pixmap);
}

void DirectionalIcon::attach(QAbstractButton* button, const QPixmap& pixmap)
{
    if (button)
        new DirectionalIcon(button, pixmap);
}

DirectionalIcon::DirectionalIcon(QWidget* widget, const QPixmap& pixmap)
    : QObject(widget), widget_(widget), pixmap_(pixmap)
{
    widget->installEventFilter(this);
    apply();
}

bool DirectionalIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget_ && event->type() == QEvent::LayoutDirectionChange)
        apply();
    return QObject::eventFilter(watched, event);
}

void DirectionalIcon::apply()
{
    const QPixmap turned = pointingAlong(pixmap_, widget_->layoutDirection());
    if (auto* label = qobject_cast<QLabel*>(widget_))
        label->setPixmap(turned);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget_))
        button->setIcon(QIcon(turned));
}
