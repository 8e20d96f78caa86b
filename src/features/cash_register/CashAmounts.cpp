/*
 * Turns typed text into amounts and differences into sentences. Reading goes through parse(), with
 * amount() adding the rounding to the currency. The wording functions first ask matches() whether
 * the difference counts at all, and only then use its sign to choose between over and short and
 * its absolute value as the amount shown.
 */
#include "features/cash_register/CashAmounts.h"

#include "core/json/Json.h"
#include "core/utils/CurrencyFormatter.h"
#include "core/utils/MoneyMath.h"
#include "core/utils/Rounding.h"
#include "l10n/AppLocalizations.h"

#include <cmath>

std::optional<double> CashAmounts::parse(const QString& text)
{
    const std::optional<double> value = json::numberOf(json::str(text));
    // Text that is no number and a number that is not finite end alike as no amount, so callers
    // have one case to handle.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::optional<double> CashAmounts::amount(const QString& text, int decimals)
{
    const std::optional<double> value = parse(text);
    if (!value)
        return std::nullopt;
    return money::round(*value, decimals);
}

QString CashAmounts::fieldText(double amount) { return formatFixed(amount, 2); }

bool CashAmounts::matches(double difference, int decimals) { return money::same(difference, 0.0, decimals); }

// Zero would be worded as short, so a caller has to rule out a match first, as liveDifference()
// does. A difference of -10 gives the short text with 10.
QString CashAmounts::overOrShort(double difference, const CurrencyFormatter& money)
{
    const AppLocalizations texts = AppLocalizations::current();
    const QString amount = money.format(std::abs(difference));
    return difference > 0 ? texts.overBy(amount) : texts.shortBy(amount);
}

QString CashAmounts::liveDifference(double difference, const CurrencyFormatter& money, int decimals)
{
    if (matches(difference, decimals))
        return AppLocalizations::current().matchesExpectedCash();
    return overOrShort(difference, money);
}

QString CashAmounts::closedMessage(std::optional<double> difference, const CurrencyFormatter& money, int decimals)
{
    // A missing difference becomes 0 and is therefore reported as an exact match.
    const double d = difference.value_or(0.0);
    const AppLocalizations texts = AppLocalizations::current();
    // This comes before the sign test, so that a remainder below one unit is not announced as over
    // or short.
    if (matches(d, decimals))
        return texts.registerClosedMatched();
    const QString amount = money.format(std::abs(d));
    return d > 0 ? texts.registerClosedOver(amount) : texts.registerClosedShort(amount);
}

QStringList CashAmounts::categories(const QString& type)
{
    // Any type other than "cash_in" gets the list for money taken out.
    if (type == u"cash_in")
        return {QStringLiteral("suprimento"), QStringLiteral("change_injection"), QStringLiteral("other")};
    return {QStringLiteral("sangria"), QStringLiteral("petty_cash"), QStringLiteral("supplier_payment"),
            QStringLiteral("bank_drop"), QStringLiteral("other")};
}

QString CashAmounts::categoryLabel(const QString& code) { return AppLocalizations::current().cashCategory(code); }
