/*
 * Draws and drives a selectable card. Child labels hold the icon and the texts, while the
 * background, border and focus ring are painted by the card itself. A selection change switches
 * the label colours at once through restyle(), and starts a fade whose steps only repaint;
 * paintEvent() asks selection() how far the fade has come. Mouse and keyboard merely emit
 * `clicked`: the card does not select itself, so its owner must answer with setSelected().
 */
#include "features/auth/widgets/StoreTypeCard.h"

#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

const QColor kIdleBackground(0xF8, 0xFA, 0xFC);
const QColor kIdleBorder(0xCB, 0xD5, 0xE1);
const QColor kIdleIcon(0x64, 0x74, 0x8B);
const QColor kTitle(0x0F, 0x17, 0x2A);
const QColor kSubtitle(0x64, 0x74, 0x8B);

// Mixes each channel linearly: `t` = 0 gives `a`, 1 gives `b`. With white, a red channel of 124
// and t = 0.10, the result is 255 - 13.1, about 242.
QColor blend(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// The primary colour at 10 %, flattened on white so that the card stays opaque.
QColor tint(const QColor& primary) { return blend(Qt::white, primary, 0.10); }

} // namespace

StoreTypeCard::StoreTypeCard(SduiIconRegistry::Icon icon, const QString& title, const QString& subtitle,
                             QWidget* parent)
    : QWidget(parent), icon_(std::move(icon))
{
    // Keyboard focus by Tab or click is what lets keyPressEvent() receive anything.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(4);
    iconLabel_ = new PlainLabel(this);
    iconLabel_->setObjectName(QStringLiteral("storeTypeIcon"));
    title_ = new PlainLabel(title, this);
    title_->setObjectName(QStringLiteral("storeTypeTitle"));
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    title_->setWordWrap(true);
    subtitle_ = new PlainLabel(subtitle, this);
    subtitle_->setObjectName(QStringLiteral("storeTypeSubtitle"));
    QFont small = subtitle_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    subtitle_->setFont(small);
    subtitle_->setWordWrap(true);
    // A hidden label takes no room in the column, so a card without a subtitle has no gap under
    // its title.
    subtitle_->setVisible(!subtitle.isEmpty());
    column->addWidget(iconLabel_);
    column->addWidget(title_);
    column->addWidget(subtitle_);
    // Keeps the content at the top when the card is stretched higher than it needs, as beside a
    // taller neighbour.
    column->addStretch();

    fade_.setDuration(150);
    // The animated value is used directly as the blend weight: 0 is the idle look, 1 the selected
    // one.
    fade_.setStartValue(0.0);
    fade_.setEndValue(1.0);
    connect(&fade_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // Reads all three labels, so it has to come after they are created.
    restyle();
}

QString StoreTypeCard::title() const { return title_->text(); }
QString StoreTypeCard::subtitle() const { return subtitle_->text(); }

void StoreTypeCard::setSelected(bool selected)
{
    // Without this check, setting the same state again would replay the fade.
    if (selected == selected_)
        return;
    selected_ = selected;
    // start() does nothing on a running animation, hence the stop. From the stopped state it
    // begins at 0 going forward and at 1 going backward, so a change in mid-fade plays a full fade
    // instead of continuing from the current shade.
    fade_.stop();
    fade_.setDirection(selected ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    fade_.start();
    restyle();
}

void StoreTypeCard::setPrimary(const QColor& primary)
{
    primary_ = primary;
    restyle();
}

// At rest the flag decides, so the look is right even before any fade has run.
double StoreTypeCard::selection() const
{
    if (fade_.state() == QAbstractAnimation::Running)
        return fade_.currentValue().toDouble();
    return selected_ ? 1.0 : 0.0;
}

void StoreTypeCard::restyle()
{
    const QColor iconColour = selected_ ? primary_ : kIdleIcon;
    // The colour is part of the pixmap, so the icon has to be rendered again for each change of
    // colour.
    iconLabel_->setPixmap(MaterialIcon::pixmap(icon_, iconColour, 26));
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, selected_ ? primary_ : kTitle);
    title_->setPalette(titlePalette);
    QPalette subtitlePalette = subtitle_->palette();
    subtitlePalette.setColor(QPalette::WindowText, kSubtitle);
    subtitle_->setPalette(subtitlePalette);
    update();
}

void StoreTypeCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = selection();
    // Grows from 1.2 to 2.0 with the fade, 1.6 at half way. The box is inset by half of it because
    // a pen is centred on its path; otherwise the outer half of the border would be cut off at the
    // widget's edge.
    const double borderWidth = 1.2 + (2.0 - 1.2) * t;
    const QRectF box = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    QPainterPath path;
    path.addRoundedRect(box, 12, 12);
    p.fillPath(path, blend(kIdleBackground, tint(primary_), t));
    p.setPen(QPen(blend(kIdleBorder, primary_, t), borderWidth));
    p.drawPath(path);
    if (hasFocus()) {
        QColor ring = primary_;
        ring.setAlphaF(0.35f);
        p.setPen(QPen(ring, 1, Qt::DashLine));
        // Radius 9 is the card's 12 less the inset of 3, which keeps the ring parallel to the
        // border in the corners.
        p.drawRoundedRect(box.adjusted(3, 3, -3, -3), 9, 9);
    }
}

void StoreTypeCard::mouseReleaseEvent(QMouseEvent* event)
{
    // The release still arrives here when the pointer was dragged off the card, so the position
    // check lets the user abandon a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}

void StoreTypeCard::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT clicked();
        // Returning without the base class keeps the event accepted, so the parent does not handle
        // the same key as well.
        return;
    }
    QWidget::keyPressEvent(event);
}
