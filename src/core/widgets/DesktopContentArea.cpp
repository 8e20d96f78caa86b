/*
 * Positions one body widget directly, without a layout, and repeats this whenever the box is shown
 * or resized or the watched window is resized. Width limit and side padding switch on together at
 * the window width tested by bounded(), and the size hints use the same test so that they agree
 * with the placement.
 */
#include "core/widgets/DesktopContentArea.h"

#include <QEvent>

DesktopContentArea::DesktopContentArea(QWidget* body, int maxWidth, int horizontalPadding, QWidget* parent)
    : QWidget(parent), body_(body), maxWidth_(maxWidth), padding_(horizontalPadding)
{
    setObjectName(QStringLiteral("desktopContentArea"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (body_)
        body_->setParent(this);
}

bool DesktopContentArea::bounded() const { return window()->width() >= desktopWindowWidth; }

void DesktopContentArea::relayout()
{
    if (!body_)
        return;
    if (!bounded()) {
        body_->setGeometry(rect());
        return;
    }
    // With the defaults and a box 1600 wide, boxWidth is 1400 and left is 100, so the body starts
    // at 132 and is 1336 wide. The qMax keeps the width from going negative when the box is
    // narrower than its two paddings.
    const int boxWidth = qMin(maxWidth_, width());
    const int left = (width() - boxWidth) / 2;
    body_->setGeometry(left + padding_, 0, qMax(0, boxWidth - 2 * padding_), height());
}

QSize DesktopContentArea::sizeHint() const
{
    const QSize hint = body_ ? body_->sizeHint() : QSize();
    return bounded() ? hint + QSize(2 * padding_, 0) : hint;
}

QSize DesktopContentArea::minimumSizeHint() const
{
    const QSize hint = body_ ? body_->minimumSizeHint() : QSize();
    // Adds the padding on both sides, so a body that needs 300 asks for 364 and is not squeezed
    // below its minimum.
    return bounded() ? hint + QSize(2 * padding_, 0) : hint;
}

void DesktopContentArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void DesktopContentArea::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The limit follows the window's width, not this box's: watch the window this box now sits in.
    if (watchedWindow_ != window()) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = window();
        if (watchedWindow_ != this)
            watchedWindow_->installEventFilter(this);
    }
    relayout();
}

bool DesktopContentArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedWindow_ && event->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, event);
}
