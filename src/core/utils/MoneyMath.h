#pragma once
// Money is held as doubles, but every derived amount is brought back to the nearest whole millionth, so
// that sums and products of decimal prices come out as the decimal they are: 0.1 + 0.2 gives 0.3 (not
// 0.30000000000000004) and 19.99 × 3 gives 59.97. The millionth is far below anything a customer could
// see, while a record sent to the server and a comparison against zero no longer carry binary residue.
//
// Money the client works out or takes from the keyboard is in whole units of the currency's smallest coin
// (the cent, or the whole unit of a currency without decimals) from the moment it is made (round()): a line's
// tax of 13.135 is 13.14, so the screen, the record and any decimal ledger hold the same amount. Where an
// amount meets one that came from the server with a fraction of a cent, the two are compared in whole units,
// each rounded as the screen shows it (compare(), difference()).

#include <QString>
#include <QtGlobal>

namespace money {

// The nearest whole millionth. NaN, infinities and magnitudes from 10^12 on stay as they are.
double clean(double value);

// `value` limited to [low, high]; `low` when high is below low (a negative wallet balance, say).
double clamp(double value, double low, double high);

// To the nearest whole unit of the smallest coin `decimals` counts (2: the cent; 0: a currency without
// cents), halves away from zero on the decimal value the double stands for: 13.065 (held as 13.0649…) is
// 13.07, as any decimal ledger makes it. Every amount the client works out or takes from the keyboard goes
// through this once, so what is shown, recorded and sent is the same amount.
double round(double value, int decimals = 2);

// round() to the cent, for amounts a cashier types: a typed 12.345 is 12.35, so what is paid and what is
// left due always add up to the total shown.
inline double cents(double value) { return round(value, 2); }

// Not below zero.
inline double atLeastZero(double value) { return value < 0.0 ? 0.0 : value; }

// Whether `amount` (a balance, a due) is owed: it comes to at least one whole unit under round(). A remainder
// below half a unit (0.004, or the binary residue of a subtraction) is nothing anybody can pay; 0.005 is a cent.
inline bool owes(double amount, int decimals = 2) { return round(amount, decimals) > 0.0; }

// ---- money as it is paid ---------------------------------------------------------------------------------

// The decimals of the smallest unit a sale in this currency (an ISO 4217 code, any case) is paid in: 0 for
// the currencies without a minor unit (JPY, KRW, VND, ...), else 2. Amounts are shown with two decimals
// whatever the currency, so a finer unit (the fils of a three-decimal dinar) is not one anybody sees or
// types, and counts as the cent. An empty or unknown code is a currency with cents.
int minorDecimals(const QString& currencyCode);

// `value` as a whole number of those units, rounded as the screen shows money: the double as it is, halves
// away from zero (20.141875 is 2014 cents, 20.145 held as 20.14499… is 2014 too). NaN counts as 0.
qint64 minorUnits(double value, int decimals = 2);

// How `a` stands to `b` in whole units: negative when it is less money, 0 when the same, positive when more.
int compare(double a, double b, int decimals = 2);
inline bool same(double a, double b, int decimals = 2) { return compare(a, b, decimals) == 0; }
inline bool below(double a, double b, int decimals = 2) { return compare(a, b, decimals) < 0; }

// a − b as the difference of the two amounts shown, in whole units: 20.15 − 20.141875 is 0.01.
double difference(double a, double b, int decimals = 2);

} // namespace money
