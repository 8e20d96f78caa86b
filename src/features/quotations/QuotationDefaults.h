#pragma once
#include <QString>

// The store's defaults for new quotations.
struct QuotationDefaults {
    QString notes;
    QString prefix = QStringLiteral("QUO-");
    QString terms;
};
