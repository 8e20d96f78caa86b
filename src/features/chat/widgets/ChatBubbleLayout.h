#pragma once
// Where the parts of one message bubble go, for a list of a given width: the one geometry that sizing,
// painting and clicking all use, so a click lands on what was drawn there.

#include "features/chat/ChatMessageModel.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <vector>

struct ChatBubbleLayout {
    static constexpr int sideMargin = 12;
    static constexpr int rowGap = 4;
    static constexpr int padding = 12;
    static constexpr int radius = 12;
    static constexpr int imageHeight = 180;
    static constexpr int tileHeight = 52;
    static constexpr int chipHeight = 24;
    static constexpr int chipGap = 4;
    static constexpr int attachmentGap = 6;

    struct Chip {
        QRect rect;
        QString emoji;
        QString count;
    };

    // All in the coordinates of the list row.
    QRect bubble;
    QRect sender;       // empty for own messages
    QRect attachment;   // the picture or the file tile; empty without an attachment
    QRect text;         // empty without text
    QRect footer;
    std::vector<Chip> chips;
    int height = 0;

    QString senderText;
    QString timeText;
    bool own = false;

    static ChatBubbleLayout compute(const ChatMessageModel& message, bool own, int rowWidth);

    // Emoji in colour: `font` with the colour emoji family tried before the system's own fallback, which
    // would otherwise draw some of them (👍, ❤) as black outlines from a text font. For emoji alone the
    // emoji family comes first, so that even symbols a text font also has (⭐, ❤) come in colour.
    static QFont withEmoji(QFont font);
    static QFont emojiFont(int pixelSize);

    static QFont senderFont();
    static QFont textFont();
    static QFont timeFont();
    static QFont tileFont();
    static QFont chipFont();
    static QFont chipCountFont();
    static int textFlags();

    // The check marks after the time of own messages.
    static QString checks() { return QStringLiteral("\u2713\u2713"); }
    static QString supportSender() { return QStringLiteral("Platform Support (Super Admin)"); }
    // The file tile's name line.
    static QString tileName(const ChatMessageModel& message);
};
