#pragma once
#include "core/api/ApiClient.h"
#include "core/models/CustomerModel.h"
#include "features/pos/LoyaltyOtpRoute.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// What a coupon validation decided.
struct CouponAnswer {
    bool accepted = false;
    // The server's reason when not accepted (none: it gave none).
    std::optional<QString> message;
    // None when the answer did not say (such an answer is not applied: the cashier could not tell what
    // the customer gets).
    std::optional<double> discountAmount;
    // The code as the server writes it; none when it did not say.
    std::optional<QString> code;
};

// The counter's loyalty conversations with the server: one-time codes that authorise spending points or
// the store wallet, and coupon validation. Holds only the API client; failures are ApiException, and an
// answer of the wrong shape is json::TypeError.
class LoyaltyRepository {
public:
    static inline const QString pointsRedemption = QStringLiteral("points_redemption");
    static inline const QString walletSpend = QStringLiteral("wallet_spend");

    explicit LoyaltyRepository(ApiClient& api) : api_(&api) {}

    // POST "/loyalty/auth/request-otp"; the route is `route` updated from the answer.
    QCoro::Task<LoyaltyOtpRoute> requestOtp(QString customerId, QString purpose, LoyaltyOtpRoute route);
    // POST "/loyalty/auth/verify-otp"; returns when the code was accepted.
    QCoro::Task<void> verifyOtp(QString customerId, QString otp, QString purpose);

    // POST "/api/v1/storefront/coupons/validate" with the code, the subtotal and, when given, the customer.
    QCoro::Task<CouponAnswer> validateCoupon(QString code, double subtotal, std::optional<CustomerModel> customer);
    // The storefront page's check of the same coupons: POST "/api/v1/storefront/coupons/validate?store=<slug>"
    // under the API base with the code as given, the subtotal, the store and the shop customer's token (null
    // for a guest).
    QCoro::Task<CouponAnswer> validateStorefrontCoupon(QString storeSlug, QString code, double subtotal,
                                                       std::optional<QString> authToken);
    // What a coupon answer decided; a "discount_amount" that is no number fails as json::TypeError.
    static CouponAnswer readCouponAnswer(const json::Object& answer);

private:
    ApiClient* api_;
};
