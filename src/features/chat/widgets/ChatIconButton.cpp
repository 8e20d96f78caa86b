/*
 * Paints either the normal tool button or a turning ring, depending on busy_. While busy, spin_
 * advances angle_ and asks for a repaint on each tick.
 */
#include "features/chat/widgets/ChatIconButton.h"

#include "core/utils/PlainToolTip.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"

#include <QPainter>

// Only the glyph is stored here; no icon shows until setGlyph() supplies a colour.
ChatIconButton::ChatIconButton(char16_t glyph, const QString& toolTip, QWidget* parent)
    : QToolButton(parent), glyph_(glyph)
{
    setToolTip(plainToolTip(toolTip));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(40, 40);
    setIconSize(QSize(22, 22));
    // 16 ms gives about 60 steps a second.
    spin_.setInterval(16);
    connect(&spin_, &QTimer::timeout, this, [this] {
        angle_ = LoadingIndicator::nextAngle(angle_);
        update();
    });
}

void ChatIconButton::setGlyph(char16_t glyph, const QColor& colour)
{
    glyph_ = glyph;
    colour_ = colour;
    setIcon(MaterialIcon::icon(glyph_, colour_, 22));
}

void ChatIconButton::setBusy(bool busy, int ringSize)
{
    // Repeating the current state does nothing, so a new ringSize is not taken up while already
    // busy.
    if (busy == busy_)
        return;
    busy_ = busy;
    ringSize_ = ringSize;
    busy ? spin_.start() : spin_.stop();
    update();
}

void ChatIconButton::paintEvent(QPaintEvent* event)
{
    if (!busy_) {
        QToolButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the ring: 16 in a 40 wide button starts at 12.
    const QRectF area((width() - ringSize_) / 2.0, (height() - ringSize_) / 2.0, ringSize_, ringSize_);
    LoadingIndicator::paintRing(painter, area, colour_.isValid() ? colour_ : palette().color(QPalette::Text), 2, angle_);
}
