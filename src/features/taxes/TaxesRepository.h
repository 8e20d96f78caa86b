#pragma once
#include "core/models/TaxRuleModel.h"
#include "core/services/sync/OfflineWriteable.h"
#include "features/taxes/TaxJurisdictionPresets.h"

#include <QCoroTask>
#include <QString>

#include <vector>

class ApiClient;
class AppDatabase;
class CacheBatch;

// The tenant's tax rules from the server, or from the cache when the server cannot be reached. Only the
// deletion also works offline (write-through); creating, editing and choosing the default need the server.
class TaxesRepository : public OfflineWriteable {
public:
    TaxesRepository(ApiClient& api, AppDatabase& store);

    // Given a batch, the list is cached through it (see CachedList).
    QCoro::Task<std::vector<TaxRuleModel>> fetchTaxes(CacheBatch* batch = nullptr);
    QCoro::Task<void> createTax(QString name, double rate, bool isDefault, bool active);
    QCoro::Task<void> updateTax(QString id, QString name, double rate, bool isDefault, bool active);
    QCoro::Task<void> deleteTax(QString id);
    QCoro::Task<void> setDefaultTax(QString id);
    QCoro::Task<TaxJurisdictionPresets> fetchJurisdictionPresets();

    struct CountryImport {
        QString country;
        int added = 0; // 0: every preset already existed
    };
    // Creates, one after the other, the server's preset rules for the tenant's country whose name (trimmed,
    // ignoring case) no existing rule has. A failure stops it; the rules sent before it stay created.
    QCoro::Task<CountryImport> importCountryDefaults();

protected:
    AppDatabase& offlineStore() override { return store_; }

private:
    ApiClient& api_;
    AppDatabase& store_;
};
