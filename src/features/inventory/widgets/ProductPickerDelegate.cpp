/*
 * Paints the rows of the product picker and fetches their pictures on demand. paint() takes the
 * product from the ProductListModel behind the index and looks its picture up in the shared
 * ImageLoader. A picture not yet cached is handed to request(), the row shows an icon for now, and
 * the viewport is repainted once the load ends, so that paint() finds the picture in the cache.
 * Relative image addresses depend on baseUrl_, so it has to be set before they can resolve.
 */
#include "features/inventory/widgets/ProductPickerDelegate.h"

#include "core/services/ImageLoader.h"
#include "core/utils/Detached.h"
#include "core/utils/ImageUrl.h"
#include "core/utils/Rounding.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "features/inventory/ProductListModel.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr char16_t kBuild = 0xe869;
constexpr int kAvatar = 40;
} // namespace

ProductPickerDelegate::ProductPickerDelegate(QAbstractItemView* view, bool sparePartsOnly, QObject* parent)
    : QStyledItemDelegate(parent), view_(view), spare_(sparePartsOnly)
{
}

QString ProductPickerDelegate::subtitleOf(const CurrencyFormatter& money, const ProductModel& product)
{
    return money.format(product.salePrice) + QStringLiteral(" · Stock ") + formatFixed(product.currentStock, 0)
         + QStringLiteral(" · ") + product.categoryName;
}

QSize ProductPickerDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), rowHeight);
}

void ProductPickerDelegate::request(const QString& url) const
{
    // Asks for each address once in the life of this delegate. paint() comes here on every repaint
    // while the picture is not cached, and each finished load causes a repaint, so without the set
    // a picture that never arrives would be requested in an endless loop.
    if (requested_.contains(url))
        return;
    requested_.insert(url);
    // Captures nothing and takes its values as parameters: these are copied into the coroutine's
    // frame, whereas captures would die with the lambda object when request() returns. The view
    // may be destroyed during the load, hence the QPointer and the test after the wait.
    auto load = [](QString address, QPointer<QAbstractItemView> view) -> QCoro::Task<void> {
        co_await ImageLoader::shared().load(address);
        if (view)
            view->viewport()->update();
    };
    startDetached(load(url, view_), "ProductPickerDelegate.load");
}

void ProductPickerDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const ProductListModel*>(index.model());
    // Leaves the row blank when the index comes from another kind of model or lies past the
    // filtered rows, since productAt() is asked by filtered row.
    if (!model || index.row() >= model->filteredCount())
        return;
    const ProductModel& p = model->productAt(index.row());
    const AppTheme theme = currentTheme();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, theme.colorScheme().surfaceVariant);

    const QRect avatar(option.rect.left() + 16, option.rect.center().y() - kAvatar / 2, kAvatar, kAvatar);
    std::optional<QImage> image;
    if (const std::optional<QString> url = resolveImageUrl(p.imageUrl.value_or(QString()), baseUrl_)) {
        image = ImageLoader::shared().cached(*url);
        if (!image)
            request(*url);
    }
    QPainterPath circle;
    circle.addEllipse(QRectF(avatar));
    // Filled first, so that it backs the icon as well as the transparent parts of a picture.
    painter->fillPath(circle, theme.colorScheme().surfaceVariant);
    if (image && !image->isNull()) {
        // The expanded picture can be larger than the circle (200 x 100 becomes 80 x 40), so the
        // clip cuts it. It is switched off again afterwards, or the texts below would be clipped
        // away too.
        painter->setClipPath(circle);
        const QImage scaled = image->scaled(avatar.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter->drawImage(avatar.center() - QPoint(scaled.width() / 2, scaled.height() / 2), scaled);
        painter->setClipping(false);
    } else {
        painter->setPen(theme.secondaryText());
        painter->setFont(MaterialIcon::font(22));
        painter->drawText(avatar, Qt::AlignCenter, MaterialIcon::text(spare_ ? kBuild : glyph::inventory2));
    }

    const QRect text(avatar.right() + 16, option.rect.top() + 10, option.rect.right() - avatar.right() - 32,
                     option.rect.height() - 20);
    QFont title = option.font;
    title.setPixelSize(15);
    // The font has to be set before elidedText() is called, because the painter's metrics follow
    // its current font.
    painter->setFont(title);
    painter->setPen(theme.strongText());
    painter->drawText(QRect(text.left(), text.top(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(p.name, Qt::ElideRight, text.width()));
    QFont small = option.font;
    small.setPixelSize(13);
    painter->setFont(small);
    painter->setPen(theme.secondaryText());
    painter->drawText(QRect(text.left(), text.center().y(), text.width(), text.height() / 2),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(subtitleOf(model->formatter(), p),
                                                        Qt::ElideRight, text.width()));
    painter->restore();
}
