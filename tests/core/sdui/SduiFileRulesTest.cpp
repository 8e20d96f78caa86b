/*
 * Checks the rules a file passes on its way to an upload, and the reading of the link that comes
 * back. An action's description gives the allowed extensions and the size limit, with defaults
 * where it is silent or has the wrong type. The file name is cleaned, and a bounded read compares
 * the size on disk with the limit before loading bytes. Afterwards the link is looked up in the
 * answer by a dotted path with fallbacks.
 */
#include "core/sdui/SduiFileRules.h"
#include "core/utils/BoundedFileRead.h"
#include "support/JsonSamples.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SduiFileRulesTest, ExtensionsAndLimits)
{
    EXPECT_EQ(SduiFileRules::extensionOf(QStringLiteral("invoice.PDF")), QStringLiteral("pdf"));
    // What follows the last dot is taken first and then trimmed and lowercased, so " GZ " gives
    // "gz".
    EXPECT_EQ(SduiFileRules::extensionOf(QStringLiteral("archive.tar. GZ ")), QStringLiteral("gz"));
    EXPECT_EQ(SduiFileRules::extensionOf(QStringLiteral("README")), QString());

    const QStringList defaults{"jpg", "jpeg", "png", "webp", "pdf", "heic"};
    EXPECT_EQ(SduiFileRules::allowedExtensions(parsedObject("{}")), defaults);
    // An empty list means the defaults, not that nothing is allowed.
    EXPECT_EQ(SduiFileRules::allowedExtensions(parsedObject(R"({"allowed_extensions": []})")), defaults);
    EXPECT_EQ(SduiFileRules::allowedExtensions(parsedObject(R"({"allowed_extensions": "pdf"})")), defaults);
    // Entries are tidied like the extension of a file name, so the two can be compared directly;
    // the number 7 is taken as text.
    EXPECT_EQ(SduiFileRules::allowedExtensions(parsedObject(R"({"allowed_extensions": [" PDF ", "Csv", 7]})")), (QStringList{"pdf", "csv", "7"}));
    EXPECT_EQ(SduiFileRules::extensionMessage(defaults),
              QStringLiteral("Only JPG, JPEG, PNG, WEBP, PDF, HEIC files are allowed. Executable and script files are blocked."));
    // A gif is a picture for the preview, but not an allowed upload by default.
    EXPECT_TRUE(SduiFileRules::isImageName(QStringLiteral("anim.gif")));
    EXPECT_FALSE(defaults.contains(SduiFileRules::extensionOf(QStringLiteral("anim.gif"))));

    struct Limit {
        const char* description;
        qint64 megabytes;
    };
    // A fraction is cut, so 2.7 allows 2 megabytes, or 2097152 bytes. Only a number sets the
    // limit: the text "5" leaves it at 10.
    for (const Limit& l : {Limit{"{}", 10}, Limit{R"({"max_size_mb": 2})", 2}, Limit{R"({"max_size_mb": 2.7})", 2},
                           Limit{R"({"max_size_mb": "5"})", 10}, Limit{R"({"max_size_mb": null})", 10}}) {
        EXPECT_EQ(SduiFileRules::maxMegabytes(parsedObject(l.description)), l.megabytes) << l.description;
        EXPECT_EQ(SduiFileRules::maxBytes(parsedObject(l.description)), l.megabytes * 1048576) << l.description;
    }
    EXPECT_EQ(SduiFileRules::sizeMessage(2), QStringLiteral("That file is larger than the 2MB limit."));
}

TEST(SduiFileRulesTest, TheAddressInTheAnswer)
{
    const json::Object nested = parsedObject(R"({"success": true, "data": {"url": "/files/a.png", "file": {"url": 42}}})");
    EXPECT_EQ(SduiFileRules::readPath(nested, QStringLiteral("data.url")), QStringLiteral("/files/a.png"));
    // Numbers and booleans at the end of a path are returned as text.
    EXPECT_EQ(SduiFileRules::readPath(nested, QStringLiteral("data.file.url")), QStringLiteral("42"));
    EXPECT_EQ(SduiFileRules::readPath(nested, QStringLiteral("url")), std::nullopt);
    // data.url is a text, so there is nothing below it to step into and the result is no value.
    EXPECT_EQ(SduiFileRules::readPath(nested, QStringLiteral("data.url.more")), std::nullopt);
    EXPECT_EQ(SduiFileRules::readPath(nested, QStringLiteral("success")), QStringLiteral("true"));

    // The picker falls back on the top-level "url", then "file_url"; an empty link is no link.
    EXPECT_EQ(SduiFileRules::uploadedLink(nested, QStringLiteral("url")), std::nullopt);
    EXPECT_EQ(SduiFileRules::uploadedLink(parsedObject(R"({"file_url": "/f.pdf"})"), QStringLiteral("data.url")), QStringLiteral("/f.pdf"));
    EXPECT_EQ(SduiFileRules::uploadedLink(parsedObject(R"({"url": "/u.pdf", "file_url": "/f.pdf"})"), QStringLiteral("x")), QStringLiteral("/u.pdf"));
    EXPECT_EQ(SduiFileRules::uploadedLink(parsedObject(R"({"url": ""})"), QStringLiteral("url")), std::nullopt);
}

TEST(SduiFileRulesTest, FileNamesAreCleanedBeforeTheyTravel)
{
    struct Case {
        const char* given;
        const char* clean;
    };
    // Only the part after the last slash or backslash is kept, whichever system wrote the path.
    // Quotes, line breaks and leading dots are then removed, and when nothing is left, as with
    // "..", the name becomes "upload".
    const Case cases[] = {
        {"receipt.pdf", "receipt.pdf"},
        {"../../etc/passwd", "passwd"},
        {"C:\\Users\\ann\\photo.jpg", "photo.jpg"},
        {"a\"b\r\n.png", "ab.png"},
        {"..", "upload"},
        {"  ", "upload"},
        {".hidden.jpg", "hidden.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SduiFileRules::cleanFileName(QString::fromUtf8(c.given)), QString::fromUtf8(c.clean)) << c.given;
}

// A file over the limit is refused on its size on disk: nothing of it is read.
TEST(SduiFileRulesTest, ABoundedReadRefusesABigFileUnread)
{
    QTemporaryDir dir;
    QFile big(dir.filePath(QStringLiteral("film.pdf")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Sparse: a gigabyte on paper, nothing on disk.
    ASSERT_TRUE(big.resize(qint64(1) << 30));
    big.close();
    // The limit of 2097152 bytes is far below the 1073741824 of the file, whose true size is still
    // reported though no bytes are.
    const BoundedFileRead refused = BoundedFileRead::read(big.fileName(), 2 * 1048576);
    EXPECT_EQ(refused.outcome, BoundedFileRead::Outcome::tooLarge);
    EXPECT_TRUE(refused.bytes.isEmpty());
    EXPECT_EQ(refused.size, qint64(1) << 30);

    QFile small(dir.filePath(QStringLiteral("note.txt")));
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    small.write("hello");
    // Closing writes out the buffered text; until then the size on disk could be less than five
    // bytes.
    small.close();
    // The limit is inclusive: five bytes pass a limit of 5 and fail a limit of 4.
    const BoundedFileRead read = BoundedFileRead::read(small.fileName(), 5);
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(read.bytes, QByteArray("hello"));
    EXPECT_EQ(BoundedFileRead::read(small.fileName(), 4).outcome, BoundedFileRead::Outcome::tooLarge);
    // A missing file has its own outcome, so a caller can tell it from one that is too large.
    EXPECT_EQ(BoundedFileRead::read(dir.filePath(QStringLiteral("missing")), 4).outcome, BoundedFileRead::Outcome::unreadable);
}
