#pragma once
// The client of the server's tenant settings.

#include "features/settings/TenantSettingsBundle.h"

#include <QCoroTask>

class ApiClient;

class SettingsRepository {
public:
    explicit SettingsRepository(ApiClient& api) : api_(api) {}

    // GET "/settings". A failed request fails with the client's ApiException; a group of the wrong kind
    // ("profile", "receipts", "financial" or "nav" not an object, "timezones" not a list) fails with
    // json::TypeError.
    QCoro::Task<TenantSettingsBundle> fetchAll();

private:
    ApiClient& api_;
};
