#include "features/customers/CustomersRepository.h"

#include "core/api/ApiAnswer.h"
#include "core/api/ApiClient.h"
#include "core/api/ApiEndpoints.h"
#include "core/models/ModelList.h"
#include "core/storage/AppDatabase.h"

namespace {

const QString kCustomers = QStringLiteral("customers");

} // namespace

CustomersRepository::CustomersRepository(ApiClient& api, AppDatabase& store) : api_(api), store_(store) {}

QCoro::Task<std::vector<CustomerModel>> CustomersRepository::fetchCustomers()
{
    // Only locals after the first suspension: the repository may be gone by then.
    ApiClient& api = api_;
    AppDatabase& store = store_;

    std::vector<CustomerModel> customers;
    std::optional<ApiException> failure;
    try {
        const json::Object answer = co_await api.get(QStringLiteral("/customers"));
        customers = ModelList::fromValues<CustomerModel>(ApiAnswer::objects(ApiAnswer::body(answer), "customers"));
    } catch (const ApiException& e) {
        failure = e;
    }

    if (!failure) {
        co_await store.replaceCacheBucket(kCustomers, ModelList::toRows(customers));
        co_return customers;
    }

    const CacheRows cached = co_await store.readCacheBucket(kCustomers);
    if (cached.empty())
        throw *failure;
    co_return ModelList::fromRows<CustomerModel>(cached);
}

QCoro::Task<CustomerLedger> CustomersRepository::fetchLedger(QString customerId)
{
    ApiClient& api = api_;
    const json::Object answer = co_await api.get(ApiEndpoints::customerLedger(customerId));
    const json::Object& body = ApiAnswer::body(answer);

    const json::Value* customer = body.if_contains("customer");
    if (!customer || !customer->is_object())
        throw json::TypeError("The ledger answer holds no \"customer\" object");
    CustomerLedger ledger;
    ledger.customer = CustomerModel::fromJson(*customer);
    ledger.entries = ModelList::fromValues<LedgerEntryModel>(ApiAnswer::objects(body, "ledger"));
    co_return ledger;
}
