/*
 * Swaps the button's label for a turning ring while it is busy. setBusy() blanks the text,
 * disables the button and starts a timer that advances angle_ and requests a repaint, and
 * paintEvent() draws the ring over the ordinary button. The caller's enabled wish is kept apart in
 * actionEnabled_, so it survives a busy spell.
 */
#include "core/widgets/ProgressButton.h"

#include "core/widgets/LoadingIndicator.h"

#include <QPainter>

ProgressButton::ProgressButton(const QString& text, QWidget* parent, int ringSize)
    : QPushButton(text, parent), label_(text), ringSize_(ringSize)
{
    setCursor(Qt::PointingHandCursor);
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this] {
        angle_ = LoadingIndicator::nextAngle(angle_);
        update();
    });
}

void ProgressButton::setBusy(bool busy)
{
    // A repeated setBusy(true) must stop here, or the pinned width would be stored as the idle
    // minimum and never be undone.
    if (busy_ == busy)
        return;
    busy_ = busy;
    // The label goes while the ring shows; the width it had stays, so a row of buttons does not jump.
    if (busy) {
        idleMinimumWidth_ = minimumWidth();
        setMinimumWidth(width());
    } else {
        setMinimumWidth(idleMinimumWidth_);
    }
    setText(busy ? QString() : label_);
    setAccessibleDescription(busy ? QStringLiteral("Working") : QString());
    setEnabled(!busy && actionEnabled_);
    if (busy)
        timer_.start();
    else
        timer_.stop();
}

void ProgressButton::setActionEnabled(bool enabled)
{
    actionEnabled_ = enabled;
    setEnabled(!busy_ && actionEnabled_);
}

void ProgressButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!busy_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF ring((width() - ringSize_) / 2.0, (height() - ringSize_) / 2.0, ringSize_, ringSize_);
    // Flat buttons and those with a variant take the highlight colour.
    const bool filled = property("variant").toString().isEmpty() && !isFlat();
    LoadingIndicator::paintRing(p, ring, filled ? QColor(Qt::white) : palette().color(QPalette::Highlight), 2.0,
                                angle_);
}
