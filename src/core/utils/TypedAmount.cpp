/*
 * Reads typed text in the given locale first and in the C locale second, then drops whatever is
 * not a finite number of at least 0.
 */
#include "core/utils/TypedAmount.h"

#include "core/utils/MoneyMath.h"

#include <cmath>

std::optional<double> TypedAmount::parse(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QLocale strict = locale;
    strict.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double value = strict.toDouble(trimmed, &ok);
    if (!ok) {
        // On a German locale "12.50" fails above because its point is a group separator, and is
        // read here as 12.5; "1.234,50" fails here too, on its comma.
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        value = c.toDouble(trimmed, &ok);
    }
    if (!ok || !std::isfinite(value) || value < 0.0)
        return std::nullopt;
    return value;
}

std::optional<double> TypedAmount::parseMoney(const QString& text, int decimals, const QLocale& locale)
{
    const std::optional<double> value = parse(text, locale);
    return value ? std::optional<double>(money::round(*value, decimals)) : std::nullopt;
}

QString TypedAmount::invalidMessage() { return QStringLiteral("Enter an amount such as 12.50."); }
