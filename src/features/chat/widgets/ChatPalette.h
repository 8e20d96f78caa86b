#pragma once
// The colours of the staff chat in the light and the dark appearance. The chat follows the brightness of
// the application's palette, so it changes with the application's theme.

#include <QColor>
#include <QString>

class QPalette;

struct ChatPalette {
    bool dark = false;

    QColor accent;            // the chat's green: buttons, notices, own bubbles
    QColor page;              // behind the messages
    QColor ownBubble;
    QColor ownText;
    QColor ownTime;
    QColor supportBubble;
    QColor supportBorder;
    QColor otherBubble;
    QColor otherBorder;
    QColor text;
    QColor mutedText;
    QColor shadow;            // under bubbles that are not the user's own; transparent in the dark
    QColor checks;            // the double check mark of own messages
    QColor verified;          // the badge of platform support
    QColor tile;              // attachment tiles inside bubbles
    QColor chip;              // reaction chips
    QColor chipBorder;
    QColor pdfRed;
    QColor bannerBackground;  // the new-message banner
    QColor amber;             // the announcement's icon and border, the open emoji drawer's key
    QColor cardFrom;          // the announcement's gradient
    QColor cardTo;
    QColor ctaBlue;
    QColor surface;           // composer, drawer and bars
    QColor fieldFill;
    QColor border;

    static ChatPalette of(bool dark);
    static bool isDark(const QPalette& palette);
    // The colours for the application's current theme.
    static ChatPalette current();
    // A colour for a style sheet, alpha included ("rgba(16, 185, 129, 0.5)").
    static QString css(const QColor& colour);
};
