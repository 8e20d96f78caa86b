#pragma once
// A percentage as the tenant set it. Labels that name a rate ("Tax (8.875%)", a rule's badge, a rule in a
// drop-down) show up to three decimals, trailing zeros dropped: 8.875 reads "8.875%", 10 reads "10%" and
// 8.88 reads "8.88%". A rate is never rounded to a whole number: an 8.875 % tax labelled "9%" names a tax
// that is not charged.

#include <QString>

// The rate with "%" (rounded as Rounding.h rounds, at the third decimal): 12.5 -> "12.5%", 0 -> "0%",
// 8.8755 -> "8.876%", -0.0001 -> "0%".
QString percentText(double percent);

// The rate in a field that is edited and sent back: two decimals, as the forms write rates ("18.00",
// "7.50"), or every decimal it has where two would change it ("8.875"), so a form saved untouched keeps
// the rate it was opened with.
QString percentFieldText(double percent);
