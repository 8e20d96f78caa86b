/*
 * Holds the fixed category palette and converts between colours and their stored text. What toHex
 * writes, parse reads back as the same opaque colour.
 */
#include "features/catalog_admin/CategoryColor.h"

const std::array<QColor, 8>& CategoryColor::palette()
{
    static const std::array<QColor, 8> colours{
        QColor(0x4f, 0x46, 0xe5), QColor(0xef, 0x44, 0x44), QColor(0xf5, 0x9e, 0x0b), QColor(0x10, 0xb9, 0x81),
        QColor(0x3b, 0x82, 0xf6), QColor(0xec, 0x48, 0x99), QColor(0x8b, 0x5c, 0xf6), QColor(0x6b, 0x72, 0x80),
    };
    return colours;
}

std::optional<QColor> CategoryColor::parse(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    QString digits = *text;
    digits.remove(u'#');
    bool ok = false;
    const qulonglong number = digits.toULongLong(&ok, 16);
    // "#" alone leaves no digits, and a signed text such as "+ff" can pass the conversion, so both
    // are refused.
    if (!ok || digits.isEmpty() || digits.startsWith(u'+') || digits.startsWith(u'-'))
        return std::nullopt;
    // "#4f46e5" splits into 0x4f, 0x46 and 0xe5.
    return QColor(int((number >> 16) & 0xff), int((number >> 8) & 0xff), int(number & 0xff));
}

QString CategoryColor::toHex(const QColor& colour)
{
    // Padded to two digits each: a blue of 0x0b must give "0b", or the text would be one digit
    // short.
    return QStringLiteral("#%1%2%3")
        .arg(colour.red(), 2, 16, QLatin1Char('0'))
        .arg(colour.green(), 2, 16, QLatin1Char('0'))
        .arg(colour.blue(), 2, 16, QLatin1Char('0'));
}
