#include "core/widgets/ProgressButton.h"

#include "core/widgets/LoadingIndicator.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
constexpr int kRing = 20;
constexpr qreal kStroke = 2;
} // namespace

ProgressButton::ProgressButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    spin_.setInterval(16);
    connect(&spin_, &QTimer::timeout, this, [this] {
        angle_ = LoadingIndicator::nextAngle(angle_);
        update();
    });
}

void ProgressButton::setBusy(bool busy)
{
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy) {
        enabledBefore_ = isEnabled();
        setEnabled(false);
        spin_.start();
    } else {
        spin_.stop();
        setEnabled(enabledBefore_);
    }
    update();
}

void ProgressButton::paintEvent(QPaintEvent* event)
{
    if (!busy_) {
        QPushButton::paintEvent(event);
        return;
    }
    // The button's own face without its label and icon, then the ring where they were.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRectF area(width() / 2.0 - kRing / 2.0, height() / 2.0 - kRing / 2.0, kRing, kRing);
    LoadingIndicator::paintRing(painter, area, ringColor_, kStroke, angle_);
}
