#pragma once
#include "core/json/Json.h"

#include <QCoroTask>

class ApiClient;

// The storefront's domain configuration. Each request goes to the point-of-sale API first; when that fails
// in any way it is sent once more to the same path under "/api/v1" on the server root, and that second
// outcome counts (ApiException when it fails too).
class StorefrontDomainRepository {
public:
    static constexpr const char* relativePath = "/tenant/storefront/domain-config";
    static constexpr const char* absolutePath = "/api/v1/tenant/storefront/domain-config";

    explicit StorefrontDomainRepository(ApiClient& api) : api_(api) {}

    QCoro::Task<json::Object> fetch();
    // PUT of `body` ({"subdomain": ...} or {"custom_domain": ...}).
    QCoro::Task<json::Object> update(json::Object body);

private:
    ApiClient& api_;
};
