/*
 * Sizes and draws one product review as a card with moderation buttons. The stars and the product
 * chip stand at fixed offsets; below them the title and comment are optional, so sizeHint sums the
 * heights and paint advances y under the same conditions, which must stay in step. actionAreas
 * places the buttons from the card's bottom edge and paint draws them from its result. isApproved
 * decides the outline, the state badge and the look and label of the toggle button.
 */
#include "features/storefront/widgets/ReviewCardDelegate.h"

#include "core/models/VectorListModel.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "features/storefront/ProductReviewRecord.h"

#include <QAbstractItemView>
#include <QPainter>

namespace {

constexpr char16_t kStar = 0xe838;
constexpr char16_t kStarOutline = 0xe83a;
constexpr char16_t kCheck = 0xe876;
constexpr char16_t kHidden = 0xe8f5;
constexpr int kPad = 16;
constexpr int kButton = 36;

const QColor kAmber(0xF5, 0x9E, 0x0B);
const QColor kGreen(0x16, 0xA3, 0x4A);
const QColor kBlue(0x25, 0x63, 0xEB);
const QColor kRed(0xEF, 0x44, 0x44);

// Fixed parts of the card from top to bottom: padding, stars, product chip, author line, divider, buttons.
constexpr int kStarsTop = kPad;
// The chip starts at 16 + 22 + 8 = 46 px and the title at 46 + 24 + 10 = 80 px, so a change to one
// part moves those below it, in sizeHint as well as in paint.
constexpr int kChipTop = kStarsTop + 22 + 8;
constexpr int kTitleTop = kChipTop + 24 + 10;
constexpr int kTitleHeight = 22;
constexpr int kAuthorHeight = 18;
constexpr int kActionsHeight = 12 + kButton + 12;

const ProductReviewRecord* reviewOf(const QModelIndex& index) { return VectorListModel<ProductReviewRecord>::of(index); }

// Takes the gap that sizeHint added off the bottom again, leaving the part of the row that is
// painted as a card.
QRect reviewCardRect(const QRect& rect) { return rect.adjusted(0, 0, 0, -ReviewCardDelegate::gap); }

// A translucent version of the colour for a badge's background, stronger on a dark theme. inkOf
// supplies the matching text colour, lightened on dark and darkened on light so that it stands out
// from the tint.
QColor tintOf(const QColor& colour, bool dark)
{
    QColor tint = colour;
    tint.setAlphaF(dark ? 0.22 : 0.12);
    return tint;
}

QColor inkOf(const QColor& colour, bool dark) { return dark ? colour.lighter(140) : colour.darker(130); }

// The label names what a click would do, not the present state. actionAreas measures this text and
// paint draws it, so both must take it from here.
QString toggleLabel(const ProductReviewRecord& review)
{
    return review.isApproved ? QStringLiteral("Hide") : QStringLiteral("Approve & Publish");
}

// The wrap width for sizing: the viewport when the option carries an item view, since the row may
// not have its final rectangle yet, or else the rectangle's width with a floor of 320.
int viewWidth(const QStyleOptionViewItem& option)
{
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        return view->viewport()->width();
    return std::max(option.rect.width(), 320);
}

} // namespace

// An empty comment returns 0, which both callers also take as the sign to leave out the 10 px
// spacing after it. The font size of 14 and the word wrap must match the drawText call in paint,
// or the author line would overlap the comment or drift away from it.
int ReviewCardDelegate::commentHeight(const QFont& base, const ProductReviewRecord& review, int textWidth)
{
    if (review.comment.isEmpty())
        return 0;
    const QFontMetrics metrics(sized(base, 14));
    return metrics.boundingRect(QRect(0, 0, std::max(textWidth, 40), 100000), Qt::TextWordWrap, review.comment).height();
}

// Lays the buttons out from the right: delete ends at the card's padding, and the toggle ends 8 px
// before it. The toggle's width follows its label, so its left edge moves when a review is
// approved or hidden. Without an id there are no buttons, and sizeHint reserves no row for them.
std::vector<ActionCardDelegate::Area> ReviewCardDelegate::actionAreas(const QRect& rect, const QModelIndex& index) const
{
    std::vector<Area> out;
    const ProductReviewRecord* review = reviewOf(index);
    if (!review || review->id.isEmpty())
        return out;
    const QRect card = reviewCardRect(rect);
    const int top = card.bottom() - kActionsHeight + 13;
    const QRect remove(card.right() - kPad - kButton + 1, top, kButton, kButton);
    const int width = pillWidth(QFont(), toggleLabel(*review), true);
    const QRect toggle(remove.left() - 8 - width, top, width, kButton);
    out.emplace_back(toggleApproval, toggle);
    // Qualified because the local rectangle named remove hides the enum value in this function.
    out.emplace_back(ReviewCardDelegate::remove, remove);
    return out;
}

// The toggle carries its own label, so only the icon button gets a tip.
QString ReviewCardDelegate::actionToolTip(int action) const
{
    return action == remove ? QStringLiteral("Delete Review") : QString();
}

// A review with an id, no title and no comment needs 80 + 18 + 60 = 158 px, or 168 with the gap. A
// title adds 26, and a comment adds its height plus 10. Without an id the 60 px button row shrinks
// to 16 px of padding.
QSize ReviewCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ProductReviewRecord* review = reviewOf(index);
    if (!review)
        return {};
    const int textWidth = viewWidth(option) - 2 * kPad;
    int height = kTitleTop;
    if (!review->title.isEmpty())
        height += kTitleHeight + 4;
    const int comment = commentHeight(option.font, *review, textWidth);
    height += comment + (comment ? 10 : 0);
    height += kAuthorHeight + (review->id.isEmpty() ? kPad : kActionsHeight);
    return QSize(200, height + gap);
}

void ReviewCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ProductReviewRecord* review = reviewOf(index);
    if (!review)
        return;
    const AppTheme theme = currentTheme();
    const bool dark = theme.brightness() == Brightness::dark;
    const QRect card = reviewCardRect(option.rect);
    painter->save();
    if (review->isApproved)
        paintCard(painter, card, theme.surface(), theme.border(), 1);
    else
        paintCard(painter, card, theme.surface(), kAmber, 2);

    const int left = card.left() + kPad;
    const int right = card.right() - kPad;
    const int width = right - left;

    // Stars and the state badge.
    for (int i = 0; i < 5; ++i) {
        // A rating of 3 fills stars 0, 1 and 2. Values below 1 leave all five as outlines and
        // values above 5 fill all five, so no range check is needed.
        const bool filled = i < review->rating;
        painter->drawPixmap(QRect(left + i * 22, card.top() + kStarsTop, 20, 20),
                            MaterialIcon::pixmap(filled ? kStar : kStarOutline, filled ? kAmber : theme.secondaryText(), 20));
    }
    const QColor state = review->isApproved ? kGreen : kAmber;
    paintBadge(painter, QPoint(right, card.top() + kStarsTop - 1), option.font,
               review->isApproved ? QStringLiteral("APPROVED") : QStringLiteral("PENDING APPROVAL"), tintOf(state, dark),
               inkOf(state, dark), true);

    // The product chip and the verified badge.
    const QFont chipFont = sized(option.font, 12, QFont::DemiBold);
    // Room for the verified badge is set aside before the chip is sized, so that a long product
    // name is elided instead of pushing the badge out of the card.
    const int verifiedWidth = review->isVerifiedPurchase ? QFontMetrics(sized(option.font, 11, QFont::Bold)).horizontalAdvance(
                                                               QStringLiteral("VERIFIED PURCHASE")) + 24
                                                         : 0;
    // With a width of 300 and 144 set aside for the badge, the chip may take 156 px, of which 20
    // are padding, so the name is elided at 136. The floor of 60 keeps some of the name visible on
    // a narrow card.
    const int chipMax = std::max(60, width - verifiedWidth);
    const QString product = QFontMetrics(chipFont).elidedText(review->productName, Qt::ElideRight, chipMax - 20);
    // Measured from the elided text, so a short name gets a chip that fits it and the verified
    // badge moves up beside it.
    const int chipWidth = QFontMetrics(chipFont).horizontalAdvance(product) + 20;
    const QRect chip(left, card.top() + kChipTop, chipWidth, 24);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(dark ? QColor(0x33, 0x41, 0x55) : QColor(0x1E, 0x29, 0x3B));
    painter->drawRoundedRect(chip, 6, 6);
    painter->setPen(Qt::white);
    painter->setFont(chipFont);
    painter->drawText(chip, Qt::AlignCenter, product);
    if (review->isVerifiedPurchase)
        paintBadge(painter, QPoint(chip.right() + 8, chip.top() + 1), option.font, QStringLiteral("VERIFIED PURCHASE"),
                   tintOf(kBlue, dark), inkOf(kBlue, dark), false);

    int y = card.top() + kTitleTop;
    if (!review->title.isEmpty()) {
        painter->setFont(sized(option.font, 15, QFont::Bold));
        painter->setPen(theme.strongText());
        paintElided(painter, QRect(left, y, width, kTitleHeight), review->title);
        y += kTitleHeight + 4;
    }
    if (const int comment = commentHeight(option.font, *review, width)) {
        painter->setFont(sized(option.font, 14));
        painter->setPen(theme.bodyText());
        painter->drawText(QRect(left, y, width, comment), Qt::TextWordWrap, review->comment);
        y += comment + 10;
    }
    painter->setFont(sized(option.font, 12));
    painter->setPen(theme.secondaryText());
    // Name and date share the line two to one: of 300 px the name gets 200 and the date, aligned
    // right, 100.
    paintElided(painter, QRect(left, y, width * 2 / 3, kAuthorHeight), QStringLiteral("By ") + review->customerName);
    if (!review->createdAtHuman.isEmpty())
        paintElided(painter, QRect(left + width * 2 / 3, y, width / 3, kAuthorHeight), review->createdAtHuman,
                    Qt::AlignRight | Qt::AlignVCenter);
    y += kAuthorHeight;

    const std::vector<Area> areas = actionAreas(option.rect, index);
    if (!areas.empty()) {
        painter->setPen(QPen(theme.border(), 1));
        // The divider lies 6 px into the button row and the buttons start 6 px below it.
        painter->drawLine(left, y + 6, right, y + 6);
        for (const Area& area : areas) {
            if (area.first == remove) {
                paintIconButton(painter, area.second, glyph::trash, kRed, hovered(index, remove));
            } else if (review->isApproved) {
                // Hiding is drawn as the quiet choice, with an invalid QColor where the pending
                // branch passes green.
                paintPill(painter, area.second, option.font, toggleLabel(*review), kHidden, QColor(),
                          theme.secondaryText(), hovered(index, toggleApproval));
            } else {
                paintPill(painter, area.second, option.font, toggleLabel(*review), kCheck, kGreen, Qt::white,
                          hovered(index, toggleApproval));
            }
        }
    }
    painter->restore();
}
