#include "core/utils/BlockingWait.h"
#include "core/storage/AppPreferences.h"
#include "core/utils/ServerAddress.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class AppPreferencesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    AppPreferences prefs{dir.filePath(QStringLiteral("prefs.ini"))};
};

TEST_F(AppPreferencesTest, ServerAddressIsNormalised)
{
    const std::pair<QString, QString> cases[] = {
        {"  https://shop.example/api/v1/pos/  ", "https://shop.example"},
        {"https://shop.example/API/V1", "https://shop.example"},
        {"https://shop.example/api/api", "https://shop.example/api"},
        {"https://h.test/api/api/v1", "https://h.test/api"}, // one suffix goes, never two
        {"https://h.test/api/v1/api/v1/pos", "https://h.test/api/v1"},
        {"https://shop.example//api", "https://shop.example/"},
        {"https://shop.example/base///", "https://shop.example/base"},
    };
    for (const auto& [input, stored] : cases) {
        blockingWait(prefs.saveBaseUrl(input));
        EXPECT_EQ(prefs.readText(AppPreferences::baseUrlKey), stored) << input.toStdString();
        // Requests go to the address as saved: reading does not take a second suffix.
        EXPECT_EQ(blockingWait(prefs.readBaseUrl()), tidyServerAddress(stored)) << input.toStdString();
    }
    // A stored text written elsewhere is tidied on reading.
    prefs.writeText(QString::fromLatin1(AppPreferences::baseUrlKey), QStringLiteral("  https://shop.example/// "));
    EXPECT_EQ(blockingWait(prefs.readBaseUrl()), QStringLiteral("https://shop.example"));
}

TEST_F(AppPreferencesTest, DefaultsWhenNothingIsStoredOrTheStoreFails)
{
    EXPECT_EQ(blockingWait(prefs.readBaseUrl()), AppPreferences::platformServerAddress());
    EXPECT_EQ(blockingWait(prefs.readLocale()), "en");
    EXPECT_FALSE(blockingWait(prefs.readNavDockPosition()).has_value());

    blockingWait(prefs.saveLocale("de"));
    prefs.setFailing(true);
    EXPECT_EQ(blockingWait(prefs.readLocale()), "en");
    blockingWait(prefs.saveLocale("fr")); // logged, not thrown
    prefs.setFailing(false);
    EXPECT_EQ(blockingWait(prefs.readLocale()), "de");
}

TEST_F(AppPreferencesTest, WindowBoundsReadAndWrite)
{
    const std::pair<QString, std::optional<QRectF>> cases[] = {
        {"10,20,1280,800", QRectF(10, 20, 1280, 800)},
        {"10,20,399,800", std::nullopt},
        {"10,20,1280,299", std::nullopt},
        {"10,20,1280", std::nullopt},
        {"10,x,1280,800", std::nullopt},
    };
    for (const auto& [text, rect] : cases) {
        prefs.writeText(AppPreferences::windowBoundsKey, text);
        EXPECT_EQ(blockingWait(prefs.readWindowBounds()), rect) << text.toStdString();
    }
    const QRectF r = *blockingWait([&]() -> QCoro::Task<std::optional<QRectF>> {
        prefs.writeText(AppPreferences::windowBoundsKey, "10,20,1280,800");
        co_return co_await prefs.readWindowBounds();
    }());
    EXPECT_EQ(r.right(), 1290);
    EXPECT_EQ(r.bottom(), 820);

    blockingWait(prefs.saveWindowBounds(QRectF(QPointF(100, 50), QPointF(1380, 850))));
    EXPECT_EQ(prefs.readText(AppPreferences::windowBoundsKey), "100.0,50.0,1280.0,800.0");
}

// A bootstrap answer stores many parts: they reach the disk once, when the outermost scope ends, and are read
// back at once meanwhile.
TEST_F(AppPreferencesTest, WritesMadeTogetherReachTheDiskWhenTheLastScopeEnds)
{
    const QString path = dir.filePath(QStringLiteral("prefs.ini"));
    const auto onDisk = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    {
        AppPreferences::WritesTogether outer(prefs);
        EXPECT_TRUE(prefs.writeText(QStringLiteral("a"), QStringLiteral("first")));
        {
            AppPreferences::WritesTogether inner(prefs);
            EXPECT_TRUE(prefs.writeText(QStringLiteral("b"), QStringLiteral("second")));
        }
        EXPECT_EQ(prefs.readText(QStringLiteral("b")), QStringLiteral("second"));
        EXPECT_FALSE(onDisk().contains(QStringLiteral("second")));
    }
    EXPECT_TRUE(onDisk().contains(QStringLiteral("a=first")));
    EXPECT_TRUE(onDisk().contains(QStringLiteral("b=second")));

    // Alone again: every write is on disk when it returns.
    EXPECT_TRUE(prefs.writeText(QStringLiteral("c"), QStringLiteral("third")));
    EXPECT_TRUE(onDisk().contains(QStringLiteral("c=third")));
}
