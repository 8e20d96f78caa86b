/*
 * Paints one catalog tile straight from the UniversalCatalogModel item instead of through data
 * roles: image on top, then title with badge, subtitle, and price with stock note. The text rows
 * take the height their fonts need and the image gets what is left, so the sums made first must
 * match the steps of y further down. The screen supplies cell size, theme, money format and image
 * address, and repaints the viewport when one of the last three changes.
 */
#include "features/pos_universal/widgets/UniversalCatalogCard.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/sdui/SduiProductCard.h"
#include "features/pos_universal/UniversalCatalogModel.h"

#include <QPainter>
#include <QPainterPath>

// The theme is a snapshot taken at construction; the screen replaces it through setTheme() when
// the palette changes.
UniversalCatalogCard::UniversalCatalogCard(CurrencyFormatter money, QAbstractItemView* view, QObject* parent)
    : QStyledItemDelegate(parent), money_(std::move(money)), theme_(currentTheme()), image_(view)
{
}

QSize UniversalCatalogCard::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The index is ignored, since the view is set to uniform item sizes.
    return cell_;
}

void UniversalCatalogCard::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const UniversalCatalogModel*>(index.model());
    // An index from another model type or beyond the last row paints nothing; returning before
    // save() keeps the painter's save and restore paired.
    if (!model || index.row() >= model->rowCount())
        return;
    const PosCatalogItem& item = model->itemAt(index.row());
    const AppTheme& theme = theme_;
    // The cell includes the gap after the tile, and the reading direction decides on which side
    // that gap lies.
    const QRect card = SduiProductCard::cardRect(option.rect, option.direction);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    SduiProductCard::paintCard(painter, card, theme, (option.state & QStyle::State_MouseOver) && item.isTappable());

    const QRect inner = card.adjusted(12, 12, -12, -12);
    const QFont titleFont = SduiProductCard::sized(option.font, 13, QFont::DemiBold);
    const QFont badgeFont = SduiProductCard::sized(option.font, 10, QFont::Bold);
    const QFont subtitleFont = SduiProductCard::sized(option.font, 11, QFont::Normal);
    const QFont priceFont = SduiProductCard::sized(option.font, 13, QFont::Bold);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    const QFontMetrics badgeMetrics(badgeFont);
    const bool hasSubtitle = item.subtitle && !item.subtitle->isEmpty();
    // The taller of title and badge sets the row, so centring the badge below never gives a
    // negative offset.
    const int titleHeight = std::max(titleMetrics.height(), item.badge ? badgeMetrics.height() + 4 : 0);
    const int subtitleHeight = hasSubtitle ? 2 + subtitleMetrics.height() : 0;
    const int priceHeight = QFontMetrics(priceFont).height();
    // With an inner height of 180, a title row of 17, a subtitle part of 16 and a price of 17, the
    // image gets 180 - 8 - 17 - 16 - 4 - 17 = 118; without a subtitle it gets 134. It stops at
    // zero in very low cells.
    const int imageHeight = std::max(0, inner.height() - 8 - titleHeight - subtitleHeight - 4 - priceHeight);
    image_.paint(painter, QRect(inner.left(), inner.top(), inner.width(), imageHeight), item.imageUrl, 8, 28);

    const bool rtl = option.direction == Qt::RightToLeft;
    const Qt::Alignment leading = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    const Qt::Alignment trailing = (rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    int y = inner.top() + imageHeight + 8;

    // Title row: the badge keeps its full width at the end; the title gives way.
    int titleWidth = inner.width();
    if (item.badge) {
        // Text plus 12, capped at half the row. In a row of 136, text 30 wide gives a badge of 42
        // and leaves the title 136 - 42 - 4 = 90; text 80 wide is capped at 68 and elided to 60.
        const int badgeWidth = std::min(inner.width() / 2, badgeMetrics.horizontalAdvance(item.badge->text) + 12);
        const int badgeHeight = badgeMetrics.height() + 4;
        titleWidth = std::max(0, inner.width() - badgeWidth - 4);
        // QRect::right() is the last pixel inside, hence the + 1 before subtracting the width.
        const QRect badgeRect(rtl ? inner.left() : inner.right() + 1 - badgeWidth, y + (titleHeight - badgeHeight) / 2,
                              badgeWidth, badgeHeight);
        QColor fill = item.badge->color;
        // Scales the colour's own alpha: an opaque badge colour fills at 0.12, a half transparent
        // one at 0.06.
        fill.setAlphaF(0.12f * fill.alphaF());
        QPainterPath pill;
        pill.addRoundedRect(QRectF(badgeRect), 6, 6);
        painter->fillPath(pill, fill);
        painter->setFont(badgeFont);
        painter->setPen(item.badge->color);
        painter->drawText(badgeRect, Qt::AlignCenter,
                          badgeMetrics.elidedText(item.badge->text, Qt::ElideRight, badgeRect.width() - 8));
    }
    const QRect titleRect(rtl ? inner.right() + 1 - titleWidth : inner.left(), y, titleWidth, titleHeight);
    painter->setFont(titleFont);
    painter->setPen(theme.strongText());
    painter->drawText(titleRect, leading, titleMetrics.elidedText(item.title, Qt::ElideRight, titleWidth));
    y += titleHeight;

    if (hasSubtitle) {
        // The same 2 pixels that subtitleHeight includes.
        y += 2;
        painter->setFont(subtitleFont);
        painter->setPen(theme.secondaryText());
        painter->drawText(QRect(inner.left(), y, inner.width(), subtitleMetrics.height()), leading,
                          subtitleMetrics.elidedText(*item.subtitle, Qt::ElideRight, inner.width()));
        y += subtitleMetrics.height();
    }

    y += 4;
    const QRect priceRow(inner.left(), y, inner.width(), priceHeight);
    painter->setFont(priceFont);
    painter->setPen(theme.colorScheme().primary);
    painter->drawText(priceRow, leading, money_.format(item.price));
    // Shares the price's row at the opposite end; without a note the price stands alone.
    if (const std::optional<UniversalCatalogModel::StockNote> note = UniversalCatalogModel::stockNote(item)) {
        painter->setFont(SduiProductCard::sized(option.font, 11, QFont::Normal));
        painter->setPen(note->colour);
        painter->drawText(priceRow, trailing, note->text);
    }
    painter->restore();
}
