#include "core/utils/PercentText.h"

#include "core/json/Json.h"
#include "core/utils/Rounding.h"

#include <cmath>

QString percentText(double percent)
{
    QString digits = formatFixed(percent, 3);
    if (digits.contains(u'.')) {
        while (digits.endsWith(u'0'))
            digits.chop(1);
        if (digits.endsWith(u'.'))
            digits.chop(1);
    }
    if (digits == u"-0")
        digits = QStringLiteral("0");
    return digits + u'%';
}

QString percentFieldText(double percent)
{
    const QString two = formatFixed(percent, 2);
    if (!std::isfinite(percent) || two.toDouble() == percent)
        return two;
    // The shortest text that reads back as the same number; not a whole number here, so no ".0" is added.
    return QString::fromStdString(json::formatDouble(percent));
}
