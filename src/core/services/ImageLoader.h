#pragma once
// The one loader of pictures from the server: a network manager of its own with a disk cache under the
// cache location ("images"), and the decoded pictures of the run kept in memory, so that lists scrolling
// back and forth and the next start fetch nothing twice.
//
// Pictures are plain GETs of public addresses without the API's headers or token, which is why they do
// not go through ApiClient; each one is bounded by a transfer time-out, and redirects follow Qt's default
// (never from https down to http).

#include <QCache>
#include <QImage>
#include <QObject>
#include <QString>
#include <qcorotask.h>

#include <optional>

class QNetworkAccessManager;

class ImageLoader : public QObject {
    Q_OBJECT
public:
    static constexpr int transferTimeoutMs = 30000;

    // The loader of the run, made on first use.
    static ImageLoader& shared();
    // Puts another loader in place of the shared one (tests); null returns to the default one. The caller
    // keeps ownership and keeps it alive while it is in place.
    static void setShared(ImageLoader* loader);

    // `manager`: the network manager to fetch with (the loader does not take it over); none makes one of
    // its own with the disk cache.
    explicit ImageLoader(QNetworkAccessManager* manager = nullptr, QObject* parent = nullptr);
    ~ImageLoader() override;

    // The picture at `address` (https, or an inline "data:image/..." address), or none when it cannot be
    // fetched or its bytes are no picture. Never throws.
    QCoro::Task<std::optional<QImage>> load(QString address);

    // The picture if it was already loaded in this run.
    std::optional<QImage> cached(const QString& address) const;

private:
    QNetworkAccessManager* manager_ = nullptr;
    QCache<QString, QImage> memory_;
};
