/*
 * Lays out and draws the card of one published catalog link. paint and actionAreas both look the
 * record up through the model index and produce nothing when there is none. paint asks actionAreas
 * for the button rectangles before it draws text, because the text column must end short of the
 * leftmost button, and later draws the buttons from that same list. A row is taller than its card:
 * sizeHint adds the gap and catalogCardRect takes it off again.
 */
#include "features/storefront/widgets/CatalogCardDelegate.h"

#include "core/models/VectorListModel.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "features/storefront/PublishedCatalogModel.h"

#include <QPainter>

namespace {

constexpr char16_t kCopy = 0xe14d;
constexpr char16_t kLink = 0xe157;
constexpr int kCatalogButton = 40;

QRect catalogCardRect(const QRect& rect) { return rect.adjusted(0, 0, 0, -CatalogCardDelegate::gap); }

} // namespace

// Places the buttons from the right edge inwards. The + 1 is there because QRect::right() is left
// + width - 1. With card.right() at 399, revoke spans 348 to 387 and copy 304 to 343; for a link
// without an id, copy takes the outer place instead.
std::vector<ActionCardDelegate::Area> CatalogCardDelegate::actionAreas(const QRect& rect, const QModelIndex& index) const
{
    std::vector<Area> out;
    const PublishedCatalogModel* catalog = VectorListModel<PublishedCatalogModel>::of(index);
    if (!catalog)
        return out;
    const QRect card = catalogCardRect(rect);
    int right = card.right() - 12;
    const int top = card.center().y() - kCatalogButton / 2;
    if (!catalog->id.isEmpty()) {
        out.emplace_back(revoke, QRect(right - kCatalogButton + 1, top, kCatalogButton, kCatalogButton));
        right -= kCatalogButton + 4;
    }
    if (!catalog->url.isEmpty())
        out.emplace_back(copyLink, QRect(right - kCatalogButton + 1, top, kCatalogButton, kCatalogButton));
    return out;
}

void CatalogCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const PublishedCatalogModel* catalog = VectorListModel<PublishedCatalogModel>::of(index);
    if (!catalog)
        return;
    const AppTheme theme = currentTheme();
    const QRect card = catalogCardRect(option.rect);
    painter->save();
    paintCard(painter, card, theme.surface(), theme.border(), 1);

    const std::vector<Area> areas = actionAreas(option.rect, index);
    // Text stops 16 px inside the card, or 8 px before the leftmost button if that comes first.
    // With card.right() at 399 and both buttons present that is 296 instead of 383.
    int textRight = card.right() - 16;
    for (const Area& area : areas)
        textRight = std::min(textRight, area.second.left() - 8);
    const int left = card.left() + 16;
    const QRect text(left, card.top() + 14, textRight - left, card.height() - 28);

    painter->setFont(sized(option.font, 15, QFont::DemiBold));
    painter->setPen(theme.strongText());
    paintElided(painter, QRect(text.left(), text.top(), text.width(), 22), catalog->title);
    painter->setFont(sized(option.font, 13));
    painter->setPen(catalog->isExpired ? theme.colorScheme().error : theme.secondaryText());
    paintElided(painter, QRect(text.left(), text.top() + 24, text.width(), 18), catalog->detailLine());
    // The link line ends 66 px below text.top(), and a 96 px card has 68 px between its paddings,
    // so a taller line here needs a larger cardHeight.
    if (!catalog->url.isEmpty()) {
        painter->drawPixmap(QRect(text.left(), text.top() + 48, 16, 16),
                            MaterialIcon::pixmap(kLink, theme.colorScheme().primary, 16));
        painter->setPen(theme.colorScheme().primary);
        paintElided(painter, QRect(text.left() + 22, text.top() + 46, text.width() - 22, 20), catalog->url);
    }

    for (const Area& area : areas) {
        if (area.first == revoke)
            paintIconButton(painter, area.second, glyph::trash, theme.colorScheme().error, hovered(index, revoke));
        else
            paintIconButton(painter, area.second, kCopy, theme.secondaryText(), hovered(index, copyLink));
    }
    painter->restore();
}

QSize CatalogCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(200, cardHeight + gap);
}
