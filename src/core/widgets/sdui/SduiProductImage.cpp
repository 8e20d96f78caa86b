/*
 * Draws a picture if the shared loader already has it and a placeholder if not, without ever
 * waiting inside paint. A missing picture starts a detached load, whose end schedules a repaint of
 * the view, and that repaint looks in the loader's cache again.
 */
#include "core/widgets/sdui/SduiProductImage.h"

#include "core/models/ProductModel.h"
#include "core/services/ImageLoader.h"
#include "core/utils/Detached.h"
#include "core/utils/ImageUrl.h"
#include "core/widgets/AppNetworkImage.h"
#include "core/widgets/MaterialIcon.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

namespace {

// Both parameters are taken by value because the coroutine outlives the call that starts it. The
// QPointer turns null if the view is destroyed during the load.
QCoro::Task<void> fetch(QString address, QPointer<QAbstractItemView> view)
{
    co_await ImageLoader::shared().load(address);
    if (view)
        view->viewport()->update();
}

} // namespace

SduiProductImage::SduiProductImage(QAbstractItemView* view) : view_(view) {}

void SduiProductImage::request(const QString& url) const
{
    if (requested_.contains(url))
        return;
    // Addresses are never removed from the set. Without it a load that leaves nothing in the cache
    // would repaint, ask again and so go round without end.
    requested_.insert(url);
    startDetached(fetch(url, view_), "SduiProductImage.fetch");
}

void SduiProductImage::paint(QPainter* painter, const QRect& rect, const ProductModel& product, int radius, int iconSize) const
{
    paint(painter, rect, product.imageUrl, radius, iconSize);
}

void SduiProductImage::paint(QPainter* painter, const QRect& rect, const std::optional<QString>& address, int radius,
                             int iconSize) const
{
    std::optional<QImage> image;
    if (const std::optional<QString> url = resolveImageUrl(address.value_or(QString()), baseUrl_)) {
        image = ImageLoader::shared().cached(*url);
        if (!image)
            request(*url);
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), radius, radius);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, AppNetworkImage::boxColor());
    // A cached but null image gets the icon too.
    if (image && !image->isNull()) {
        painter->setClipPath(path);
        // Expanding covers the whole box: a 400 x 200 picture in a 48 x 48 box becomes 96 x 48,
        // and the clip path cuts about 24 px from either side.
        const QSize scaled = image->size().scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(rect.center() - QPoint(scaled.width() / 2, scaled.height() / 2), scaled);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, *image);
    } else {
        painter->setPen(AppNetworkImage::iconColor());
        painter->setFont(MaterialIcon::font(iconSize));
        painter->drawText(rect, Qt::AlignCenter, MaterialIcon::text(fallbackIcon));
    }
    painter->restore();
}
