/*
 * Keeps the layout items in a list and sends both height queries and real placement to the
 * subclass's single layout pass.
 */
#include "core/sdui/widgets/SduiMeasuredLayout.h"

SduiMeasuredLayout::SduiMeasuredLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

SduiMeasuredLayout::~SduiMeasuredLayout()
{
    // QLayout leaves deleting items to its subclasses. takeAt() shortens the list each time, which
    // ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void SduiMeasuredLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

QLayoutItem* SduiMeasuredLayout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* SduiMeasuredLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int SduiMeasuredLayout::heightForWidth(int width) const
{
    // Only the width matters when measuring, so the height is 0.
    return layoutAt(QRect(0, 0, width, 0), false);
}

void SduiMeasuredLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    layoutAt(rect, true);
}
