#include "test-server/DemoTenant.h"

#include "test-server/DemoRecords.h"
#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include "core/utils/LargePages.h"
#include "core/utils/OffThread.h"

#include <QSet>

#include <QHash>
#include <QRegularExpression>

#include <boost/json/monotonic_resource.hpp>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testserver {

// The catalog answer as it was last made, and of what: a demo of a big shop lists 300k products, about
// 100 MB of text, which took seconds to make for every opening of the sale screen and every sync run,
// while the answer changes by a few products at a time (a sale's stock, an edit). Each product's stored row
// is fingerprinted (a small share of making its view); a product whose fingerprint is the one its place had
// last time keeps its text, the others are made anew, on several threads when there are many.
struct InventoryAnswerCache {
    QByteArray body;
    std::uint64_t listsFingerprint = 0; // categories, tax rules and payment methods, which every view reads
    std::vector<std::uint64_t> fingerprints;     // each product's stored row, by place
    std::vector<std::pair<qsizetype, qsizetype>> texts; // each product's view in `body`: start and length
};

// What the catalog routes keep beside the tenant's own lists. A member type of DemoTenant, so it and the
// answer cache it holds live outside the anonymous namespace.
struct DemoTenant::CatalogData {
    json::Array paymentMethods;
    QHash<QString, json::Array> ledgers; // customer id -> ledger rows, oldest first
    QSet<QString> paymentIds;            // the "external_id" of every payment booked
    qint64 nextLedgerId = 1;
    InventoryAnswerCache inventoryAnswer;
};

namespace {

QString nowText() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }

bool eraseRecord(json::Array& rows, const QString& id)
{
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        const json::Object* row = it->if_object();
        if (row && (idOf(*row) == id || json::readString(*row, "external_id") == id)) {
            rows.erase(it);
            return true;
        }
    }
    return false;
}

json::Value updatedAtOf(const json::Object& row)
{
    const QString text = json::readString(row, "updated_at");
    return text.isEmpty() ? json::Value(nullptr) : json::str(text);
}

// A number the client sent: a JSON number, or none.
std::optional<double> numberField(const json::Object& body, std::string_view key)
{
    const json::Value* v = body.if_contains(key);
    if (!v || !(v->is_int64() || v->is_uint64() || v->is_double()))
        return std::nullopt;
    return json::numberOf(*v);
}

// ---- products -------------------------------------------------------------------------------------------

// What a product view looks up in the tenant's other lists, found once per answer: the catalog answer runs
// to 300k products, and searching the lists for each one made a text of every category's and tax rule's id
// per product. The first category with an id wins, and the last tax rule, as those searches did.
struct ProductLookups {
    const json::Array& categories;
    QHash<QString, QString> categoryNames; // category id -> name
    QHash<QString, double> taxRates;       // tax rule id -> rate

    ProductLookups(const json::Array& categoryList, const json::Array& taxRules) : categories(categoryList)
    {
        for (const json::Value& v : categoryList) {
            if (const json::Object* c = v.if_object(); c && !categoryNames.contains(idOf(*c)))
                categoryNames.insert(idOf(*c), json::readString(*c, "name"));
        }
        for (const json::Value& v : taxRules) {
            if (const json::Object* rule = v.if_object())
                taxRates.insert(idOf(*rule), json::readDouble(*rule, "rate", 0.0));
        }
    }
};

QString categoryNameOf(const json::Object& product, const ProductLookups& lookups)
{
    if (const auto name = json::readOptString(product, "category_name"); name && !name->isEmpty())
        return *name;
    return lookups.categoryNames.value(json::readString(product, "category_id"), QStringLiteral("General"));
}

// The id of the category a product names (products written through the API carry only the name).
json::Value categoryIdNamed(const QString& name, const json::Array& categories)
{
    for (const json::Value& v : categories) {
        const json::Object* c = v.if_object();
        if (c && json::readString(*c, "name").compare(name, Qt::CaseInsensitive) == 0)
            return json::str(idOf(*c));
    }
    return nullptr;
}

// The value under the first of the keys that is present and not null.
const json::Value* firstOf(const json::Object& row, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        const json::Value* v = row.if_contains(key);
        if (v && !v->is_null())
            return v;
    }
    return nullptr;
}

// A number, or a text that holds one; `fallback` for none.
double anyNumberOr(const json::Value* v, double fallback)
{
    const std::optional<double> n = v ? json::numberOf(*v) : std::nullopt;
    return n.value_or(fallback);
}

// Puts `text` into the view under `key`, or null when `nullWhenEmpty` and it is empty.
void putText(json::Object& view, std::string_view key, std::string_view text, bool nullWhenEmpty = false)
{
    if (nullWhenEmpty && text.empty())
        view.emplace(key, nullptr);
    else
        view.emplace(key, boost::json::string_view(text.data(), text.size()));
}

// The same for the text of a stored value as json::readString reads it (`fallback` when there is none).
// The catalog list runs to 100k products: a text is copied as it is stored, without a trip through QString.
void putTextOf(json::Object& view, std::string_view key, const json::Value* v, std::string_view fallback = {},
               bool nullWhenEmpty = false)
{
    if (v && v->is_string()) {
        putText(view, key, std::string_view(v->get_string()), nullWhenEmpty);
        return;
    }
    const std::optional<QString> text = v ? json::textOf(*v) : std::nullopt;
    if (!text) {
        putText(view, key, fallback, nullWhenEmpty);
        return;
    }
    const QByteArray utf8 = text->toUtf8();
    putText(view, key, std::string_view(utf8.constData(), std::size_t(utf8.size())), nullWhenEmpty);
}

// The product as the point-of-sale API lists it, in `storage`. The seeded rows use older key names ("price",
// "stock_quantity", "is_active", a tax rule id); rows written through the API use the list's own.
json::Object productView(const json::Object& p, const ProductLookups& lookups, boost::json::storage_ptr storage = {})
{
    const json::Array& categories = lookups.categories;
    const double stock = anyNumberOr(firstOf(p, {"current_stock", "stock_quantity"}), 0.0);
    const double minimum = anyNumberOr(firstOf(p, {"minimum_stock"}), 0.0);
    double taxRate = anyNumberOr(firstOf(p, {"tax_rate"}), 0.0);
    if (!p.contains("tax_rate")) {
        if (const auto rate = lookups.taxRates.find(json::readString(p, "tax_rule_id")); rate != lookups.taxRates.end())
            taxRate = *rate;
    }
    json::Object o(std::move(storage));
    o.reserve(22);
    const json::Value* id = p.if_contains("id");
    o.emplace("id", id ? *id : json::Value(nullptr));
    putTextOf(o, "external_id", firstOf(p, {"external_id"}));
    putTextOf(o, "name", firstOf(p, {"name"}));
    putTextOf(o, "description", firstOf(p, {"description"}));
    putTextOf(o, "barcode", firstOf(p, {"barcode"}));
    putTextOf(o, "sku", firstOf(p, {"sku"}));
    o.emplace("sale_price", anyNumberOr(firstOf(p, {"sale_price", "price"}), 0.0));
    o.emplace("cost_price", anyNumberOr(firstOf(p, {"cost_price"}), 0.0));
    o.emplace("current_stock", stock);
    o.emplace("minimum_stock", minimum);
    putTextOf(o, "unit", firstOf(p, {"unit"}), "pcs");
    const json::Value* categoryName = firstOf(p, {"category_name"});
    const bool namedHere = categoryName && categoryName->is_string() && !categoryName->get_string().empty();
    const QString category = namedHere ? QString() : categoryNameOf(p, lookups);
    if (p.contains("category_id"))
        putTextOf(o, "category_id", firstOf(p, {"category_id"}));
    else
        o.emplace("category_id", categoryIdNamed(namedHere ? json::toQString(categoryName->get_string()) : category, categories));
    if (namedHere)
        putTextOf(o, "category_name", categoryName);
    else
        putTextOf(o, "category_name", nullptr, category.toUtf8().toStdString());
    putTextOf(o, "brand_name", firstOf(p, {"brand_name"}));
    putTextOf(o, "image_url", firstOf(p, {"image_url"}), {}, true);
    o.emplace("tax_rate", taxRate);
    o.emplace("active", json::readBool(p, {"active", "is_active"}, true));
    o.emplace("is_low_stock", minimum > 0 && stock <= minimum);
    putTextOf(o, "updated_at", firstOf(p, {"updated_at"}), {}, true);
    // Menu options of the items that have them (portions, add-ons, spice levels).
    for (const char* key : {"variants", "modifiers", "spice_levels"}) {
        if (const json::Value* options = p.if_contains(key))
            o.emplace(key, *options);
    }
    return o;
}

json::Object productView(const json::Object& p, const json::Array& categories, const json::Array& taxRules)
{
    return productView(p, ProductLookups(categories, taxRules));
}

// A fingerprint of a stored value: its kind, keys, texts and numbers, in order. Two rows with the same
// fingerprint give the same view (a 64-bit hash; a demo's rows do not collide).
std::uint64_t fingerprintOf(const json::Value& v, std::uint64_t seed = 0x9e3779b97f4a7c15ULL)
{
    const auto mix = [](std::uint64_t h, std::uint64_t x) {
        h ^= x + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        return h * 0xff51afd7ed558ccdULL;
    };
    const auto text = [](boost::json::string_view s) { return std::hash<std::string_view>{}(std::string_view(s)); };
    std::uint64_t h = mix(seed, std::uint64_t(v.kind()));
    switch (v.kind()) {
    case boost::json::kind::null: return h;
    case boost::json::kind::bool_: return mix(h, v.get_bool() ? 1 : 0);
    case boost::json::kind::int64: return mix(h, std::uint64_t(v.get_int64()));
    case boost::json::kind::uint64: return mix(h, v.get_uint64());
    case boost::json::kind::double_: return mix(h, std::bit_cast<std::uint64_t>(v.get_double()));
    case boost::json::kind::string: return mix(h, text(v.get_string()));
    case boost::json::kind::array:
        for (const json::Value& e : v.get_array())
            h = fingerprintOf(e, h);
        return mix(h, v.get_array().size());
    case boost::json::kind::object:
        for (const auto& kv : v.get_object())
            h = fingerprintOf(kv.value(), mix(h, text(kv.key())));
        return mix(h, v.get_object().size());
    }
    return h;
}

// The catalog answer: {"success":true,"products":[...],"categories":[...],"payment_methods":[...]}. Each
// product's view is built in a small arena and written into a text of its own slice of the list, so the list
// never exists as one tree; the answer is those texts joined, which is what writing the whole answer at once
// gives. Texts of products that did not change since `cache` was made are taken from it.
ServerReply inventoryReply(const json::Array& products, const json::Array& categories, const json::Array& taxRules,
                           const json::Array& paymentMethods, InventoryAnswerCache& cache)
{
    const std::size_t count = products.size();
    std::vector<std::uint64_t> fingerprints(count);
    OffThread::forEachChunk(count, 20000, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            fingerprints[i] = fingerprintOf(products[i]);
    });
    std::uint64_t lists = 0;
    for (const json::Array* list : {&categories, &taxRules, &paymentMethods})
        lists = fingerprintOf(json::Value(*list), lists);
    const bool sameLists = !cache.body.isEmpty() && lists == cache.listsFingerprint;
    if (sameLists && fingerprints == cache.fingerprints)
        return ServerReply::bytes(cache.body, "application/json");

    // The products to make anew, and their texts, made in slices on several threads.
    std::vector<std::size_t> fresh;
    for (std::size_t i = 0; i < count; ++i) {
        if (!sameLists || i >= cache.fingerprints.size() || cache.fingerprints[i] != fingerprints[i])
            fresh.push_back(i);
    }
    const std::size_t slices = OffThread::piecesFor(fresh.size(), 20000);
    const auto sliceBegin = [&fresh, slices](std::size_t slice) { return fresh.size() * slice / slices; };
    std::vector<std::string> sliceText(slices);
    std::vector<std::size_t> freshLength(fresh.size()); // a slice's texts follow each other in its text
    const ProductLookups lookups(categories, taxRules);
    OffThread::forEachChunk(slices, 1, [&](std::size_t firstSlice, std::size_t endSlice) {
        alignas(std::max_align_t) unsigned char buffer[16 * 1024];
        boost::json::monotonic_resource arena(buffer, sizeof buffer);
        for (std::size_t slice = firstSlice; slice < endSlice; ++slice) {
            std::string& text = sliceText[slice];
            for (std::size_t k = sliceBegin(slice); k < sliceBegin(slice + 1); ++k) {
                const std::size_t start = text.size();
                {
                    const json::Object view = productView(products[fresh[k]].get_object(), lookups, &arena);
                    json::writeTo(text, view);
                }
                arena.release();
                freshLength[k] = text.size() - start;
            }
        }
    });

    QByteArray body = R"({"success":true,"products":[)";
    std::size_t listBytes = count;
    for (const std::string& text : sliceText)
        listBytes += text.size();
    for (std::size_t i = 0, k = 0; i < count; ++i) {
        if (k < fresh.size() && fresh[k] == i)
            ++k;
        else
            listBytes += std::size_t(cache.texts[i].second);
    }
    body.reserve(body.size() + qsizetype(listBytes) + 4096);
    preferLargePages(body.data(), std::size_t(body.capacity()));
    std::vector<std::pair<qsizetype, qsizetype>> texts(count);
    std::size_t k = 0;
    std::size_t slice = 0;
    std::size_t inSlice = 0; // where the next fresh text starts in its slice's text
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            body.append(',');
        const qsizetype start = body.size();
        if (k < fresh.size() && fresh[k] == i) {
            while (k >= sliceBegin(slice + 1)) {
                ++slice;
                inSlice = 0;
            }
            body.append(sliceText[slice].data() + inSlice, qsizetype(freshLength[k]));
            inSlice += freshLength[k];
            ++k;
        } else {
            body.append(cache.body.constData() + cache.texts[i].first, cache.texts[i].second);
        }
        texts[i] = {start, body.size() - start};
    }
    std::string tail = R"(],"categories":)";
    json::writeTo(tail, categories);
    tail += R"(,"payment_methods":)";
    json::writeTo(tail, paymentMethods);
    tail += '}';
    body.append(tail.data(), qsizetype(tail.size()));

    cache.body = body;
    cache.listsFingerprint = lists;
    cache.fingerprints = std::move(fingerprints);
    cache.texts = std::move(texts);
    return ServerReply::bytes(body, "application/json");
}

// Applies a product payload to a stored row. The payload is the whole record: optional texts it leaves
// out were cleared, except the image, which has its own upload.
std::optional<ServerReply> applyProduct(json::Object& row, const json::Object& body)
{
    const QString name = json::readString(body, "name").trimmed();
    if (name.isEmpty())
        return invalidField("name", QStringLiteral("The name field is required."));
    for (const char* key : {"sale_price", "cost_price", "current_stock", "minimum_stock", "tax_rate"}) {
        if (body.contains(key) && !numberField(body, key))
            return invalidField(key, QStringLiteral("The %1 must be a number.").arg(QLatin1String(key)));
    }
    if (numberField(body, "sale_price").value_or(0.0) < 0)
        return invalidField("sale_price", QStringLiteral("The sale price must be at least 0."));

    // An edit that sends no stock keeps what the product has (counted stock moves through adjustments).
    const double stockHeld = json::readDouble(row, {"current_stock", "stock_quantity"}, 0.0);
    for (const char* legacy : {"price", "stock_quantity", "is_active", "tax_rule_id"})
        json::eraseKey(row, legacy);
    row["name"] = json::str(name);
    for (const char* key : {"description", "barcode", "sku", "brand_name"})
        row[key] = json::str(json::readString(body, key).trimmed());
    for (const char* key : {"sale_price", "cost_price", "minimum_stock", "tax_rate"})
        row[key] = numberField(body, key).value_or(0.0);
    row["current_stock"] = numberField(body, "current_stock").value_or(stockHeld);
    row["unit"] = json::str(json::readString(body, "unit", QStringLiteral("pcs")));
    const QString category = json::readString(body, "category_name").trimmed();
    row["category_name"] = json::str(category.isEmpty() ? QStringLiteral("General") : category);
    json::eraseKey(row, "category_id");
    if (const auto image = json::readOptString(body, "image_url"))
        row["image_url"] = json::str(*image);
    row["active"] = true;
    row["updated_at"] = json::str(nowText());
    return std::nullopt;
}

// One line of a comma-separated file; fields may be quoted with "" for a quote inside.
QStringList csvFields(const QString& line)
{
    QStringList out;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            out << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    out << field.trimmed();
    return out;
}

// ---- customers ------------------------------------------------------------------------------------------

json::Object customerView(const json::Object& c)
{
    json::Object o;
    o["id"] = c.contains("id") ? c.at("id") : json::Value(nullptr);
    o["external_id"] = json::str(json::readString(c, "external_id"));
    for (const char* key : {"name", "phone", "email", "document", "address", "city", "state"})
        o[key] = json::str(json::readString(c, key));
    o["balance_due"] = json::readDouble(c, "balance_due", 0.0);
    o["loyalty_points"] = json::readInt(c, "loyalty_points", 0);
    // The store wallet only where a customer has one, so the counter sale can take a wallet payment.
    if (c.contains("wallet_balance"))
        o["wallet_balance"] = json::readDouble(c, "wallet_balance", 0.0);
    o["custom_fields"] = json::readObject(c, "custom_fields");
    o["updated_at"] = updatedAtOf(c);
    return o;
}

std::optional<ServerReply> applyCustomer(json::Object& row, const json::Object& body)
{
    const QString name = json::readString(body, "name").trimmed();
    if (name.isEmpty())
        return invalidField("name", QStringLiteral("The name field is required."));
    const QString email = json::readString(body, "email").trimmed();
    if (!email.isEmpty() && !email.contains(u'@'))
        return invalidField("email", QStringLiteral("The email must be a valid email address."));
    if (body.contains("custom_fields") && !body.at("custom_fields").is_object())
        return invalidField("custom_fields", QStringLiteral("The custom fields must be an object."));

    row["name"] = json::str(name);
    // As the platform does: a field the request leaves out keeps its value; "" clears it.
    for (const char* key : {"phone", "email", "document", "address", "city", "state"}) {
        if (body.contains(key) || !row.contains(key))
            row[key] = json::str(json::readString(body, key).trimmed());
    }
    if (const json::Object* fields = json::asObject(body.if_contains("custom_fields")))
        row["custom_fields"] = *fields;
    else if (!row.contains("custom_fields"))
        row["custom_fields"] = json::Object{};
    row["updated_at"] = json::str(nowText());
    return std::nullopt;
}

// ---- taxes ----------------------------------------------------------------------------------------------

json::Object taxView(const json::Object& t)
{
    json::Object o;
    o["id"] = t.contains("id") ? t.at("id") : json::Value(nullptr);
    o["name"] = json::str(json::readString(t, "name"));
    o["rate"] = json::readDouble(t, "rate", 0.0);
    o["is_default"] = json::readBool(t, "is_default", false);
    o["active"] = json::readBool(t, {"active", "is_active"}, true);
    return o;
}

void clearDefault(json::Array& taxRules)
{
    for (json::Value& v : taxRules) {
        if (json::Object* t = v.if_object())
            (*t)["is_default"] = false;
    }
}

// Validates and applies a tax body to a row; the caller clears the other defaults when this one becomes it.
std::optional<ServerReply> applyTax(json::Object& row, const json::Object& body)
{
    const QString name = json::readString(body, "name").trimmed();
    if (name.isEmpty())
        return invalidField("name", QStringLiteral("The name field is required."));
    const std::optional<double> rate = numberField(body, "rate");
    if (!rate || *rate < 0 || *rate > 100)
        return invalidField("rate", QStringLiteral("The rate must be a number between 0 and 100."));
    json::eraseKey(row, "is_active");
    row["name"] = json::str(name);
    row["rate"] = *rate;
    row["is_default"] = json::readBool(body, "is_default", false);
    row["active"] = json::readBool(body, "active", true);
    return std::nullopt;
}

json::Object presetsFor(const QString& country)
{
    auto rule = [](const char* name, double rate, bool isDefault) {
        return json::Object{{"name", name}, {"rate", rate}, {"is_default", isDefault}};
    };
    json::Array rules;
    if (country == u"US") {
        rules.emplace_back(rule("Sales Tax", 8.875, true));
        rules.emplace_back(rule("Exempt", 0.0, false));
    } else if (country == u"IN") {
        rules.emplace_back(rule("GST 5%", 5.0, false));
        rules.emplace_back(rule("GST 12%", 12.0, false));
        rules.emplace_back(rule("GST 18%", 18.0, true));
        rules.emplace_back(rule("GST 28%", 28.0, false));
    }
    return json::Object{{"country", json::str(country)}, {"rules", std::move(rules)}};
}

} // namespace

void DemoTenant::chargeCustomer(const json::Object& sale)
{
    json::Object* customer = findByServerOrClientId(customers_, json::readString(sale, "customer_id"));
    if (!customer)
        return;
    const double due = json::readDouble(sale, "due_amount");
    (*customer)["balance_due"] = money(json::readDouble(*customer, "balance_due") + due);
    (*customer)["updated_at"] = json::str(nowText());
    if (!catalog_)
        return;
    catalog_->ledgers[idOf(*customer)].emplace_back(json::Object{
        {"type", "invoice"},
        {"id", json::str(idOf(sale))},
        {"sale_number", json::str(json::readString(sale, "sale_number"))},
        {"date", json::str(json::readString(sale, "updated_at", nowText()))},
        {"total", json::readDouble(sale, "total")},
        {"due_amount", due},
        {"status", json::str(json::readString(sale, "payment_status"))},
    });
}

void DemoTenant::installCatalogRoutes(MerkaTestServer& server)
{
    catalog_ = std::make_shared<CatalogData>();
    const std::shared_ptr<CatalogData> state = catalog_;
    // Kept with the sync records, so the list routes, the catalog and the sync batch share one list.
    syncRecords(QStringLiteral("categories")) = json::Array{
        json::Object{{"id", 1}, {"name", "Coffee & Tea"}, {"type", "product"}, {"color", "#8D6E63"}, {"active", true}},
        json::Object{{"id", 2}, {"name", "Bakery"}, {"type", "product"}, {"color", "#FFB300"}, {"active", true}},
        json::Object{{"id", 3}, {"name", "Drinks"}, {"type", "product"}, {"color", "#29B6F6"}, {"active", true}},
    };
    state->paymentMethods = json::Array{
        json::Object{{"id", 1}, {"name", "Cash"}, {"code", "cash"}, {"is_active", true}, {"order_index", 0}},
        json::Object{{"id", 2}, {"name", "Card"}, {"code", "card"}, {"is_active", true}, {"order_index", 1}},
        json::Object{{"id", 3}, {"name", "Store Credit"}, {"code", "credit"}, {"is_active", true}, {"order_index", 2}},
        json::Object{{"id", 4}, {"name", "Bank Transfer"}, {"code", "bank_transfer"}, {"is_active", true},
                     {"order_index", 3},
                     {"metadata", json::Object{{"bank_name", "First Demo Bank"}, {"holder_name", "Merka Demo Store"},
                                               {"account_no", "0012345678"}, {"ifsc_code", "FDBK0000123"},
                                               {"upi_id", ""}}}},
        json::Object{{"id", 5}, {"name", "Store Wallet"}, {"code", "wallet"}, {"is_active", true}, {"order_index", 4}},
    };
    // The seeded balance due comes from one unpaid sale.
    for (const json::Value& v : customers_) {
        const json::Object& c = v.get_object();
        const double due = json::readDouble(c, "balance_due", 0.0);
        if (due <= 0)
            continue;
        state->ledgers[idOf(c)].emplace_back(json::Object{
            {"type", "invoice"},
            {"id", state->nextLedgerId},
            {"sale_number", json::str(QStringLiteral("S-%1").arg(1000 + state->nextLedgerId))},
            {"date", json::str(QDateTime::currentDateTimeUtc().addDays(-3).toString(Qt::ISODateWithMs))},
            {"total", due},
            {"due_amount", due},
            {"status", "unpaid"},
        });
        ++state->nextLedgerId;
    }

    // ---- inventory ----

    // A big shop's answer is made before the first request asks for it, so the first sync of a demo does
    // not wait for it either.
    if (options_.extraProducts > 0)
        inventoryReply(products_, syncRecords(QStringLiteral("categories")), taxRules_, state->paymentMethods,
                       state->inventoryAnswer);
    server.posRoute("GET", QStringLiteral("/inventory"), [this, state](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        return inventoryReply(products_, syncRecords(QStringLiteral("categories")), taxRules_, state->paymentMethods,
                              state->inventoryAnswer);
    });

    server.posRoute("POST", QStringLiteral("/inventory/product"), [this, state](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const json::Object body = bodyOf(request);
        json::Object* row = findByServerOrClientId(products_, json::readString(body, "id"));
        if (!row)
            row = findByServerOrClientId(products_, json::readString(body, "external_id"));
        if (row) {
            json::Object updated = *row;
            if (auto refused = applyProduct(updated, body))
                return *refused;
            *row = std::move(updated);
            return ok(json::Object{{"product", productView(*row, syncRecords(QStringLiteral("categories")), taxRules_)}});
        }
        json::Object created{{"id", nextId(products_)}, {"external_id", json::str(json::readString(body, "external_id"))}};
        if (auto refused = applyProduct(created, body))
            return *refused;
        products_.emplace_back(created);
        return ok(json::Object{{"product", productView(created, syncRecords(QStringLiteral("categories")), taxRules_)}}, 201);
    });

    server.posRoute("POST", QStringLiteral("/inventory/adjust"), [this, state](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const json::Object body = bodyOf(request);
        json::Object* row = findByServerOrClientId(products_, json::readString(body, "product_id"));
        if (!row)
            return failure(QStringLiteral("Product not found."), 404);
        const QString type = json::readString(body, "type");
        if (type != u"add" && type != u"subtract" && type != u"set")
            return invalidField("type", QStringLiteral("The type must be add, subtract or set."));
        const std::optional<double> quantity = numberField(body, "quantity");
        if (!quantity || *quantity < 0)
            return invalidField("quantity", QStringLiteral("The quantity must be a number of at least 0."));
        // An adjustment sent again after its answer was lost (or also queued offline) counts once.
        const QString adjustmentId = json::readString(body, "external_id");
        if (!adjustmentId.isEmpty() && !markApplied(QStringLiteral("adjustment:") + adjustmentId))
            return ok(json::Object{{"product", productView(*row, syncRecords(QStringLiteral("categories")), taxRules_)}});
        double stock = json::readDouble(*row, {"current_stock", "stock_quantity"}, 0.0);
        if (type == u"add")
            stock += *quantity;
        else if (type == u"subtract")
            stock -= *quantity;
        else
            stock = *quantity;
        json::eraseKey(*row, "stock_quantity");
        (*row)["current_stock"] = stock;
        (*row)["updated_at"] = json::str(nowText());
        return ok(json::Object{{"product", productView(*row, syncRecords(QStringLiteral("categories")), taxRules_)}});
    });

    server.posRoute("DELETE", QStringLiteral("/inventory/product/{id}"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        if (!eraseRecord(products_, request.params.value(QStringLiteral("id"))))
            return failure(QStringLiteral("Product not found."), 404);
        return ok(json::Object{{"message", "Product deleted."}});
    });

    server.posRoute("POST", QStringLiteral("/inventory/product/{id}/image"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        json::Object* row = findByServerOrClientId(products_, request.params.value(QStringLiteral("id")));
        if (!row)
            return failure(QStringLiteral("Product not found."), 404);
        const std::optional<RecordedRequest::FormPart> image = request.multipartField("image");
        if (!image || image->content.isEmpty())
            return invalidField("image", QStringLiteral("The image field is required."));
        // Only a plain file name goes into the address.
        const QString name = RecordedRequest::plainFileName(image->fileName, QStringLiteral("image"));
        const QString url = QStringLiteral("/storage/products/%1/%2").arg(idOf(*row), name);
        (*row)["image_url"] = json::str(url);
        (*row)["updated_at"] = json::str(nowText());
        return ok(json::Object{{"image_url", json::str(url)}});
    });

    server.posRoute("POST", QStringLiteral("/inventory/import"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const std::optional<RecordedRequest::FormPart> file = request.multipartField("file");
        if (!file || file->content.trimmed().isEmpty())
            return invalidField("file", QStringLiteral("The file field is required."));
        QStringList lines = QString::fromUtf8(file->content).split(QRegularExpression(QStringLiteral("\r?\n")));
        QStringList header = csvFields(lines.takeFirst());
        for (QString& h : header)
            h = h.toLower();
        auto column = [&header](std::initializer_list<const char*> names) -> qsizetype {
            for (const char* n : names) {
                const qsizetype i = header.indexOf(QLatin1String(n));
                if (i >= 0)
                    return i;
            }
            return -1;
        };
        const qsizetype nameColumn = column({"name"});
        if (nameColumn < 0)
            return invalidField("file", QStringLiteral("The file needs a \"name\" column."));
        const qsizetype price = column({"sale_price", "price"});
        const qsizetype cost = column({"cost_price", "cost"});
        const qsizetype stock = column({"current_stock", "stock"});
        const qsizetype sku = column({"sku"});
        const qsizetype barcode = column({"barcode"});
        const qsizetype unit = column({"unit"});
        const qsizetype category = column({"category_name", "category"});

        int imported = 0;
        for (const QString& line : lines) {
            if (line.trimmed().isEmpty())
                continue;
            const QStringList f = csvFields(line);
            auto at = [&f](qsizetype i) { return i >= 0 && i < f.size() ? f[i] : QString(); };
            auto number = [&at](qsizetype i) { return at(i).toDouble(); };
            json::Object body{{"name", json::str(at(nameColumn))}};
            body["sale_price"] = number(price);
            body["cost_price"] = number(cost);
            body["current_stock"] = number(stock);
            body["sku"] = json::str(at(sku));
            body["barcode"] = json::str(at(barcode));
            body["unit"] = json::str(at(unit).isEmpty() ? QStringLiteral("pcs") : at(unit));
            body["category_name"] = json::str(at(category));
            json::Object created{{"id", nextId(products_)}};
            if (applyProduct(created, body))
                continue; // a row without a name or with a negative price is skipped
            products_.emplace_back(std::move(created));
            ++imported;
        }
        return ok(json::Object{{"imported", imported}});
    });

    // ---- customers ----

    server.posRoute("GET", QStringLiteral("/customers"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        json::Array customers;
        for (const json::Value& v : customers_)
            customers.emplace_back(customerView(v.get_object()));
        return ok(json::Object{{"customers", std::move(customers)}});
    });

    server.posRoute("GET", QStringLiteral("/customers/{id}/ledger"), [this, state](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const json::Object* row = findByServerOrClientId(customers_, request.params.value(QStringLiteral("id")));
        if (!row)
            return failure(QStringLiteral("Customer not found."), 404);
        return ok(json::Object{{"customer", customerView(*row)}, {"ledger", state->ledgers.value(idOf(*row))}});
    });

    server.posRoute("POST", QStringLiteral("/customers"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const json::Object body = bodyOf(request);
        json::Object* row = findByServerOrClientId(customers_, json::readString(body, "id"));
        if (!row)
            row = findByServerOrClientId(customers_, json::readString(body, "external_id"));
        if (row) {
            json::Object updated = *row;
            if (auto refused = applyCustomer(updated, body))
                return *refused;
            *row = std::move(updated);
            return ok(json::Object{{"customer", customerView(*row)}});
        }
        json::Object created{{"id", nextId(customers_)},
                             {"external_id", json::str(json::readString(body, "external_id"))},
                             {"balance_due", 0.0},
                             {"loyalty_points", 0}};
        if (auto refused = applyCustomer(created, body))
            return *refused;
        customers_.emplace_back(created);
        return ok(json::Object{{"customer", customerView(created)}}, 201);
    });

    server.posRoute("POST", QStringLiteral("/customers/{id}/payment"), [this, state](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        json::Object* row = findByServerOrClientId(customers_, request.params.value(QStringLiteral("id")));
        if (!row)
            return failure(QStringLiteral("Customer not found."), 404);
        const json::Object body = bodyOf(request);
        const std::optional<double> amount = numberField(body, "amount");
        if (!amount || *amount <= 0)
            return invalidField("amount", QStringLiteral("The amount must be greater than 0."));
        const QString method = json::readString(body, "payment_method").trimmed();
        if (method.isEmpty())
            return invalidField("payment_method", QStringLiteral("The payment method field is required."));

        // A payment sent again after its answer was lost is booked once.
        const QString externalId = json::readString(body, "external_id");
        if (!externalId.isEmpty() && state->paymentIds.contains(externalId))
            return ok(json::Object{{"customer", customerView(*row)}});
        if (!externalId.isEmpty())
            state->paymentIds.insert(externalId);

        const double balance = json::readDouble(*row, "balance_due", 0.0);
        (*row)["balance_due"] = std::max(0.0, balance - *amount);
        (*row)["updated_at"] = json::str(nowText());
        json::Object entry{
            {"type", "payment"},
            {"id", state->nextLedgerId++},
            {"date", json::str(nowText())},
            {"amount", *amount},
            {"payment_method", json::str(method)},
        };
        if (const QString reference = json::readString(body, "reference"); !reference.isEmpty())
            entry["reference"] = json::str(reference);
        if (const QString notes = json::readString(body, "notes"); !notes.isEmpty())
            entry["notes"] = json::str(notes);
        state->ledgers[idOf(*row)].emplace_back(std::move(entry));
        return ok(json::Object{{"customer", customerView(*row)}});
    });

    // ---- taxes ----

    server.posRoute("GET", QStringLiteral("/taxes"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        json::Array taxes;
        for (const json::Value& v : taxRules_)
            taxes.emplace_back(taxView(v.get_object()));
        return ok(json::Object{{"taxes", std::move(taxes)}});
    });

    server.posRoute("POST", QStringLiteral("/taxes"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        json::Object created{{"id", nextId(taxRules_)}};
        if (auto refused = applyTax(created, bodyOf(request)))
            return *refused;
        if (json::readBool(created, "is_default", false))
            clearDefault(taxRules_);
        taxRules_.emplace_back(created);
        return ok(json::Object{{"tax", taxView(created)}}, 201);
    });

    server.posRoute("PUT", QStringLiteral("/taxes/{id}"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        json::Object* row = findByServerOrClientId(taxRules_, request.params.value(QStringLiteral("id")));
        if (!row)
            return failure(QStringLiteral("Tax rule not found."), 404);
        json::Object updated = *row;
        if (auto refused = applyTax(updated, bodyOf(request)))
            return *refused;
        if (json::readBool(updated, "is_default", false))
            clearDefault(taxRules_);
        *row = std::move(updated);
        return ok(json::Object{{"tax", taxView(*row)}});
    });

    server.posRoute("DELETE", QStringLiteral("/taxes/{id}"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        if (!eraseRecord(taxRules_, request.params.value(QStringLiteral("id"))))
            return failure(QStringLiteral("Tax rule not found."), 404);
        return ok(json::Object{{"message", "Tax rule deleted."}});
    });

    server.posRoute("POST", QStringLiteral("/taxes/{id}/set-default"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        if (!findByServerOrClientId(taxRules_, request.params.value(QStringLiteral("id"))))
            return failure(QStringLiteral("Tax rule not found."), 404);
        clearDefault(taxRules_);
        json::Object* row = findByServerOrClientId(taxRules_, request.params.value(QStringLiteral("id")));
        (*row)["is_default"] = true;
        return ok(json::Object{{"tax", taxView(*row)}});
    });

    server.route("GET", QStringLiteral("/api/v1/tax/rates"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        return ok(json::Object{{"jurisdiction_presets", presetsFor(json::readString(company_, "country"))}});
    });
}

} // namespace testserver
