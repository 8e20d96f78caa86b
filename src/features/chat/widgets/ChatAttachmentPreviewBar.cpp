/*
 * Shows one chosen attachment and reports a click on its remove button by a signal, without
 * dropping the attachment itself. setAttachment fills the labels and rebuilds the thumbnail only
 * when the bytes have changed or the bar was not visible. The full file name is kept in fullName_,
 * because the label holds a shortened form that has to be worked out again at every resize.
 */
#include "features/chat/widgets/ChatAttachmentPreviewBar.h"

#include "core/utils/PlainToolTip.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "features/chat/widgets/ChatPalette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kThumb = 36;

// Returns a null pixmap when the bytes cannot be decoded, which setAttachment answers with the
// document icon. Otherwise the picture covers the square and is cropped evenly: at ratio 1.5 the
// side is 54, a 400 by 300 picture scales to 72 by 54 and is drawn from x -9.
QPixmap roundedThumbnail(const QByteArray& bytes, qreal ratio)
{
    QImage image;
    if (!image.loadFromData(bytes))
        return {};
    const int side = int(kThumb * ratio);
    const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap out(side, side);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), 6 * ratio, 6 * ratio);
    painter.setClipPath(clip);
    painter.drawImage(QPoint((side - scaled.width()) / 2, (side - scaled.height()) / 2), scaled);
    // Painting has to end before the pixmap is changed and returned.
    painter.end();
    // Set only after painting, so the drawing above works in device pixels. The 54 pixel result
    // then takes up 36 logical pixels.
    out.setDevicePixelRatio(ratio);
    return out;
}

} // namespace

ChatAttachmentPreviewBar::ChatAttachmentPreviewBar(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("chatAttachmentPreview"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(10);
    thumbnail_ = new PlainLabel(this);
    thumbnail_->setObjectName(QStringLiteral("chatAttachmentThumbnail"));
    thumbnail_->setFixedSize(kThumb, kThumb);
    thumbnail_->setAlignment(Qt::AlignCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    name_ = new PlainLabel(this);
    name_->setObjectName(QStringLiteral("chatAttachmentName"));
    QFont nameFont = name_->font();
    nameFont.setPixelSize(13);
    nameFont.setWeight(QFont::DemiBold);
    name_->setFont(nameFont);
    size_ = new PlainLabel(this);
    size_->setObjectName(QStringLiteral("chatAttachmentSize"));
    QFont sizeFont = size_->font();
    sizeFont.setPixelSize(11);
    size_->setFont(sizeFont);
    texts->addWidget(name_);
    texts->addWidget(size_);
    clear_ = new QToolButton(this);
    clear_->setObjectName(QStringLiteral("chatAttachmentClear"));
    clear_->setToolTip(QStringLiteral("Remove attachment"));
    clear_->setAutoRaise(true);
    clear_->setCursor(Qt::PointingHandCursor);
    connect(clear_, &QToolButton::clicked, this, &ChatAttachmentPreviewBar::clearRequested);
    row->addWidget(thumbnail_);
    row->addLayout(texts, 1);
    row->addWidget(clear_);
    applyColours();
    hide();
}

void ChatAttachmentPreviewBar::setAttachment(const std::optional<ChatAttachment>& attachment)
{
    if (!attachment) {
        // Releases the bar's hold on the file's bytes while nothing is shown.
        shownBytes_.clear();
        hide();
        return;
    }
    fullName_ = attachment->fileName.value_or(QStringLiteral("Selected Attachment"));
    // The tool tip carries the whole name, since the label may show it cut.
    name_->setToolTip(plainToolTip(fullName_));
    elideName();
    size_->setText(ChatAttachment::formatFileSize(attachment->size));
    // Compares buffer addresses, not contents, which is cheap however large the file. shownBytes_
    // shares the buffer and keeps it alive, so a new file cannot turn up at the same address. The
    // visibility test forces a thumbnail when the bar reappears, even for empty bytes whose
    // addresses may match.
    if (attachment->bytes.constData() != shownBytes_.constData() || !isVisible()) {
        shownBytes_ = attachment->bytes;
        isImage_ = attachment->isImage();
        QPixmap thumb;
        if (isImage_)
            thumb = roundedThumbnail(attachment->bytes, devicePixelRatioF());
        // Reached by documents and by pictures that could not be decoded.
        if (thumb.isNull())
            thumb = MaterialIcon::pixmap(glyph::description, ChatPalette::current().mutedText, 28);
        thumbnail_->setPixmap(thumb);
    }
    show();
}

void ChatAttachmentPreviewBar::elideName()
{
    // Cutting in the middle keeps the file's extension readable. 120 is set aside for the
    // thumbnail, button, margins and gaps: a bar 400 wide gives the name 280, and one 150 wide
    // gets the minimum of 60.
    name_->setText(name_->fontMetrics().elidedText(fullName_, Qt::ElideMiddle, std::max(60, width() - 120)));
}

void ChatAttachmentPreviewBar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    elideName();
}

void ChatAttachmentPreviewBar::applyColours()
{
    const ChatPalette c = ChatPalette::current();
    // setStyleSheet below sends this widget a StyleChange, which leads back here through
    // changeEvent; this return is what ends that round.
    if (!style_.needsRestyle(c))
        return;
    setStyleSheet(QStringLiteral("QFrame#chatAttachmentPreview { background-color: %1; border-top: 1px solid %2; }"
                                 "QFrame#chatAttachmentPreview QLabel { background: transparent; color: %3; }"
                                 "QLabel#chatAttachmentSize { color: %4; }")
                      .arg(ChatPalette::css(c.surface), ChatPalette::css(c.border), ChatPalette::css(c.text),
                           ChatPalette::css(c.mutedText)));
    clear_->setIcon(MaterialIcon::icon(glyph::close, c.mutedText, 18));
}

void ChatAttachmentPreviewBar::changeEvent(QEvent* event)
{
    // clear_ is null until the constructor creates it, and applyColours dereferences it.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && clear_)
        applyColours();
    QFrame::changeEvent(event);
}
