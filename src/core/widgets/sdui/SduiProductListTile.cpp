/*
 * Paints catalog rows from SduiCatalogModel as cards with picture, texts and add button. All
 * positions are worked out for left-to-right reading and then mirrored inside the card, so one set
 * of sums serves both directions. The button is only drawn here, as a glyph and not a widget; its
 * place comes from addButtonRect, which needs nothing but the row's rectangle and direction.
 */
#include "core/widgets/sdui/SduiProductListTile.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/sdui/SduiCatalogModel.h"
#include "core/widgets/sdui/SduiProductCard.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

constexpr char16_t kAddToCart = 0xe854; // add_shopping_cart

} // namespace

SduiProductListTile::SduiProductListTile(CurrencyFormatter money, QAbstractItemView* view, QObject* parent)
    : QStyledItemDelegate(parent), money_(std::move(money)), theme_(currentTheme()), image_(view)
{
}

QSize SduiProductListTile::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The width is passed through from the option. The height is 72 + 8 = 80 px, and the 8 px gap
    // is cut off again wherever the card is derived from the row.
    return QSize(option.rect.width(), rowHeight + gap);
}

QRect SduiProductListTile::addButtonRect(const QRect& rect, Qt::LayoutDirection direction)
{
    const QRect card = rect.adjusted(0, 0, 0, -gap);
    // For a row 400 px wide starting at 0, card.right() is 399, so the button spans x 351 to 390,
    // or 9 to 48 once mirrored.
    const QRect button(card.right() - 8 - 40, card.center().y() - 20, 40, 40);
    return QStyle::visualRect(direction, card, button);
}

void SduiProductListTile::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const SduiCatalogModel*>(index.model());
    if (!model || index.row() >= model->rowCount())
        return;
    const ProductModel& product = model->productAt(index.row());
    const AppTheme& theme = theme_;
    const bool enabled = option.state & QStyle::State_Enabled;
    const QRect card = option.rect.adjusted(0, 0, 0, -gap);
    // Mirrors a rectangle within the card. The button must not go through it, since addButtonRect
    // has already mirrored its result and a second pass would put it back on the left-to-right
    // side.
    auto visual = [&](const QRect& r) { return QStyle::visualRect(option.direction, card, r); };

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    // The surface goes down first and the hover tint, at 6 % opacity, over it; the border comes
    // last so that neither fill covers it.
    painter->fillPath(shape, theme.surface());
    if ((option.state & QStyle::State_MouseOver) && enabled) {
        QColor hover = theme.colorScheme().primary;
        hover.setAlphaF(0.06f);
        painter->fillPath(shape, hover);
    }
    painter->setPen(QPen(theme.border(), 1));
    painter->drawPath(shape);

    const QRect imageRect = visual(QRect(card.left() + 12, card.center().y() - 24, 48, 48));
    image_.paint(painter, imageRect, product, 8, 20);

    const QRect button = addButtonRect(option.rect, option.direction);
    const int textLeft = card.left() + 12 + 48 + 16;
    // Leaves out the button's 40 px, the 8 px beyond it and 8 px before it. In a card 400 px wide
    // the texts run from 76 with a width of 343 - 76 = 267, and the width stops at 0 in a very
    // narrow one.
    const int textRight = card.right() - 8 - 40 - 8;
    const QRect text(textLeft, card.top() + 12, std::max(0, textRight - textLeft), card.height() - 24);
    const Qt::Alignment leading = Qt::AlignLeft | Qt::AlignVCenter;
    const QFont titleFont = SduiProductCard::sized(option.font, 14, QFont::DemiBold);
    painter->setFont(titleFont);
    painter->setPen(theme.strongText());
    // The text block is 72 - 24 = 48 px high; the name gets the upper half and the price with its
    // note the lower.
    const QRect titleRect(text.left(), text.top(), text.width(), text.height() / 2);
    painter->drawText(visual(titleRect), leading, QFontMetrics(titleFont).elidedText(product.name, Qt::ElideRight, text.width()));

    const QFont priceFont = SduiProductCard::sized(option.font, 13, QFont::Bold);
    const QString price = money_.format(product.salePrice);
    // The price is measured because the note starts right behind it; the price itself is not
    // elided.
    const int priceWidth = QFontMetrics(priceFont).horizontalAdvance(price);
    const QRect priceRect(text.left(), text.center().y(), priceWidth, text.height() / 2);
    painter->setFont(priceFont);
    painter->setPen(theme.colorScheme().primary);
    painter->drawText(visual(priceRect), leading, price);
    if (const std::optional<SduiCatalogModel::StockNote> note = SduiCatalogModel::stockNote(product)) {
        const QFont noteFont = SduiProductCard::sized(option.font, 11, QFont::Normal);
        painter->setFont(noteFont);
        painter->setPen(note->colour);
        // Starts 8 px after the price and ends with the text block. A 60 px price at 76 ends at
        // 135, so the note runs from 144 to 342 when the block ends there.
        const QRect noteRect(priceRect.right() + 1 + 8, priceRect.top(), std::max(0, text.right() - priceRect.right() - 8), priceRect.height());
        painter->drawText(visual(noteRect), leading, note->text);
    }

    // The enabled state comes from the model's flags through the view, so the grey follows the
    // same stock rule as the missing hover tint.
    QColor iconColour = enabled ? theme.colorScheme().primary : QColor(0x9E, 0x9E, 0x9E);
    painter->setFont(MaterialIcon::font(22));
    painter->setPen(iconColour);
    painter->drawText(button, Qt::AlignCenter, MaterialIcon::text(kAddToCart));
    painter->restore();
}
