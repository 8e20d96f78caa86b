#pragma once
// Phone numbers as the client handles them: the local digits kept apart from a dial code ("+" and digits),
// and the international form a typed number is sent in.

#include <QString>

// A dial code as the tables write it: trimmed, with "+" in front unless it has one.
QString withDialPlus(const QString& dialCode);

// Only the ASCII digits of the text.
QString phoneDigits(const QString& text);

// Leading "0" digits removed one at a time while more than one digit remains (a lone "0" stays).
QString stripLeadingZerosKeepOne(const QString& digits);

// What a visitor typed, in international form ("+" and digits), or the empty text when it holds no digits.
// "00" in front counts as "+". A number without "+" gets `defaultDialCode` in front, unless its digits
// already start with that code and are long enough (the code plus 7 digits) to carry it.
QString normalizePhoneNumber(const QString& input, const QString& defaultDialCode);

struct PhoneNumberParts {
    QString dialCode;
    QString localNumber;
};

// A stored number split into a dial code and local digits. A number written with "+" takes the longest dial
// code of the country table it starts with; without one (or with an unknown code) it keeps
// `startingDialCode`. The local digits lose their leading zeros except a last one.
PhoneNumberParts splitPhoneNumber(const QString& stored, const QString& startingDialCode);
