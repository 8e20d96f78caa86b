/*
 * Formats an amount from its sign and its magnitude separately, which puts the minus before the
 * "$".
 */
#include "features/storefront/StorefrontMoney.h"

#include "core/utils/Rounding.h"

#include <cmath>

QString StorefrontMoney::format(double value) const
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    // The sign bit is also set for negative zero, so -0.0 gives "-$0.00".
    const QString sign = std::signbit(value) ? QStringLiteral("-") : QString();
    return sign + QStringLiteral("$") + formatFixed(std::fabs(value), 2);
}
