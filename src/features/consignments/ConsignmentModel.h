#pragma once
#include "features/consignments/ConsignmentItemModel.h"

#include <QString>

#include <vector>

// One consignment: goods handed to a customer on sale-or-return, from draft through dispatch and
// reconciliation to a finalised sale. Only the server changes the status; the client shows what it reports.
// Read strictly like its lines.
struct ConsignmentModel {
    QString id;
    QString consignmentNumber;
    QString customerName = QStringLiteral("Customer");
    QString status = QStringLiteral("draft");
    double totalDispatchedAmount = 0.0;
    double totalSoldAmount = 0.0;
    std::vector<ConsignmentItemModel> items;

    static ConsignmentModel fromJson(const json::Value& value);

    // Exact, case-sensitive comparisons.
    bool isDraft() const { return status == u"draft"; }
    bool isDispatched() const { return status == u"dispatched"; }
    bool isReconciled() const { return status == u"reconciled"; }
    bool isFinalized() const { return status == u"finalized"; }
    // Dispatched or reconciled: returned quantities may be entered, saved and finalised.
    bool isOpenForReconciliation() const { return isDispatched() || isReconciled(); }

    QString displayText() const { return consignmentNumber + QStringLiteral(" · ") + customerName; }
};
