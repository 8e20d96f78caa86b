#pragma once
// Money is held as doubles, but every derived amount is brought back to the nearest whole millionth, so
// that sums and products of decimal prices come out as the decimal they are: 0.1 + 0.2 gives 0.3 (not
// 0.30000000000000004) and 19.99 × 3 gives 59.97. The millionth is far below the 0.001 at which two
// amounts count as the same money, so no amount moves by anything a customer could see, while a record
// sent to the server and a comparison against zero no longer carry binary residue.

namespace money {

// Two amounts are the same money when they differ by at most this.
constexpr double tolerance = 0.001;

// The nearest whole millionth. NaN, infinities and magnitudes from 10^12 on stay as they are.
double clean(double value);

// `value` limited to [low, high]; `low` when high is below low (a negative wallet balance, say).
double clamp(double value, double low, double high);

// To the nearest cent (halves away from zero), for amounts a cashier types: a typed 12.345 is 12.35, so
// what is paid and what is left due always add up to the total shown.
double cents(double value);

// Not below zero.
inline double atLeastZero(double value) { return value < 0.0 ? 0.0 : value; }

} // namespace money
