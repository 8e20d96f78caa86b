#pragma once
// The shared picture loader, put in place for a test: it fetches through a manager that counts requests and
// maps https://127.0.0.1 back to http, because the in-process test server speaks plain http while every
// picture address is upgraded to https. Everything after that (the request, the reply, the decoding) is real.

#include "core/services/ImageLoader.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

class LoopbackImageManager : public QNetworkAccessManager {
public:
    int requests = 0;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        ++requests;
        QNetworkRequest mapped(request);
        QUrl url = mapped.url();
        if (url.scheme() == QLatin1String("https") && url.host() == QLatin1String("127.0.0.1"))
            url.setScheme(QStringLiteral("http"));
        mapped.setUrl(url);
        return QNetworkAccessManager::createRequest(op, mapped, data);
    }
};

class ImageTestLoader {
public:
    ImageTestLoader() { ImageLoader::setShared(&loader); }
    ~ImageTestLoader() { ImageLoader::setShared(nullptr); }

    int requests() const { return manager.requests; }

    LoopbackImageManager manager;
    ImageLoader loader{&manager};
};

inline QByteArray pngBytes(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
