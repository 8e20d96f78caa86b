/*
 * Converts between colours and their hexadecimal or style-sheet texts, bringing each form the
 * parser accepts to eight digits, alpha first, before one conversion.
 */
#include "core/utils/ColorHex.h"

std::optional<QColor> parseHexColor(const QString& text)
{
    QString hex = text.trimmed();
    if (hex.startsWith(u'#'))
        hex.remove(0, 1);
    // Six digits get an opaque alpha in front, so 336699 becomes FF336699 and both lengths share
    // the checks below.
    if (hex.size() == 6)
        hex.prepend(QStringLiteral("FF"));
    if (hex.size() != 8)
        return std::nullopt;
    // Digits only: toUInt would also take a sign or surrounding blanks.
    for (QChar c : hex) {
        const char16_t u = c.unicode();
        const bool digit = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!digit)
            return std::nullopt;
    }
    bool ok = false;
    const uint argb = hex.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return QColor::fromRgba(argb);
}

QString toHexColor(const QColor& colour)
{
    const QRgb argb = colour.rgba();
    // The mask clears the alpha byte, and padding to six digits keeps leading zeros: pure blue
    // gives #0000FF, not #FF.
    return QStringLiteral("#%1").arg(argb & 0xFFFFFFu, 6, 16, QChar(u'0')).toUpper();
}

bool isHashRgbHex(const QString& text)
{
    if (text.size() != 7 || text.front() != u'#')
        return false;
    for (qsizetype i = 1; i < 7; ++i) {
        const char16_t u = text.at(i).unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
            return false;
    }
    return true;
}

QString cssRgba(const QColor& colour, double opacity)
{
    // The colour's own alpha is ignored in favour of the argument; 0.5 is written as 0.500.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(QString::number(opacity, 'f', 3));
}
