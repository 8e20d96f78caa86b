/*
 * Loads pictures by address, from memory if held there, else through the network manager. A
 * fetched picture is decoded, kept in memory and returned; a failure returns no picture and is not
 * remembered, so the next load() tries again.
 */
#include "core/services/ImageLoader.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStandardPaths>
#include <QCoroNetworkReply>

#include <memory>

namespace {

constexpr qint64 kDiskCacheBytes = 100LL * 1024 * 1024;
// Cost of the memory cache is counted in KiB of decoded pixels.
constexpr int kMemoryCacheKiB = 64 * 1024;

ImageLoader* g_override = nullptr;

// Deletes through the event loop, as a reply must not be deleted directly while its own signal is
// being handled.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const
    {
        if (reply)
            reply->deleteLater();
    }
};

} // namespace

ImageLoader& ImageLoader::shared()
{
    if (g_override)
        return *g_override;
    // Lives until the process ends: widgets that are gone simply never hear back from it.
    static ImageLoader* loader = new ImageLoader;
    return *loader;
}

void ImageLoader::setShared(ImageLoader* loader) { g_override = loader; }

ImageLoader::ImageLoader(QNetworkAccessManager* manager, QObject* parent) : QObject(parent), manager_(manager)
{
    memory_.setMaxCost(kMemoryCacheKiB);
    // Only a manager made here gets the disk cache; one passed in keeps its own setup.
    if (!manager_) {
        manager_ = new QNetworkAccessManager(this);
        auto* disk = new QNetworkDiskCache(manager_);
        disk->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                                QStringLiteral("/images"));
        disk->setMaximumCacheSize(kDiskCacheBytes);
        manager_->setCache(disk);
    }
}

ImageLoader::~ImageLoader()
{
    // Another loader set as the override stays in place.
    if (g_override == this)
        g_override = nullptr;
}

std::optional<QImage> ImageLoader::cached(const QString& address) const
{
    if (const QImage* image = memory_.object(address))
        return *image;
    return std::nullopt;
}

QCoro::Task<std::optional<QImage>> ImageLoader::load(QString address)
{
    if (std::optional<QImage> hit = cached(address))
        co_return hit;
    const QUrl url(address);
    // A relative address such as "a/b.png" is a valid QUrl but has no scheme, so it is refused
    // here.
    if (!url.isValid() || url.scheme().isEmpty())
        co_return std::nullopt;

    QNetworkRequest request(url);
    // Takes a copy from the disk cache even if it is stale.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setTransferTimeout(transferTimeoutMs);
    QPointer<ImageLoader> self(this);
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(manager_->get(request));
    co_await reply.get();
    if (!self)
        co_return std::nullopt;

    if (reply->error() != QNetworkReply::NoError) {
        // The address only without its query: signed picture addresses carry their key there.
        qDebug() << "ImageLoader.load error:" << reply->error() << url.toDisplayString(QUrl::RemoveQuery);
        co_return std::nullopt;
    }
    const QByteArray bytes = reply->readAll();
    QImage image;
    if (!image.loadFromData(bytes)) {
        qDebug() << "ImageLoader.load error: no picture at" << url.toDisplayString(QUrl::RemoveQuery);
        co_return std::nullopt;
    }
    // A picture of 512 x 512 pixels at 4 bytes each costs 1024, so 64 of them fill the cache. The
    // minimum of 1 keeps tiny pictures from counting as free. The cache owns its copy and may drop
    // it at once if it is too large, so the local image is returned.
    memory_.insert(address, new QImage(image), qMax<int>(1, int(image.sizeInBytes() / 1024)));
    co_return image;
}
