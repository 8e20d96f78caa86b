#include "features/taxes/TaxesRepository.h"

#include "core/api/ApiAnswer.h"
#include "core/api/ApiClient.h"
#include "core/api/ApiEndpoints.h"
#include "core/models/ModelList.h"
#include "core/storage/AppDatabase.h"

namespace {

const QString kTaxes = QStringLiteral("taxes");

} // namespace

TaxesRepository::TaxesRepository(ApiClient& api, AppDatabase& store) : api_(api), store_(store) {}

QCoro::Task<std::vector<TaxRuleModel>> TaxesRepository::fetchTaxes()
{
    // Only locals after the first suspension: the repository may be gone by then.
    ApiClient& api = api_;
    AppDatabase& store = store_;

    std::vector<TaxRuleModel> taxes;
    std::optional<ApiException> failure;
    try {
        const json::Object answer = co_await api.get(QStringLiteral("/taxes"));
        taxes = ModelList::fromValues<TaxRuleModel>(ApiAnswer::objects(ApiAnswer::body(answer), "taxes"));
    } catch (const ApiException& e) {
        failure = e;
    }

    if (!failure) {
        co_await store.replaceCacheBucket(kTaxes, ModelList::toRows(taxes));
        co_return taxes;
    }

    const CacheRows cached = co_await store.readCacheBucket(kTaxes);
    if (cached.empty())
        throw *failure;
    co_return ModelList::fromRows<TaxRuleModel>(cached);
}

QCoro::Task<TaxJurisdictionPresets> TaxesRepository::fetchJurisdictionPresets()
{
    ApiClient& api = api_;
    const json::Object answer = co_await api.getAbsolute(QStringLiteral("/api/v1/tax/rates"));
    const json::Object& body = ApiAnswer::body(answer);

    TaxJurisdictionPresets presets;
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
