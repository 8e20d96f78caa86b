/*
 * Holds the fixed table of commission types and turns typed rates into numbers. rateError() relies
 * on parseRate(), so message and parser cannot disagree.
 */
#include "features/staff/CommissionTypes.h"

#include <QLocale>

#include <cmath>

const std::vector<std::pair<QString, QString>>& CommissionTypes::all()
{
    static const std::vector<std::pair<QString, QString>> types = {
        {QStringLiteral("percentage"), QStringLiteral("Percentage")},
        {QStringLiteral("fixed"), QStringLiteral("Fixed")},
        {QStringLiteral("profit_percentage"), QStringLiteral("Profit %")},
        {QStringLiteral("profit"), QStringLiteral("Profit")},
    };
    return types;
}

int CommissionTypes::indexOf(const QString& key)
{
    const auto& types = all();
    for (size_t i = 0; i < types.size(); ++i) {
        if (types[i].first == key)
            return int(i);
    }
    return -1;
}

std::optional<double> CommissionTypes::parseRate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0.0;
    bool ok = false;
    double rate = trimmed.toDouble(&ok);
    // A rate typed with the machine's decimal comma.
    if (!ok)
        rate = QLocale().toDouble(trimmed, &ok);
    // The parser also accepts words such as "inf" and "nan", which are no usable rates.
    if (!ok || !std::isfinite(rate))
        return std::nullopt;
    return rate;
}

std::optional<QString> CommissionTypes::rateError(const QString& text)
{
    if (parseRate(text))
        return std::nullopt;
    return QStringLiteral("Commission rate must be a number.");
}
