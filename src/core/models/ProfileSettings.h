#pragma once
// The business profile tab of the tenant settings.

#include "core/json/Json.h"

#include <QString>

#include <optional>

struct ProfileSettings {
    QString name;
    QString tradeName;
    QString taxId;
    QString email;
    QString phone;
    QString website;
    QString address;
    QString city;
    QString state;
    QString postalCode;
    QString country = QStringLiteral("US");
    QString primaryColor = QStringLiteral("#2563eb");
    std::optional<QString> logoUrl;
    std::optional<QString> faviconUrl;
    std::optional<QString> drawerCoverUrl;
    double defaultCommissionRate = 0;
    QString defaultCommissionType = QStringLiteral("percentage");
    QString timezone;
    QString resolvedTimezone = QStringLiteral("UTC");
    QString defaultTimezoneForCountry = QStringLiteral("UTC");
    QString subdomain;
    QString storeWebsite;
    QString storefrontUrl;
    QString customDomain;
    QString cnameTarget = defaultCnameTarget();
    QString sslStatus = QStringLiteral("not_configured");

    // "cname." followed by the platform host of the build.
    static QString defaultCnameTarget();

    // Strict: texts must be JSON strings and numbers JSON numbers (null or missing gives the default);
    // anything else throws json::TypeError naming the key.
    static ProfileSettings fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    bool operator==(const ProfileSettings&) const = default;
};
