#pragma once
// The rules of the settings forms that decide what a save sends or refuses, apart from the widgets.

#include <QColor>
#include <QString>

#include <optional>
#include <variant>

class SettingsFormRules {
public:
    static constexpr int maxCurrencyDecimals = 4;

    // The country choice for a stored country: its code when the text is a known code or name, else
    // "other" (the text then stands in the two-letter field).
    static QString countryChoice(const QString& storedCountry);
    // What the save sends as "country": the two-letter field, trimmed and as typed, for "other".
    static QString countryToSend(const QString& choice, const QString& iso2Text);
    // Whether the tax id is a GSTIN: India chosen, or "other" with "IN" typed in any case.
    static bool isIndia(const QString& choice, const QString& iso2Text);

    // The commission rate typed: an empty field is 0; a text that is not a number gives the message.
    static std::variant<double, QString> commissionRate(const QString& text);
    static QString commissionRateMessage();

    // The colour the profile save sends: the colour the user picked, else the stored text unchanged (a
    // stored colour that cannot be read is never replaced by a default one).
    static QString colourToSend(const std::optional<QColor>& picked, const QString& storedText);

    // The money format typed: none when it may be saved, else the message to show.
    static std::optional<QString> financialError(const QString& currency, const QString& decimalsText);
    // The decimals of a text financialError accepted.
    static int decimals(const QString& decimalsText);
};
