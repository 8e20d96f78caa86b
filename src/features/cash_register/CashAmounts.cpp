#include "features/cash_register/CashAmounts.h"

#include "core/json/Json.h"
#include "core/utils/CurrencyFormatter.h"
#include "core/utils/MoneyMath.h"
#include "core/utils/Rounding.h"

#include <cmath>

std::optional<double> CashAmounts::parse(const QString& text)
{
    const std::optional<double> value = json::numberOf(json::str(text));
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

QString CashAmounts::fieldText(double amount) { return formatFixed(amount, 2); }

bool CashAmounts::matches(double difference, int decimals) { return money::same(difference, 0.0, decimals); }

QString CashAmounts::overOrShort(double difference, const CurrencyFormatter& money)
{
    return (difference > 0 ? QStringLiteral("Over by ") : QStringLiteral("Short by ")) +
           money.format(std::abs(difference));
}

QString CashAmounts::liveDifference(double difference, const CurrencyFormatter& money, int decimals)
{
    if (matches(difference, decimals))
        return QStringLiteral("Matches expected cash.");
    return overOrShort(difference, money);
}

QString CashAmounts::closedMessage(std::optional<double> difference, const CurrencyFormatter& money, int decimals)
{
    const double d = difference.value_or(0.0);
    if (matches(d, decimals))
        return QStringLiteral("Register closed. Cash matched exactly.");
    return QStringLiteral("Register closed. ") + overOrShort(d, money) + u'.';
}

QStringList CashAmounts::categories(const QString& type)
{
    if (type == u"cash_in")
        return {QStringLiteral("suprimento"), QStringLiteral("change_injection"), QStringLiteral("other")};
    return {QStringLiteral("sangria"), QStringLiteral("petty_cash"), QStringLiteral("supplier_payment"),
            QStringLiteral("bank_drop"), QStringLiteral("other")};
}

QString CashAmounts::categoryLabel(const QString& code)
{
    QString label = code;
    return label.replace(u'_', u' ');
}
