#pragma once
#include "core/models/VendorBillModel.h"
#include "features/payables/PayablesSummary.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

class ApiClient;

// Vendor bills on the server: the list with its totals, saving a bill and paying one. Online only: nothing
// is cached or queued, every failure reaches the caller.
class PayablesRepository {
public:
    explicit PayablesRepository(ApiClient& api) : api_(api) {}

    QCoro::Task<PayablesSummary> fetchPayables();
    // Creates a bill when `id` is none, else changes that bill.
    QCoro::Task<VendorBillModel> saveBill(std::optional<QString> id, QString vendorName, QString billNumber,
                                          QString category, double amount, double taxAmount, QDateTime billDate,
                                          std::optional<QDateTime> dueDate, QString notes);
    QCoro::Task<VendorBillModel> recordPayment(QString billId, double amount, QString paymentMethod,
                                               QDateTime paymentDate, QString referenceNumber);

    // The calendar date of a held date-time as it is held, without a zone change ("2025-03-05").
    static QString datePart(const QDateTime& dateTime);

private:
    ApiClient& api_;
};
