#pragma once
// The file chosen for the next chat message, and the rules of choosing one: the 10 MB limit (checked on
// the file's size before a byte of it is read), the kind shown in the preview, the size text and the
// width limit of photos.

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

struct ChatAttachment {
    static constexpr qint64 maxBytes = 10485760;
    static constexpr int maxPictureWidth = 2400;

    // The refusal of a file over maxBytes; its text is the notice shown.
    class TooLarge : public std::runtime_error {
    public:
        TooLarge() : std::runtime_error("File is larger than 10MB limit.") {}
    };

    QByteArray bytes;
    std::optional<QString> fileName;
    // "image" or "document".
    QString kind;
    qint64 size = 0;

    bool isImage() const { return kind == QLatin1String("image"); }
    // The file name sent with the upload.
    QString uploadName() const { return fileName.value_or(QStringLiteral("attachment.jpg")); }

    // What the document choice offers, and which of its files count as pictures.
    static const QStringList& documentExtensions();
    static const QStringList& imageExtensions();
    // What the gallery choice offers.
    static const QStringList& galleryExtensions();

    // "image" when the text after the name's last "." (the whole name without one), lower-cased, is an
    // image extension; else "document".
    static QString kindOf(const QString& fileName);
    // "" for none; "512 B"; "1.5 KB" below 1048576 bytes; "2.0 MB" from there on.
    static QString formatFileSize(std::optional<qint64> size);

    // A file from the document choice. Throws TooLarge for a file over the limit without reading it, and
    // std::runtime_error with the reason when it cannot be read.
    static ChatAttachment fromDocument(const QString& path);
    // A picture file from the gallery: the same checks, kind "image", and a picture wider than
    // maxPictureWidth scaled down to it (in its own format).
    static ChatAttachment fromGalleryFile(const QString& path);
    // A photo from the camera, scaled down to maxPictureWidth, as JPEG named after `takenAt`.
    static ChatAttachment fromPhoto(const QImage& photo, const QDateTime& takenAt);

private:
    static QByteArray readChecked(const QString& path);
};
