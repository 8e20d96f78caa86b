/*
 * A button that leaves its look to a painter function and its size to its layout. Without a layout
 * the size methods fall back to plain defaults.
 */
#include "core/sdui/widgets/SduiTapArea.h"

#include <QLayout>
#include <QPainter>

SduiTapArea::SduiTapArea(Painter painter, QWidget* parent) : QAbstractButton(parent), painter_(std::move(painter))
{
}

void SduiTapArea::finish()
{
    // The search covers nested children too, but only those that exist now; a child added later
    // would still take the mouse.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize SduiTapArea::sizeHint() const
{
    return layout() ? layout()->totalSizeHint() : QAbstractButton::sizeHint();
}

QSize SduiTapArea::minimumSizeHint() const
{
    return layout() ? layout()->totalMinimumSize() : QSize(0, 0);
}

bool SduiTapArea::hasHeightForWidth() const
{
    return layout() && layout()->hasHeightForWidth();
}

int SduiTapArea::heightForWidth(int width) const
{
    // In Qt, -1 means that height does not depend on width.
    return layout() ? layout()->totalHeightForWidth(width) : -1;
}

void SduiTapArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (painter_)
        painter_(painter, rect(), *this);
}
