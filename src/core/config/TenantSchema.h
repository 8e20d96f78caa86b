#pragma once
// The tenant profile of the bootstrap: who the tenant is, its business mode and where its storefront lives.

#include "core/json/Json.h"

#include <QString>
#include <QStringList>

#include <optional>

struct TenantSchema {
    QString id;
    QString businessName;
    QString activeMode;
    QStringList availableModes;
    QString businessType = QStringLiteral("RETAIL");
    std::optional<QString> logoUrl;
    std::optional<QString> slug;
    std::optional<QString> subdomain;
    std::optional<QString> customDomain;
    std::optional<QString> storefrontUrl;

    // Every field takes the first of its keys that holds a value, in its text form. "available_modes" must be
    // a list when present (json::TypeError otherwise).
    static TenantSchema fromJson(const json::Value& value);
    // The optional addresses only when set.
    json::Object toJson() const;

    bool operator==(const TenantSchema&) const = default;
};
