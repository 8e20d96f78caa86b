/*
 * Maps a value from 0 to the maximum linearly onto a bar. Painting and mouse input share
 * barRect(), so the thumb lands under the pointer. User input goes through moveTo(), which clamps
 * by way of setValue() and emits valueChanged; setValue() alone is silent, so an owner can set it
 * in answer to the signal without a loop.
 */
#include "core/sdui/widgets/SduiHsvSlider.h"

#include "core/widgets/CurrentTheme.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kHeaderHeight = 20;
constexpr int kAreaHeight = 38;
// Keeps the thumb, 9 pixels in radius plus its outline, inside the widget at both ends of the bar.
constexpr int kTrackInset = 12;
} // namespace

SduiHsvSlider::SduiHsvSlider(const QString& label, double value, double maximum, std::vector<QColor> track, QWidget* parent)
    : QWidget(parent), label_(label), value_(std::clamp(value, 0.0, maximum)), maximum_(maximum), track_(std::move(track))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(kHeaderHeight + kAreaHeight);
    setAccessibleName(label_);
    setAccessibleDescription(label_ + u' ' + readoutText());
}

QString SduiHsvSlider::readout(double value, double maximum)
{
    // The maximum picks the unit: 0.456 of 1 reads 46%, while 359.6 of 360 reads 360°.
    if (maximum == 1.0)
        return QString::number(std::lround(value * 100)) + u'%';
    return QString::number(std::lround(value)) + QChar(0x00B0);
}

QSize SduiHsvSlider::sizeHint() const
{
    return QSize(320, kHeaderHeight + kAreaHeight);
}

void SduiHsvSlider::setTrack(std::vector<QColor> track)
{
    track_ = std::move(track);
    update();
}

void SduiHsvSlider::setValue(double value)
{
    value_ = std::clamp(value, 0.0, maximum_);
    setAccessibleDescription(label_ + u' ' + readoutText());
    update();
}

void SduiHsvSlider::moveTo(double value)
{
    setValue(value);
    // Reports the clamped value, also when a move past an end leaves it unchanged.
    Q_EMIT valueChanged(value_);
}

QRectF SduiHsvSlider::barRect() const
{
    return QRectF(kTrackInset, kHeaderHeight + (kAreaHeight - 10) / 2.0, width() - 2 * kTrackInset, 10);
}

void SduiHsvSlider::moveToX(qreal x)
{
    const QRectF bar = barRect();
    if (bar.width() <= 0)
        return;
    // In a widget 320 wide the bar runs from 12 to 308, so x = 160 is halfway: 180 of 360. A drag
    // may leave the bar; setValue() clamps the result.
    moveTo((x - bar.left()) / bar.width() * maximum_);
}

void SduiHsvSlider::mousePressEvent(QMouseEvent* event)
{
    moveToX(event->position().x());
}

void SduiHsvSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        moveToX(event->position().x());
}

void SduiHsvSlider::keyPressEvent(QKeyEvent* event)
{
    // One key press moves the readout by one unit. Other keys go to the base class, so the dialog
    // can still use them.
    const double step = maximum_ == 1.0 ? 0.01 : 1.0;
    if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Up)
        moveTo(value_ + step);
    else if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Down)
        moveTo(value_ - step);
    else
        QWidget::keyPressEvent(event);
}

void SduiHsvSlider::paintEvent(QPaintEvent*)
{
    const AppTheme theme = currentTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont bold = font();
    bold.setPixelSize(13);
    bold.setWeight(QFont::DemiBold);
    painter.setFont(bold);
    painter.setPen(theme.strongText());
    const QRect header(0, 0, width(), kHeaderHeight);
    painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, label_);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(12);
    painter.setFont(mono);
    painter.setPen(theme.secondaryText());
    painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter, readoutText());

    const QRectF bar = barRect();
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    // Colours are spread evenly, three of them at 0, 0.5 and 1; a single one sits at 0, which
    // avoids dividing by zero.
    for (std::size_t i = 0; i < track_.size(); ++i)
        gradient.setColorAt(track_.size() == 1 ? 0.0 : double(i) / double(track_.size() - 1), track_[i]);
    painter.setBrush(gradient);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    painter.drawRoundedRect(bar, 5, 5);

    const qreal x = bar.left() + bar.width() * (maximum_ > 0 ? value_ / maximum_ : 0);
    painter.setBrush(theme.strongText());
    painter.setPen(QPen(theme.surface(), 2));
    painter.drawEllipse(QPointF(x, bar.center().y()), 9, 9);
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(theme.colorScheme().primary, 1.5));
        painter.drawEllipse(QPointF(x, bar.center().y()), 12, 12);
    }
}
