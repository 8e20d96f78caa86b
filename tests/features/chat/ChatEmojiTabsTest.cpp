/*
 * Checks the emoji tables of the chat and the text edit that puts an emoji into the message field.
 * Positions count UTF-16 units, as QString does, so one visible emoji may move the caret by two.
 */
#include "features/chat/ChatEmojiTabs.h"

#include <gtest/gtest.h>

namespace {
// The variation selector belongs to the string, so this heart is two units long; leaving it out
// would break the comparisons and the carets below.
const QString kHeart = QString::fromUtf8("\xE2\x9D\xA4\xEF\xB8\x8F"); // U+2764 U+FE0F
}

TEST(ChatEmojiTabsTest, TabsComeInOrderWithTheirEmojisAndVariationSelectors)
{
    QStringList keys;
    QList<qsizetype> counts;
    for (const ChatEmojiTabs::Tab& tab : ChatEmojiTabs::tabs()) {
        keys << tab.key;
        counts << tab.emojis.size();
    }
    EXPECT_EQ(keys, (QStringList{"quick", "smileys", "business", "symbols"}));
    EXPECT_EQ(counts, (QList<qsizetype>{12, 24, 24, 23}));
    EXPECT_EQ(ChatEmojiTabs::tab(QStringLiteral("quick")).emojis.at(5), kHeart);
    EXPECT_EQ(ChatEmojiTabs::tab(QStringLiteral("symbols")).emojis.last(), QString::fromUtf8("\xF0\x9F\x9B\xA1\xEF\xB8\x8F"));
    // A key that is not in the table shows the quick emojis.
    EXPECT_EQ(ChatEmojiTabs::tab(QStringLiteral("flags")).key, QStringLiteral("quick"));
    EXPECT_EQ(ChatEmojiTabs::reactions().size(), 6);
    EXPECT_EQ(ChatEmojiTabs::reactions().at(1), kHeart);
}

TEST(ChatEmojiTabsTest, InsertingReplacesTheSelectionAndPutsTheCaretAfterTheEmoji)
{
    const QString thumbs = QString::fromUtf8("\xF0\x9F\x91\x8D"); // two UTF-16 units
    struct Case {
        const char* text;
        int start;
        int end;
        QString emoji;
        QString expected;
        int caret;
    };
    // For "Good job" with 5 to 8 selected, "Good " keeps 5 units and the heart adds 2, so the
    // caret is 7; swapped ends give the same. Positions 3 and 7 in an empty text fall back to 0,
    // so the caret is 2.
    const Case cases[] = {
        {"Thanks", -1, -1, thumbs, QStringLiteral("Thanks") + thumbs, 8},          // no caret: at the end
        {"Thanks", 0, 0, thumbs, thumbs + QStringLiteral("Thanks"), 2},            // at the caret
        {"Good job", 5, 8, kHeart, QStringLiteral("Good ") + kHeart, 7},           // over the selection
        {"Good job", 8, 5, kHeart, QStringLiteral("Good ") + kHeart, 7},           // a backwards selection
        {"", 3, 7, thumbs, thumbs, 2},                                             // beyond the text
    };
    for (const Case& c : cases) {
        const ChatEmojiTabs::Edit edit = ChatEmojiTabs::insert(QString::fromLatin1(c.text), c.start, c.end, c.emoji);
        EXPECT_EQ(edit.text, c.expected) << c.text << " " << c.start;
        EXPECT_EQ(edit.caret, c.caret) << c.text << " " << c.start;
    }
}
