#pragma once
#include "core/json/Json.h"

#include <QCoroTask>

class ApiClient;

// The storefront's domain configuration. Each request goes to the point-of-sale API first; when that fails
// in any way it is sent once more to the same path under "/api/v1" on the server root, and that second
// outcome counts. When both fail, the failure reported is the first one if the server refused it with an
// answer of its own (the second path then only tells it has no such route: a "not found" or "not allowed"
// there must not hide why the change was refused), else the second one.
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
