/*
 * Places a one-line notice near the foot of a given area, paints its rounded background and takes
 * it away with a single-shot timer. showMessage stores the full text, sets the geometry and then
 * elides, shows, raises and starts the timer. The label holds the cut text, while full_ keeps the
 * whole line so that a resize can cut it afresh.
 */
#include "features/chat/widgets/ChatIncomingBanner.h"

#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "features/chat/widgets/ChatPalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr char16_t kChatBubble = 0xe0ca;
constexpr int kHeight = 48;
constexpr int kMaxWidth = 560;
} // namespace

ChatIncomingBanner::ChatIncomingBanner(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("chatIncomingBanner"));
    setAttribute(Qt::WA_TranslucentBackground);
    const ChatPalette c = ChatPalette::of(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(10);
    icon_ = new PlainLabel(this);
    icon_->setPixmap(MaterialIcon::pixmap(kChatBubble, c.accent, 20));
    label_ = new PlainLabel(this);
    label_->setObjectName(QStringLiteral("chatIncomingBannerText"));
    label_->setStyleSheet(QStringLiteral("color: white; background: transparent; font-size: 13px; font-weight: 600;"));
    row->addWidget(icon_);
    row->addWidget(label_, 1);
    hide_.setSingleShot(true);
    connect(&hide_, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void ChatIncomingBanner::showMessage(const QString& title, const QString& text, const QRect& area)
{
    full_ = title + QStringLiteral(": ") + text;
    // An area 1000 wide gives 560, centred with 220 on either side; an area 400 wide gives 368
    // with 16 on either side.
    const int width = std::min(kMaxWidth, area.width() - 32);
    setGeometry(area.left() + (area.width() - width) / 2, area.bottom() - kHeight - 16, width, kHeight);
    // A message that leaves the size unchanged brings no resize event, so the new text has to be
    // cut here.
    elide();
    show();
    raise();
    // Starting a running timer restarts it, so a second message gets the full time.
    hide_.start(durationMs);
}

void ChatIncomingBanner::elide()
{
    // These numbers repeat the constructor's margins, icon size and spacing and must change with
    // them: a width of 560 leaves 492 for the text.
    const int room = std::max(0, width() - 14 * 2 - 20 - 10);
    label_->setText(label_->fontMetrics().elidedText(full_, Qt::ElideRight, room));
}

void ChatIncomingBanner::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    elide();
}

void ChatIncomingBanner::paintEvent(QPaintEvent*)
{
    const ChatPalette c = ChatPalette::of(false);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(path, c.bannerBackground);
    QColor border = c.accent;
    border.setAlpha(160);
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
}
