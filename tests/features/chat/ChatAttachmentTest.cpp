/*
 * Checks how a chat attachment is built from a document, a gallery file or a camera photo, and how
 * its size and kind are derived. Real files in a temporary directory are used, so limits, read
 * errors and picture scaling run against the file system and Qt's image codecs. A file over the
 * limit must be refused by its measured size alone, while an accepted picture is kept as it is or
 * narrowed to 2400 pixels.
 */
#include "features/chat/ChatAttachment.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace {

// The file is flushed and closed when the local QFile goes out of scope, so the returned path can
// be read at once.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

// Sets only the length and writes no content, which is enough for tests about size.
QString sizedFile(const QTemporaryDir& dir, const QString& name, qint64 size)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(file.resize(size));
    return file.fileName();
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Asks the reader for the size and does not decode the whole picture.
QSize pictureSize(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

} // namespace

TEST(ChatAttachmentTest, SizeTextsSwitchUnitsAtTheirBoundsWithOneDecimal)
{
    // The unit is chosen from the byte count before rounding: 1048575 is one byte short of a
    // megabyte, so it stays in KB and rounds up to 1024.0.
    const std::pair<std::optional<qint64>, const char*> cases[] = {
        {std::nullopt, ""},         {0, "0 B"},         {512, "512 B"},           {1023, "1023 B"},
        {1024, "1.0 KB"},           {1536, "1.5 KB"},   {1048575, "1024.0 KB"},   {1048576, "1.0 MB"},
        {2097152, "2.0 MB"},        {10485760, "10.0 MB"},
    };
    for (const auto& [size, text] : cases)
        EXPECT_EQ(ChatAttachment::formatFileSize(size), QString::fromLatin1(text)) << (size ? *size : -1);
}

TEST(ChatAttachmentTest, KindFollowsTheLastExtensionIgnoringCase)
{
    // A name without a dot counts as its own extension, so "png" is an image, while "logo.png.zip"
    // goes by its last part.
    const std::pair<const char*, const char*> cases[] = {
        {"photo.PNG", "image"},       {"scan.jpeg", "image"},  {"anim.gif", "image"},   {"pic.webp", "image"},
        {"report.pdf", "document"},   {"sheet.xlsx", "document"}, {"png", "image"},     {"logo.png.zip", "document"},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(ChatAttachment::kindOf(QString::fromLatin1(name)), QString::fromLatin1(kind)) << name;
}

TEST(ChatAttachmentTest, ADocumentOfExactlyTheLimitIsTakenWhole)
{
    QTemporaryDir dir;
    // The limit itself is still allowed; the next test goes one byte beyond it.
    const QString path = sizedFile(dir, QStringLiteral("ledger.xlsx"), ChatAttachment::maxBytes);
    const ChatAttachment a = ChatAttachment::fromDocument(path);
    EXPECT_EQ(a.size, ChatAttachment::maxBytes);
    EXPECT_EQ(a.bytes.size(), ChatAttachment::maxBytes);
    EXPECT_EQ(a.fileName, QStringLiteral("ledger.xlsx"));
    EXPECT_EQ(a.kind, QStringLiteral("document"));
}

TEST(ChatAttachmentTest, OneByteOverTheLimitIsRefusedWithoutOpeningTheFile)
{
    QTemporaryDir dir;
    const QString path = sizedFile(dir, QStringLiteral("video.png"), ChatAttachment::maxBytes + 1);
#ifdef Q_OS_LINUX
    // The kernel reports every open of the file; measuring it must not be one.
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // The watch is added after the file was created, so the open made by the helper is not
    // reported.
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS), 0);
#endif
    // Both ways in have the same signature and must apply the limit alike.
    for (auto pick : {&ChatAttachment::fromDocument, &ChatAttachment::fromGalleryFile}) {
        try {
            pick(path);
            ADD_FAILURE() << "a file over the limit was taken";
        } catch (const ChatAttachment::TooLarge& e) {
            EXPECT_STREQ(e.what(), "File is larger than 10MB limit.");
        }
    }
#ifdef Q_OS_LINUX
    char events[4096];
    // The descriptor does not block, so with no event waiting the read returns -1; a recorded open
    // would give a positive count.
    EXPECT_LT(read(watch, events, sizeof events), 0) << "the file was opened or read";
    close(watch);
#endif
}

TEST(ChatAttachmentTest, AFileThatCannotBeReadFailsWithItsReason)
{
    QTemporaryDir dir;
    EXPECT_THROW(ChatAttachment::fromDocument(dir.filePath(QStringLiteral("gone.pdf"))), std::runtime_error);
    // A directory exists but cannot be read as a file, and must fail in the same way.
    EXPECT_THROW(ChatAttachment::fromDocument(dir.path()), std::runtime_error);
}

TEST(ChatAttachmentTest, GalleryPicturesAreImagesAndWidePicturesAreNarrowedTo2400)
{
    QTemporaryDir dir;
    QImage small(800, 600, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    const QByteArray smallBytes = encoded(small, "PNG");
    // A picture saved under a name that is no picture extension is still a picture from the gallery.
    const ChatAttachment kept = ChatAttachment::fromGalleryFile(writeFile(dir, QStringLiteral("shot.bin"), smallBytes));
    EXPECT_EQ(kept.kind, QStringLiteral("image"));
    // At 800 pixels wide nothing needs narrowing, so the bytes must be the file's own and not a
    // new encoding.
    EXPECT_EQ(kept.bytes, smallBytes);

    QImage wide(2600, 520, QImage::Format_RGB32);
    wide.fill(Qt::darkYellow);
    const ChatAttachment narrowed =
        ChatAttachment::fromGalleryFile(writeFile(dir, QStringLiteral("pano.jpg"), encoded(wide, "JPEG")));
    // The ratio of 5 to 1 is kept: 2400 / 5 = 480.
    EXPECT_EQ(pictureSize(narrowed.bytes), QSize(2400, 480));
    // The size must describe the narrowed bytes, not the file on disk.
    EXPECT_EQ(narrowed.size, narrowed.bytes.size());
    EXPECT_EQ(narrowed.fileName, QStringLiteral("pano.jpg"));
}

TEST(ChatAttachmentTest, CameraPhotosAreJpegsNarrowedAndNamedAfterTheirMoment)
{
    QImage photo(3200, 1200, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    // Single digits are padded in the name, so 9:07:30 becomes 090730.
    const ChatAttachment a = ChatAttachment::fromPhoto(photo, QDateTime(QDate(2025, 3, 5), QTime(9, 7, 30)));
    EXPECT_EQ(a.fileName, QStringLiteral("photo_20250305_090730.jpg"));
    EXPECT_EQ(a.kind, QStringLiteral("image"));
    // 3200 to 2400 is a factor of 0.75, so a height of 1200 becomes 900.
    EXPECT_EQ(pictureSize(a.bytes), QSize(2400, 900));
    // FF D8 is the marker that opens a JPEG stream.
    EXPECT_TRUE(a.bytes.startsWith("\xFF\xD8"));
    EXPECT_THROW(ChatAttachment::fromPhoto(QImage(), QDateTime::currentDateTime()), std::runtime_error);
}
