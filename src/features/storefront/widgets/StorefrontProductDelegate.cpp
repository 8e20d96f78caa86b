/*
 * Paints the tiles of the product grid and tells where each one can be clicked. sizeHint gives the
 * cell, paint draws into the tile inside it, and actionAreas works out the click areas from the
 * same tile with its own copy of the offsets, so a layout change has to be made in both. Product
 * data comes from the list model, while quantity and wishlist state are read from the provider on
 * each call. A picture that is not cached yet is requested by paint and drawn by the repaint that
 * follows its loading.
 */
#include "features/storefront/widgets/StorefrontProductDelegate.h"

#include "core/services/ImageLoader.h"
#include "core/utils/Detached.h"
#include "core/utils/ImageUrl.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "features/storefront/StorefrontProductListModel.h"
#include "features/storefront/StorefrontProvider.h"
#include "features/storefront/widgets/StorefrontGlyphs.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

const QColor kProductRed(0xE1, 0x1D, 0x48);
const QColor kProductGreen(0x16, 0xA3, 0x4A);

// Gives null for an invalid index, whose model is null, and for an index of another model type,
// such as a proxy. The pointer refers to the model's own data, so callers use it within one call
// and do not keep it.
const ProductModel* productOf(const QModelIndex& index)
{
    const auto* model = qobject_cast<const StorefrontProductListModel*>(index.model());
    return model && index.row() < model->rowCount() ? &model->at(index.row()) : nullptr;
}

// Both parameters are taken by value, because the coroutine can outlive the caller's local address
// while it waits. The view may be destroyed meanwhile, hence the QPointer. The update makes the
// view paint again, and paint then looks in the cache.
QCoro::Task<void> loadInto(QString address, QPointer<QAbstractItemView> view)
{
    co_await ImageLoader::shared().load(address);
    if (view)
        view->viewport()->update();
}

// Up to `lines` lines of `text` wrapped into `rect`, the last one cut with an ellipsis.
void paintWrapped(QPainter* p, const QRect& rect, const QString& text, int lines)
{
    const QFontMetrics fm(p->font());
    QTextLayout layout(text, p->font());
    layout.beginLayout();
    int y = rect.top();
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(rect.width());
        // The last line takes all the remaining text, not just what the layout fitted on it, so
        // that elidedText has an overflow to cut. With two lines allowed and a text that needs
        // three, the second gets the words of lines two and three and ends in an ellipsis; a text
        // that fits stays whole.
        const QString part = text.mid(line.textStart(), i == lines - 1 ? -1 : line.textLength());
        const QString shown = i == lines - 1 ? fm.elidedText(part.simplified(), Qt::ElideRight, rect.width()) : part.trimmed();
        p->drawText(QRect(rect.left(), y, rect.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
        y += fm.height();
    }
    layout.endLayout();
}

} // namespace

StorefrontProductDelegate::StorefrontProductDelegate(const StorefrontProvider* provider, QString serverAddress,
                                                     QAbstractItemView* view)
    : ActionCardDelegate(view), provider_(provider), serverAddress_(std::move(serverAddress)), view_(view)
{
}

QSize StorefrontProductDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The gap lies to the right of the tile and below it. At a width of 220 the tile height is
    // int(220 / 0.62) = 354, so the cell is 234 by 368.
    return {tileWidth_ + spacing, tileHeight() + spacing};
}

QRect StorefrontProductDelegate::tileRect(const QRect& cell) const
{
    return QRect(cell.left(), cell.top(), tileWidth_, tileHeight());
}

std::vector<ActionCardDelegate::Area> StorefrontProductDelegate::actionAreas(const QRect& cell, const QModelIndex& index) const
{
    const ProductModel* product = productOf(index);
    if (!product || !provider_)
        return {};
    const QRect r = tileRect(cell);
    std::vector<Area> out;
    // The heart lies inside the picture's area, so these two areas overlap; the heart is listed
    // first.
    out.emplace_back(heart, QRect(r.right() - 40, r.top() + 8, 32, 32));
    out.emplace_back(openFromImage, QRect(r.left(), r.top(), r.width(), imageHeight));
    // The offset 36 is where paint puts the name: 10 below the picture, plus 26 for the price row.
    out.emplace_back(openFromName, QRect(r.left() + 12, r.top() + imageHeight + 36, r.width() - 24, 20));
    const QRect bottom(r.left() + 12, r.bottom() - 12 - 34, r.width() - 24, 34);
    if (provider_->itemQty(product->id) == 0) {
        out.emplace_back(add, bottom);
    } else {
        out.emplace_back(minus, QRect(bottom.left(), bottom.top(), 40, bottom.height()));
        // QRect::right() is left + width - 1, so a 40-pixel button that starts at right() - 39
        // ends exactly at the edge of the row.
        out.emplace_back(plus, QRect(bottom.right() - 39, bottom.top(), 40, bottom.height()));
    }
    return out;
}

QString StorefrontProductDelegate::actionToolTip(int action) const
{
    switch (action) {
    case heart: return QStringLiteral("Wishlist");
    case minus: return QStringLiteral("One less");
    case plus: return QStringLiteral("One more");
    default: return {};
    }
}

void StorefrontProductDelegate::requestImage(const QString& address) const
{
    if (requested_.contains(address))
        return;
    // Marked before the load starts, so repaints during the wait do not request the same address
    // again.
    requested_.insert(address);
    startDetached(loadInto(address, view_), "StorefrontProductDelegate.image");
}

void StorefrontProductDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ProductModel* product = productOf(index);
    if (!product || !provider_)
        return;
    const AppTheme theme = currentTheme();
    const bool dark = theme.brightness() == Brightness::dark;
    const QColor accent = theme.colorScheme().primary;
    const QRect r = tileRect(option.rect);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    paintCard(p, r, theme.surface(), theme.border(), 1.0);

    // The picture, or a bag when the product has none.
    const QRect image(r.left() + 1, r.top() + 1, r.width() - 2, imageHeight);
    // The clip rounds the picture's corners. The inner save and restore keep it from cutting off
    // the heart, the texts and the buttons drawn later.
    QPainterPath clip;
    clip.addRoundedRect(image, 12, 12);
    p->save();
    p->setClipPath(clip);
    p->fillRect(image, dark ? QColor(0x1F, 0x29, 0x37) : QColor(0xF3, 0xF4, 0xF6));
    const std::optional<QString> address =
        product->imageUrl ? resolveImageUrl(*product->imageUrl, serverAddress_) : std::nullopt;
    bool drawn = false;
    if (address) {
        if (const std::optional<QImage> picture = ImageLoader::shared().cached(*address)) {
            // Scales until the picture covers the whole area, then draws its middle part. In an
            // area of 218 by 140, a picture of 436 by 436 becomes 218 by 218 and the source
            // rectangle starts at (0, 39).
            const QImage scaled = picture->scaled(image.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            p->drawImage(image, scaled, QRect((scaled.width() - image.width()) / 2, (scaled.height() - image.height()) / 2,
                                              image.width(), image.height()));
            drawn = true;
        } else {
            requestImage(*address);
        }
    }
    if (!drawn) {
        // A known address whose picture is not cached gives the smaller box; an address that could
        // not be resolved counts as none and gives the bag.
        p->setFont(MaterialIcon::font(address ? 40 : 56));
        p->setPen(theme.secondaryText());
        p->drawText(image, Qt::AlignCenter, MaterialIcon::text(address ? storefrontGlyph::box : storefrontGlyph::bag));
    }
    p->restore();

    // The heart.
    const bool wished = provider_->isWishlisted(product->id);
    const QRect heartRect(r.right() - 40, r.top() + 8, 32, 32);
    p->setPen(Qt::NoPen);
    p->setBrush(dark ? QColor(0x11, 0x18, 0x27, 220) : QColor(255, 255, 255, 230));
    p->drawEllipse(heartRect);
    p->setFont(MaterialIcon::font(20));
    p->setPen(wished ? kProductRed : theme.secondaryText());
    p->drawText(heartRect, Qt::AlignCenter, MaterialIcon::text(wished ? storefrontGlyph::heart : storefrontGlyph::heartOutline));

    const int left = r.left() + 12;
    const int width = r.width() - 24;
    int y = r.top() + imageHeight + 10;
    p->setFont(sized(option.font, 17, QFont::Bold));
    p->setPen(accent);
    p->drawText(QRect(left, y, width, 24), Qt::AlignLeft | Qt::AlignVCenter, provider_->money().format(product->salePrice));
    y += 26;
    p->setFont(sized(option.font, 14, QFont::DemiBold));
    p->setPen(hovered(index, openFromName) ? accent : theme.strongText());
    paintElided(p, QRect(left, y, width, 20), product->name);
    y += 22;
    const QString description = product->description.value_or(QString()).trimmed();
    if (!description.isEmpty()) {
        p->setFont(sized(option.font, 12));
        p->setPen(theme.secondaryText());
        paintWrapped(p, QRect(left, y, width, 34), description, 2);
        // Room for two lines is taken even if the description fills one, so the rating sits at the
        // same height on every tile with a description. Without one it moves up.
        y += QFontMetrics(p->font()).height() * 2 + 4;
    }
    if (provider_->hasRating(*product)) {
        p->setFont(MaterialIcon::font(14));
        p->setPen(QColor(0xF5, 0x9E, 0x0B));
        p->drawText(QRect(left, y, 16, 18), Qt::AlignCenter, MaterialIcon::text(storefrontGlyph::star));
        p->setFont(sized(option.font, 12));
        p->setPen(theme.secondaryText());
        p->drawText(QRect(left + 18, y, width - 18, 18), Qt::AlignLeft | Qt::AlignVCenter,
                    QStringLiteral("%1 (%2)").arg(QString::number(product->averageRating, 'f', 1)).arg(product->reviewsCount));
    }

    // Add to the cart, or the stepper.
    const QRect bottom(left, r.bottom() - 12 - 34, width, 34);
    // The same test as in actionAreas, so the button or stepper drawn here matches the areas that
    // can be clicked.
    const int quantity = provider_->itemQty(product->id);
    if (quantity == 0) {
        paintPill(p, bottom, option.font, QStringLiteral("Add to Cart"), storefrontGlyph::add, accent,
                  AppTheme::readableOn(accent), hovered(index, add));
    } else {
        p->setPen(QPen(accent, 1.2));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(QRectF(bottom).adjusted(0.5, 0.5, -0.5, -0.5), 17, 17);
        paintIconButton(p, QRect(bottom.left(), bottom.top(), 40, bottom.height()), storefrontGlyph::remove, accent,
                        hovered(index, minus));
        paintIconButton(p, QRect(bottom.right() - 39, bottom.top(), 40, bottom.height()), storefrontGlyph::add, accent,
                        hovered(index, plus));
        p->setFont(sized(option.font, 15, QFont::Bold));
        p->setPen(theme.strongText());
        p->drawText(bottom, Qt::AlignCenter, QString::number(quantity));
    }
    p->restore();
}
