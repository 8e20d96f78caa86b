/*
 * Builds the card's children once and afterwards changes only what they show. setAnnouncement
 * keeps the current announcement in shown_, fills the labels and shows just the parts that
 * announcement has. The card opens no link and does not close itself: a click emits a signal, and
 * the card stays as it is until setAnnouncement is given none. Colours reach the children through
 * applyColours and the background through paintEvent, both from the current ChatPalette.
 */
#include "features/chat/widgets/ChatAnnouncementCard.h"

#include "core/widgets/AppNetworkImage.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "features/chat/widgets/ChatPalette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t kCampaign = 0xef49;
constexpr char16_t kOpenInNew = 0xe89e;

// The hover shade comes from the base colour: darker(112) divides its brightness by 1.12, so an
// HSV value of 224 drops to about 200.
QString buttonStyle(const QColor& colour)
{
    return QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 8px; "
                          "min-height: 32px; padding: 0px 12px; font-size: 12px; font-weight: 600; }"
                          "QPushButton:hover { background-color: %2; }")
        .arg(colour.name(), colour.darker(112).name());
}

} // namespace

ChatAnnouncementCard::ChatAnnouncementCard(QString baseUrl, QWidget* parent)
    : QFrame(parent), baseUrl_(std::move(baseUrl))
{
    setObjectName(QStringLiteral("chatAnnouncementCard"));
    // paintEvent fills only a rounded shape, so the corners outside it must let the parent show
    // through.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    icon_ = new PlainLabel(this);
    title_ = new PlainLabel(this);
    title_->setObjectName(QStringLiteral("chatAnnouncementTitle"));
    title_->setWordWrap(true);
    QFont titleFont = title_->font();
    titleFont.setPixelSize(13);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("chatAnnouncementClose"));
    close_->setToolTip(QStringLiteral("Close"));
    close_->setAutoRaise(true);
    close_->setCursor(Qt::PointingHandCursor);
    close_->setFixedSize(24, 24);
    close_->setIconSize(QSize(16, 16));
    connect(close_, &QToolButton::clicked, this, &ChatAnnouncementCard::dismissRequested);
    head->addWidget(icon_);
    head->addWidget(title_, 1);
    head->addWidget(close_, 0, Qt::AlignTop);
    outer->addLayout(head);

    banner_ = new AppNetworkImage(QString(), baseUrl_, std::nullopt, 110, ImageFit::cover, AppNetworkImage::defaultFallbackIcon,
                                  Qt::AlignCenter, this);
    banner_->setObjectName(QStringLiteral("chatAnnouncementBanner"));
    banner_->setFixedHeight(110);
    // A banner that cannot be had leaves no gap.
    connect(banner_, &AppNetworkImage::settled, this, [this] {
        if (banner_->state() == AppNetworkImage::State::fallback)
            banner_->hide();
    });
    outer->addSpacing(8);
    outer->addWidget(banner_);

    message_ = new PlainLabel(this);
    message_->setObjectName(QStringLiteral("chatAnnouncementMessage"));
    message_->setWordWrap(true);
    QFont messageFont = message_->font();
    messageFont.setPixelSize(12);
    message_->setFont(messageFont);
    outer->addSpacing(6);
    outer->addWidget(message_);

    buttons_ = new QWidget(this);
    auto* row = new QHBoxLayout(buttons_);
    // The 8 pixel gap above the buttons is a margin inside buttons_, not spacing in the outer
    // layout, so it goes away when the whole row is hidden.
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(8);
    pdf_ = new QPushButton(brochureLabel(), buttons_);
    pdf_->setObjectName(QStringLiteral("chatAnnouncementPdf"));
    // White on a coloured button in either theme, so it is set once here, while applyColours
    // redraws the icons that follow the palette.
    pdf_->setIcon(MaterialIcon::icon(glyph::pictureAsPdf, Qt::white, 16));
    pdf_->setCursor(Qt::PointingHandCursor);
    cta_ = new QPushButton(buttons_);
    cta_->setObjectName(QStringLiteral("chatAnnouncementCta"));
    cta_->setIcon(MaterialIcon::icon(kOpenInNew, Qt::white, 16));
    cta_->setCursor(Qt::PointingHandCursor);
    connect(pdf_, &QPushButton::clicked, this, [this] {
        // The address is read from shown_ at the moment of the click, so this one connection also
        // serves every later announcement. Both optionals are checked before they are
        // dereferenced.
        if (shown_ && shown_->pdfUrl)
            Q_EMIT linkRequested(*shown_->pdfUrl);
    });
    connect(cta_, &QPushButton::clicked, this, [this] {
        if (shown_ && shown_->ctaUrl)
            Q_EMIT linkRequested(*shown_->ctaUrl);
    });
    row->addWidget(pdf_);
    row->addWidget(cta_);
    row->addStretch(1);
    outer->addWidget(buttons_);

    // Must come after the children are built, because it dereferences the icon, the labels and the
    // buttons.
    applyColours();
    // Starts hidden to agree with the empty shown_: a first call of setAnnouncement with none
    // finds no difference and returns at once.
    hide();
}

void ChatAnnouncementCard::setAnnouncement(const std::optional<ChatAnnouncementModel>& announcement)
{
    // An equal announcement changes nothing, so repeated calls do not set the banner's path again.
    if (announcement == shown_)
        return;
    shown_ = announcement;
    if (!shown_) {
        hide();
        return;
    }
    title_->setText(shown_->title);
    message_->setText(shown_->message);
    message_->setVisible(!shown_->message.isEmpty());
    // Made visible before the path is set, because a failed earlier banner may have hidden it. In
    // the opposite order, a fallback reported during setPath would be undone by this line.
    banner_->setVisible(shown_->bannerImageUrl.has_value());
    if (shown_->bannerImageUrl)
        banner_->setPath(*shown_->bannerImageUrl, baseUrl_);
    pdf_->setVisible(shown_->pdfUrl.has_value());
    cta_->setVisible(shown_->ctaUrl.has_value());
    cta_->setText(shown_->ctaLabel);
    // Hidden only when both addresses are absent; with one of them the row stays and holds a
    // single button.
    buttons_->setVisible(shown_->pdfUrl || shown_->ctaUrl);
    show();
}

void ChatAnnouncementCard::applyColours()
{
    const ChatPalette c = ChatPalette::current();
    if (!style_.needsRestyle(c))
        return;
    icon_->setPixmap(MaterialIcon::pixmap(kCampaign, c.amber, 20));
    close_->setIcon(MaterialIcon::icon(glyph::close, c.mutedText, 16));
    title_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ChatPalette::css(c.text)));
    message_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ChatPalette::css(c.text)));
    pdf_->setStyleSheet(buttonStyle(c.pdfRed));
    cta_->setStyleSheet(buttonStyle(c.ctaBlue));
}

void ChatAnnouncementCard::changeEvent(QEvent* event)
{
    // icon_ is null until the constructor creates it, so a change event that arrives earlier skips
    // the restyling.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && icon_)
        applyColours();
    QFrame::changeEvent(event);
}

void ChatAnnouncementCard::paintEvent(QPaintEvent*)
{
    const ChatPalette c = ChatPalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side puts the 1 pixel pen on pixel centres: at a width of 300 the
    // path runs from 0.5 to 299.5 and the border fills whole pixels instead of blurring over two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, c.cardFrom);
    gradient.setColorAt(1, c.cardTo);
    QPainterPath path;
    path.addRoundedRect(box, 14, 14);
    painter.fillPath(path, gradient);
    QColor border = c.amber;
    // Alpha is out of 255, so the border is about 43% opaque on dark and 59% on light.
    border.setAlpha(c.dark ? 110 : 150);
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
}
