/*
 * Sizes and draws one customer inquiry as a card whose height depends on its content. sizeHint
 * adds up the blocks that the record calls for, and paint walks down the card with a running y
 * through the same blocks in the same order, so a change to a block's height or condition has to
 * be made in both. The buttons are the exception: actionAreas measures them up from the card's
 * bottom edge, and paint draws them where it says. hasStrip and hasActions hold the shared
 * conditions for the optional blocks.
 */
#include "features/storefront/widgets/InquiryCardDelegate.h"

#include "core/models/VectorListModel.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "features/storefront/StoreInquiryRecord.h"

#include <QAbstractItemView>
#include <QPainter>

namespace {

constexpr char16_t kPhone = 0xe0b0;
constexpr char16_t kWhatsAppGlyph = 0xea9c;
constexpr char16_t kMail = 0xe0be;
constexpr char16_t kMore = 0xe5d4;
constexpr int kInquiryPad = 16;
constexpr int kInquiryButton = 36;
constexpr int kAvatar = 40;
// 16 + 40 + 12 = 68 px from the card's top, fixed by the avatar and not by the name and time lines
// beside it.
constexpr int kSubjectTop = kInquiryPad + kAvatar + 12;
constexpr int kSubjectHeight = 22;
constexpr int kStripHeight = 34;
// 12 + 36 + 10 = 58 px. sizeHint reserves this much at the bottom and actionAreas counts back by
// it, so the buttons follow when it changes.
constexpr int kInquiryActionsHeight = 12 + kInquiryButton + 10;

const QColor kInquiryRed(0xEF, 0x44, 0x44);
const QColor kInquiryAmber(0xF5, 0x9E, 0x0B);
const QColor kInquiryGreen(0x16, 0xA3, 0x4A);
const QColor kWhatsApp(0x25, 0xD3, 0x66);

const StoreInquiryRecord* inquiryOf(const QModelIndex& index) { return VectorListModel<StoreInquiryRecord>::of(index); }

// The visible card is the row minus the gap below it. Drawing and button placement both start from
// this rectangle; using the full row for one of them would shift the buttons by 10 px.
QRect inquiryCardRect(const QRect& rect) { return rect.adjusted(0, 0, 0, -InquiryCardDelegate::gap); }

bool hasStrip(const StoreInquiryRecord& inquiry) { return inquiry.hasPhone() || inquiry.hasEmail(); }

// True exactly when actionAreas yields at least one button: a phone, an e-mail address or an id is
// each enough. sizeHint relies on this to reserve the button row.
bool hasActions(const StoreInquiryRecord& inquiry) { return hasStrip(inquiry) || !inquiry.id.isEmpty(); }

// Red is the fallback for every status other than the two tested, an empty one included.
QColor badgeColour(const StoreInquiryRecord& inquiry)
{
    if (inquiry.status == u"contacted")
        return kInquiryAmber;
    if (inquiry.status == u"closed")
        return kInquiryGreen;
    return kInquiryRed;
}

// Gives the width to wrap the message at while a row is being sized. The row's own rectangle may
// not be laid out yet at that point, so the viewport's width is used when the option carries an
// item view; otherwise the rectangle's width counts, but not less than 320.
int inquiryViewWidth(const QStyleOptionViewItem& option)
{
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        return view->viewport()->width();
    return std::max(option.rect.width(), 320);
}

} // namespace

// Measures the wrapped message with the font size and wrap flag that paint draws it with; if
// either differed, the text would be cut off or leave a hole. The 100000 px tall rectangle keeps
// height from limiting the result, and the 40 px minimum keeps a very narrow view from wrapping at
// a zero or negative width. An empty message takes no space.
int InquiryCardDelegate::messageHeight(const QFont& base, const StoreInquiryRecord& inquiry, int textWidth)
{
    if (inquiry.message.isEmpty())
        return 0;
    const QFontMetrics metrics(sized(base, 14));
    return metrics.boundingRect(QRect(0, 0, std::max(textWidth, 40), 100000), Qt::TextWordWrap, inquiry.message).height();
}

// Contact buttons fill from the left and record buttons sit at the right. With card.left() at 0,
// call starts at 10, whatsApp at 50 and email at 90; without a phone, email starts at 10. The
// order of the list doesn't matter to paint, which goes by the action in each entry.
std::vector<ActionCardDelegate::Area> InquiryCardDelegate::actionAreas(const QRect& rect, const QModelIndex& index) const
{
    std::vector<Area> out;
    const StoreInquiryRecord* inquiry = inquiryOf(index);
    if (!inquiry || !hasActions(*inquiry))
        return out;
    const QRect card = inquiryCardRect(rect);
    const int top = card.bottom() - kInquiryActionsHeight + 12;
    int x = card.left() + kInquiryPad - 6;
    if (inquiry->hasPhone()) {
        out.emplace_back(call, QRect(x, top, kInquiryButton, kInquiryButton));
        x += kInquiryButton + 4;
        out.emplace_back(whatsApp, QRect(x, top, kInquiryButton, kInquiryButton));
        x += kInquiryButton + 4;
    }
    if (inquiry->hasEmail())
        out.emplace_back(email, QRect(x, top, kInquiryButton, kInquiryButton));
    if (!inquiry->id.isEmpty()) {
        // Ends 10 px before the card's right edge, matching the 10 px before the first button on
        // the left. Both sides reach 6 px into the padding.
        const QRect del(card.right() - kInquiryPad - kInquiryButton + 7, top, kInquiryButton, kInquiryButton);
        out.emplace_back(changeStatus, del.translated(-kInquiryButton - 4, 0));
        out.emplace_back(remove, del);
    }
    return out;
}

QString InquiryCardDelegate::actionToolTip(int action) const
{
    switch (action) {
    case call: return QStringLiteral("Call Customer");
    case whatsApp: return QStringLiteral("WhatsApp Chat");
    case email: return QStringLiteral("Send Email");
    case changeStatus: return QStringLiteral("Change Status");
    case remove: return QStringLiteral("Delete Inquiry");
    default: return {};
    }
}

// Without strip or buttons the card is 68 + 22 + 4 + message + 10 + 6 px. With an empty message, a
// strip and buttons it is 104 + 44 + 58 = 206, and the row is 216 with the gap.
QSize InquiryCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const StoreInquiryRecord* inquiry = inquiryOf(index);
    if (!inquiry)
        return {};
    const int message = messageHeight(option.font, *inquiry, inquiryViewWidth(option) - 2 * kInquiryPad);
    int height = kSubjectTop + kSubjectHeight + 4 + message + 10;
    if (hasStrip(*inquiry))
        height += kStripHeight + 10;
    // The 10 px below the message or strip is already counted, so a card without buttons adds just
    // the remaining 6 to reach its 16 px bottom padding.
    height += hasActions(*inquiry) ? kInquiryActionsHeight : kInquiryPad - 10;
    return QSize(200, height + gap);
}

void InquiryCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const StoreInquiryRecord* inquiry = inquiryOf(index);
    if (!inquiry)
        return;
    const AppTheme theme = currentTheme();
    const bool dark = theme.brightness() == Brightness::dark;
    const QRect card = inquiryCardRect(option.rect);
    painter->save();
    if (inquiry->isUnread()) {
        QColor outline = kInquiryRed;
        outline.setAlphaF(0.7);
        paintCard(painter, card, theme.surface(), outline, 2);
    } else {
        paintCard(painter, card, theme.surface(), theme.border(), 1);
    }
    const int left = card.left() + kInquiryPad;
    const int right = card.right() - kInquiryPad;
    const int width = right - left;
    painter->setRenderHint(QPainter::Antialiasing);

    // Avatar, name, time and the state badge.
    const QRect avatar(left, card.top() + kInquiryPad, kAvatar, kAvatar);
    QColor avatarFill = theme.colorScheme().primary;
    avatarFill.setAlphaF(dark ? 0.35 : 0.15);
    painter->setPen(Qt::NoPen);
    painter->setBrush(avatarFill);
    painter->drawEllipse(avatar);
    painter->setPen(dark ? theme.strongText() : theme.colorScheme().primary.darker(140));
    painter->setFont(sized(option.font, 17, QFont::Bold));
    painter->drawText(avatar, Qt::AlignCenter, inquiry->avatarLetter());
    const QColor state = badgeColour(*inquiry);
    // Drawn before the name because its returned width decides how much room the name has; the
    // name is elided 8 px short of it.
    const int badge = paintBadge(painter, QPoint(right, card.top() + kInquiryPad + 2), option.font, inquiry->badgeText(), state,
                                 Qt::white, true);
    const int nameLeft = avatar.right() + 12;
    const int nameWidth = right - badge - 8 - nameLeft;
    painter->setFont(sized(option.font, 15, QFont::DemiBold));
    painter->setPen(theme.strongText());
    // Without a time the 20 px name line moves down 10 px, which centres it on the 40 px avatar.
    const bool timed = !inquiry->createdAtHuman.isEmpty();
    paintElided(painter, QRect(nameLeft, card.top() + kInquiryPad + (timed ? 0 : 10), nameWidth, 20), inquiry->name);
    if (timed) {
        painter->setFont(sized(option.font, 12));
        painter->setPen(theme.secondaryText());
        paintElided(painter, QRect(nameLeft, card.top() + kInquiryPad + 21, nameWidth, 18), inquiry->createdAtHuman);
    }

    // Subject and message.
    int y = card.top() + kSubjectTop;
    painter->setFont(sized(option.font, 15, QFont::Bold));
    painter->setPen(theme.strongText());
    paintElided(painter, QRect(left, y, width, kSubjectHeight), inquiry->subject);
    y += kSubjectHeight + 4;
    // A zero height means there is no message, and then y stays put, as in sizeHint. The 10 px
    // that follows is added either way.
    if (const int message = messageHeight(option.font, *inquiry, width)) {
        painter->setFont(sized(option.font, 14));
        painter->setPen(theme.bodyText());
        painter->drawText(QRect(left, y, width, message), Qt::TextWordWrap, inquiry->message);
        y += message;
    }
    y += 10;

    // The contact strip.
    if (hasStrip(*inquiry)) {
        const QRect strip(left, y, width, kStripHeight);
        QColor tint = theme.colorScheme().primary;
        tint.setAlphaF(dark ? 0.16 : 0.07);
        painter->setPen(Qt::NoPen);
        painter->setBrush(tint);
        painter->drawRoundedRect(strip, 8, 8);
        painter->setFont(sized(option.font, 13));
        int x = strip.left() + 10;
        if (inquiry->hasPhone()) {
            painter->drawPixmap(QRect(x, strip.center().y() - 8, 16, 16), MaterialIcon::pixmap(kPhone, theme.secondaryText(), 16));
            x += 22;
            // The number gets its natural width plus 2 px, but at most half the strip, so that a
            // long one is elided and leaves room for the address. The address takes what is left,
            // up to 10 px before the strip's end.
            const int phoneWidth = std::min(painter->fontMetrics().horizontalAdvance(inquiry->phone) + 2, width / 2);
            painter->setPen(theme.strongText());
            paintElided(painter, QRect(x, strip.top(), phoneWidth, strip.height()), inquiry->phone);
            x += phoneWidth + 20;
        }
        if (inquiry->hasEmail()) {
            painter->drawPixmap(QRect(x, strip.center().y() - 8, 16, 16), MaterialIcon::pixmap(kMail, theme.secondaryText(), 16));
            x += 22;
            painter->setPen(theme.strongText());
            paintElided(painter, QRect(x, strip.top(), strip.right() - 10 - x, strip.height()), inquiry->email);
        }
        y += kStripHeight + 10;
    }

    const std::vector<Area> areas = actionAreas(option.rect, index);
    if (!areas.empty()) {
        // y is now at the top of the reserved button row. The divider lies 4 px into it, and the
        // buttons begin 7 px further down.
        painter->setPen(QPen(theme.border(), 1));
        painter->drawLine(left, y + 4, right, y + 4);
        for (const Area& area : areas) {
            const bool hover = hovered(index, area.first);
            switch (area.first) {
            case call: paintIconButton(painter, area.second, kPhone, theme.colorScheme().primary, hover); break;
            case whatsApp: paintIconButton(painter, area.second, kWhatsAppGlyph, kWhatsApp, hover); break;
            case email: paintIconButton(painter, area.second, kMail, theme.colorScheme().primary, hover); break;
            case changeStatus: paintIconButton(painter, area.second, kMore, theme.secondaryText(), hover); break;
            case remove: paintIconButton(painter, area.second, glyph::trash, kInquiryRed, hover); break;
            default: break;
            }
        }
    }
    painter->restore();
}
