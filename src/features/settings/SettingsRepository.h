#pragma once
// The client of the server's tenant settings.

#include "features/settings/TenantSettingsBundle.h"

#include <QCoroTask>

class ApiClient;
class BootstrapCache;

class SettingsRepository {
public:
    // `bootstrap`: the cache that takes saved menu overrides; none: the one of the run.
    explicit SettingsRepository(ApiClient& api, BootstrapCache* bootstrap = nullptr) : api_(api), bootstrap_(bootstrap) {}

    // GET "/settings". A failed request fails with the client's ApiException; a group of the wrong kind
    // ("profile", "receipts", "financial" or "nav" not an object, "timezones" not a list) fails with
    // json::TypeError.
    QCoro::Task<TenantSettingsBundle> fetchAll();

    // POST "/settings/nav-config" with the overrides. The answer's "nav" (the sent overrides when it has
    // none) is applied to the bootstrap cache, so that the menu follows at once, and returned. A failed
    // request fails with the client's ApiException; a "nav" that is not an object fails with json::TypeError
    // before anything is applied.
    QCoro::Task<NavConfig> updateNavConfig(NavConfig config);

private:
    ApiClient& api_;
    BootstrapCache* bootstrap_ = nullptr;
};
