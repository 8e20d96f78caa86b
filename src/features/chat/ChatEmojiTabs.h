#pragma once
// The emoji drawer's tabs in their order, the reactions offered on a message, and the insertion of an
// emoji into the typed text.

#include <QString>
#include <QStringList>

#include <vector>

class ChatEmojiTabs {
public:
    struct Tab {
        QString key;
        QString label;
        QString icon;
        QStringList emojis;
    };

    static const std::vector<Tab>& tabs();
    // The tab of `key`; the first ("quick") one for a key that is not in the table.
    static const Tab& tab(const QString& key);
    // The six reactions of the reaction picker, in order.
    static const QStringList& reactions();

    struct Edit {
        QString text;
        int caret = 0;
    };
    // `emoji` in place of text[start, end) (an empty range inserts at start); a negative start or end
    // counts as the end of the text. The caret lands right after the emoji (in UTF-16 code units, so a
    // variation selector counts).
    static Edit insert(const QString& text, int start, int end, const QString& emoji);
};
