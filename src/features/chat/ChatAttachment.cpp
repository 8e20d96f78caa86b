#include "features/chat/ChatAttachment.h"

#include "core/utils/Rounding.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

namespace {

QByteArray encode(const QImage& image, const QByteArray& format)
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

QImage narrowed(const QImage& image)
{
    return image.width() > ChatAttachment::maxPictureWidth
               ? image.scaledToWidth(ChatAttachment::maxPictureWidth, Qt::SmoothTransformation)
               : image;
}

ChatAttachment made(QByteArray bytes, std::optional<QString> name, QString kind)
{
    if (bytes.size() > ChatAttachment::maxBytes)
        throw ChatAttachment::TooLarge();
    ChatAttachment a;
    a.size = bytes.size();
    a.bytes = std::move(bytes);
    a.fileName = std::move(name);
    a.kind = std::move(kind);
    return a;
}

} // namespace

const QStringList& ChatAttachment::documentExtensions()
{
    static const QStringList list{QStringLiteral("pdf"),  QStringLiteral("doc"), QStringLiteral("docx"),
                                  QStringLiteral("xls"),  QStringLiteral("xlsx"), QStringLiteral("txt"),
                                  QStringLiteral("png"),  QStringLiteral("jpg"), QStringLiteral("jpeg")};
    return list;
}

const QStringList& ChatAttachment::imageExtensions()
{
    static const QStringList list{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                  QStringLiteral("webp"), QStringLiteral("gif")};
    return list;
}

const QStringList& ChatAttachment::galleryExtensions()
{
    static const QStringList list{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                  QStringLiteral("webp")};
    return list;
}

QString ChatAttachment::kindOf(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString extension = (dot < 0 ? fileName : fileName.mid(dot + 1)).toLower();
    return imageExtensions().contains(extension) ? QStringLiteral("image") : QStringLiteral("document");
}

QString ChatAttachment::formatFileSize(std::optional<qint64> size)
{
    if (!size)
        return {};
    if (*size < 1024)
        return QString::number(*size) + QStringLiteral(" B");
    if (*size < 1048576)
        return formatFixed(double(*size) / 1024.0, 1) + QStringLiteral(" KB");
    return formatFixed(double(*size) / 1048576.0, 1) + QStringLiteral(" MB");
}

QByteArray ChatAttachment::readChecked(const QString& path)
{
    // The size on disk decides first: a file over the limit is refused before it is opened.
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw std::runtime_error(QStringLiteral("The file %1 was not found.").arg(info.fileName()).toStdString());
    if (info.size() > maxBytes)
        throw TooLarge();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    // At most one byte past the limit, in case the file grew after it was measured.
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(file.errorString().toStdString());
    return bytes;
}

ChatAttachment ChatAttachment::fromDocument(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return made(readChecked(path), name, kindOf(name));
}

ChatAttachment ChatAttachment::fromGalleryFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    QByteArray bytes = readChecked(path);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (reader.size().width() > maxPictureWidth) {
        const QImage image = reader.read();
        if (image.isNull())
            throw std::runtime_error(reader.errorString().toStdString());
        bytes = encode(narrowed(image), format);
    }
    return made(std::move(bytes), name, QStringLiteral("image"));
}

ChatAttachment ChatAttachment::fromPhoto(const QImage& photo, const QDateTime& takenAt)
{
    if (photo.isNull())
        throw std::runtime_error("The camera gave no picture.");
    const QString name = QStringLiteral("photo_%1.jpg").arg(takenAt.toString(QStringLiteral("yyyyMMdd_HHmmss")));
    return made(encode(narrowed(photo).convertToFormat(QImage::Format_RGB32), "jpeg"), name, QStringLiteral("image"));
}
