/*
 * Paints a product as a card and tells which part of the card a point hits. Both jobs take their
 * rectangles from stockChipRect() and menuRect(), so what is drawn and what reacts stay in the
 * same place. The functions expect the whole row rectangle, including the gap under the card, and
 * remove the gap themselves. paint() draws the right side first, because the chip's left edge sets
 * the width left for the texts, which are then stacked from the top by measured font heights.
 */
#include "features/inventory/widgets/ProductTileDelegate.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "features/inventory/ProductListModel.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kPadding = 16;
constexpr int kChipHeight = 28;
constexpr int kMenuSize = 32;
// Used by both paint() and partAt(); the chip has this width whatever its text, so a hit test
// needs no product or font.
constexpr int kChipWidth = 112;

// The card's own rectangle inside the row (the gap below it belongs to the row).
QRect cardRect(const QRect& row) { return row.adjusted(0, 0, 0, -ProductTileDelegate::gap); }
} // namespace

ProductTileDelegate::ProductTileDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QRect ProductTileDelegate::stockChipRect(const QRect& rect, int chipWidth)
{
    const QRect card = cardRect(rect);
    // QRect::right() is the last pixel inside, hence the + 1. For a row 360 px wide starting at 0,
    // right() is 359 and the chip starts at 359 - 16 - 112 + 1 = 232, covers 232 to 343 and leaves
    // 16 px of padding.
    return QRect(card.right() - kPadding - chipWidth + 1, card.top() + 14, chipWidth, kChipHeight);
}

QRect ProductTileDelegate::menuRect(const QRect& rect)
{
    const QRect card = cardRect(rect);
    // Sits 4 px under the chip and shares its right edge: 14 + 28 + 4 = 46 px below the card's
    // top, ending within the 96 px card.
    return QRect(card.right() - kPadding - kMenuSize + 1, card.top() + 14 + kChipHeight + 4, kMenuSize, kMenuSize);
}

ProductTileDelegate::Part ProductTileDelegate::partAt(const QRect& rect, const QPoint& pos)
{
    // Takes the same row rectangle that paint() gets in option.rect. Whatever is neither chip nor
    // menu counts as the card, including a point in the gap below it.
    if (stockChipRect(rect, kChipWidth).contains(pos))
        return Part::stock;
    if (menuRect(rect).contains(pos))
        return Part::menu;
    return Part::card;
}

QSize ProductTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The gap is part of the row's height, 96 + 8 = 104, and cardRect() takes it off again when
    // painting and hit testing.
    return QSize(option.rect.width(), tileHeight + gap);
}

void ProductTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const ProductListModel*>(index.model());
    // The index row is a filtered row; one past the current filter result is left unpainted.
    if (!model || index.row() >= model->filteredCount())
        return;
    const ProductModel& p = model->productAt(index.row());
    const AppTheme theme = currentTheme();
    const QRect card = cardRect(option.rect);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the centre of the 1 px border on pixel centres, so the line stays
    // sharp and inside the card.
    shape.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter->fillPath(shape, (option.state & QStyle::State_MouseOver) ? theme.surface().darker(103) : theme.surface());
    painter->setPen(QPen(theme.border(), 1));
    painter->drawPath(shape);

    // Right: the stock chip and, below it, the menu.
    const QString stock = ProductListModel::stockText(p);
    // May be none: the icon then falls back to grey and the text to the theme's body colour.
    const std::optional<QColor> tone = ProductListModel::stockColor(p);
    const QRect chip = stockChipRect(option.rect, kChipWidth);
    QPainterPath chipShape;
    chipShape.addRoundedRect(QRectF(chip), kChipHeight / 2.0, kChipHeight / 2.0);
    painter->fillPath(chipShape, theme.colorScheme().surfaceVariant);
    const QColor iconColor = tone.value_or(QColor(0x75, 0x75, 0x75));
    painter->setPen(iconColor);
    painter->setFont(MaterialIcon::font(16));
    const QRect iconBox(chip.left() + 8, chip.top(), 18, chip.height());
    painter->drawText(iconBox, Qt::AlignCenter, MaterialIcon::text(glyph::inventory2));
    QFont chipFont = option.font;
    chipFont.setPixelSize(13);
    chipFont.setWeight(QFont::Medium);
    painter->setFont(chipFont);
    painter->setPen(tone.value_or(theme.bodyText()));
    // Starts 30 px in, clear of the icon box, which spans 8 to 26 px from the chip's left edge.
    const QRect chipText = chip.adjusted(30, 0, -8, 0);
    painter->drawText(chipText, Qt::AlignVCenter | Qt::AlignLeft,
                      painter->fontMetrics().elidedText(stock, Qt::ElideRight, chipText.width()));
    const QRect menu = menuRect(option.rect);
    QFont menuFont = option.font;
    menuFont.setPixelSize(20);
    painter->setFont(menuFont);
    painter->setPen(theme.secondaryText());
    painter->drawText(menu, Qt::AlignCenter, QStringLiteral("⋮"));

    // Left: name, the SKU and barcode line, the price.
    const int textRight = chip.left() - 12;
    // Ends 12 px before the chip. With the chip at 232 and the card at 0, the width is 220 - 0 -
    // 16 = 204, so long names are elided instead of running under the chip.
    const QRect text(card.left() + kPadding, card.top() + 12, textRight - card.left() - kPadding, card.height() - 24);
    QFont nameFont = option.font;
    nameFont.setPixelSize(15);
    nameFont.setWeight(QFont::DemiBold);
    painter->setFont(nameFont);
    painter->setPen(theme.strongText());
    const int line = painter->fontMetrics().height();
    painter->drawText(QRect(text.left(), text.top(), text.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(p.name, Qt::ElideRight, text.width()));

    // Empty codes are skipped, so the separator appears only between two present ones. With
    // neither, the line stays blank but keeps its height, and the price does not move up.
    QStringList parts;
    if (!p.sku.isEmpty())
        parts << QStringLiteral("SKU: ") + p.sku;
    if (!p.barcode.isEmpty())
        parts << p.barcode;
    QFont smallFont = option.font;
    smallFont.setPixelSize(12);
    painter->setFont(smallFont);
    painter->setPen(theme.secondaryText());
    const int small = painter->fontMetrics().height();
    const QRect codes(text.left(), text.top() + line + 4, text.width(), small);
    painter->drawText(codes, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(parts.join(QStringLiteral(" · ")), Qt::ElideRight, text.width()));

    QFont priceFont = option.font;
    priceFont.setPixelSize(14);
    priceFont.setWeight(QFont::DemiBold);
    painter->setFont(priceFont);
    painter->setPen(theme.colorScheme().primary);
    const QRect price(text.left(), codes.bottom() + 6, text.width(), painter->fontMetrics().height());
    // Takes the price text from the model's price column, so the card shows the same wording as
    // that column.
    painter->drawText(price, Qt::AlignLeft | Qt::AlignVCenter,
                      model->data(model->index(index.row(), ProductListModel::PriceColumn)).toString());
    painter->restore();
}
