#pragma once
#include <QString>

// One printable line of a business document (invoice, quotation, kitchen ticket, receipt preview).
struct ReceiptLine {
    QString name;
    double quantity = 0.0;
    double unitPrice = 0.0;
    // The amount of the line as printed (not recomputed from price and quantity).
    double lineTotal = 0.0;

    bool operator==(const ReceiptLine&) const = default;
};
