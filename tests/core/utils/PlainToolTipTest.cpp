#include "core/utils/PlainToolTip.h"

#include <QTextDocument>

#include <gtest/gtest.h>

// A tooltip shows its text as written, whatever Qt would have taken it for.
TEST(PlainToolTipTest, ShowsTheTextAsWritten)
{
    const QString texts[] = {
        QStringLiteral("Print"),
        QStringLiteral("Fish & Chips <large>"),                   // not markup to Qt: left as it is
        QStringLiteral("<b>Bold</b> name"),
        QStringLiteral("<img src=\"file:///etc/hostname\">"),
        QStringLiteral("a &lt; b"),                               // Qt takes an entity for markup
        QStringLiteral("<i>first</i>\nsecond line"),
    };
    for (const QString& text : texts) {
        const QString tip = plainToolTip(text);
        if (!Qt::mightBeRichText(text)) {
            EXPECT_EQ(tip, text) << text.toStdString();
            continue;
        }
        ASSERT_TRUE(Qt::mightBeRichText(tip)) << text.toStdString();
        QTextDocument shown;
        shown.setHtml(tip);
        EXPECT_EQ(shown.toPlainText(), text) << text.toStdString();
    }
}
