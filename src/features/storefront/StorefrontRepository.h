#pragma once
#include "core/api/ApiClient.h"
#include "core/json/Json.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// The storefront's conversations with the server: every path is relative to the API base, and every
// request but the catalog names the store by its slug ("?store=<slug>", encoded). Answers come back as the
// client decoded them (no "data" unwrapping); failures are ApiException.
class StorefrontRepository {
public:
    static inline const QString catalogPath = QStringLiteral("/api/storefront/catalog");
    static inline const QString paymentMethodsPath = QStringLiteral("/api/storefront/payment-methods");
    static inline const QString faqsPath = QStringLiteral("/api/storefront/faqs");
    static inline const QString customerPath = QStringLiteral("/api/storefront/customer/");
    static inline const QString wishlistTogglePath = QStringLiteral("/api/storefront/customer/wishlist/toggle");
    static inline const QString orderPath = QStringLiteral("/api/storefront/order");
    static inline const QString sendVerificationPath = QStringLiteral("/api/v1/storefront/customer/send-verification");
    static inline const QString loginPath = QStringLiteral("/api/storefront/customer/login");
    static inline const QString registerPath = QStringLiteral("/api/storefront/customer/register");
    static inline const QString profilePath = QStringLiteral("/api/storefront/customer/profile");

    // The header that carries the shop customer's session token on the reads that have no body.
    static inline const QByteArray customerTokenHeader = QByteArrayLiteral("X-Customer-Token");

    explicit StorefrontRepository(ApiClient& api) : api_(&api) {}

    // `path` followed by "?store=" and the slug, percent-encoded.
    static QString withStore(const QString& path, const QString& storeSlug);
    // "/api/v1/storefront/products/<id>/reviews", the id encoded as one segment.
    static QString reviewsPath(const QString& productId);

    QCoro::Task<json::Object> catalog();
    // GET `path` with "store" and, when given, the shop customer's token in its header (never in the
    // address, which server logs and proxies keep).
    QCoro::Task<json::Object> read(QString path, QString storeSlug, std::optional<QString> authToken = std::nullopt);
    // One of the shop customer's reads: "profile", "orders", "addresses" or "wishlist".
    QCoro::Task<json::Object> customerRead(QString what, QString storeSlug, std::optional<QString> authToken);
    // POST `body` to `path` of the store.
    QCoro::Task<json::Object> send(QString path, QString storeSlug, json::Object body);

private:
    ApiClient* api_;
};
