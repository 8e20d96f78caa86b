/*
 * Builds chat attachments from a document, a gallery picture or a camera photo. All three ways end
 * in made(), which enforces the byte limit on the final content; the two that start from a file
 * also pass through readChecked(), which refuses an oversized file earlier.
 */
#include "features/chat/ChatAttachment.h"

#include "core/utils/BoundedFileRead.h"
#include "core/utils/PictureBytes.h"
#include "core/utils/Rounding.h"

#include <QFileInfo>

namespace {

ChatAttachment made(QByteArray bytes, std::optional<QString> name, QString kind)
{
    // Needed even after readChecked(): photos never pass through it, and a gallery picture may
    // have been re-encoded since.
    if (bytes.size() > ChatAttachment::maxBytes)
        throw ChatAttachment::TooLarge();
    ChatAttachment a;
    // Taken before the move below, which leaves the source array without its content.
    a.size = bytes.size();
    a.bytes = std::move(bytes);
    a.fileName = std::move(name);
    a.kind = std::move(kind);
    return a;
}

} // namespace

const QStringList& ChatAttachment::documentExtensions()
{
    // Holds picture types too, so a file from the document choice can still get the kind "image".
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
    // "scan.v2.PDF" gives "pdf", a document; "cat.PNG" gives "png", an image.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString extension = (dot < 0 ? fileName : fileName.mid(dot + 1)).toLower();
    return imageExtensions().contains(extension) ? QStringLiteral("image") : QStringLiteral("document");
}

QString ChatAttachment::formatFileSize(std::optional<qint64> size)
{
    if (!size)
        return {};
    // 1023 gives "1023 B", and 1536 / 1024 gives "1.5 KB". 1048575 still takes the KB branch;
    // 1048576 is the first size in MB.
    if (*size < 1024)
        return QString::number(*size) + QStringLiteral(" B");
    if (*size < 1048576)
        return formatFixed(double(*size) / 1024.0, 1) + QStringLiteral(" KB");
    return formatFixed(double(*size) / 1048576.0, 1) + QStringLiteral(" MB");
}

QByteArray ChatAttachment::readChecked(const QString& path)
{
    // The size on disk decides first: a file over the limit is refused before it is opened.
    BoundedFileRead file = BoundedFileRead::read(path, maxBytes);
    if (file.outcome == BoundedFileRead::Outcome::tooLarge)
        throw TooLarge();
    // Tested after the size outcome, so that an oversized file keeps its own exception type.
    // TooLarge derives from runtime_error, so a caller that tells them apart must catch TooLarge
    // first.
    if (!file.ok())
        throw std::runtime_error(file.error.toStdString());
    return std::move(file.bytes);
}

ChatAttachment ChatAttachment::fromDocument(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return made(readChecked(path), name, kindOf(name));
}

ChatAttachment ChatAttachment::fromGalleryFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // The file must be within the limit before it is narrowed; a larger one is refused even if
    // scaling would have made it fit.
    return made(PictureBytes::narrowedFile(readChecked(path), maxPictureWidth), name, QStringLiteral("image"));
}

ChatAttachment ChatAttachment::fromPhoto(const QImage& photo, const QDateTime& takenAt)
{
    if (photo.isNull())
        throw std::runtime_error("The camera gave no picture.");
    // A photo taken on 9 March 2024 at 14:05:07 is named photo_20240309_140507.jpg.
    const QString name = QStringLiteral("photo_%1.jpg").arg(takenAt.toString(QStringLiteral("yyyyMMdd_HHmmss")));
    return made(PictureBytes::photoJpeg(photo, maxPictureWidth), name, QStringLiteral("image"));
}
