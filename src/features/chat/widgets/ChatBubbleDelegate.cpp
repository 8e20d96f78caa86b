/*
 * Sizes and paints one message row of the conversation. Both sizeHint and paint take their
 * geometry from layoutFor, which computes a ChatBubbleLayout from the message, its ownership and
 * rowWidth_, so the height given to the view and the drawn boxes agree. The layout is computed
 * afresh at each call. Painting goes from back to front: shadow, bubble, sender, attachment, text,
 * footer and reaction chips, with pictures taken from the image store.
 */
#include "features/chat/widgets/ChatBubbleDelegate.h"

#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "features/chat/ChatMessageListModel.h"
#include "features/chat/widgets/ChatImageStore.h"
#include "features/chat/widgets/ChatPalette.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr char16_t kVerified = 0xef76;
constexpr char16_t kZoomIn = 0xe8ff;
constexpr char16_t kBrokenImage = 0xe3ad;

// Null when the index is invalid or belongs to another kind of model, such as a proxy; the callers
// check for that.
const ChatMessageListModel* listOf(const QModelIndex& index)
{
    return qobject_cast<const ChatMessageListModel*>(index.model());
}

// The box's height also chooses the glyph's size. Font and pen are restored, so a caller may set
// its font, draw an icon and go on with its text.
void drawIcon(QPainter* p, char16_t glyph, const QColor& colour, const QRect& box)
{
    p->save();
    p->setFont(MaterialIcon::font(box.height()));
    p->setPen(colour);
    p->drawText(box, Qt::AlignCenter, MaterialIcon::text(glyph));
    p->restore();
}

void drawPicture(QPainter* p, const QImage& image, const QRect& box)
{
    // Cover: fill the box, cropping what sticks out, centred.
    const QSize scaled = image.size().scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    // The +1 makes up for QRect::center() rounding down on even sizes. A 400 by 200 picture in a
    // 240 by 180 box at 0,0 scales to 360 by 180; the centre is 119,89, so the target starts at
    // -60,0 and 60 pixels are cropped on either side.
    const QRect target(box.center().x() - scaled.width() / 2 + 1, box.center().y() - scaled.height() / 2 + 1,
                       scaled.width(), scaled.height());
    QPainterPath clip;
    clip.addRoundedRect(box, 8, 8);
    p->save();
    p->setClipPath(clip);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    p->drawImage(target, image);
    p->restore();
}

} // namespace

ChatBubbleDelegate::ChatBubbleDelegate(ChatImageStore& images, QObject* parent)
    : QStyledItemDelegate(parent), images_(images)
{
}

ChatBubbleLayout ChatBubbleDelegate::layoutFor(const QModelIndex& index) const
{
    const ChatMessageListModel* model = listOf(index);
    if (!model || !index.isValid())
        return {};
    return ChatBubbleLayout::compute(model->at(index.row()), model->isOwn(index.row()), rowWidth_);
}

QSize ChatBubbleDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // The width comes from rowWidth_ and not from the option, so text is wrapped for the same
    // width here and in paint.
    return QSize(rowWidth_, layoutFor(index).height);
}

void ChatBubbleDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ChatMessageListModel* model = listOf(index);
    if (!model)
        return;
    const ChatMessageModel& m = model->at(index.row());
    const ChatBubbleLayout l = layoutFor(index);
    const ChatPalette c = ChatPalette::current();
    // A message of one's own keeps the own colours, even if it counts as platform support.
    const bool support = !l.own && m.isPlatformSupport();

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The layout's boxes are relative to the row's top left corner; after this shift they can be
    // used as they are.
    p->translate(option.rect.topLeft());

    const QRectF bubble = QRectF(l.bubble).adjusted(0.5, 0.5, -0.5, -0.5);
    // The shadow goes under the bubble, 1.5 pixels lower, so only its bottom edge shows. A palette
    // with a fully transparent shadow skips the work.
    if (!l.own && c.shadow.alpha() > 0) {
        QPainterPath shadow;
        shadow.addRoundedRect(bubble.translated(0, 1.5), ChatBubbleLayout::radius, ChatBubbleLayout::radius);
        p->fillPath(shadow, c.shadow);
    }
    QPainterPath shape;
    shape.addRoundedRect(bubble, ChatBubbleLayout::radius, ChatBubbleLayout::radius);
    p->fillPath(shape, l.own ? c.ownBubble : support ? c.supportBubble : c.otherBubble);
    if (!l.own) {
        p->setPen(QPen(support ? c.supportBorder : c.otherBorder, 1));
        p->drawPath(shape);
    }
    const QColor textColour = l.own ? c.ownText : c.text;

    if (!l.sender.isEmpty()) {
        p->setFont(ChatBubbleLayout::senderFont());
        p->setPen(support ? c.verified : c.mutedText);
        QRect used;
        p->drawText(l.sender, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    QFontMetrics(p->font()).elidedText(l.senderText, Qt::ElideRight, l.sender.width()), &used);
        // used is the rectangle the name really took, so the badge follows 4 pixels after the text
        // and not at the end of the sender box.
        if (support)
            drawIcon(p, kVerified, c.verified, QRect(used.right() + 4, l.sender.center().y() - 6, 12, 12));
    }

    if (!l.attachment.isEmpty()) {
        const QRect box = l.attachment;
        switch (m.attachmentKind()) {
        case ChatMessageModel::AttachmentKind::image: {
            // Dereferencing the address relies on the image kind occurring only when the message
            // has one.
            const ChatImageStore::State state = images_.state(*m.attachmentUrl);
            QPainterPath frame;
            frame.addRoundedRect(QRectF(box), 8, 8);
            // The tile is painted in every state: it is all that shows while the picture is
            // neither loaded nor failed.
            p->fillPath(frame, c.tile);
            if (state == ChatImageStore::State::loaded) {
                drawPicture(p, images_.image(*m.attachmentUrl), box);
                // The badge that invites a click to enlarge.
                p->setFont(ChatBubbleLayout::timeFont());
                const QString label = enlargeLabel();
                // Icon 14, gap 4, the label, and 6 of padding at each end. A label 60 wide gives
                // 90: the text starts at 24, ends at 84 and leaves 6. The label is measured with
                // the painter's font, so the time font has to be set first.
                const int w = 14 + 4 + QFontMetrics(p->font()).horizontalAdvance(label) + 12;
                const QRect badge(box.right() - w - 6, box.bottom() - 22 - 6, w, 22);
                QPainterPath pill;
                pill.addRoundedRect(QRectF(badge), 11, 11);
                p->fillPath(pill, QColor(0, 0, 0, 140));
                drawIcon(p, kZoomIn, Qt::white, QRect(badge.left() + 6, badge.top() + 4, 14, 14));
                p->setPen(Qt::white);
                p->drawText(badge.adjusted(24, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, label);
            } else if (state == ChatImageStore::State::failed) {
                // The icon's centre lies 12 above the middle of the box. Moving the top of the
                // text area down by 40 puts the caption's centre 20 below the middle, so the two
                // do not overlap.
                drawIcon(p, kBrokenImage, c.mutedText, QRect(box.center().x() - 14, box.center().y() - 26, 28, 28));
                p->setFont(ChatBubbleLayout::timeFont());
                p->setPen(l.own ? c.ownText : c.mutedText);
                p->drawText(box.adjusted(0, 40, 0, 0), Qt::AlignCenter, imageFailedText());
            }
            break;
        }
        case ChatMessageModel::AttachmentKind::pdf:
        case ChatMessageModel::AttachmentKind::file: {
            const bool pdf = m.attachmentKind() == ChatMessageModel::AttachmentKind::pdf;
            QPainterPath tile;
            tile.addRoundedRect(QRectF(box), 8, 8);
            // On an own bubble a faint white layer lightens the bubble's colour instead of
            // covering it.
            p->fillPath(tile, l.own ? QColor(255, 255, 255, 40) : c.tile);
            drawIcon(p, pdf ? glyph::pictureAsPdf : glyph::description, pdf ? c.pdfRed : (l.own ? c.ownText : c.mutedText),
                     QRect(box.left() + 10, box.center().y() - 14, 28, 28));
            // 46 is the icon's offset of 10, its width of 28 and a gap of 8.
            const QRect textArea = box.adjusted(46, 6, -8, -6);
            p->setFont(ChatBubbleLayout::tileFont());
            p->setPen(textColour);
            const QFontMetrics fm(p->font());
            // Cut in the middle, so that the start of the name and its extension both stay
            // visible.
            const QString name = fm.elidedText(ChatBubbleLayout::tileName(m), Qt::ElideMiddle, textArea.width());
            if (pdf) {
                // A PDF has two lines, the name at the bottom of the upper half and the hint at
                // the top of the lower half; other files have only the name, centred.
                p->drawText(QRect(textArea.left(), textArea.top(), textArea.width(), textArea.height() / 2),
                            Qt::AlignLeft | Qt::AlignBottom, name);
                p->setFont(ChatBubbleLayout::timeFont());
                p->setPen(l.own ? c.ownText : c.accent);
                p->drawText(QRect(textArea.left(), textArea.center().y() + 2, textArea.width(), textArea.height() / 2),
                            Qt::AlignLeft | Qt::AlignTop, pdfHint());
            } else {
                p->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, name);
            }
            break;
        }
        case ChatMessageModel::AttachmentKind::none:
            break;
        }
    }

    if (!l.text.isEmpty()) {
        p->setFont(ChatBubbleLayout::textFont());
        p->setPen(textColour);
        // Dereferencing the message relies on the layout giving a text box only when there is one.
        // Font and flags come from ChatBubbleLayout like the box itself; others could wrap the
        // lines differently and overflow it.
        p->drawText(l.text, ChatBubbleLayout::textFlags(), *m.message);
    }

    {
        QFont time = ChatBubbleLayout::timeFont();
        QFont bold = time;
        bold.setBold(true);
        // Measured in bold because the checks are drawn in bold; the plain font could give too
        // small a width.
        const int checksWidth = l.own ? QFontMetrics(bold).horizontalAdvance(ChatBubbleLayout::checks()) : 0;
        QRect timeBox = l.footer;
        if (l.own) {
            p->setFont(bold);
            p->setPen(c.checks);
            p->drawText(l.footer, Qt::AlignRight | Qt::AlignVCenter, ChatBubbleLayout::checks());
            // Keeps the time clear of the checks: with the footer's right edge at 200 and checks
            // 14 wide, the time ends at 182. On other people's messages it uses the whole footer.
            timeBox.setRight(l.footer.right() - checksWidth - 4);
        }
        if (!l.timeText.isEmpty()) {
            p->setFont(time);
            p->setPen(l.own ? c.ownTime : c.mutedText);
            p->drawText(timeBox, Qt::AlignRight | Qt::AlignVCenter, l.timeText);
        }
    }

    for (const ChatBubbleLayout::Chip& chip : l.chips) {
        QPainterPath pill;
        pill.addRoundedRect(QRectF(chip.rect).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p->fillPath(pill, c.chip);
        p->setPen(QPen(c.chipBorder, 1));
        p->drawPath(pill);
        p->setFont(ChatBubbleLayout::chipFont());
        p->setPen(c.text);
        const QRect inner = chip.rect.adjusted(8, 0, -8, 0);
        QRect used;
        // Emoji and count have different fonts, so the emoji is drawn first and its real width
        // places the count. With the chip at x 10 and an emoji 16 wide, the inner box starts at 18
        // and the count at 38.
        p->drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, chip.emoji, &used);
        p->setFont(ChatBubbleLayout::chipCountFont());
        p->drawText(inner.adjusted(used.width() + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, chip.count);
    }
    // Undoes the shift and the render hint; the view uses the same painter for the next rows.
    p->restore();
}
