#include "core/utils/QuantityText.h"

QString quantityText(const QString& number, const QString& unit, Qt::LayoutDirection page)
{
    if (page != Qt::RightToLeft)
        return number + u' ' + unit;
    // Isolated, the number is one neutral piece of the line: the page's direction orders it against the
    // unit and leaves the "-" where the number put it.
    constexpr char16_t leftToRightIsolate = 0x2066;
    constexpr char16_t popDirectionalIsolate = 0x2069;
    return QChar(leftToRightIsolate) + number + QChar(popDirectionalIsolate) + u' ' + unit;
}
