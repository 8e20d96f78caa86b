#pragma once
// Telephone dial codes by country. Several countries share a code (+1, +7); the order of the table decides
// which country a shared code stands for, so the order is part of the data.

#include <QList>
#include <QString>
#include <QStringList>

struct CountryDialCode {
    QString country;
    QString dialCode; // "+" and digits
};

const QList<CountryDialCode>& countryDialCodes();
// The codes the phone field offers in its drop-down and recognises while the user types, in menu order.
const QStringList& commonDialCodes();
// Every dial code of countryDialCodes, in table order (shared codes repeat).
const QStringList& knownDialCodes();

// The country a dial code stands for ("+" optional): the first row with that code; IN for a blank or
// unknown code, so there is always a label to show.
QString countryForDialCode(const QString& dialCode);

// The longest of `codes` that `text` starts with, or the empty text when none does.
QString longestDialCodePrefix(const QString& text, const QStringList& codes);
