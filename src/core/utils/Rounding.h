#pragma once
// The one rounding rule for numbers shown to the user: the exact value of the double is rounded at the
// requested decimal, halves away from zero. printf-style formatting rounds exact halves to even (12.5 gives
// "12"), and scaling by a power of ten before rounding changes the value being rounded (1.005 is held as
// 1.00499999999999989..., so it must show "1.00", while 0.125 is exact and shows "0.13").

#include <QString>

// The value with exactly `decimals` digits after the "." (none and no "." when decimals is 0), no grouping,
// "-" in front when the input is negative, including -0.0 and negatives that round to zero ("-0.00").
// NaN gives "NaN"; infinities give "Infinity" and "-Infinity".
QString formatFixed(double value, int decimals);

// The same rounding as a number (12.5 -> 13.0, -12.5 -> -13.0, 1.005 at 2 decimals -> 1.0).
double roundHalfAwayFromZero(double value, int decimals = 0);
