#include "core/utils/MoneyMath.h"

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

double cents(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e12)
        return value;
    // The cents are cleaned before rounding, so 12.345 (1234.4999… cents in binary) counts as the decimal it
    // was typed as.
    return clean(std::round(clean(value * 100.0)) / 100.0);
}

double clamp(double value, double low, double high)
{
    if (value > high)
        value = high;
    if (value < low)
        value = low;
    return value;
}

} // namespace money
