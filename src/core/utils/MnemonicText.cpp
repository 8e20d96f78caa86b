/*
 * Doubles ampersands for widget captions, and works out the visible text again for widgets that
 * draw their own.
 */
#include "core/utils/MnemonicText.h"

QString escapeMnemonic(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}

QString readableMnemonic(const QString& text)
{
    QString readable;
    readable.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after an ampersand is copied unexamined, so "&&" yields one; an ampersand
        // ending the text is kept.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        readable += text[i];
    }
    return readable;
}
