#include "support/RecordingUrlLauncher.h"

#include <gtest/gtest.h>

TEST(UrlLauncherTest, OpensOnlyWebAddressesFromOutside)
{
    RecordingUrlLauncher launcher;
    struct Case {
        const char* address;
        bool opens;
    };
    const Case cases[] = {
        {"https://accounts.example/o/oauth2?state=a%20b", true},
        {"http://127.0.0.1:8080/auth/google/redirect?mobile=1", true},
        {"  HTTPS://shop.example/  ", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"merka-pos://callback", false},
        {"mailto:a@b.example", false},
        {"/auth/google/redirect", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        launcher.opened.clear();
        EXPECT_EQ(UrlLauncher::current().openWebAddress(QString::fromLatin1(c.address)), c.opens);
        EXPECT_EQ(launcher.opened.size(), c.opens ? 1 : 0);
    }
}

TEST(UrlLauncherTest, CanOpenTheSchemesTheClientBuildsItself)
{
    RecordingUrlLauncher launcher;
    EXPECT_TRUE(launcher.canOpen(QUrl(QStringLiteral("tel:+15550100"))));
    EXPECT_TRUE(launcher.canOpen(QUrl(QStringLiteral("mailto:help@example.com?subject=x"))));
    EXPECT_TRUE(launcher.canOpen(QUrl(QStringLiteral("https://wa.me/15550100?text=hi"))));
    EXPECT_FALSE(launcher.canOpen(QUrl(QStringLiteral("tel:"))));
    EXPECT_FALSE(launcher.canOpen(QUrl(QStringLiteral("file:///tmp/x"))));
    EXPECT_TRUE(launcher.canOpen(QUrl(QStringLiteral("sms:+123?body=Hi"))));
    EXPECT_TRUE(launcher.canOpen(QUrl(QStringLiteral("sms:?body=Hi"))));
    EXPECT_TRUE(launcher.canOpen(QUrl(QStringLiteral("whatsapp://send?phone=1234&text=Hi"))));
    EXPECT_FALSE(launcher.canOpen(QUrl(QStringLiteral("whatsapp://call?phone=1234"))));
    EXPECT_FALSE(launcher.canOpen(QUrl(QStringLiteral("sms:"))));
    EXPECT_FALSE(launcher.canOpen(QUrl(QStringLiteral("market://details?id=x"))));
}

// A mail program may attach the file an e-mail link names; what reaches the system has no such parameter.
TEST(UrlLauncherTest, EmailLinksLoseTheirAttachments)
{
    RecordingUrlLauncher launcher;
    const struct {
        const char* address;
        const char* opened;
    } cases[] = {
        {"mailto:a@b.example?subject=Hi%20there&attach=/etc/passwd", "mailto:a@b.example?subject=Hi%20there"},
        {"mailto:a@b.example?attachment=%2Fetc%2Fpasswd&body=x%26y", "mailto:a@b.example?body=x%26y"},
        {"mailto:a@b.example?ATTACH=x", "mailto:a@b.example"},
        {"mailto:a@b.example?%61ttach=x&cc=c@d.example&Attachments=y", "mailto:a@b.example?cc=c@d.example"},
        {"MAILTO:a@b.example?attach=x", "mailto:a@b.example"},
        {"mailto:a@b.example?subject=attach%3Dx", "mailto:a@b.example?subject=attach%3Dx"},
        {"https://shop.example/p?attach=1", "https://shop.example/p?attach=1"},
        {"sms:+123?body=attach", "sms:+123?body=attach"},
    };
    for (const auto& c : cases) {
        const QUrl url(QString::fromLatin1(c.address));
        ASSERT_TRUE(launcher.canOpen(url)) << c.address;
        launcher.opened.clear();
        EXPECT_TRUE(UrlLauncher::current().open(url));
        ASSERT_EQ(launcher.opened.size(), 1);
        EXPECT_EQ(launcher.opened[0].toString(QUrl::FullyEncoded), QString::fromLatin1(c.opened)) << c.address;
    }
}
