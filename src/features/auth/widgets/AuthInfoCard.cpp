/*
 * Builds a clickable card from a button with its own layout: an icon tile, two wrapping text
 * labels and an optional widget at the end. The children only display; the card itself takes the
 * mouse, paints its background and turns the button's click into the stored callback. Sizes come
 * from the layout, so the card follows its texts.
 */
#include "features/auth/widgets/AuthInfoCard.h"

#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ReadingOrder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QColor kBlue(QRgb(0xFF2563EB));

} // namespace

AuthInfoCard::AuthInfoCard(char16_t icon, const QString& title, const QString& subtitle, QWidget* trailing,
                           QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);

    auto* tile = new PlainLabel(this);
    tile->setObjectName(QStringLiteral("authInfoCardIcon"));
    tile->setFixedSize(40, 40);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(MaterialIcon::pixmap(icon, kBlue, 22));
    tile->setStyleSheet(QStringLiteral("background: #FFFFFF; border: 1px solid #DBEAFE; border-radius: 10px;"));
    row->addWidget(tile, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new PlainLabel(title, this);
    title_->setObjectName(QStringLiteral("authInfoCardTitle"));
    title_->setProperty("authRole", QStringLiteral("strong"));
    title_->setWordWrap(true);
    subtitle_ = new PlainLabel(subtitle, this);
    subtitle_->setObjectName(QStringLiteral("authInfoCardSubtitle"));
    subtitle_->setProperty("authRole", QStringLiteral("muted"));
    subtitle_->setWordWrap(true);
    alignToPage(title_);
    alignToPage(subtitle_);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);

    // The card becomes the parent before the loop below runs, so that the loop also reaches this
    // widget and its descendants. Otherwise a press on it would not count as a press on the card.
    if (trailing) {
        trailing->setParent(this);
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(this, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a card without a callback ignores the click.
        if (onTap_)
            onTap_();
    });
}

QString AuthInfoCard::title() const
{
    return title_->text();
}

QString AuthInfoCard::subtitle() const
{
    return subtitle_->text();
}

QSize AuthInfoCard::sizeHint() const
{
    return layout()->sizeHint();
}

QSize AuthInfoCard::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void AuthInfoCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px outline on pixel centres, inside the widget's edge.
    // Pressing darkens the fill, and keyboard focus strengthens only the outline.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(QColor(QRgb(isDown() ? 0xFFE0ECFF : 0xFFEFF6FF)));
    p.setPen(QPen(QColor(QRgb(hasFocus() ? 0xFF93C5FD : 0xFFDBEAFE)), 1));
    p.drawRoundedRect(box, 14, 14);
}
