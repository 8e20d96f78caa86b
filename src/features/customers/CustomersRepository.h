#pragma once
#include "core/json/Json.h"
#include "core/models/CustomerModel.h"
#include "core/services/sync/OfflineWriteable.h"
#include "features/customers/CustomerLedger.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

class ApiClient;
class AppDatabase;
class CacheBatch;

// The customer list from the server, or from the cache when the server cannot be reached; one customer's
// ledger; and the customer save and payment, both through the write-through rule so they also work
// offline. Holds no state of its own.
class CustomersRepository : public OfflineWriteable {
public:
    CustomersRepository(ApiClient& api, AppDatabase& store);

    // Given a batch, the list is cached through it (see CachedList).
    QCoro::Task<std::vector<CustomerModel>> fetchCustomers(CacheBatch* batch = nullptr);
    QCoro::Task<CustomerLedger> fetchLedger(QString customerId);

    // Creates a customer when `externalId` is none (empty texts left out), else edits that customer (every
    // text given is sent, an emptied one as "", so that it clears the field).
    QCoro::Task<CustomerModel> saveCustomer(QString name, QString phone, QString email,
                                            std::optional<QString> document, std::optional<QString> address,
                                            std::optional<QString> city, std::optional<QString> state,
                                            std::optional<json::Object> customFields,
                                            std::optional<QString> externalId);
    QCoro::Task<void> recordPayment(QString customerId, double amount, QString paymentMethod, QString reference,
                                    QString notes);

protected:
    AppDatabase& offlineStore() override { return store_; }

private:
    ApiClient& api_;
    AppDatabase& store_;
};
