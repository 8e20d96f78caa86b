#include "core/storage/FileBytes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// Small files are read, large ones mapped: either way the bytes are the file's, whole.
TEST(FileBytesTest, GivesTheWholeFileOnEitherSideOfTheMappingSize)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    for (const qint64 size : {qint64(0), qint64(1), FileBytes::kMapFrom - 1, FileBytes::kMapFrom, 3 * FileBytes::kMapFrom + 17}) {
        std::string content(std::size_t(size), '\0');
        for (std::size_t i = 0; i < content.size(); ++i)
            content[i] = char('a' + (i * 7919) % 26);
        const QString path = tmp.filePath(QStringLiteral("f%1.json").arg(size));
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(content.data(), qint64(content.size()));
        }
        auto in = std::make_unique<QFile>(path);
        ASSERT_TRUE(in->open(QIODevice::ReadOnly));
        FileBytes bytes = FileBytes::readAll(std::move(in));
        EXPECT_EQ(bytes.size(), content.size()) << size;
        EXPECT_TRUE(bytes.view() == content) << size;
        // Pages a pass has let go of (a stretch, then everything before a place, at odd offsets) are read
        // back from the file when they are read again.
        bytes.releasePages(content.size() / 3 + 5, content.size() / 2 + 9);
        bytes.releaseBefore(content.size() / 4 + 3);
        EXPECT_TRUE(bytes.view() == content) << size;
        bytes.releaseBefore(content.size());
        EXPECT_TRUE(bytes.view() == content) << size;
    }
}

} // namespace
