#pragma once

#include <QString>

#include <optional>

// The receivables panel of the redesigned dashboard. The analytics answer carries only the total; the
// overdue and due-today amounts and the invoice count are none until a source gives them.
struct ReceivablesSummaryData {
    QString totalOutstanding;
    std::optional<QString> overdueAmount;
    std::optional<QString> dueTodayAmount;
    std::optional<qint64> invoiceCount;

    bool operator==(const ReceivablesSummaryData&) const = default;
};
