#pragma once
// The countries the client knows by name: the ISO 3166-1 alpha-2 codes with their English names, the
// short list of common countries (which adds the European Union), the sorted picker list built from both,
// and the way back from a stored country (code or name) to its code.

#include <QList>
#include <QString>

#include <optional>

struct CountryName {
    QString code;
    QString name;
};

// 234 countries, in their fixed order (resolveCountryCode takes the first name that matches).
const QList<CountryName>& countryNames();
// The common countries; every one but EU repeats an entry of countryNames.
const QList<CountryName>& additionalCountryNames();

// countryNames plus the common countries it lacks, sorted by lower-cased name, character code by character
// code (so accented first letters sort after Z). A new list on every call.
QList<CountryName> countryPickerOptions();

// The upper-case code for a code or an English name of either table (blanks and case ignored); none when
// the text names no known country.
std::optional<QString> resolveCountryCode(const QString& text);
