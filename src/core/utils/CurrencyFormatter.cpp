/*
 * Formats amounts as sign, symbol and grouped digits, handling NaN and infinity before any digits
 * are produced.
 */
#include "core/utils/CurrencyFormatter.h"

#include "core/models/CompanyModel.h"
#include "core/utils/Rounding.h"

#include <cmath>

CurrencyFormatter::CurrencyFormatter(QString symbol) : symbol_(std::move(symbol)) {}

CurrencyFormatter CurrencyFormatter::forCompany(const CompanyModel* company)
{
    if (!company || company->currencySymbol.isEmpty())
        return CurrencyFormatter(QStringLiteral("$"));
    return CurrencyFormatter(company->currencySymbol);
}

QString CurrencyFormatter::format(double value) const
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    const QString sign = std::signbit(value) ? QStringLiteral("-") : QString();
    if (std::isinf(value))
        return sign + symbol_ + QChar(0x221E);

    // The sign of the input survives rounding to zero (-0.004 is "-$0.00").
    QString digits = formatFixed(std::fabs(value), 2);
    const qsizetype point = digits.indexOf(u'.');
    // Commas go in from the right, so the positions still to come stay valid: 1234567.00 has its
    // point at 7 and gets commas at 4 and 1. Stopping above 0 keeps 123.00 from starting with one.
    for (qsizetype i = point - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return sign + symbol_ + digits;
}
