/*
 * Checks which addresses may be handed to the system. openWebAddress takes text from outside and
 * accepts web addresses only, while canOpen and open also take the mail, phone and message links
 * the client builds. Each test creates a recording launcher first: calls made through
 * UrlLauncher::current() then land in its opened list, so a refusal shows as an empty list and not
 * just as false.
 */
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
        // Emptied for each case, so the size below counts this call alone.
        launcher.opened.clear();
        EXPECT_EQ(UrlLauncher::current().openWebAddress(QString::fromLatin1(c.address)), c.opens);
        EXPECT_EQ(launcher.opened.size(), c.opens ? 1 : 0);
    }
}

TEST(UrlLauncherTest, CanOpenTheSchemesTheClientBuildsItself)
{
    RecordingUrlLauncher launcher;
    // A scheme alone is not enough: "tel:" lacks a number and is refused. An sms link may lack the
    // number if it has a body, but "sms:" with neither is refused, and a whatsapp link passes with
    // send but not with call.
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

// A mail program may attach the file an e-mail link names, so such a link is refused, and canOpen and open
// say the same about every address: what canOpen allows is opened as it is, what it refuses is not opened.
TEST(UrlLauncherTest, OneRuleForCanOpenAndOpen)
{
    RecordingUrlLauncher launcher;
    // Refusal hangs on a parameter's name, in any case and after repeated decoding: %2561ttach
    // becomes %61ttach and then attach. The word itself is harmless elsewhere, so it passes in the
    // mailbox name, in a body text and in "subject=attach%3Dx", where it belongs to the value of
    // subject. Web and sms links may carry it too, since the rule concerns mail links.
    const struct {
        const char* address;
        bool opens;
    } cases[] = {
        {"mailto:a@b.example?subject=Hi%20there&attach=/etc/passwd", false},
        {"mailto:a@b.example?attachment=%2Fetc%2Fpasswd&body=x%26y", false},
        {"mailto:a@b.example?ATTACH=x", false},
        {"mailto:a@b.example?%61ttach=x&cc=c@d.example", false},
        {"MAILTO:a@b.example?Attachments=y", false},
        // Split and decoded as mail programs do: ';' between parameters, a '?' written encoded in the
        // address, encoded separators and encodings of encodings.
        {"mailto:a@b.example?subject=x;attach=/etc/passwd", false},
        {"mailto:a@b.example?subject=x; Attach=/etc/passwd", false},
        {"mailto:a@b.example%3Fattach=/etc/passwd", false},
        {"mailto:a@b.example%3fsubject=x%26attach=/etc/passwd", false},
        {"mailto:a@b.example?subject=x%3Battachment=/etc/passwd", false},
        {"mailto:a@b.example%253Fattach=/etc/passwd", false},
        {"mailto:a@b.example;attach=/etc/passwd", false},
        {"mailto:a@b.example?subject=x&%2561ttach=y", false},
        {"mailto:attach@b.example?subject=Hi;cc=c@d.example", true},
        {"mailto:a@b.example?body=see%20the%20attachment", true},
        {"mailto:a@b.example?subject=attach%3Dx", true},
        {"mailto:a@b.example?subject=Hi&cc=c@d.example", true},
        {"https://shop.example/p?attach=1", true},
        {"sms:+123?body=attach", true},
        {"file:///etc/passwd", false},
        {"tel:", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const QUrl url(QString::fromLatin1(c.address));
        // Asked of the recorder directly, while open below goes through the current launcher; both
        // must give the same answer.
        EXPECT_EQ(launcher.canOpen(url), c.opens);
        launcher.opened.clear();
        EXPECT_EQ(UrlLauncher::current().open(url), c.opens);
        // Fatal on a mismatch, because the next check reads the first entry and would run past an
        // empty list.
        ASSERT_EQ(launcher.opened.size(), c.opens ? 1 : 0);
        if (c.opens)
            EXPECT_EQ(launcher.opened[0], url);
    }
}
