/*
 * Computes where each part of a message bubble goes and picks the fonts it is measured with.
 * compute() works in two passes: first it finds the inner width from the widest part, then it
 * stacks the parts downwards with a running y that ends as the row height. The fonts and
 * textFlags() used for measuring have to be the ones used for drawing, or text will no longer fit
 * its rectangle.
 */
#include "features/chat/widgets/ChatBubbleLayout.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>
#include <QStringList>

namespace {

const QString kEmojiFamily = QStringLiteral("Noto Color Emoji");

// The emoji family is added last because withEmoji() looks up the family from the finished font.
QFont sized(int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont f;
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return ChatBubbleLayout::withEmoji(f);
}

constexpr int kPictureWidth = 260;
constexpr int kTileWidth = 240;
constexpr int kBadgeSize = 14;
constexpr int kChipPadding = 8;

} // namespace

QFont ChatBubbleLayout::withEmoji(QFont font)
{
    // The family that really draws the text, not an alias such as "Sans Serif" that a family list skips
    // (the emoji family, which also has spaces and digits, would then draw them).
    const QString text = QFontInfo(font).family();
    // If the font already resolves to the emoji family, it is returned unchanged.
    if (text != kEmojiFamily)
        font.setFamilies({text, kEmojiFamily});
    return font;
}

QFont ChatBubbleLayout::emojiFont(int pixelSize)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setFamilies({kEmojiFamily, QFontInfo(font).family()});
    return font;
}

QFont ChatBubbleLayout::senderFont() { return sized(10, QFont::Bold); }
QFont ChatBubbleLayout::textFont() { return sized(13); }
QFont ChatBubbleLayout::timeFont() { return sized(9); }
QFont ChatBubbleLayout::tileFont() { return sized(13, QFont::DemiBold); }
// The chip's emoji and its count have separate fonts: the emoji family also has digits and would
// draw the count.
QFont ChatBubbleLayout::chipFont() { return emojiFont(13); }
QFont ChatBubbleLayout::chipCountFont() { return sized(12, QFont::Bold); }
// TextWrapAnywhere lets a long run without spaces, such as a link, break inside the bubble.
int ChatBubbleLayout::textFlags() { return Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::AlignLeft | Qt::AlignTop; }

// A given attachment name is used as it is, even when empty; the fallbacks apply only when there
// is none.
QString ChatBubbleLayout::tileName(const ChatMessageModel& m)
{
    if (m.attachmentName)
        return *m.attachmentName;
    return m.attachmentKind() == ChatMessageModel::AttachmentKind::pdf ? QStringLiteral("PDF Document")
                                                                        : QStringLiteral("Attachment");
}

ChatBubbleLayout ChatBubbleLayout::compute(const ChatMessageModel& m, bool own, int rowWidth)
{
    ChatBubbleLayout l;
    l.own = own;
    // A 600 wide row gives a bubble of at most 450 and an inner width of at most 426. Very narrow
    // rows still get 120.
    const int maxBubble = std::max(120, std::min(rowWidth * 3 / 4, rowWidth - 2 * sideMargin));
    const int maxInner = maxBubble - 2 * padding;

    const QFontMetrics senderFm(senderFont());
    const QFontMetrics textFm(textFont());
    const QFontMetrics timeFm(timeFont());
    const QFontMetrics chipFm(chipFont());
    const QFontMetrics countFm(chipCountFont());

    // The widest part decides the bubble's width, within three quarters of the row.
    int inner = 0;
    if (!own) {
        l.senderText = m.isPlatformSupport() ? supportSender() : m.senderName;
        inner = senderFm.horizontalAdvance(l.senderText) + (m.isPlatformSupport() ? kBadgeSize + 4 : 0);
    }
    const ChatMessageModel::AttachmentKind kind = m.attachmentKind();
    if (kind == ChatMessageModel::AttachmentKind::image)
        inner = std::max(inner, kPictureWidth);
    else if (kind != ChatMessageModel::AttachmentKind::none)
        inner = std::max(inner, kTileWidth);
    const bool hasText = m.message && !m.message->isEmpty();
    QRect textBox;
    if (hasText) {
        // The height of 100000 is only a bound large enough not to limit the text; the width is
        // what makes it wrap.
        textBox = textFm.boundingRect(QRect(0, 0, maxInner, 100000), textFlags(), *m.message);
        inner = std::max(inner, textBox.width());
    }
    l.timeText = m.timeText();
    int footerWidth = l.timeText.isEmpty() ? 0 : timeFm.horizontalAdvance(l.timeText);
    if (own) {
        QFont bold = timeFont();
        bold.setBold(true);
        // The check marks are measured in bold, and the gap of 4 is added only when a time stands
        // before them.
        footerWidth += (footerWidth ? 4 : 0) + QFontMetrics(bold).horizontalAdvance(checks());
    }
    inner = std::max(inner, footerWidth);
    std::vector<int> chipWidths;
    int chipsRow = 0;
    for (const ChatMessageModel::Reaction& r : m.reactions) {
        const int w = kChipPadding * 2 + chipFm.horizontalAdvance(r.emoji) + 4 + countFm.horizontalAdvance(r.count);
        chipWidths.push_back(w);
        chipsRow += (chipsRow ? chipGap : 0) + w;
    }
    // Chips can wrap, so their total width widens the bubble only up to maxInner.
    inner = std::max(inner, std::min(chipsRow, maxInner));
    inner = std::min(inner, maxInner);

    const int bubbleWidth = inner + 2 * padding;
    // For an own message with an inner width of 100 in a 600 wide row, the bubble is 124 wide and
    // starts at 600 - 12 - 124 = 464.
    const int left = own ? rowWidth - sideMargin - bubbleWidth : sideMargin;
    const int x = left + padding;
    int y = rowGap + padding;

    if (!own) {
        l.sender = QRect(x, y, inner, senderFm.height());
        y += senderFm.height() + 4;
    }
    if (kind != ChatMessageModel::AttachmentKind::none) {
        const int h = kind == ChatMessageModel::AttachmentKind::image ? imageHeight : tileHeight;
        l.attachment = QRect(x, y, inner, h);
        y += h + attachmentGap;
    }
    if (hasText) {
        l.text = QRect(x, y, inner, textBox.height());
        y += textBox.height() + 4;
    }
    l.footer = QRect(x, y, inner, timeFm.height());
    y += timeFm.height();
    if (!chipWidths.empty()) {
        y += 6;
        int cx = x;
        int cy = y;
        for (size_t i = 0; i < chipWidths.size(); ++i) {
            const int w = std::min(chipWidths[i], inner);
            if (cx > x && cx + w > x + inner) {
                cx = x;
                cy += chipHeight + chipGap;
            }
            l.chips.push_back({QRect(cx, cy, w, chipHeight), m.reactions[i].emoji, m.reactions[i].count});
            cx += w + chipGap;
        }
        y = cy + chipHeight;
    }
    y += padding;
    l.bubble = QRect(left, rowGap, bubbleWidth, y - rowGap);
    // An own message with only a footer 12 high: y runs from 16 to 28, then to 40 with the
    // padding, so the bubble is 36 high and the row 44.
    l.height = y + rowGap;
    return l;
}
