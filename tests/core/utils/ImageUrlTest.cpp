/*
 * Checks how a picture path and a server base become one absolute address, and how chat attachment
 * addresses are treated differently. Both tests call pure functions that take a path and a base
 * and return an optional text, so no state passes between rows. Blank paths give no address in
 * either function.
 */
#include "core/utils/ImageUrl.h"

#include "BuildSettings.h"

#include <gtest/gtest.h>

TEST(ImageUrl, ResolvesToHttpsExceptOnTheConfiguredPlainHttpServer)
{
    // Taken from the build settings, so the rows with a blank base hold whichever server the build
    // names.
    const QString platform = QString::fromUtf8(build::platformUrl);
    struct Case {
        QString path;
        QString base;
        std::optional<QString> expected;
    };
    // API suffixes of the base go before the path is joined, in any letter case: /API/V1 is
    // dropped, the folder /shop stays. Same server means same host and port, where HOST:80 equals
    // host, but 8081 differs from 8080.
    const Case cases[] = {
        // A plain http server keeps its scheme for its own pictures (it has no TLS side); other hosts upgrade.
        {"uploads/a.png", "http://host/api", "http://host/uploads/a.png"},
        {"http://host/uploads/a.png", "http://host/api/v1/pos", "http://host/uploads/a.png"},
        {"http://HOST:80/a.png", "http://host", "http://HOST:80/a.png"},
        {"http://host:8081/a.png", "http://host:8080", "https://host:8081/a.png"},
        {"http://cdn.example/x.jpg", "http://host", "https://cdn.example/x.jpg"},
        {"http://host/a.png", "https://host", "https://host/a.png"},
        {"/uploads/a.png", "", platform + "/uploads/a.png"},
        {"  /uploads/a.png  ", "   ", platform + "/uploads/a.png"},
        {"a.png", "https://host/api/v1/pos/", "https://host/a.png"},
        {"a.png", "https://host/API/V1", "https://host/a.png"},
        {"a.png", "https://host/shop/", "https://host/shop/a.png"},
        {"a.png", "https://host/api/api", "https://host/api/a.png"}, // each suffix goes at most once
        {"http://cdn.example/x.jpg", "", "https://cdn.example/x.jpg"},
        {"https://cdn.example/x.jpg", "", "https://cdn.example/x.jpg"},
        {"//cdn.example/x.jpg", "", "https://cdn.example/x.jpg"},
        {"data:image/png;base64,AAAA", "", "data:image/png;base64,AAAA"},
        {"   ", "https://host", std::nullopt},
        {"", "https://host", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveImageUrl(c.path, c.base), c.expected) << c.path.toStdString() << " | " << c.base.toStdString();
}

TEST(ImageUrl, ChatAttachmentAddressesAreUsedAsGiven)
{
    // The http scheme survives here, although the table above upgrades the same picture to https.
    EXPECT_EQ(resolveAttachmentImageUrl("http://cdn.example/x.jpg", "https://host"), QStringLiteral("http://cdn.example/x.jpg"));
    EXPECT_EQ(resolveAttachmentImageUrl(" https://cdn.example/x.jpg ", ""), QStringLiteral("https://cdn.example/x.jpg"));
    // Relative attachment paths are still joined to the base, without its /api suffix.
    EXPECT_EQ(resolveAttachmentImageUrl("files/x.jpg", "http://host/api"), QStringLiteral("http://host/files/x.jpg"));
    EXPECT_EQ(resolveAttachmentImageUrl("  ", "http://host"), std::nullopt);
}
