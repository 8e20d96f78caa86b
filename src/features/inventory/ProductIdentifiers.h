#pragma once
// Codes the product editor fills in for a new product: an EAN-13 barcode in the "890" range and a SKU led
// by the category. Neither is checked against other products; the server has the last word.

#include <QString>

class ProductIdentifiers {
public:
    // The GS1 check digit of 12 digits: weights 1, 3, 1, 3, ... from the left; (10 - sum mod 10) mod 10.
    static int ean13CheckDigit(const QString& twelveDigits);
    // "890", `randomPart` (0 to 999 999 999) as 9 digits, and the check digit.
    static QString barcodeFor(quint32 randomPart);
    static QString generateBarcode();

    // The category trimmed, upper-cased, kept to A-Z and 0-9 ("PRD" when nothing is left), padded with "X"
    // to 3 characters and cut to 3.
    static QString skuPrefix(const QString& category);
    // The prefix, "-" and `number` (100000 to 999999).
    static QString skuFor(const QString& category, int number);
    static QString generateSku(const QString& category);
};
