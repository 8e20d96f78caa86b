/*
 * Turns the text and choices of the settings forms into the values a save sends, or into a message
 * that refuses it.
 */
#include "features/settings/SettingsFormRules.h"

#include "core/config/CountryNames.h"
#include "core/utils/ColorHex.h"

#include <cmath>

QString SettingsFormRules::countryChoice(const QString& storedCountry)
{
    return resolveCountryCode(storedCountry).value_or(QStringLiteral("other"));
}

QString SettingsFormRules::countryToSend(const QString& choice, const QString& iso2Text)
{
    // The case is kept, so " in " goes out as "in"; isIndia() upper-cases its own copy for that
    // reason.
    return choice == QStringLiteral("other") ? iso2Text.trimmed() : choice;
}

bool SettingsFormRules::isIndia(const QString& choice, const QString& iso2Text)
{
    if (choice == QStringLiteral("IN"))
        return true;
    return choice == QStringLiteral("other") && iso2Text.trimmed().toUpper() == QStringLiteral("IN");
}

std::variant<double, QString> SettingsFormRules::commissionRate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return commissionRateMessage();
    if (value < 0)
        return QStringLiteral("Default commission rate cannot be negative.");
    return value;
}

QString SettingsFormRules::commissionRateMessage()
{
    return QStringLiteral("Default commission rate must be a number.");
}

QString SettingsFormRules::colourToSend(const std::optional<QColor>& picked, const QString& storedText)
{
    if (picked)
        return toHexColor(*picked);
    // A readable stored colour goes out as toHexColor() spells it; unreadable text is sent as it
    // stands.
    if (const std::optional<QColor> stored = parseHexColor(storedText))
        return toHexColor(*stored);
    return storedText;
}

std::optional<QString> SettingsFormRules::financialError(const QString& currency, const QString& decimalsText)
{
    if (currency.trimmed().isEmpty())
        return QStringLiteral("Currency code is required.");
    bool ok = false;
    const int value = decimalsText.trimmed().toInt(&ok);
    // With a limit of 4, "4" passes, while "5", "2.5" and an empty field are refused.
    if (!ok || value < 0 || value > maxCurrencyDecimals)
        return QStringLiteral("Decimal places must be a whole number from 0 to %1.").arg(maxCurrencyDecimals);
    return std::nullopt;
}

// Text that is not a whole number would give 0 here, so financialError() must have accepted it
// first.
int SettingsFormRules::decimals(const QString& decimalsText) { return decimalsText.trimmed().toInt(); }
