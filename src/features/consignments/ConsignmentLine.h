#pragma once
#include <QString>

// One line of a new consignment: the product, how many and at what price each.
struct ConsignmentLine {
    QString productId;
    QString productName;
    double quantity = 1.0;
    double unitPrice = 0.0;

    double total() const { return quantity * unitPrice; }
};
