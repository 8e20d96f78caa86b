#pragma once
#include "core/json/Json.h"
#include "core/models/QuotationModel.h"
#include "core/services/sync/OfflineWriteable.h"
#include "features/quotations/QuotationDefaults.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

class ApiClient;
class AppDatabase;

// The quotations API: the list (cached for reading without a connection), the store's defaults, creating
// and converting (server only) and deleting (through the write-through rule, so it also works offline).
class QuotationsRepository : public OfflineWriteable {
public:
    QuotationsRepository(ApiClient& api, AppDatabase& store) : api_(api), store_(store) {}

    QCoro::Task<std::vector<QuotationModel>> fetchQuotations();
    QCoro::Task<QuotationDefaults> fetchDefaults();
    QCoro::Task<QuotationModel> saveQuotation(std::optional<QString> customerId, QString customerName,
                                              json::Array items, std::optional<QString> leadId, QString notes,
                                              double discount, double tax, QString terms);
    QCoro::Task<void> convertToSale(QString quotationId);
    QCoro::Task<void> deleteQuotation(QString quotationId);

    // The body of a new quotation, in the server's key order.
    static json::Object createBody(const std::optional<QString>& customerId, const QString& customerName,
                                   const json::Array& items, const std::optional<QString>& leadId,
                                   const QString& notes, double discount, double tax, const QString& terms);

protected:
    AppDatabase& offlineStore() override { return store_; }

private:
    ApiClient& api_;
    AppDatabase& store_;
};
