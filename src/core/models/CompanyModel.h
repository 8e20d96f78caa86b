#pragma once
// The signed-in company (tenant), built from the sign-in and session answers and from the cached sign-in.

#include "core/json/Json.h"

#include <QString>
#include <QStringList>

#include <optional>

struct CompanyModel {
    QString id;
    QString name;
    QString tradeName;
    QString currency = QStringLiteral("USD");
    QString currencySymbol = QStringLiteral("$");
    QString country = QStringLiteral("IN");
    QString taxId;
    QString address;
    QString city;
    QString state;
    QString postalCode;
    QString phone;
    QString email;
    QString posMode = QStringLiteral("general");
    QString businessType = QStringLiteral("RETAIL");
    // Whether the record named the business type ("business_type" or "active_mode"). Without it the type
    // above is only a default drawn from "pos_mode" ("RETAIL" for a repair shop or a pharmacy too), which
    // must not pass for the company's own: the tenant's mode decides then. A type not named is not written
    // either, so the cached sign-in reads back the same.
    bool businessTypeNamed = false;
    bool restaurantModeLocked = false;
    bool requireCustomerVerification = false;
    bool enableOrderNotifications = false;
    bool enableProductReviews = true;
    std::optional<QString> drawerCoverUrl;
    std::optional<QString> logoUrl;
    std::optional<QString> faviconUrl;
    std::optional<QString> slug;
    std::optional<QString> subdomain;
    std::optional<QString> customDomain;
    std::optional<QString> storefrontUrl;
    QString timezone = QStringLiteral("UTC");
    bool isDemo = false;
    // The names of the modules enabled for the company ("modules"); empty when the server sent none, which
    // the menu reads as every module.
    QStringList modules;

    // Lenient: missing keys and nulls take the defaults above and text fields take any value's text form.
    // Throws json::TypeError only when "restaurant_mode_locked" is neither a boolean nor null.
    static CompanyModel fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    // The three image addresses are the only fields that change after sign-in (profile settings uploads).
    struct ImageChanges {
        std::optional<QString> logoUrl;
        std::optional<QString> faviconUrl;
        std::optional<QString> drawerCoverUrl;
        bool clearLogoUrl = false;
        bool clearFaviconUrl = false;
        bool clearDrawerCoverUrl = false;
    };
    CompanyModel copyWith(const ImageChanges& changes) const;

    bool isIndia() const;
    // "GST" for companies in India, else "Tax".
    QString taxLabel() const;
    bool isRestaurantMode() const;
    // The public address of the company's online storefront.
    QString resolveLiveStoreUrl() const;

    bool operator==(const CompanyModel&) const = default;
};
