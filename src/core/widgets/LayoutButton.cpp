/*
 * Sizes a push button by the larger of its own hint and its layout's, in width and height
 * separately; without a layout the plain button's hints stand.
 */
#include "core/widgets/LayoutButton.h"

#include <QLayout>

LayoutButton::LayoutButton(QWidget* parent) : QPushButton(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

QSize LayoutButton::sizeHint() const
{
    const QSize own = QPushButton::sizeHint();
    return layout() ? own.expandedTo(layout()->sizeHint()) : own;
}

QSize LayoutButton::minimumSizeHint() const
{
    const QSize own = QPushButton::minimumSizeHint();
    return layout() ? own.expandedTo(layout()->minimumSize()) : own;
}
