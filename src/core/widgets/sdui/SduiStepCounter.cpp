/*
 * Builds a stepper around one fixed value and reports the neighbouring value when a button is
 * clicked. The constructor does nearly all the work: it settles which buttons are enabled, the
 * label text and what each click sends. Since none of this changes afterwards, a new value or new
 * limits need a new counter. Icon and label colours are also taken at construction, while the box
 * reads the theme at every paint.
 */
#include "core/widgets/sdui/SduiStepCounter.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

// Makes a flat button whose icon has its own picture for the disabled state, so enabling or
// disabling it switches the colour without further code. The parent owns the button.
QToolButton* stepButton(QWidget* parent, char16_t glyph, bool enabled, const QString& name)
{
    const AppTheme theme = currentTheme();
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumSize(28, 28);
    button->setIconSize(QSize(16, 16));
    QIcon icon;
    icon.addPixmap(MaterialIcon::pixmap(glyph, theme.strongText(), 16), QIcon::Normal);
    // A muted grey for a step that is not possible.
    icon.addPixmap(MaterialIcon::pixmap(glyph, QColor(0x9E, 0x9E, 0x9E), 16), QIcon::Disabled);
    button->setIcon(icon);
    button->setEnabled(enabled);
    return button;
}

} // namespace

SduiStepCounter::SduiStepCounter(int value, std::function<void(int)> onChanged, int minimum, int maximum, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sduiStepCounter"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(2);
    // The limits are inclusive: from 1 to 5, the value 1 disables minus, 5 disables plus, and 3
    // leaves both enabled. A value outside the range can only be stepped back towards it.
    minus_ = stepButton(this, 0xe15b /* remove */, minimum < value, QStringLiteral("sduiStepMinus"));
    plus_ = stepButton(this, 0xe145 /* add */, value < maximum, QStringLiteral("sduiStepPlus"));
    label_ = new PlainLabel(QString::number(value), this);
    label_->setObjectName(QStringLiteral("sduiStepValue"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setMinimumWidth(24);
    label_->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 600; color: %1;").arg(currentTheme().strongText().name()));
    row->addWidget(minus_);
    row->addWidget(label_);
    row->addWidget(plus_);
    // An empty function would throw when called, so nothing is connected then; the buttons still
    // look enabled as the limits allow.
    if (onChanged) {
        // The value is captured as a copy, so clicks do not add up: two clicks on minus at 3 both
        // report 2 unless the owner has replaced the counter in between.
        connect(minus_, &QToolButton::clicked, this, [onChanged, value] { onChanged(value - 1); });
        connect(plus_, &QToolButton::clicked, this, [onChanged, value] { onChanged(value + 1); });
    }
}

void SduiStepCounter::paintEvent(QPaintEvent*)
{
    const bool dark = currentTheme().brightness() == Brightness::dark;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Qt limits a corner radius to half the side, so a box about 30 px high gets half-circle ends;
    // only from about 40 px does the radius of 20 apply in full.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    painter.fillPath(path, dark ? QColor(0x1E, 0x29, 0x3B) : QColor(Qt::white));
    painter.setPen(QPen(dark ? QColor(0x33, 0x41, 0x55) : QColor(0xCB, 0xD5, 0xE1), 1));
    painter.drawPath(path);
}
