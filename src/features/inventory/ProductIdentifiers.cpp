/*
 * Builds product codes in two layers: the generate functions draw a random number, and barcodeFor
 * and skuFor turn a given number into the same text every time.
 */
#include "features/inventory/ProductIdentifiers.h"

#include <QRandomGenerator>

int ProductIdentifiers::ean13CheckDigit(const QString& twelveDigits)
{
    int sum = 0;
    for (qsizetype i = 0; i < twelveDigits.size() && i < 12; ++i)
        sum += twelveDigits.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    // The outer modulo turns 10 into 0 when the sum ends in 0. For "890000000001" the sum is 8 +
    // 27 + 3 = 38, so the digit is 2.
    return (10 - sum % 10) % 10;
}

QString ProductIdentifiers::barcodeFor(quint32 randomPart)
{
    const QString digits = QStringLiteral("890") + QStringLiteral("%1").arg(randomPart % 1000000000u, 9, 10, QLatin1Char('0'));
    return digits + QString::number(ean13CheckDigit(digits));
}

QString ProductIdentifiers::generateBarcode()
{
    return barcodeFor(QRandomGenerator::global()->bounded(1000000000u));
}

QString ProductIdentifiers::skuPrefix(const QString& category)
{
    QString prefix;
    for (const QChar c : category.trimmed().toUpper()) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            prefix += c;
    }
    if (prefix.isEmpty())
        prefix = QStringLiteral("PRD");
    while (prefix.size() < 3)
        prefix += u'X';
    return prefix.left(3);
}

QString ProductIdentifiers::skuFor(const QString& category, int number)
{
    return skuPrefix(category) + u'-' + QString::number(number);
}

QString ProductIdentifiers::generateSku(const QString& category)
{
    // The upper bound is exclusive, so the number has six digits.
    return skuFor(category, QRandomGenerator::global()->bounded(100000, 1000000));
}
