#include "test-server/DemoTenant.h"

#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <vector>

namespace testserver {

namespace {

// The record's id, or the client id it was created under, is `id`.
bool hasId(const json::Value& record, const QString& id)
{
    const json::Object* row = record.if_object();
    if (!row)
        return false;
    const json::Value* own = row->if_contains("id");
    const json::Value* external = row->if_contains("external_id");
    return (own && json::textForm(*own) == id) || (external && json::textForm(*external) == id);
}

} // namespace

// Finds records by their id, or the client id they were created under, in a list that other routes change
// between two look-ups. A push of a thousand sales adjusts the stock of each product sold, in a catalog of
// up to 100k: a scan per line would dominate the push. A remembered place is checked before it is used,
// and the index is built again when it does not hold; the first record that matches wins, as in a scan.
// A member type of DemoTenant::SyncData, which other files know by name: it lives beside it, outside the
// anonymous namespace.
class RecordIndex {
public:
    json::Array::iterator find(json::Array& records, const QString& id)
    {
        if (const auto at = m_places.constFind(id); at != m_places.constEnd() && *at < records.size()
            && hasId(records[*at], id))
            return records.begin() + std::ptrdiff_t(*at);
        rebuild(records);
        const auto at = m_places.constFind(id);
        return at == m_places.constEnd() ? records.end() : records.begin() + std::ptrdiff_t(*at);
    }

private:
    void rebuild(const json::Array& records)
    {
        m_places.clear();
        m_places.reserve(qsizetype(records.size()));
        // From the last record to the first, so that an earlier record's place replaces a later one's.
        for (std::size_t i = records.size(); i-- > 0;) {
            const json::Object* row = records[i].if_object();
            if (!row)
                continue;
            for (const char* key : {"id", "external_id"}) {
                if (const json::Value* v = row->if_contains(key))
                    m_places.insert(json::textForm(*v), i);
            }
        }
    }

    QHash<QString, std::size_t> m_places;
};

// Every record the sync routes write gets "updated_at" from one clock that never repeats a value, so that a
// pull from a cursor (the "server_time" of an earlier pull) sees exactly the changes made after it.
struct DemoTenant::SyncData {
    struct Deletion {
        QString kind;
        json::Value id;
        QString at;
    };

    json::Array sales;
    QSet<QString> saleIds;
    QHash<QString, json::Array> records; // kinds the seed does not hold
    QSet<QString> appliedKeys;           // adjustments, payments and mutations already applied
    QHash<QString, json::Object> otherMutations; // by idempotency key
    std::vector<Deletion> deletions;
    QDateTime clock;
    qint64 nextId = 1000;
    RecordIndex products; // the seed's products, for the stock adjustments of sales and batches

    QString tick()
    {
        QDateTime now = QDateTime::currentDateTimeUtc();
        if (clock.isValid() && now <= clock)
            now = clock.addMSecs(1);
        clock = now;
        return now.toString(Qt::ISODateWithMs);
    }
};

namespace {

// The batch keys and the kind of record each one writes.
struct BatchKey {
    const char* key;
    const char* kind;
};

constexpr BatchKey kUpserts[] = {
    {"created_products", "products"}, {"created_customers", "customers"}, {"created_categories", "categories"},
    {"created_brands", "brands"},     {"created_suppliers", "suppliers"}, {"created_units", "units"},
    {"quotations", "quotations"},
};

constexpr BatchKey kDeletes[] = {
    {"deleted_products", "products"},     {"deleted_customers", "customers"}, {"deleted_categories", "categories"},
    {"deleted_brands", "brands"},         {"deleted_suppliers", "suppliers"}, {"deleted_units", "units"},
    {"deleted_quotations", "quotations"}, {"deleted_tax_rules", "tax_rules"},
};

// Entities of generic mutations that name a kind of record.
const QHash<QString, QString>& mutationKinds()
{
    static const QHash<QString, QString> kinds{
        {QStringLiteral("product"), QStringLiteral("products")},
        {QStringLiteral("customer"), QStringLiteral("customers")},
        {QStringLiteral("tax_rule"), QStringLiteral("tax_rules")},
        {QStringLiteral("category"), QStringLiteral("categories")},
        {QStringLiteral("brand"), QStringLiteral("brands")},
        {QStringLiteral("supplier"), QStringLiteral("suppliers")},
        {QStringLiteral("unit"), QStringLiteral("units")},
        {QStringLiteral("quotation"), QStringLiteral("quotations")},
    };
    return kinds;
}

// The record whose id, or the client id it was created under, is `id`.
json::Array::iterator findRecord(json::Array& records, const QString& id)
{
    return std::find_if(records.begin(), records.end(), [&](const json::Value& v) { return hasId(v, id); });
}

// The number under `key`, a number in a text too; 0 when there is none.
double anyNumberIn(const json::Object& o, std::string_view key) { return json::readDouble(o, json::Keys(key)); }

// Kinds whose records must have a name, as the platform's validation asks.
bool needsName(std::string_view kind) { return kind != "quotations"; }

// The first validation error of a batch, as the platform words it; none when the whole batch is valid. A
// batch is applied whole or not at all.
std::optional<QString> batchError(const json::Object& body)
{
    for (const BatchKey& k : kUpserts) {
        if (!needsName(k.kind))
            continue;
        const json::Array rows = json::readArray(body, k.key);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const json::Object* row = rows[i].if_object();
            if (!row || json::readString(*row, "name").trimmed().isEmpty())
                return QStringLiteral("The %1.%2.name field is required.").arg(QLatin1String(k.key)).arg(i);
        }
    }
    return std::nullopt;
}

// The same for the sales of a push.
std::optional<QString> salesError(const json::Array& sales)
{
    for (std::size_t i = 0; i < sales.size(); ++i) {
        const json::Object* sale = sales[i].if_object();
        if (!sale || !sale->if_contains("total") || !sale->at("total").is_number())
            return QStringLiteral("The sales.%1.total field must be a number.").arg(i);
        if (!sale->if_contains("items") || !sale->at("items").is_array())
            return QStringLiteral("The sales.%1.items field must be an array.").arg(i);
    }
    return std::nullopt;
}

} // namespace

DemoTenant::SyncData& DemoTenant::syncData()
{
    if (!sync_)
        sync_ = std::make_shared<SyncData>();
    return *sync_;
}

const json::Array& DemoTenant::syncedSales() { return syncData().sales; }

const QHash<QString, json::Object>& DemoTenant::otherMutations() { return syncData().otherMutations; }

bool DemoTenant::markApplied(const QString& key)
{
    SyncData& data = syncData();
    if (data.appliedKeys.contains(key))
        return false;
    data.appliedKeys.insert(key);
    return true;
}

json::Array& DemoTenant::syncRecords(const QString& kind)
{
    if (kind == u"products")
        return products_;
    if (kind == u"customers")
        return customers_;
    if (kind == u"tax_rules")
        return taxRules_;
    return syncData().records[kind];
}

void DemoTenant::installSyncRoutes(MerkaTestServer& server)
{
    // Creates or updates one record from the client's row. A row whose id is not yet known creates a record
    // under a new server id and remembers the client's id, so a create sent again updates that record
    // instead of adding a second one. Returns the server id of a record the client created.
    auto upsert = [this](const QString& kind, json::Object row) -> std::optional<json::Value> {
        SyncData& data = syncData();
        json::Array& records = syncRecords(kind);
        const QString clientId = row.contains("id") ? json::textForm(row.at("id")) : QString();
        json::eraseKey(row, "_store_id");
        json::eraseKey(row, "_pending_sync");
        row["updated_at"] = json::str(data.tick());
        auto it = clientId.isEmpty() ? records.end() : findRecord(records, clientId);
        if (it != records.end()) {
            json::Object& existing = it->as_object();
            const json::Value serverId = existing.at("id");
            for (auto& entry : row)
                existing[entry.key()] = entry.value();
            existing["id"] = serverId;
            const json::Value* external = existing.if_contains("external_id");
            if (external && json::textForm(*external) == clientId && json::textForm(serverId) != clientId)
                return serverId;
            return std::nullopt;
        }
        const json::Value serverId = data.nextId++;
        row["id"] = serverId;
        row["external_id"] = json::str(clientId);
        records.push_back(std::move(row));
        return serverId;
    };

    auto remove = [this](const QString& kind, const QString& id) {
        SyncData& data = syncData();
        json::Array& records = syncRecords(kind);
        auto it = findRecord(records, id);
        if (it == records.end())
            return;
        data.deletions.push_back({kind, it->as_object().at("id"), data.tick()});
        records.erase(it);
    };

    auto adjustStock = [this](const json::Object& adjustment) {
        auto it = syncData().products.find(products_, json::readString(adjustment, "product_id"));
        if (it == products_.end())
            return;
        json::Object& product = it->as_object();
        const char* key = product.contains("current_stock") ? "current_stock" : "stock_quantity";
        const double stock = anyNumberIn(product, key);
        const double quantity = anyNumberIn(adjustment, "quantity");
        const QString type = json::readString(adjustment, "type");
        double next = stock;
        if (type == u"add")
            next = stock + quantity;
        else if (type == u"subtract")
            next = stock - quantity;
        else if (type == u"set")
            next = quantity;
        product[key] = next;
        product["updated_at"] = json::str(syncData().tick());
    };

    auto recordPayment = [this](const json::Object& payment) {
        auto it = findRecord(customers_, json::readString(payment, "customer_id"));
        if (it == customers_.end())
            return;
        json::Object& customer = it->as_object();
        customer["balance_due"] = std::max(0.0, anyNumberIn(customer, "balance_due") - anyNumberIn(payment, "amount"));
        customer["updated_at"] = json::str(syncData().tick());
    };

    server.posRoute("POST", QStringLiteral("/sync-batch"), [=, this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure("Unauthenticated.", 401);
        SyncData& data = syncData();
        const json::Object body = bodyOf(request);
        if (const std::optional<QString> error = batchError(body))
            return failure(*error, 422);
        json::Object idMap;
        auto mapId = [&](const QString& clientId, const std::optional<json::Value>& serverId) {
            if (serverId && !clientId.isEmpty())
                idMap[json::toJsonString(clientId)] = *serverId;
        };

        for (const BatchKey& k : kUpserts) {
            for (const json::Value& v : json::readArray(body, k.key)) {
                if (const json::Object* row = v.if_object())
                    mapId(json::readString(*row, "id"), upsert(QLatin1String(k.kind), *row));
            }
        }
        for (const BatchKey& k : kDeletes) {
            for (const json::Value& v : json::readArray(body, k.key)) {
                if (const json::Object* row = v.if_object())
                    remove(QLatin1String(k.kind), json::readString(*row, "id"));
            }
        }
        // Adjustments and payments carry their own id, mutations an idempotency key: each is applied once.
        for (const json::Value& v : json::readArray(body, "inventory_adjustments")) {
            const json::Object* row = v.if_object();
            if (row && !data.appliedKeys.contains(QStringLiteral("adjustment:") + json::readString(*row, "id"))) {
                data.appliedKeys.insert(QStringLiteral("adjustment:") + json::readString(*row, "id"));
                adjustStock(*row);
            }
        }
        for (const json::Value& v : json::readArray(body, "customer_payments")) {
            const json::Object* row = v.if_object();
            if (row && !data.appliedKeys.contains(QStringLiteral("payment:") + json::readString(*row, "id"))) {
                data.appliedKeys.insert(QStringLiteral("payment:") + json::readString(*row, "id"));
                recordPayment(*row);
            }
        }
        for (const json::Value& v : json::readArray(body, "mutations")) {
            const json::Object* m = v.if_object();
            if (!m)
                continue;
            const QString key = QStringLiteral("mutation:") + json::readString(*m, "idempotency_key");
            if (data.appliedKeys.contains(key))
                continue;
            data.appliedKeys.insert(key);
            const auto kind = mutationKinds().find(json::readString(*m, "entity"));
            if (kind == mutationKinds().end()) {
                data.otherMutations.insert(json::readString(*m, "idempotency_key"), *m);
                continue; // a write the demo keeps no records for
            }
            const QString externalId = json::readString(*m, "external_id");
            if (json::readString(*m, "op") == u"delete") {
                remove(*kind, externalId);
            } else {
                json::Object row = json::readObject(*m, "payload");
                row["id"] = json::str(externalId);
                mapId(externalId, upsert(*kind, std::move(row)));
            }
        }
        return ServerReply::json(json::Object{
            {"success", true}, {"id_map", std::move(idMap)}, {"conflicts", json::Array{}},
            {"server_time", json::str(data.tick())}});
    });

    server.posRoute("POST", QStringLiteral("/sync-push"), [=, this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure("Unauthenticated.", 401);
        SyncData& data = syncData();
        const std::optional<int> headerStore = storeOf(request);
        const json::Array sales = json::readArray(bodyOf(request), "sales");
        if (const std::optional<QString> error = salesError(sales))
            return failure(*error, 422);
        // The company of the session that sent the sales (the seeded one, or a registered tenant).
        const RegisteredTenant* tenant = tenantOf(request);
        const json::Value company = (tenant ? tenant->company : company_).at("id");
        json::Array synced;
        for (const json::Value& v : sales) {
            const json::Object* sale = v.if_object();
            const json::Value* idValue = sale ? sale->if_contains("id") : nullptr;
            if (!idValue || idValue->is_null())
                continue;
            const QString id = json::textForm(*idValue);
            synced.push_back(*idValue);
            if (data.saleIds.contains(id))
                continue; // sent again after its answer was lost: recorded already
            data.saleIds.insert(id);
            json::Object record = *sale;
            const std::optional<qint64> store = headerStore ? std::optional<qint64>(*headerStore)
                                                            : json::readOptInt(record, "_store_id");
            json::eraseKey(record, "_store_id");
            record["store_id"] = store ? json::Value(*store) : json::Value(nullptr);
            record["company_id"] = company;
            record["sale_number"] = json::str(QStringLiteral("DM-S-%1").arg(data.sales.size() + 1, 5, 10, QLatin1Char('0')));
            record["updated_at"] = json::str(data.tick());
            for (const json::Value& line : json::readArray(record, "items")) {
                if (const json::Object* item = line.if_object()) {
                    json::Object adjustment{{"product_id", json::str(json::readString(*item, "product_id"))},
                                            {"type", "subtract"},
                                            {"quantity", anyNumberIn(*item, "quantity")}};
                    adjustStock(adjustment);
                }
            }
            const json::Object booked = bookedSale(record);
            if (json::readDouble(booked, "due_amount") > 0) {
                chargeCustomer(booked);
                addReceivable(booked);
            }
            data.sales.push_back(std::move(record));
        }
        return ServerReply::json(json::Object{{"success", true}, {"synced_ids", std::move(synced)}});
    });

    server.posRoute("GET", QStringLiteral("/sync-pull"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure("Unauthenticated.", 401);
        SyncData& data = syncData();
        const QString since = request.queryValue(QStringLiteral("since"));
        const std::optional<int> store = storeOf(request);
        auto changedSince = [&](const json::Object& row) {
            return since.isEmpty() || json::readString(row, "updated_at") > since;
        };

        json::Object answer{{"success", true}};
        for (const char* kind : {"quotations", "sales", "suppliers", "brands", "units"}) {
            const json::Array& rows = std::string_view(kind) == "sales" ? data.sales : syncRecords(QLatin1String(kind));
            json::Array list;
            for (const json::Value& v : rows) {
                const json::Object* row = v.if_object();
                if (!row || !changedSince(*row))
                    continue;
                if (store && std::string_view(kind) == "sales") {
                    const std::optional<qint64> saleStore = json::readOptInt(*row, "store_id");
                    if (saleStore && *saleStore != *store)
                        continue;
                }
                list.push_back(*row);
            }
            answer[kind] = std::move(list);
        }
        json::Object deleted;
        if (!since.isEmpty()) {
            for (const SyncData::Deletion& d : data.deletions) {
                if (d.at <= since)
                    continue;
                json::Value& list = deleted[json::toJsonString(d.kind)];
                if (!list.is_array())
                    list = json::Array{};
                list.as_array().push_back(d.id);
            }
        }
        answer["deleted_ids"] = std::move(deleted);
        answer["server_time"] = json::str(data.tick());
        return ServerReply::json(answer);
    });
}

} // namespace testserver
