/*
 * Carries the tax screens' reads and writes to the server. The list is read through the shared
 * cache helper and a deletion goes through the write-through path of the base class, while the
 * other writes go straight to the API client. The country import builds on the reads here: it
 * fetches the presets, then the existing rules, and posts what is missing by name.
 */
#include "features/taxes/TaxesRepository.h"

#include "core/api/ApiAnswer.h"
#include "core/api/ApiClient.h"
#include "core/api/ApiEndpoints.h"
#include "core/models/ModelList.h"
#include "core/services/sync/CachedList.h"
#include "core/storage/AppDatabase.h"

#include <QSet>

namespace {

// Names the list for the cached read and, through cacheBucket(), for the deletion; both must use
// the same key.
const QString kTaxes = QStringLiteral("taxes");

} // namespace

TaxesRepository::TaxesRepository(ApiClient& api, AppDatabase& store) : api_(api), store_(store) {}

QCoro::Task<std::vector<TaxRuleModel>> TaxesRepository::fetchTaxes(CacheBatch* batch)
{
    return CachedList::read<TaxRuleModel>(api_, store_, QStringLiteral("/taxes"), "taxes", kTaxes,
                                          QStringLiteral("tax_rule"), batch);
}

QCoro::Task<TaxJurisdictionPresets> TaxesRepository::fetchJurisdictionPresets()
{
    ApiClient& api = api_;
    const json::Object answer = co_await api.getAbsolute(QStringLiteral("/api/v1/tax/rates"));
    // The body and the pointers taken from it below refer into the answer, which therefore stays a
    // named local.
    const json::Object& body = ApiAnswer::body(answer);

    TaxJurisdictionPresets presets;
    // Missing or null presets are no error: the result has no country and no rules, and an import
    // then adds nothing.
    const json::Value* v = body.if_contains("jurisdiction_presets");
    if (!v || v->is_null())
        co_return presets;
    if (!v->is_object())
        throw json::TypeError("JSON field \"jurisdiction_presets\" must be an object");
    const json::Object& o = v->get_object();
    presets.country = json::strictString(o, "country");
    presets.rules = ModelList::fromValues<TaxRulePreset>(ApiAnswer::objects(o, "rules"));
    co_return presets;
}

namespace {

// Always carries all four fields, so an update also sends the values that were not edited. The
// rate goes out in percent, 7.5 as 7.5.
json::Object taxBody(const QString& name, double rate, bool isDefault, bool active)
{
    json::Object body;
    body["name"] = json::str(name);
    body["rate"] = rate;
    body["is_default"] = isDefault;
    body["active"] = active;
    return body;
}

} // namespace

QCoro::Task<void> TaxesRepository::createTax(QString name, double rate, bool isDefault, bool active)
{
    ApiClient& api = api_;
    co_await api.post(QStringLiteral("/taxes"), json::Value(taxBody(name, rate, isDefault, active)));
}

QCoro::Task<void> TaxesRepository::updateTax(QString id, QString name, double rate, bool isDefault, bool active)
{
    ApiClient& api = api_;
    co_await api.put(ApiEndpoints::tax(id), json::Value(taxBody(name, rate, isDefault, active)));
}

QCoro::Task<void> TaxesRepository::deleteTax(QString id)
{
    ApiClient& api = api_;
    const QString path = ApiEndpoints::tax(id);

    OfflineWriteable::Change change(path, QStringLiteral("tax_rule"), id, QStringLiteral("delete"), json::Object{});
    change.method = QStringLiteral("DELETE");
    change.cacheBucket = api.cacheBucket(kTaxes);

    // Captures the client and a copy of the path instead of the repository. A coroutine lambda
    // reads its captures from the function object, which must live until its task has ended.
    std::function<QCoro::Task<void>()> online = [api = &api, path]() -> QCoro::Task<void> { co_await api->del(path); };
    std::function<QCoro::Task<void>()> offline = []() -> QCoro::Task<void> { co_return; };
    co_await writeThrough<void>(std::move(change), std::move(online), std::move(offline));
}

QCoro::Task<void> TaxesRepository::setDefaultTax(QString id)
{
    ApiClient& api = api_;
    co_await api.post(ApiEndpoints::taxSetDefault(id));
}

QCoro::Task<TaxesRepository::CountryImport> TaxesRepository::importCountryDefaults()
{
    // A repository of its own in the frame: the screen's one may be gone between the steps.
    ApiClient& api = api_;
    TaxesRepository self(api_, store_);
    const TaxJurisdictionPresets presets = co_await self.fetchJurisdictionPresets();
    const std::vector<TaxRuleModel> existing = co_await self.fetchTaxes();

    QSet<QString> known;
    for (const TaxRuleModel& rule : existing)
        known.insert(rule.name.trimmed().toLower());

    CountryImport result;
    result.country = presets.country;
    // Presets are compared with the rules the tenant had, not with each other: two missing presets of one
    // name are both sent.
    for (const TaxRulePreset& preset : presets.rules) {
        // Only names count: " VAT " matches "vat", and a preset whose rate differs from the
        // existing rule of that name is skipped too.
        if (known.contains(preset.name.trimmed().toLower()))
            continue;
        const json::Object body = taxBody(preset.name, preset.rate, preset.isDefault, true);
        co_await api.post(QStringLiteral("/taxes"), json::Value(body));
        // Counted after the post succeeded. A failing post leaves by its exception, so the caller
        // then gets no count.
        ++result.added;
    }
    co_return result;
}
