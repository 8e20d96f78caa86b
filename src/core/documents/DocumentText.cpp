/*
 * Formats amounts, quantities and rates for print and splits a tax into two halves, without any
 * state.
 */
#include "core/documents/DocumentText.h"

#include "core/json/Json.h"
#include "core/utils/Rounding.h"

#include <cmath>

QString DocumentText::money(const QString& symbol, double amount)
{
    return symbol + formatFixed(amount, 2);
}

QString DocumentText::quantity(double value)
{
    // Infinity equals its own truncation, so the finite test keeps it out of the whole-number
    // branch.
    if (std::isfinite(value) && value == std::trunc(value))
        return formatFixed(value, 0);
    return formatFixed(value, 2);
}

QString DocumentText::rate(double percent)
{
    return QString::fromStdString(json::formatDouble(percent));
}

std::pair<double, double> DocumentText::gstHalves(double tax)
{
    // A tax of 0.05 gives 0.03 here and leaves 0.02.
    const double first = roundHalfAwayFromZero(tax / 2, 2);
    return {first, roundHalfAwayFromZero(tax - first, 2)};
}
