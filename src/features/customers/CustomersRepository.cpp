#include "features/customers/CustomersRepository.h"

#include "core/api/ApiAnswer.h"
#include "core/api/ApiClient.h"
#include "core/api/ApiEndpoints.h"
#include "core/services/sync/CachedList.h"
#include "core/storage/AppDatabase.h"
#include "core/utils/IsoDateTime.h"
#include "core/utils/MoneyMath.h"

#include <QUuid>

#include <algorithm>

namespace {

const QString kCustomers = QStringLiteral("customers");

// A payment's effect on its customer's row: the balance due goes down by the amount, never below zero.
void payRow(json::Object& row, const json::Object& payment)
{
    double balance = 0.0;
    if (const json::Value* v = row.if_contains("balance_due"))
        balance = json::numberOf(*v).value_or(0.0);
    row["balance_due"] = money::atLeastZero(money::clean(balance - json::readDouble(payment, "amount")));
}

} // namespace

CustomersRepository::CustomersRepository(ApiClient& api, AppDatabase& store) : api_(api), store_(store) {}

QCoro::Task<std::vector<CustomerModel>> CustomersRepository::fetchCustomers(CacheBatch* batch)
{
    // A payment that waits keeps lowering the balance the server lists until it is sent or refused.
    return CachedList::read<CustomerModel>(api_, store_, QStringLiteral("/customers"), "customers", kCustomers,
                                           QStringLiteral("customer"), batch,
                                           {{QStringLiteral("payment"), "customer_id", payRow}});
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

QCoro::Task<CustomerModel> CustomersRepository::saveCustomer(QString name, QString phone, QString email,
                                                             std::optional<QString> document,
                                                             std::optional<QString> address,
                                                             std::optional<QString> city, std::optional<QString> state,
                                                             std::optional<json::Object> customFields,
                                                             std::optional<QString> externalId)
{
    ApiClient& api = api_;
    AppDatabase& store = store_;
    const QString bucket = api.cacheBucket(kCustomers);
    const bool create = !externalId;
    const QString customerId = create ? QUuid::createUuid().toString(QUuid::WithoutBraces) : *externalId;
    // A new customer leaves out what is empty. An edit sends every field it was given, an emptied one as
    // "": the server keeps the old value of a field left out, so leaving it out could never clear it.
    auto send = [create](const std::optional<QString>& text) { return text && (!create || !text->isEmpty()); };

    json::Object payload;
    if (!create)
        payload["id"] = json::str(customerId);
    payload["external_id"] = json::str(customerId);
    payload["name"] = json::str(name);
    const std::pair<const char*, std::optional<QString>> texts[] = {
        {"phone", phone}, {"email", email}, {"document", document}, {"address", address}, {"city", city}, {"state", state}};
    for (const auto& [key, text] : texts) {
        if (send(text))
            payload[key] = json::str(*text);
    }
    if (customFields)
        payload["custom_fields"] = *customFields;

    std::optional<json::Object> cached;
    if (!create)
        cached = co_await store.readCacheItem(bucket, customerId);
    // The edit is based on the copy the user saw; the server compares it with its own.
    std::optional<QDateTime> base;
    if (cached) {
        if (const json::Value* v = cached->if_contains("updated_at"); v && v->is_string())
            base = IsoDateTime::parse(json::toQString(v->get_string()));
    }

    // What the server keeps for the customer (balance, points, fields) stays as last seen.
    json::Object row;
    row["id"] = json::str(customerId);
    row["name"] = json::str(name);
    row["phone"] = json::str(phone);
    row["email"] = json::str(email);
    row["document"] = json::str(document.value_or(QString()));
    row["address"] = json::str(address.value_or(QString()));
    row["city"] = json::str(city.value_or(QString()));
    row["state"] = json::str(state.value_or(QString()));
    row["balance_due"] = cached ? json::readDouble(*cached, "balance_due", 0.0) : 0.0;
    row["loyalty_points"] = cached ? json::readInt(*cached, "loyalty_points", 0) : qint64(0);
    if (customFields)
        row["custom_fields"] = *customFields;
    else if (const json::Object* fields = cached ? json::asObject(cached->if_contains("custom_fields")) : nullptr)
        row["custom_fields"] = *fields;
    else
        row["custom_fields"] = json::Object{};
    row["updated_at"] = json::str(store.now().toUTC().toString(Qt::ISODateWithMs));

    const json::Value offlineCustomer(row);
    OfflineWriteable::Change change(QStringLiteral("/customers"), QStringLiteral("customer"), customerId,
                                    create ? QStringLiteral("create") : QStringLiteral("update"), payload);
    change.method = QStringLiteral("POST");
    change.cacheBucket = bucket;
    change.optimisticRow = std::move(row);
    change.baseUpdatedAt = base;

    std::function<QCoro::Task<CustomerModel>()> online = [api = &api, payload]() -> QCoro::Task<CustomerModel> {
        const json::Object answer = co_await api->post(QStringLiteral("/customers"), json::Value(payload));
        const json::Value* customer = ApiAnswer::body(answer).if_contains("customer");
        co_return CustomerModel::fromJson(customer ? *customer : json::Value(nullptr));
    };
    std::function<QCoro::Task<CustomerModel>()> offline = [offlineCustomer]() -> QCoro::Task<CustomerModel> {
        co_return CustomerModel::fromJson(offlineCustomer);
    };
    // The store taken above, not this repository's: it may be gone after the cache read.
    co_return co_await writeThroughTo<CustomerModel>(store, std::move(change), std::move(online), std::move(offline));
}

QCoro::Task<void> CustomersRepository::recordPayment(QString customerId, double amount, QString paymentMethod,
                                                     QString reference, QString notes)
{
    ApiClient& api = api_;
    AppDatabase& store = store_;
    const QString bucket = api.cacheBucket(kCustomers);
    const QString path = ApiEndpoints::customerPayment(customerId);

    // The payment's own id travels with it, so a payment sent again after a lost answer (by the user or by
    // the sync engine) is recognised by the server instead of being booked twice.
    const QString externalId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    json::Object payload;
    payload["customer_id"] = json::str(customerId);
    payload["amount"] = amount;
    payload["payment_method"] = json::str(paymentMethod);
    if (!reference.isEmpty())
        payload["reference"] = json::str(reference);
    if (!notes.isEmpty())
        payload["notes"] = json::str(notes);
    payload["external_id"] = json::str(externalId);

    OfflineWriteable::Change change(path, QStringLiteral("payment"), externalId, QStringLiteral("create"), payload);

    std::function<QCoro::Task<void>()> online = [api = &api, path, payload]() -> QCoro::Task<void> {
        co_await api->post(path, json::Value(payload));
    };
    // While the payment waits, the cached balance shows it, never below zero.
    std::function<QCoro::Task<void>()> offline = [store = &store, bucket, customerId, payload]() -> QCoro::Task<void> {
        std::optional<json::Object> row = co_await store->readCacheItem(bucket, customerId);
        if (!row)
            co_return;
        payRow(*row, payload);
        json::Array rows;
        rows.emplace_back(std::move(*row));
        co_await store->upsertCacheItems(bucket, std::move(rows));
    };
    co_await writeThrough<void>(std::move(change), std::move(online), std::move(offline));
}
