/*
 * Draws one cart line: an icon, the product's name, unit price and quantity, and the buttons that
 * change it. The product comes from the list model, but the quantity is asked from the provider by
 * product id at each paint, so the row has to be repainted when the cart changes. actionAreas
 * holds the button positions, and paint fits the text and the quantity figure around them with
 * offsets of its own from the same right edge.
 */
#include "features/storefront/widgets/StorefrontCartLineDelegate.h"

#include <QAbstractItemView>

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "features/storefront/StorefrontProductListModel.h"
#include "features/storefront/StorefrontProvider.h"
#include "features/storefront/widgets/StorefrontGlyphs.h"

#include <QPainter>

StorefrontCartLineDelegate::StorefrontCartLineDelegate(const StorefrontProvider* provider, QAbstractItemView* view)
    : ActionCardDelegate(view), provider_(provider)
{
}

QSize StorefrontCartLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), rowHeight};
}

// The buttons hang off the right edge and don't depend on the product. Minus covers right - 150 to
// right - 119 and plus starts at right - 80, leaving 38 px between them for the quantity.
std::vector<ActionCardDelegate::Area> StorefrontCartLineDelegate::actionAreas(const QRect& rect, const QModelIndex&) const
{
    const QRect r = rect.adjusted(0, 4, 0, -4);
    const int y = r.center().y() - 16;
    return {{remove, QRect(r.right() - 40, y, 32, 32)},
            {plus, QRect(r.right() - 80, y, 32, 32)},
            {minus, QRect(r.right() - 150, y, 32, 32)}};
}

QString StorefrontCartLineDelegate::actionToolTip(int action) const
{
    switch (action) {
    case minus: return QStringLiteral("One less");
    case plus: return QStringLiteral("One more");
    case remove: return QStringLiteral("Remove from cart");
    default: return {};
    }
}

void StorefrontCartLineDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The view must use StorefrontProductListModel directly: with a proxy model in between the
    // cast gives null and the row stays blank. The row check keeps an outdated index from reaching
    // at().
    const auto* model = qobject_cast<const StorefrontProductListModel*>(index.model());
    if (!model || !provider_ || index.row() >= model->rowCount())
        return;
    const ProductModel& product = model->at(index.row());
    const AppTheme theme = currentTheme();
    const QColor accent = theme.colorScheme().primary;
    const QRect r = option.rect.adjusted(0, 4, 0, -4);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    paintCard(p, r, theme.surface(), theme.border(), 1.0);
    const QRect icon(r.left() + 10, r.center().y() - 18, 36, 36);
    p->setPen(Qt::NoPen);
    p->setBrush(theme.inputFill());
    p->drawRoundedRect(icon, 8, 8);
    p->setFont(MaterialIcon::font(20));
    p->setPen(theme.secondaryText());
    p->drawText(icon, Qt::AlignCenter, MaterialIcon::text(storefrontGlyph::box));

    const int quantity = provider_->itemQty(product.id);
    // Ends at r.right() - 161, 10 px before the minus button. With r from 0 to 399, the text runs
    // from 57 to 238 and minus starts at 249.
    const QRect text(icon.right() + 12, r.top() + 8, r.right() - 160 - icon.right() - 12, r.height() - 16);
    p->setFont(sized(option.font, 14, QFont::DemiBold));
    p->setPen(theme.strongText());
    paintElided(p, QRect(text.left(), text.top(), text.width(), text.height() / 2), product.name);
    p->setFont(sized(option.font, 12));
    p->setPen(theme.secondaryText());
    // The price is for one unit, followed by the quantity; no line total is worked out.
    paintElided(p, QRect(text.left(), text.center().y(), text.width(), text.height() / 2),
                QStringLiteral("%1 x %2").arg(provider_->money().format(product.salePrice)).arg(quantity));

    for (const Area& area : actionAreas(option.rect, index)) {
        // The glyph names differ from the action names: the minus action uses the glyph called
        // remove, and the remove action the one called trash.
        const char16_t glyph = area.first == minus ? storefrontGlyph::remove
                               : area.first == plus ? storefrontGlyph::add
                                                    : storefrontGlyph::trash;
        paintIconButton(p, area.second, glyph, area.first == remove ? QColor(0xEF, 0x44, 0x44) : accent,
                        hovered(index, area.first));
    }
    p->setFont(sized(option.font, 14, QFont::Bold));
    p->setPen(theme.strongText());
    // Fills exactly the space between minus and plus, right - 118 to right - 81, so moving either
    // button in actionAreas means changing these numbers too.
    p->drawText(QRect(r.right() - 118, r.top(), 38, r.height()), Qt::AlignCenter, QString::number(quantity));
    p->restore();
}
