#include "core/utils/MoneyMath.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace money {

double clean(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e12)
        return value;
    // The scaled value is a whole number held exactly; dividing it by 10^6 is rounded once, to the double
    // nearest the decimal.
    const double cleaned = std::round(value * 1e6) / 1e6;
    return cleaned == 0.0 ? 0.0 : cleaned; // no -0 on the wire
}

double clamp(double value, double low, double high)
{
    if (value > high)
        value = high;
    if (value < low)
        value = low;
    return value;
}

int minorDecimals(const QString& currencyCode)
{
    // ISO 4217's currencies whose minor unit is 0.
    static const QStringList whole{
        QStringLiteral("BIF"), QStringLiteral("CLP"), QStringLiteral("DJF"), QStringLiteral("GNF"),
        QStringLiteral("ISK"), QStringLiteral("JPY"), QStringLiteral("KMF"), QStringLiteral("KRW"),
        QStringLiteral("PYG"), QStringLiteral("RWF"), QStringLiteral("UGX"), QStringLiteral("UYI"),
        QStringLiteral("VND"), QStringLiteral("VUV"), QStringLiteral("XAF"), QStringLiteral("XOF"),
        QStringLiteral("XPF")};
    return whole.contains(currencyCode.trimmed().toUpper()) ? 0 : 2;
}

namespace {

int heldDecimals(int decimals) { return std::clamp(decimals, 0, 6); }

double unitsPerWhole(int decimals) { return std::pow(10.0, heldDecimals(decimals)); }

} // namespace

double round(double value, int decimals)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e12)
        return value;
    // The units are cleaned before rounding, so 12.345 (1234.4999… cents in binary) counts as the decimal it
    // stands for; std::round takes halves away from zero.
    const double scale = unitsPerWhole(decimals);
    return clean(std::round(clean(value * scale)) / scale);
}

qint64 minorUnits(double value, int decimals)
{
    if (std::isnan(value))
        return 0;
    const double scale = unitsPerWhole(decimals);
    const double magnitude = std::fabs(value);
    // Past 10^12 (and at infinity) the screen's rounding no longer matters: the nearest unit, held in range.
    if (!std::isfinite(value) || magnitude >= 1e12)
        return qint64(std::llround(std::clamp(value * scale, -9e18, 9e18)));
    // The money text's rounding (Rounding.h), on numbers: the exact value of the double decides, halves
    // away from zero. The product is rounded once; fma gives what that rounding dropped, which settles a
    // product that landed exactly on a half (1.005 is 1.00499…, so 100.5 from it is below the half).
    const double scaled = magnitude * scale;
    const double dropped = std::fma(magnitude, scale, -scaled);
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    const bool up = fraction > 0.5 || (fraction == 0.5 && dropped >= 0.0);
    const qint64 units = qint64(whole) + (up ? 1 : 0);
    return std::signbit(value) ? -units : units;
}

int compare(double a, double b, int decimals)
{
    const qint64 ua = minorUnits(a, decimals);
    const qint64 ub = minorUnits(b, decimals);
    return ua < ub ? -1 : (ua > ub ? 1 : 0);
}

double difference(double a, double b, int decimals)
{
    return clean(double(minorUnits(a, decimals) - minorUnits(b, decimals)) / unitsPerWhole(decimals));
}

} // namespace money
