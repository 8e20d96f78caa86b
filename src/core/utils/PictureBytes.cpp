/*
 * Shrinks pictures to a width limit and encodes them in memory. Photos arrive decoded and leave as
 * JPEG, while files are probed first and decoded only when too wide. Both end in narrowed and
 * encode, and failures surface as std::runtime_error.
 */
#include "core/utils/PictureBytes.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <stdexcept>

QImage PictureBytes::narrowed(const QImage& image, int maxWidth)
{
    return image.width() > maxWidth ? image.scaledToWidth(maxWidth, Qt::SmoothTransformation) : image;
}

QByteArray PictureBytes::encode(const QImage& image, const QByteArray& format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (format == "jpeg" || format == "jpg")
        writer.setQuality(90);
    if (!writer.write(image))
        throw std::runtime_error(("The picture could not be prepared: " + writer.errorString()).toStdString());
    return bytes;
}

QByteArray PictureBytes::photoJpeg(const QImage& photo, int maxWidth)
{
    if (photo.isNull())
        throw std::runtime_error("The camera gave no picture.");
    return encode(narrowed(photo, maxWidth).convertToFormat(QImage::Format_RGB32), "jpeg");
}

QByteArray PictureBytes::narrowedFile(const QByteArray& bytes, int maxWidth)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    // The size is asked for before any decoding. A format that cannot report it gives an invalid
    // size of width -1, so those bytes also come back unchanged when the limit is not negative.
    if (format.isEmpty() || reader.size().width() <= maxWidth)
        return bytes;
    const QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error(reader.errorString().toStdString());
    return encode(narrowed(image, maxWidth), format);
}
