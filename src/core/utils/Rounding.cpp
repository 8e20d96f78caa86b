#include "core/utils/Rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// Digits of |value| with every fractional digit the double holds, so no rounding has happened yet.
// A double m * 2^e (m < 2^53) has at most max(0, 53 - exponent) fractional decimal digits.
std::string exactDigits(double magnitude, int minFraction)
{
    int exponent = 0;
    std::frexp(magnitude, &exponent);
    const int fraction = std::max(minFraction, 53 - exponent);
    std::string buf(size_t(330 + fraction), '\0');
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::fixed,
                                   fraction);
    buf.resize(size_t(res.ptr - buf.data()));
    return buf;
}

} // namespace

QString formatFixed(double value, int decimals)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    decimals = std::max(0, decimals);

    const bool negative = std::signbit(value);
    const std::string digits = exactDigits(std::fabs(value), decimals + 1);
    const auto point = digits.find('.');
    std::string intPart = digits.substr(0, point);
    std::string fracPart = digits.substr(point + 1);

    // Everything after the kept digits is exact, so the first dropped digit alone decides: 5 or more is at
    // least half a unit and rounds the magnitude up.
    const bool roundUp = fracPart[size_t(decimals)] >= '5';
    std::string kept = intPart + fracPart.substr(0, size_t(decimals));
    if (roundUp) {
        int i = int(kept.size()) - 1;
        while (i >= 0 && kept[size_t(i)] == '9') {
            kept[size_t(i)] = '0';
            --i;
        }
        if (i >= 0)
            ++kept[size_t(i)];
        else
            kept.insert(kept.begin(), '1');
    }
    const size_t intLen = kept.size() - size_t(decimals);
    std::string out = negative ? "-" : "";
    out += kept.substr(0, intLen);
    if (decimals > 0)
        out += "." + kept.substr(intLen);
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

double roundHalfAwayFromZero(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    return formatFixed(value, decimals).toDouble();
}
